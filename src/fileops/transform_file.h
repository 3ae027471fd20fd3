#pragma once

#include <cstdint>

#include "base/stream.h"
#include "cipher/nx_cipher.h"
#include "container/stream_transform.h"
#include "fileops/window_services.h"

namespace nyx {

// Runs the keyed cipher over length bytes from the source's position to the destination's,
// with large reads and writes of the files and progress reported within long files. Raises
// when the source ends early or a write fails; the destination then holds a partial result.
void TransformFile(TNX_cipher& cipher, Direction direction, TStream& source, TStream& destination,
                   std::int64_t length, IWindowServices& services);

}  // namespace nyx
