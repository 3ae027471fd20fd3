#pragma once

#include <optional>
#include <string>

#include "base/phrase.h"

namespace nyx {

// Why overwriting a file in place may leave its old content readable on the device: flash
// storage, copy-on-write or log-structured file systems,
// memory-backed and network file systems. Nothing when nothing speaks against it.
std::optional<Phrase> OverwriteLimitation(const std::string& path);

}  // namespace nyx
