#pragma once

#include <cstddef>
#include <cstdint>

#include "cipher/aes_portable.h"

namespace nyx::aes {

// Constant-time AES with byte shuffles (SSSE3 PSHUFB on x86-64, NEON TBL on ARM): the S-box is
// an inversion in GF((2^4)^2) whose every step is a lookup in a 16-entry table held in a vector
// register and indexed by another, so no address depends on a key or data byte. On the same
// round-key arrays as the portable code; the routines move each round key into their own bases
// as its round starts and keep no copy. 128- and 256-bit keys are expanded here; a
// 192-bit key takes the portable expansion.
std::uint32_t ExpandKeyVperm(const std::uint8_t* key, int key_words, RoundKeys& enc,
                             RoundKeys& dec);
void EncryptBlockVperm(const RoundKeys& enc, std::uint32_t rounds, const std::uint8_t* in,
                       std::uint8_t* out);
void DecryptBlockVperm(const RoundKeys& dec, std::uint32_t rounds, const std::uint8_t* in,
                       std::uint8_t* out);
// Independent blocks, several at once: the keystream of CFB decryption and of CTR.
void EncryptBlocksVperm(const RoundKeys& enc, std::uint32_t rounds, const std::uint8_t* in,
                        std::uint8_t* out, std::size_t blocks);
// Whole blocks of CBC; cv is read and left where the chain stands. In place is allowed.
void EncryptCbcVperm(const RoundKeys& enc, std::uint32_t rounds, std::uint8_t* cv,
                     const std::uint8_t* in, std::uint8_t* out, std::size_t blocks);
void DecryptCbcVperm(const RoundKeys& dec, std::uint32_t rounds, std::uint8_t* cv,
                     const std::uint8_t* in, std::uint8_t* out, std::size_t blocks);

}  // namespace nyx::aes
