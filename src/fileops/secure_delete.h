#pragma once

#include <string>

#include "fileops/file_operations.h"
#include "fileops/reporter.h"

namespace nyx {

constexpr int kShredBlockSize = 1000000;

// Overwrites the file path of folder once with pseudo-random bytes, and once the group's flush
// has made that durable, gives it a random name, truncates and removes it.
StartedFile StartShredding(const HeldFolderPtr& folder, const std::string& path,
                           IReporter& reporter, FlushGroup& flushes);

// length characters from 0-9, a-z and A-Z, drawn from the system's random source.
std::string RandomName(int length);

}  // namespace nyx
