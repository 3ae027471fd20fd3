/*
 * Implements the chaining modes over a cipher that supplies the single-block operations. InitKey
 * must come first: it expands the key and sets iv_, the start value, from which cv_, the running
 * chain, is copied. Each mode reads cv_ and leaves it where the next call has to go on, until
 * ResetChain goes back to iv_. Modes whose keystream blocks are known in advance, CTR and CFB
 * decryption, build them in batches for EncryptBlocks; the others go block by block.
 */
#include "cipher/nx_blockcipher128.h"

#include <cstring>

#include "base/secure_wipe.h"
#include "cipher/byte_order.h"

namespace nyx {
namespace {

// Each byte is read before it is written, so out may be a or b.
inline void Xor16(std::uint8_t* out, const std::uint8_t* a, const std::uint8_t* b) {
    for (int i = 0; i < 16; ++i) out[i] = static_cast<std::uint8_t>(a[i] ^ b[i]);
}

// The counter is a 128-bit big-endian number, kept as two halves while blocks are made.
struct Counter {
    std::uint64_t high, low;
    explicit Counter(const std::uint8_t* cv)
        : high(LoadBigEndian64(cv)), low(LoadBigEndian64(cv + 8)) {}
    void StoreTo(std::uint8_t* block) const {
        StoreBigEndian64(block, high);
        StoreBigEndian64(block + 8, low);
    }
    // Without a branch on the counter, which may come from a secret (an IV derived from the
    // key). The empty asm keeps the compiler from counting the loop with the counter itself.
    void Increment() {
        ++low;
        asm("" : "+r"(low));
        // A carry is due exactly when low has wrapped: all ones becomes 0 and high grows by 1.
        // With both halves all ones, the counter goes on from zero.
        high += static_cast<std::uint64_t>(low == 0);
    }
};

// Eight bytes at a time; out may be a itself.
inline void XorBytes(std::uint8_t* out, const std::uint8_t* a, const std::uint8_t* b,
                     std::size_t n) {
    std::size_t i = 0;
    // memcpy allows unaligned buffers, and each word is fully loaded before the store. For n = 20,
    // two words are done here and the last four bytes below.
    for (; i + 8 <= n; i += 8) {
        std::uint64_t x, y;
        std::memcpy(&x, a + i, 8);
        std::memcpy(&y, b + i, 8);
        x ^= y;
        std::memcpy(out + i, &x, 8);
    }
    for (; i < n; ++i) out[i] = static_cast<std::uint8_t>(a[i] ^ b[i]);
}

// A run of keystream blocks, wiped when it leaves scope.
struct Keystream {
    // 64 blocks make 1024 bytes, which bounds both the stack use and the largest batch handed to
    // EncryptBlocks.
    static constexpr std::uint32_t kBlocks = 64;
    std::uint8_t bytes[16 * kBlocks];
    ~Keystream() { SecureWipe(bytes, sizeof bytes); }
};

// Securely wipes a scratch block when it leaves scope, also on exceptions.
struct Scratch {
    std::uint8_t bytes[16] = {};
    // Used by CBC decryption alone, for the ciphertext block it must not lose.
    std::uint8_t kept[16] = {};
    ~Scratch() { SecureWipe(this, sizeof *this); }
};

}  // namespace

TNX_blockcipher128::TNX_blockcipher128(TComponent* owner) : TNX_blockcipher(owner) {
    std::memset(iv_, 0xFF, sizeof iv_);
    std::memset(cv_, 0xFF, sizeof cv_);
}

TNX_blockcipher128::~TNX_blockcipher128() {
    // A plain memset on an object about to die could be optimised away. The derived part is
    // already destroyed here, so its keys are out of reach.
    SecureFill(iv_, sizeof iv_, 0xFF);
    SecureFill(cv_, sizeof cv_, 0xFF);
}

void TNX_blockcipher128::CheckInitialized() const {
    if (!initialized_) throw ENX_blockcipher("Cipher not initialized");
}

void TNX_blockcipher128::InitKey(const void* key, std::uint32_t key_bits, const void* init_vector) {
    // The base call must come first: it wipes an earlier key, rejects a bad size by throwing
    // before any key is expanded, and sets the flag that ResetChain checks.
    TNX_cipher::InitKey(key, key_bits, init_vector);
    ExpandKey(key, key_bits);
    if (init_vector != nullptr) {
        std::memcpy(iv_, init_vector, 16);
    } else {
        // Without a vector, the start value is the encrypted zero block. It depends on the key
        // alone, so the other side can derive it too; this needs the round keys from ExpandKey
        // above.
        std::memset(iv_, 0, 16);
        EncryptBlock(iv_, iv_);
    }
    ResetChain();
}

void TNX_blockcipher128::Wipe() {
    SecureFill(iv_, sizeof iv_, 0xFF);
    SecureFill(cv_, sizeof cv_, 0xFF);
    // The base call clears initialized_, so later operations throw until InitKey runs again.
    TNX_blockcipher::Wipe();
}

void TNX_blockcipher128::ResetChain() {
    CheckInitialized();
    std::memcpy(cv_, iv_, 16);
}

void TNX_blockcipher128::SetInitVector(const void* iv) {
    // Checked before the copy, so a throw leaves the old vector in place.
    CheckInitialized();
    std::memcpy(iv_, iv, 16);
    ResetChain();
}

void TNX_blockcipher128::GetChainVector(void* cv) {
    CheckInitialized();
    std::memcpy(cv, cv_, 16);
}

void TNX_blockcipher128::EncryptBlocks(const std::uint8_t* in, std::uint8_t* out,
                                       std::size_t blocks) {
    // The fallback for ciphers without a batch routine. In-place use relies on EncryptBlock
    // accepting the same block as input and output.
    for (std::size_t i = 0; i < blocks; ++i) EncryptBlock(in + 16 * i, out + 16 * i);
}

void TNX_blockcipher128::EncryptTail(const std::uint8_t* in, std::uint8_t* out, std::uint32_t r) {
    // The tail is not fed back, so one routine serves both directions. Afterwards cv_ holds
    // keystream, not ciphertext: a message split over several calls matches a single call only if
    // each piece but the last is a multiple of 16 bytes.
    EncryptBlock(cv_, cv_);
    for (std::uint32_t i = 0; i < r; ++i) out[i] = static_cast<std::uint8_t>(in[i] ^ cv_[i]);
}

void TNX_blockcipher128::EncryptCBC(const void* in, void* out, std::uint32_t count) {
    CheckInitialized();
    const auto* src = static_cast<const std::uint8_t*>(in);
    auto* dst = static_cast<std::uint8_t*>(out);
    Scratch s;
    for (std::uint32_t n = count / 16; n > 0; --n, src += 16, dst += 16) {
        // The XOR goes to scratch, so the source is not altered when the buffers differ; the
        // scratch holds data mixed with the chain and is wiped on exit.
        Xor16(s.bytes, src, cv_);
        EncryptBlock(s.bytes, dst);
        std::memcpy(cv_, dst, 16);
    }
    if (count % 16 != 0) EncryptTail(src, dst, count % 16);
}

void TNX_blockcipher128::DecryptCBC(const void* in, void* out, std::uint32_t count) {
    CheckInitialized();
    const auto* src = static_cast<const std::uint8_t*>(in);
    auto* dst = static_cast<std::uint8_t*>(out);
    Scratch s;
    for (std::uint32_t n = count / 16; n > 0; --n, src += 16, dst += 16) {
        // In place, writing dst destroys this ciphertext block, yet it is the chain value for the
        // next one. Hence the copy, which moves to cv_ only after the old cv_ has been used.
        std::memcpy(s.kept, src, 16);
        DecryptBlock(s.kept, s.bytes);
        Xor16(dst, s.bytes, cv_);
        std::memcpy(cv_, s.kept, 16);
    }
    // The tail was made with the forward cipher, so it is undone with the same call, not with
    // DecryptBlock.
    if (count % 16 != 0) EncryptTail(src, dst, count % 16);
}

void TNX_blockcipher128::EncryptCFBblock(const void* in, void* out, std::uint32_t count) {
    CheckInitialized();
    const auto* src = static_cast<const std::uint8_t*>(in);
    auto* dst = static_cast<std::uint8_t*>(out);
    for (std::uint32_t n = count / 16; n > 0; --n, src += 16, dst += 16) {
        // Each keystream block needs the ciphertext just produced, so this direction cannot be
        // batched.
        EncryptBlock(cv_, cv_);
        Xor16(dst, src, cv_);
        std::memcpy(cv_, dst, 16);
    }
    if (count % 16 != 0) EncryptTail(src, dst, count % 16);
}

void TNX_blockcipher128::DecryptCFBblock(const void* in, void* out, std::uint32_t count) {
    CheckInitialized();
    const auto* src = static_cast<const std::uint8_t*>(in);
    auto* dst = static_cast<std::uint8_t*>(out);
    // Each keystream block is the encrypted ciphertext block before it, so a whole run of them
    // can be encrypted at once. The chain is taken before the output may overwrite the input.
    Keystream ks;
    for (std::uint32_t blocks = count / 16; blocks > 0;) {
        const std::uint32_t n = blocks < Keystream::kBlocks ? blocks : Keystream::kBlocks;
        // With n = 3 the buffer becomes CV, C1, C2 and cv_ becomes C3; encrypting the buffer gives
        // the keystream for C1, C2 and C3. With n = 1 the second copy has length zero.
        std::memcpy(ks.bytes, cv_, 16);
        std::memcpy(ks.bytes + 16, src, 16 * (n - 1));
        std::memcpy(cv_, src + 16 * (n - 1), 16);
        EncryptBlocks(ks.bytes, ks.bytes, n);
        XorBytes(dst, src, ks.bytes, 16 * n);
        src += 16 * n;
        dst += 16 * n;
        blocks -= n;
    }
    if (count % 16 != 0) EncryptTail(src, dst, count % 16);
}

void TNX_blockcipher128::OutputFeedback(const void* in, void* out, std::uint32_t count) {
    CheckInitialized();
    const auto* src = static_cast<const std::uint8_t*>(in);
    auto* dst = static_cast<std::uint8_t*>(out);
    for (std::uint32_t n = count / 16; n > 0; --n, src += 16, dst += 16) {
        // The chain is the keystream itself and does not depend on the data, so the same steps
        // encrypt and decrypt.
        EncryptBlock(cv_, cv_);
        Xor16(dst, src, cv_);
    }
    if (count % 16 != 0) EncryptTail(src, dst, count % 16);
}

void TNX_blockcipher128::EncryptOFB(const void* in, void* out, std::uint32_t count) {
    OutputFeedback(in, out, count);
}

void TNX_blockcipher128::DecryptOFB(const void* in, void* out, std::uint32_t count) {
    OutputFeedback(in, out, count);
}

void TNX_blockcipher128::CounterTransform(const void* in, void* out, std::uint32_t count) {
    CheckInitialized();
    const auto* src = static_cast<const std::uint8_t*>(in);
    auto* dst = static_cast<std::uint8_t*>(out);
    Keystream ks;
    for (std::uint32_t left = count; left > 0;) {
        const std::uint32_t n = left < sizeof ks.bytes ? left : sizeof ks.bytes;
        const std::uint32_t blocks = (n + 15) / 16;  // a partial block uses a whole counter value
        Counter counter(cv_);
        for (std::uint32_t i = 0; i < blocks; ++i, counter.Increment())
            counter.StoreTo(ks.bytes + 16 * i);
        // Stores the first unused counter value. With 20 bytes, two blocks are made and cv_ moves
        // on by 2; the 12 spare keystream bytes are not kept for the next call.
        counter.StoreTo(cv_);
        EncryptBlocks(ks.bytes, ks.bytes, blocks);
        XorBytes(dst, src, ks.bytes, n);
        src += n;
        dst += n;
        left -= n;
    }
}

void TNX_blockcipher128::EncryptCTR(const void* in, void* out, std::uint32_t count) {
    CounterTransform(in, out, count);
}

void TNX_blockcipher128::DecryptCTR(const void* in, void* out, std::uint32_t count) {
    CounterTransform(in, out, count);
}

void TNX_blockcipher128::EncryptCFB8bit(const void* in, void* out, std::uint32_t count) {
    CheckInitialized();
    const auto* src = static_cast<const std::uint8_t*>(in);
    auto* dst = static_cast<std::uint8_t*>(out);
    Scratch s;
    for (std::uint32_t i = 0; i < count; ++i) {
        EncryptBlock(cv_, s.bytes);
        // One whole block encryption yields one byte, the price for handling any length without a
        // tail step.
        const auto c = static_cast<std::uint8_t>(src[i] ^ s.bytes[0]);
        dst[i] = c;
        // The chain is a sliding window over the last 16 ciphertext bytes: the oldest drops out
        // and the new one joins at the end. The ranges overlap, so memcpy would be undefined.
        std::memmove(cv_, cv_ + 1, 15);
        cv_[15] = c;
    }
}

void TNX_blockcipher128::DecryptCFB8bit(const void* in, void* out, std::uint32_t count) {
    CheckInitialized();
    const auto* src = static_cast<const std::uint8_t*>(in);
    auto* dst = static_cast<std::uint8_t*>(out);
    Scratch s;
    for (std::uint32_t i = 0; i < count; ++i) {
        // Taken before dst is written, which in place would replace it with plaintext; the
        // ciphertext byte has to enter the chain, as it did when encrypting.
        const std::uint8_t c = src[i];
        EncryptBlock(cv_, s.bytes);
        dst[i] = static_cast<std::uint8_t>(c ^ s.bytes[0]);
        std::memmove(cv_, cv_ + 1, 15);
        cv_[15] = c;
    }
}

}  // namespace nyx
