#pragma once

#include <string>

namespace nyx {

constexpr int kShredBlockSize = 1000000;

// length characters from 0-9, a-z and A-Z, drawn from the system's random source.
std::string RandomName(int length);
// Re-creates the file with length 0; failures are ignored.
void TruncateFile(const std::string& path);

}  // namespace nyx
