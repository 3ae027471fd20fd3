#pragma once

#include <string>

#include "fileops/file_operations.h"
#include "fileops/reporter.h"

namespace nyx {

constexpr int kShredBlockSize = 1000000;

// Overwrites the file at path once with pseudo-random bytes, flushes it, gives it a random
// name, truncates and removes it; FileOperations::SecureDeleteFile runs this for each file.
FileOutcome SecureDeleteOneFile(const std::string& path, IReporter& reporter);

// length characters from 0-9, a-z and A-Z, drawn from the system's random source.
std::string RandomName(int length);

}  // namespace nyx
