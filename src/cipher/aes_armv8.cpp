// CBC encryption is a chain, so it runs one block at a time at the instructions' latency;
// decryption and independent blocks have no chain and run eight blocks at once, which keeps the
// AES units busy. Each function is compiled for the crypto extension; they are called only when
// the kernel reports the instructions.
#include "cipher/aes_armv8.h"

#include "cipher/cpu_features.h"

#if defined(NYX_ARMV8_PATHS)
#include <arm_neon.h>

#include "base/secure_wipe.h"
#include "cipher/vector_registers.h"

namespace nyx::aes {
namespace {

constexpr std::size_t kLanes = 8;

NYX_ARMV8_CRYPTO inline uint8x16_t Key(const RoundKeys& k, std::uint32_t r) {
    return vld1q_u8(reinterpret_cast<const std::uint8_t*>(k[r]));
}

// A copy of the round keys in registers' form, wiped when it goes.
struct KeyCopy {
    uint8x16_t k[15];
    NYX_ARMV8_CRYPTO KeyCopy(const RoundKeys& keys, std::uint32_t rounds) {
        for (std::uint32_t r = 0; r <= rounds; ++r) k[r] = Key(keys, r);
    }
    NYX_ARMV8_CRYPTO ~KeyCopy() { SecureWipe(k, sizeof k); }
    KeyCopy(const KeyCopy&) = delete;
    KeyCopy& operator=(const KeyCopy&) = delete;
};

// AESE adds the round key, then SubBytes and ShiftRows; AESMC mixes the columns.
NYX_ARMV8_CRYPTO inline uint8x16_t Encrypt(const uint8x16_t* k, std::uint32_t rounds,
                                           uint8x16_t b) {
    for (std::uint32_t r = 0; r + 1 < rounds; ++r) b = vaesmcq_u8(vaeseq_u8(b, k[r]));
    return veorq_u8(vaeseq_u8(b, k[rounds - 1]), k[rounds]);
}

// The equivalent inverse cipher: AESD adds the key, then InvShiftRows and InvSubBytes; AESIMC
// applies InvMixColumns, which the middle decryption keys already carry.
NYX_ARMV8_CRYPTO inline uint8x16_t Decrypt(const uint8x16_t* k, std::uint32_t rounds,
                                           uint8x16_t b) {
    for (std::uint32_t r = rounds; r > 1; --r) b = vaesimcq_u8(vaesdq_u8(b, k[r]));
    return veorq_u8(vaesdq_u8(b, k[1]), k[0]);
}

}  // namespace

// One block: the keys are read straight from the schedule, with no copy to wipe.
NYX_ARMV8_CRYPTO void EncryptBlockArmv8(const RoundKeys& enc, std::uint32_t rounds,
                                        const std::uint8_t* in, std::uint8_t* out) {
    uint8x16_t b = vld1q_u8(in);
    for (std::uint32_t r = 0; r + 1 < rounds; ++r) b = vaesmcq_u8(vaeseq_u8(b, Key(enc, r)));
    vst1q_u8(out, veorq_u8(vaeseq_u8(b, Key(enc, rounds - 1)), Key(enc, rounds)));
    ClearVectorRegisters();
}

NYX_ARMV8_CRYPTO void DecryptBlockArmv8(const RoundKeys& dec, std::uint32_t rounds,
                                        const std::uint8_t* in, std::uint8_t* out) {
    uint8x16_t b = vld1q_u8(in);
    for (std::uint32_t r = rounds; r > 1; --r) b = vaesimcq_u8(vaesdq_u8(b, Key(dec, r)));
    vst1q_u8(out, veorq_u8(vaesdq_u8(b, Key(dec, 1)), Key(dec, 0)));
    ClearVectorRegisters();
}

NYX_ARMV8_CRYPTO void EncryptBlocksArmv8(const RoundKeys& enc, std::uint32_t rounds,
                                         const std::uint8_t* in, std::uint8_t* out,
                                         std::size_t blocks) {
    const KeyCopy keys(enc, rounds);
    std::size_t i = 0;
    for (; i + kLanes <= blocks; i += kLanes) {
        uint8x16_t b[kLanes];
        for (std::size_t j = 0; j < kLanes; ++j) b[j] = vld1q_u8(in + 16 * (i + j));
        for (std::uint32_t r = 0; r + 1 < rounds; ++r)
            for (std::size_t j = 0; j < kLanes; ++j) b[j] = vaesmcq_u8(vaeseq_u8(b[j], keys.k[r]));
        for (std::size_t j = 0; j < kLanes; ++j) {
            b[j] = veorq_u8(vaeseq_u8(b[j], keys.k[rounds - 1]), keys.k[rounds]);
            vst1q_u8(out + 16 * (i + j), b[j]);
        }
    }
    for (; i < blocks; ++i) vst1q_u8(out + 16 * i, Encrypt(keys.k, rounds, vld1q_u8(in + 16 * i)));
    ClearVectorRegisters();
}

NYX_ARMV8_CRYPTO void EncryptCbcArmv8(const RoundKeys& enc, std::uint32_t rounds, std::uint8_t* cv,
                                      const std::uint8_t* in, std::uint8_t* out,
                                      std::size_t blocks) {
    const KeyCopy keys(enc, rounds);
    uint8x16_t chain = vld1q_u8(cv);
    for (std::size_t i = 0; i < blocks; ++i) {
        chain = Encrypt(keys.k, rounds, veorq_u8(vld1q_u8(in + 16 * i), chain));
        vst1q_u8(out + 16 * i, chain);
    }
    vst1q_u8(cv, chain);
    ClearVectorRegisters();
}

NYX_ARMV8_CRYPTO void DecryptCbcArmv8(const RoundKeys& dec, std::uint32_t rounds, std::uint8_t* cv,
                                      const std::uint8_t* in, std::uint8_t* out,
                                      std::size_t blocks) {
    const KeyCopy keys(dec, rounds);
    uint8x16_t previous = vld1q_u8(cv);
    std::size_t i = 0;
    for (; i + kLanes <= blocks; i += kLanes) {
        uint8x16_t c[kLanes], b[kLanes];  // every ciphertext block is read before any is written
        for (std::size_t j = 0; j < kLanes; ++j) b[j] = c[j] = vld1q_u8(in + 16 * (i + j));
        for (std::uint32_t r = rounds; r > 1; --r)
            for (std::size_t j = 0; j < kLanes; ++j) b[j] = vaesimcq_u8(vaesdq_u8(b[j], keys.k[r]));
        for (std::size_t j = 0; j < kLanes; ++j) {
            b[j] = veorq_u8(vaesdq_u8(b[j], keys.k[1]), keys.k[0]);
            vst1q_u8(out + 16 * (i + j), veorq_u8(b[j], j == 0 ? previous : c[j - 1]));
        }
        previous = c[kLanes - 1];
    }
    for (; i < blocks; ++i) {
        const uint8x16_t c = vld1q_u8(in + 16 * i);
        vst1q_u8(out + 16 * i, veorq_u8(Decrypt(keys.k, rounds, c), previous));
        previous = c;
    }
    vst1q_u8(cv, previous);
    ClearVectorRegisters();
}

}  // namespace nyx::aes
#endif
