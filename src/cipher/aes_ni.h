#pragma once

#include <cstddef>
#include <cstdint>

#include "cipher/aes_portable.h"

namespace nyx::aes {

// AES with the x86 AES instructions, on the same round-key arrays as the portable code: a
// round key's four little-endian words are its sixteen bytes in order, which is the register
// layout the instructions expect, and the decryption keys are already InvMixColumns-mixed.
// The key schedule with AESKEYGENASSIST and AESIMC: no table is indexed by the key. 128- and
// 256-bit keys (the container's is 256); a 192-bit key takes the portable expansion.
std::uint32_t ExpandKeyAesNi(const std::uint8_t* key, int key_words, RoundKeys& enc,
                             RoundKeys& dec);
void EncryptBlockAesNi(const RoundKeys& enc, std::uint32_t rounds, const std::uint8_t* in,
                       std::uint8_t* out);
void DecryptBlockAesNi(const RoundKeys& dec, std::uint32_t rounds, const std::uint8_t* in,
                       std::uint8_t* out);
// Independent blocks, several at once: the keystream of CFB decryption and of CTR.
void EncryptBlocksAesNi(const RoundKeys& enc, std::uint32_t rounds, const std::uint8_t* in,
                        std::uint8_t* out, std::size_t blocks);
void EncryptBlocksVaes512(const RoundKeys& enc, std::uint32_t rounds, const std::uint8_t* in,
                          std::uint8_t* out, std::size_t blocks);
// Whole blocks of CBC; cv is read and left where the chain stands. In place is allowed.
void EncryptCbcAesNi(const RoundKeys& enc, std::uint32_t rounds, std::uint8_t* cv,
                     const std::uint8_t* in, std::uint8_t* out, std::size_t blocks);
void DecryptCbcAesNi(const RoundKeys& dec, std::uint32_t rounds, std::uint8_t* cv,
                     const std::uint8_t* in, std::uint8_t* out, std::size_t blocks);
void DecryptCbcVaes512(const RoundKeys& dec, std::uint32_t rounds, std::uint8_t* cv,
                       const std::uint8_t* in, std::uint8_t* out, std::size_t blocks);

}  // namespace nyx::aes
