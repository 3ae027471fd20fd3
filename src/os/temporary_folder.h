#pragma once

#include <string>

namespace nyx {

// The first of TEMP, TMP and TMPDIR that is set and not empty, else "/tmp/"; always ending
// in a separator.
std::string TemporaryFolder();

}  // namespace nyx
