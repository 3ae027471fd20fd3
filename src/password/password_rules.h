#pragma once

#include <string_view>

namespace nyx {

// The rule behind "Please enter a password" in both front ends: a password of nothing but
// blanks and control characters (bytes of value 32 or less) counts as none.
bool IsBlankPassword(std::string_view password);

}  // namespace nyx
