#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "hashing/hash_types.h"

namespace nyx {

// PBKDF2-HMAC-SHA-256 (RFC 8018) of one password with each of many salts: key_size bytes (at most
// 32, one block) for each salt, in the salts' order. Where the processor has vector lanes for
// SHA-256 the salts' chains run side by side, several times as fast as one after another; the
// bytes are the same either way.
std::vector<TBytes> Pbkdf2HmacSha256ForSalts(const TBytes& password,
                                             const std::vector<TBytes>& salts,
                                             std::uint32_t iterations, std::size_t key_size = 32);

}  // namespace nyx
