#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace nyx {

// Two hexadecimal digits a byte, lower case unless upper; with separator, one between bytes.
std::string HexOf(const std::uint8_t* bytes, std::size_t count, bool upper = false,
                  char separator = '\0');

}  // namespace nyx
