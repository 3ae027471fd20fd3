/*
 * Turns bytes into Base64 text and back. The encoder works on whole groups of three bytes, while
 * the decoder streams six bits at a time, so it needs no grouping or padding to be present.
 */
#include "cipher/base64.h"

#include <cstdint>

namespace nyx {
namespace {
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int Sextet(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}
}  // namespace

std::string Base64Encode(const void* data, std::size_t size) {
    const auto* in = static_cast<const std::uint8_t*>(data);
    std::string out;
    out.reserve((size + 2) / 3 * 4);
    // A short last group leaves zero bits in v and "=" in its place: the single byte 0x4D gives v
    // = 0x4D0000, sextets 19 and 16, hence "TQ==".
    for (std::size_t i = 0; i < size; i += 3) {
        const std::size_t n = size - i < 3 ? size - i : 3;
        std::uint32_t v = std::uint32_t{in[i]} << 16;
        if (n > 1) v |= std::uint32_t{in[i + 1]} << 8;
        if (n > 2) v |= in[i + 2];
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += n > 1 ? kAlphabet[(v >> 6) & 63] : '=';
        out += n > 2 ? kAlphabet[v & 63] : '=';
    }
    return out;
}

std::string Base64Decode(std::string_view text) {
    std::string out;
    std::uint32_t acc = 0;
    int bits = 0;
    for (char c : text) {
        if (c == '=') break;
        const int s = Sextet(c);
        if (s < 0) continue;
        // At most 12 bits are pending here, so older ones may fall off the top. Leftover bits at
        // the end are dropped: "TQ" yields 0x4D and discards four.
        acc = (acc << 6) | static_cast<std::uint32_t>(s);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out += static_cast<char>((acc >> bits) & 0xFF);
        }
    }
    return out;
}

}  // namespace nyx
