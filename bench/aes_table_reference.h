#pragma once

// The former table-driven portable AES, for comparison in the benchmark.
#include <cstdint>

#include "cipher/aes_portable.h"

namespace nyx::table_aes {

using aes::RoundKeys;

std::uint32_t ExpandKey(const std::uint8_t* key, int key_words, RoundKeys& enc, RoundKeys& dec);
void EncryptBlock(const RoundKeys& enc, std::uint32_t rounds, const std::uint8_t* in,
                  std::uint8_t* out);
void DecryptBlock(const RoundKeys& dec, std::uint32_t rounds, const std::uint8_t* in,
                  std::uint8_t* out);

}  // namespace nyx::table_aes
