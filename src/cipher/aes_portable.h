#pragma once

#include <cstddef>
#include <cstdint>

namespace nyx::aes {

// Round keys: row r, words 0-3 are round key r (four little-endian words, so its sixteen bytes
// in order); words 4-7 of each row are unused.
using RoundKeys = std::uint32_t[15][8];

// FIPS 197 key expansion of a 16-, 24- or 32-byte key (key_words 4, 6 or 8); the decryption
// keys are those of the equivalent inverse cipher. Returns the round count.
std::uint32_t ExpandKeyPortable(const std::uint8_t* key, int key_words, RoundKeys& enc,
                                RoundKeys& dec);
void EncryptBlockPortable(const RoundKeys& enc, std::uint32_t rounds, const std::uint8_t* in,
                          std::uint8_t* out);
void DecryptBlockPortable(const RoundKeys& dec, std::uint32_t rounds, const std::uint8_t* in,
                          std::uint8_t* out);
// Independent blocks (the keystream of CFB decryption and of CTR), four at a time.
void EncryptBlocksPortable(const RoundKeys& enc, std::uint32_t rounds, const std::uint8_t* in,
                           std::uint8_t* out, std::size_t blocks);
// Whole blocks of CBC; cv is read and left where the chain stands. In place is allowed.
void EncryptCbcPortable(const RoundKeys& enc, std::uint32_t rounds, std::uint8_t* cv,
                        const std::uint8_t* in, std::uint8_t* out, std::size_t blocks);
void DecryptCbcPortable(const RoundKeys& dec, std::uint32_t rounds, std::uint8_t* cv,
                        const std::uint8_t* in, std::uint8_t* out, std::size_t blocks);

}  // namespace nyx::aes
