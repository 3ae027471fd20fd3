#pragma once

#include <optional>
#include <string>

#include "fileops/reporter.h"

namespace nyx {

// True for a file (not a folder) at path, false when there is none. When the name cannot be
// examined at all (no permission, a loop of links), an Error line says why and nothing is
// returned: the batch counts the file as failed instead of passing over it in silence.
std::optional<bool> IsPresentFile(const std::string& path, IReporter& reporter);

}  // namespace nyx
