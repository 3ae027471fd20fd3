#pragma once

#include <cstddef>
#include <cstdint>

#include "cipher/byte_order.h"

namespace nyx {

// The compression functions of FIPS 180-4, shared by the toolkit's hash components and the hash
// library. Each reads 64-byte blocks as sixteen big-endian words and leaves no message schedule
// behind.
void Sha256Compress(std::uint32_t state[8], const std::uint8_t* blocks, std::size_t block_count);
void Sha1Compress(std::uint32_t state[5], const std::uint8_t* blocks, std::size_t block_count);
// The portable versions, always built and tested.
void Sha256CompressPortable(std::uint32_t state[8], const std::uint8_t* blocks,
                            std::size_t block_count);
void Sha1CompressPortable(std::uint32_t state[5], const std::uint8_t* blocks,
                          std::size_t block_count);

// Which code the compression functions run on now: "portable", "sha-ni" or "armv8-crypto".
const char* Sha256Implementation();
const char* Sha1Implementation();

extern const std::uint32_t kSha256Initial[8];
// The 64 round constants of SHA-256, for the instruction paths (16-byte aligned).
alignas(16) extern const std::uint32_t kSha256RoundConstants[64];
extern const std::uint32_t kSha1Initial[5];

}  // namespace nyx
