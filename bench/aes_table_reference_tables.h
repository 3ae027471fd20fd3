#pragma once

#include <array>
#include <cstdint>

namespace nyx::table_aes {

using ByteTable = std::array<std::uint8_t, 256>;
using WordTables = std::array<std::array<std::uint32_t, 256>, 4>;

// Tables of FIPS 197 for the table-driven AES. Words hold four bytes little-endian (byte 0 in
// bits 0-7), matching how blocks are loaded, so Te[r] = rotl(Te[0], 8r) and likewise for Td.
extern const ByteTable kSbox;
extern const ByteTable kInvSbox;
extern const WordTables kTe;  // SubBytes + one MixColumns column
extern const WordTables kTd;  // InvSubBytes + one InvMixColumns column
extern const WordTables kTk;  // InvMixColumns of one key byte, for the decryption round keys
extern const std::array<std::uint8_t, 10> kRcon;

}  // namespace nyx::table_aes
