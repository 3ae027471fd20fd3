/*
 * Writes each byte as two digits, high half first, so 0x3A and 0x05 with ':' give "3a:05"; the
 * reservation leaves room for separators.
 */
#include "base/hex.h"

namespace nyx {

std::string HexOf(const std::uint8_t* bytes, std::size_t count, bool upper, char separator) {
    const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    std::string out;
    out.reserve(count * 3);
    for (std::size_t i = 0; i < count; ++i) {
        if (separator != '\0' && i > 0) out += separator;
        out += digits[bytes[i] >> 4];
        out += digits[bytes[i] & 0x0F];
    }
    return out;
}

}  // namespace nyx
