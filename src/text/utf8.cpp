/*
 * Converts between UTF-8 and UTF-16, checks UTF-8, and escapes text for display. DecodeUtf8At is
 * the whole-buffer decoder: IsValidUtf8 and PrintableText both walk a string by the length it
 * reports. The two classes do the same work on input cut at arbitrary places, so they keep an
 * unfinished sequence or surrogate in their members between Feed calls, and Finish settles what is
 * still open at the end. The decoder stops for good at the first malformed sequence, while the
 * encoder replaces a lone surrogate with U+FFFD and goes on. PutUtf8 writes the bytes for both the
 * encoder and AppendUtf8.
 */
#include "text/utf8.h"

#include <cstdint>
#include <cstring>

namespace nyx {

// The lead byte gives the length, the lowest code point that length may carry, and the top bits;
// each continuation byte then adds six bits. E2 82 AC starts as 2, becomes 0x82, then 0x20AC. On
// false, code and length may hold partial values, so a caller must not step by them.
bool DecodeUtf8At(std::string_view text, std::size_t i, std::uint32_t& code,
                  std::size_t& length) noexcept {
    const auto b0 = static_cast<std::uint8_t>(text[i]);
    std::uint32_t min;
    if (b0 < 0x80) {
        code = b0, length = 1;
        return true;
    }
    if ((b0 & 0xE0) == 0xC0) {
        length = 2, min = 0x80, code = b0 & 0x1Fu;
    } else if ((b0 & 0xF0) == 0xE0) {
        length = 3, min = 0x800, code = b0 & 0x0Fu;
    } else if ((b0 & 0xF8) == 0xF0) {
        length = 4, min = 0x10000, code = b0 & 0x07u;
    } else {
        return false;
    }
    // Subtracting keeps the test free of overflow, since i < size; it must come before the loop,
    // which reads up to text[i + length - 1].
    if (text.size() - i < length) return false;
    for (std::size_t k = 1; k < length; ++k) {
        const auto b = static_cast<std::uint8_t>(text[i + k]);
        if ((b & 0xC0) != 0x80) return false;
        code = (code << 6) | (b & 0x3Fu);
    }
    // The bit patterns alone let bad values through: C0 80 decodes to 0, below its minimum of
    // 0x80, and F5 80 80 80 to 0x140000, above the last code point.
    return code >= min && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF);
}

namespace {

// The controls that reorder what follows them on a line: a name holding one can show as
// another ("gpj.exe" shown as "exe.jpg").
bool IsBidiControl(std::uint32_t code) {
    return code == 0x061C || code == 0x200E || code == 0x200F ||
           (code >= 0x202A && code <= 0x202E) || (code >= 0x2066 && code <= 0x2069);
}

}  // namespace

bool IsValidUtf8(std::string_view text) noexcept {
    std::uint32_t code = 0;
    std::size_t length = 0;
    for (std::size_t i = 0; i < text.size(); i += length) {
        if (!DecodeUtf8At(text, i, code, length)) return false;
    }
    return true;
}

// Malformed input costs one byte at a time: E2 82 followed by "A" gives \xe2\x82A, so a readable
// character after a broken sequence is kept.
std::string PrintableText(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    std::uint32_t code = 0;
    std::size_t length = 0;
    for (std::size_t i = 0; i < text.size(); i += length) {
        if (!DecodeUtf8At(text, i, code, length)) {
            // A byte of no character (a Latin-1 name, say); a lone 0x9B is a terminal's CSI.
            const auto byte = static_cast<std::uint8_t>(text[i]);
            out += "\\x";
            out += kHex[byte >> 4];
            out += kHex[byte & 15];
            // The failed decode may have left the length its lead byte promised; stepping by that
            // would skip bytes not yet looked at.
            length = 1;
            continue;
        }
        const bool control = code < 0x20 || code == 0x7F || (code >= 0x80 && code <= 0x9F);
        if (!control && !IsBidiControl(code)) {
            out.append(text.substr(i, length));
            continue;
        }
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
                if (code < 0x80) {
                    out += "\\x";
                } else {
                    out += "\\u";
                    out += kHex[(code >> 12) & 15];
                    out += kHex[(code >> 8) & 15];
                }
                out += kHex[(code >> 4) & 15];
                out += kHex[code & 15];
        }
    }
    return out;
}

namespace {

void AppendUtf8(std::uint32_t code, std::string& out) {
    char bytes[4];
    // PutUtf8 returns the end of what it wrote, so this appends the range from bytes to there,
    // with no terminator needed.
    out.append(bytes, PutUtf8(code, bytes));
}

void AppendUtf16(std::uint32_t code, std::u16string& out) {
    if (code < 0x10000) {
        out += static_cast<char16_t>(code);
    } else {
        // What is left fits in 20 bits, ten for each surrogate: U+1F600 leaves 0xF600, giving
        // 0xD83D and 0xDE00.
        code -= 0x10000;
        out += static_cast<char16_t>(0xD800 | (code >> 10));
        out += static_cast<char16_t>(0xDC00 | (code & 0x3FF));
    }
}

}  // namespace

bool Utf8Decoder::Feed(std::string_view piece, std::u16string& out) {
    // A failure is final: later pieces add nothing and the first bad offset stands. Units decoded
    // before it remain in out.
    if (bad_offset_ >= 0) return false;
    for (const char ch : piece) {
        const auto b = static_cast<std::uint8_t>(ch);
        if (needed_ == 0) {
            sequence_start_ = offset_;
            if (b < 0x80) {
                out += static_cast<char16_t>(b);
            } else if ((b & 0xE0) == 0xC0) {
                needed_ = 1, min_ = 0x80, code_ = b & 0x1Fu;
            } else if ((b & 0xF0) == 0xE0) {
                needed_ = 2, min_ = 0x800, code_ = b & 0x0Fu;
            } else if ((b & 0xF8) == 0xF0) {
                needed_ = 3, min_ = 0x10000, code_ = b & 0x07u;
            } else {
                bad_offset_ = offset_;
                return false;
            }
        } else {
            if ((b & 0xC0) != 0x80) {
                // Reports the lead byte, not the byte that broke the sequence: for 61 E2 41 the
                // offset is 1, not 2.
                bad_offset_ = sequence_start_;
                return false;
            }
            code_ = (code_ << 6) | (b & 0x3Fu);
            if (--needed_ == 0) {
                // The value is judged only once complete, so the overlong E0 80 80 is refused at
                // its third byte, before anything of it reaches out.
                if (code_ < min_ || code_ > 0x10FFFF || (code_ >= 0xD800 && code_ <= 0xDFFF)) {
                    bad_offset_ = sequence_start_;
                    return false;
                }
                AppendUtf16(code_, out);
            }
        }
        ++offset_;
    }
    return true;
}

bool Utf8Decoder::Finish() {
    if (bad_offset_ < 0 && needed_ != 0) bad_offset_ = sequence_start_;
    return bad_offset_ < 0;
}

// Does no checking: the caller must pass a code point up to U+10FFFF that is not a surrogate, or
// the bytes will not be well-formed.
char* PutUtf8(std::uint32_t code, char* out) noexcept {
    if (code < 0x80) {
        *out++ = static_cast<char>(code);
    } else if (code < 0x800) {
        *out++ = static_cast<char>(0xC0 | (code >> 6));
        *out++ = static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        *out++ = static_cast<char>(0xE0 | (code >> 12));
        *out++ = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (code & 0x3F));
    } else {
        *out++ = static_cast<char>(0xF0 | (code >> 18));
        *out++ = static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        *out++ = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (code & 0x3F));
    }
    return out;
}

void Utf16Encoder::Feed(std::u16string_view piece, std::string& out) {
    // Written straight into room for the longest result, then cut to what was written: no unit
    // gives more than three bytes, but the first may also complete (or replace) a surrogate
    // left from the piece before. A large note's text passes through here a piece at a time.
    const std::size_t start = out.size();
    // The worst case for the held surrogate is U+FFFD plus a three-byte character from the first
    // unit: six bytes, within the seven that a piece of one unit reserves.
    out.resize(start + piece.size() * 3 + 4);
    char* const begin = out.data();
    char* at = begin + start;
    const char16_t* units = piece.data();
    const std::size_t count = piece.size();
    for (std::size_t i = 0; i < count;) {
        // Four ASCII units at a time, the bulk of most texts.
        if (pending_high_ == 0 && i + 4 <= count) {
            std::uint64_t four;
            // memcpy reads the eight bytes without any demand on the alignment of units.
            std::memcpy(&four, units + i, sizeof four);
            // The mask repeats 0xFF80 for each 16-bit unit, so the result is zero only when all
            // four are below 0x80, in either byte order.
            if ((four & 0xFF80FF80FF80FF80u) == 0) {
                at[0] = static_cast<char>(units[i]);
                at[1] = static_cast<char>(units[i + 1]);
                at[2] = static_cast<char>(units[i + 2]);
                at[3] = static_cast<char>(units[i + 3]);
                at += 4;
                i += 4;
                continue;
            }
        }
        const char16_t unit = units[i++];
        if (pending_high_ != 0) {
            if (unit >= 0xDC00 && unit <= 0xDFFF) {
                at = PutUtf8(0x10000 + ((std::uint32_t{pending_high_} - 0xD800) << 10) +
                                 (std::uint32_t{unit} - 0xDC00),
                             at);
                pending_high_ = 0;
                continue;
            }
            // The current unit did not complete the pair, so it is still handled below: D83D 0041
            // gives EF BF BD 41. It may itself be a high surrogate and become the new pending one.
            at = PutUtf8(0xFFFD, at);
            pending_high_ = 0;
        }
        if (unit < 0x80) {
            *at++ = static_cast<char>(unit);
        } else if (unit >= 0xD800 && unit <= 0xDBFF) {
            // Nothing is written yet; the partner may be the first unit of the next Feed.
            pending_high_ = unit;
        } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
            at = PutUtf8(0xFFFD, at);
        } else {
            at = PutUtf8(unit, at);
        }
    }
    out.resize(static_cast<std::size_t>(at - begin));
}

void Utf16Encoder::Finish(std::string& out) {
    // A high surrogate still waiting here can get no partner. Clearing it leaves the encoder ready
    // for a new text.
    if (pending_high_ != 0) AppendUtf8(0xFFFD, out);
    pending_high_ = 0;
}

}  // namespace nyx
