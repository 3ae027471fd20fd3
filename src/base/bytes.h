#pragma once

#include <cstdint>
#include <vector>

namespace nyx {

// A run of bytes, as every layer passes them.
using TBytes = std::vector<std::uint8_t>;

}  // namespace nyx
