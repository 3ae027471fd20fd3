#pragma once

#include <string>

#include "hashing/encoding.h"
#include "hashing/hash_types.h"

namespace nyx {

// Two upper-case hexadecimal digits per byte; with group, byte pairs are separated by "-".
std::string BytesToHexString(const TBytes& bytes, bool group);
// The 8-bit (UTF-8) text converted to UTF-16, then encoded; no byte-order mark.
TBytes StringToBytes(const std::string& text, const TEncoding* encoding);
// The bytes decoded to UTF-16, then converted to 8-bit (UTF-8) text; no byte-order mark looked for.
std::string BytesToString(const TBytes& bytes, const TEncoding* encoding);

}  // namespace nyx
