#pragma once

#include <cstdint>

#include "base/stream.h"
#include "cipher/nx_cipher.h"

namespace nyx {

enum class Direction { Encrypt, Decrypt };

// Runs the keyed cipher over length bytes (any 64-bit length) from source to destination, in
// runs of run bytes (a multiple of the cipher's 8192-byte pieces); raises when the source ends
// early.
constexpr std::int64_t kTransformRun = std::int64_t{1} << 30;
void TransformStreamData(TNX_cipher& cipher, Direction direction, TStream& source,
                         TStream& destination, std::int64_t length,
                         std::int64_t run = kTransformRun);

}  // namespace nyx
