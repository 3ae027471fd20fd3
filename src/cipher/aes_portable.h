#pragma once

#include <cstdint>

namespace nyx::aes {

// Round keys as the table-driven code uses them: row r, words 0-3 are round key r; words 4-7
// of each row are unused.
using RoundKeys = std::uint32_t[15][8];

// FIPS 197 key expansion of a 16-, 24- or 32-byte key (key_words 4, 6 or 8); the decryption
// keys are those of the equivalent inverse cipher. Returns the round count.
std::uint32_t ExpandKeyPortable(const std::uint8_t* key, int key_words, RoundKeys& enc,
                                RoundKeys& dec);
void EncryptBlockPortable(const RoundKeys& enc, std::uint32_t rounds, const std::uint8_t* in,
                          std::uint8_t* out);
void DecryptBlockPortable(const RoundKeys& dec, std::uint32_t rounds, const std::uint8_t* in,
                          std::uint8_t* out);

}  // namespace nyx::aes
