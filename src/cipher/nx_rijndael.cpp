/*
 * Runs AES through whichever backend aes::ActiveBackend() returns, asking for it afresh on each
 * operation. ExpandKey() fills one Secret buffer with the encryption and decryption schedules and
 * sets rounds_, and the block, CBC and multi-block methods hand these to the backend's function
 * pointers. The CBC and multi-block pointers may be null, in which case the base class does the
 * work. Wipe() zeroes the schedules and the round count, so a key has to be set again before
 * further use.
 */
#include "cipher/nx_rijndael.h"

#include <cstring>

#include "base/secure_wipe.h"
#include "cipher/aes_backend.h"

namespace nyx {

namespace {
constexpr std::size_t kScheduleBytes = 2 * sizeof(aes::RoundKeys);
}

TNX_rijndael::TNX_rijndael(TComponent* owner) : TNX_blockcipher128(owner) {
    // The buffer gets its full size here because enc() and dec() index into it without a check.
    static const std::uint8_t zeros[kScheduleBytes] = {};
    schedule_.Assign(zeros, sizeof zeros);
}

TNX_rijndael::~TNX_rijndael() {
    // Wipe() has to run here: once the base destructor is reached, a virtual call no longer
    // arrives at this override.
    if (initialized_) Wipe();
    // The Secret wipes the schedule as it goes.
}

void TNX_rijndael::ExpandKey(const void* key, std::uint32_t key_bits) {
    const std::uint32_t n = key_bits / 8;
    std::uint8_t work[32] = {};
    std::memcpy(work, key, n < 32 ? n : 32);
    // The key size is rounded up: 136 bits give n = 17, so 6 words are expanded and the last 7 of
    // their 24 bytes are zero. Bytes beyond 32 were dropped by the copy above.
    const int words = n <= 16 ? 4 : n <= 24 ? 6 : 8;
    rounds_ = aes::ActiveBackend().expand_key(work, words, enc(), dec());
    SecureWipe(work, sizeof work);
}

void TNX_rijndael::EncryptBlock(const void* in, void* out) {
    CheckInitialized();
    aes::ActiveBackend().encrypt_block(enc(), rounds_, static_cast<const std::uint8_t*>(in),
                                       static_cast<std::uint8_t*>(out));
}

void TNX_rijndael::DecryptBlock(const void* in, void* out) {
    CheckInitialized();
    aes::ActiveBackend().decrypt_block(dec(), rounds_, static_cast<const std::uint8_t*>(in),
                                       static_cast<std::uint8_t*>(out));
}

void TNX_rijndael::EncryptCBC(const void* in, void* out, std::uint32_t count) {
    const aes::Backend& backend = aes::ActiveBackend();
    if (backend.encrypt_cbc == nullptr) return TNX_blockcipher128::EncryptCBC(in, out, count);
    CheckInitialized();
    const auto* src = static_cast<const std::uint8_t*>(in);
    auto* dst = static_cast<std::uint8_t*>(out);
    const std::size_t blocks = count / 16;
    backend.encrypt_cbc(enc(), rounds_, cv_, src, dst, blocks);
    // With count = 40, blocks is 2 and the tail is the 8 bytes from offset 32.
    if (count % 16 != 0) EncryptTail(src + 16 * blocks, dst + 16 * blocks, count % 16);
}

void TNX_rijndael::DecryptCBC(const void* in, void* out, std::uint32_t count) {
    const aes::Backend& backend = aes::ActiveBackend();
    if (backend.decrypt_cbc == nullptr) return TNX_blockcipher128::DecryptCBC(in, out, count);
    CheckInitialized();
    const auto* src = static_cast<const std::uint8_t*>(in);
    auto* dst = static_cast<std::uint8_t*>(out);
    const std::size_t blocks = count / 16;
    backend.decrypt_cbc(dec(), rounds_, cv_, src, dst, blocks);
    // Both directions hand the leftover bytes to the same method, so changing it in one alone
    // would break the round trip.
    if (count % 16 != 0) EncryptTail(src + 16 * blocks, dst + 16 * blocks, count % 16);
}

void TNX_rijndael::EncryptBlocks(const std::uint8_t* in, std::uint8_t* out, std::size_t blocks) {
    const aes::Backend& backend = aes::ActiveBackend();
    if (backend.encrypt_blocks == nullptr)
        return TNX_blockcipher128::EncryptBlocks(in, out, blocks);
    backend.encrypt_blocks(enc(), rounds_, in, out, blocks);
}

const char* TNX_rijndael::Implementation() {
    return aes::ActiveBackend().name;
}

void TNX_rijndael::Wipe() {
    rounds_ = 0;
    // Zeroed in place and not released, so enc() and dec() still point at valid memory.
    SecureWipe(schedule_.data(), schedule_.size());
    TNX_blockcipher128::Wipe();
}

bool TNX_rijndael::KeyScheduleIsZero() const noexcept {
    // ORs every word together, so a single bit left anywhere makes the result nonzero.
    std::uint32_t acc = rounds_;
    for (const auto& row : enc())
        for (auto w : row) acc |= w;
    for (const auto& row : dec())
        for (auto w : row) acc |= w;
    return acc == 0;
}

bool TNX_rijndael::KnownAnswerTest() {
    // FIPS 197, Appendix C.1 to C.3: the same plaintext under 128-, 192- and 256-bit keys.
    static const std::uint8_t kPlain[16] = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77,
                                            0x88, 0x99, 0xaa, 0xbb, 0xcc, 0xdd, 0xee, 0xff};
    static const std::uint8_t kCipher[3][16] = {{0x69, 0xc4, 0xe0, 0xd8, 0x6a, 0x7b, 0x04, 0x30,
                                                 0xd8, 0xcd, 0xb7, 0x80, 0x70, 0xb4, 0xc5, 0x5a},
                                                {0xdd, 0xa9, 0x7c, 0xa4, 0x86, 0x4c, 0xdf, 0xe0,
                                                 0x6e, 0xaf, 0x70, 0xa0, 0xec, 0x0d, 0x71, 0x91},
                                                {0x8e, 0xa2, 0xb7, 0xca, 0x51, 0x67, 0x45, 0xbf,
                                                 0xea, 0xfc, 0x49, 0x90, 0x4b, 0x49, 0x60, 0x89}};
    std::uint8_t key[32];
    for (int i = 0; i < 32; ++i) key[i] = static_cast<std::uint8_t>(i);
    TNX_rijndael cipher;
    bool ok = true;
    for (int k = 0; k < 3; ++k) {
        std::uint8_t block[16];
        cipher.InitKey(key, static_cast<std::uint32_t>(128 + 64 * k), nullptr);
        cipher.EncryptBlock(kPlain, block);
        // The comparison stands left of &&, so it runs even after an earlier failure.
        ok = ConstantTimeEqual(block, kCipher[k], 16) && ok;
        // Decrypts in place, so block must be compared with kCipher before this.
        cipher.DecryptBlock(block, block);
        cipher.Wipe();
        ok = ConstantTimeEqual(block, kPlain, 16) && ok;
    }
    return ok;
}

}  // namespace nyx
