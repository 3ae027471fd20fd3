#pragma once

#include <cstdint>

#include "base/secret.h"
#include "base/stream.h"
#include "container/container_codec.h"
#include "fileops/reporter.h"

namespace nyx {

// The codec on files: large writes made behind the cipher's back, and progress (with the
// window's events let run) within long files. Both raise when the source ends early, a write
// fails or a stop is asked for; the destination then holds a partial result.

// From this length on, a source is read ahead on a helper thread.
constexpr std::int64_t kReadAheadBytes = std::int64_t{8} << 20;

// Writes the whole container of length bytes from source's position into destination.
// With keys, the key is taken from those derived ahead when one is ready.
void EncryptFileData(TStream& source, std::int64_t length, TStream& destination,
                     const Secret& password, IReporter& reporter, KeyAhead* keys = nullptr);
// Writes the plaintext of the container laid out as layout, read from container's start.
void DecryptFileData(TStream& container, const ContainerLayout& layout, TStream& destination,
                     const Secret& password, IReporter& reporter, KeyAhead* keys = nullptr);

}  // namespace nyx
