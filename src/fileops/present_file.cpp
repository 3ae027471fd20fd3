/*
 * Folds two existence checks into a three-way answer: a raised EInOutError becomes an Error line
 * with the system's text and an empty optional, distinct from false.
 */
#include "fileops/present_file.h"

#include <cstring>

#include "base/stream.h"
#include "os/path_helpers.h"

namespace nyx {

std::optional<bool> IsPresentFile(const std::string& path, IReporter& reporter) {
    try {
        return FileExists(path) && !DirectoryExists(path);
    } catch (const EInOutError& e) {
        reporter.Error("Error: [" + FileNamePart(path) +
                       "] cannot be examined: " + std::strerror(e.ErrorCode()));
        return std::nullopt;
    }
}

}  // namespace nyx
