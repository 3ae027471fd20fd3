#pragma once

#include <cstddef>
#include <cstdint>

#include "cipher/aes_portable.h"

namespace nyx::aes {

// AES with the ARMv8 Cryptography Extensions, on the same round-key arrays as the portable
// code (a round key's four little-endian words are its sixteen bytes in order; the decryption
// keys are those of the equivalent inverse cipher). Built on 64-bit little-endian ARM only.
void EncryptBlockArmv8(const RoundKeys& enc, std::uint32_t rounds, const std::uint8_t* in,
                       std::uint8_t* out);
void DecryptBlockArmv8(const RoundKeys& dec, std::uint32_t rounds, const std::uint8_t* in,
                       std::uint8_t* out);
// Independent blocks, several at once: the keystream of CFB decryption and of CTR.
void EncryptBlocksArmv8(const RoundKeys& enc, std::uint32_t rounds, const std::uint8_t* in,
                        std::uint8_t* out, std::size_t blocks);
// Whole blocks of CBC; cv is read and left where the chain stands. In place is allowed.
void EncryptCbcArmv8(const RoundKeys& enc, std::uint32_t rounds, std::uint8_t* cv,
                     const std::uint8_t* in, std::uint8_t* out, std::size_t blocks);
void DecryptCbcArmv8(const RoundKeys& dec, std::uint32_t rounds, std::uint8_t* cv,
                     const std::uint8_t* in, std::uint8_t* out, std::size_t blocks);

}  // namespace nyx::aes
