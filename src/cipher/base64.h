#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace nyx {

// RFC 4648 Base64 with "+", "/" and "=" padding, no line breaks.
std::string Base64Encode(const void* data, std::size_t size);
// Decodes up to the first "="; characters outside the alphabet (line breaks, blanks) are skipped.
std::string Base64Decode(std::string_view text);

}  // namespace nyx
