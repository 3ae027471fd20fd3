#pragma once

#include <string>

namespace nyx {

// Why overwriting a file in place may leave its old content readable on the device, or empty
// when nothing speaks against it: flash storage, copy-on-write or log-structured file systems,
// memory-backed and network file systems.
std::string OverwriteLimitation(const std::string& path);

}  // namespace nyx
