/*
 * Validates and escapes text byte by byte. The validator rebuilds each code point from its
 * sequence and tests the value; the escaper copies bytes through and spells out control
 * characters. Neither relies on the other, and the escaper does not check that its input is
 * well-formed.
 */
#include "base/utf8.h"

#include <cstdint>

namespace nyx {

bool IsValidUtf8(std::string_view text) noexcept {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto b0 = static_cast<std::uint8_t>(text[i]);
        if (b0 < 0x80) {
            ++i;
            continue;
        }
        std::size_t length;
        std::uint32_t min, code;
        if ((b0 & 0xE0) == 0xC0) {
            length = 2, min = 0x80, code = b0 & 0x1Fu;
        } else if ((b0 & 0xF0) == 0xE0) {
            length = 3, min = 0x800, code = b0 & 0x0Fu;
        } else if ((b0 & 0xF8) == 0xF0) {
            length = 4, min = 0x10000, code = b0 & 0x07u;
        } else {
            // A continuation byte in lead position (80..BF) or a lead of F8 and above ends here.
            return false;
        }
        // Keeps text[i + k] below in bounds; since i < size, the subtraction cannot wrap.
        if (text.size() - i < length) return false;
        for (std::size_t k = 1; k < length; ++k) {
            const auto b = static_cast<std::uint8_t>(text[i + k]);
            if ((b & 0xC0) != 0x80) return false;
            code = (code << 6) | (b & 0x3Fu);
        }
        // The min test catches overlong forms: C0 AF has sound bit patterns but decodes to 0x2F,
        // below the 0x80 a two-byte form must reach.
        if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
        i += length;
    }
    return true;
}

std::string PrintableText(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<std::uint8_t>(text[i]);
        // U+0080..U+009F are C2 80..C2 9F in UTF-8; some terminals act on them (CSI is 9B).
        const bool c1 = c == 0xC2 && i + 1 < text.size() &&
                        static_cast<std::uint8_t>(text[i + 1]) >= 0x80 &&
                        static_cast<std::uint8_t>(text[i + 1]) <= 0x9F;
        if (c >= 0x20 && c != 0x7F && !c1) {
            out += static_cast<char>(c);
            continue;
        }
        const auto code = c1 ? static_cast<std::uint8_t>(text[++i]) : c;
        switch (code) {
            case '\n':
                out += "\\n";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\r':
                out += "\\r";
                break;
            case 0x1B:
                out += "\\e";
                break;
            default:
                out += c1 ? "\\u00" : "\\x";
                out += kHex[code >> 4];
                out += kHex[code & 15];
        }
    }
    return out;
}

}  // namespace nyx
