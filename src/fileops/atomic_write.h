#pragma once

#include <cstddef>
#include <string>

namespace nyx {

// Replaces (or creates) the file at path with data: written to a new file in the same folder,
// flushed, then renamed over the old one, so a failure leaves the old file as it was.
void AtomicWriteFile(const std::string& path, const void* data, std::size_t size);

}  // namespace nyx
