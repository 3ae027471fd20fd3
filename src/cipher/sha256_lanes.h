#pragma once

#include <cstddef>
#include <cstdint>

namespace nyx {

// HMAC-SHA-256 chains side by side, one in each 32-bit lane of the vector registers: the inner
// loop of PBKDF2 for many salts under one password at once. The arrays hold word w of lane l at
// [w * lanes + l]; a word is SHA-256's big-endian message word, as a number.

// The lanes the chains run on here now: 16 with AVX-512, 8 with AVX2; none (0) on other
// processors, when the hardware paths are switched off, or where the SHA extensions run one
// chain about as fast as the lanes run one each.
std::size_t Sha256Lanes();

// Whether this processor can run chains on that many lanes (8 or 16), preferred or not.
bool Sha256LanesAvailable(std::size_t lanes);

// For each lane, count times: u = HMAC-SHA-256(key, u) and t ^= u, where inner and outer are the
// SHA-256 states after the key's 0x36 and 0x5C pad blocks (RFC 2104). u and t hold 8 words for
// each lane; lanes must be available.
void Sha256HmacChainLanes(std::size_t lanes, const std::uint32_t inner[8],
                          const std::uint32_t outer[8], std::uint32_t* u, std::uint32_t* t,
                          std::uint32_t count);

}  // namespace nyx
