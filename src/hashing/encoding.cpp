/*
 * Converts text between UTF-8 and UTF-16 and offers two stateless encodings on top of that. The
 * UTF-8 encoding relies on the free functions Utf8ToUtf16 and Utf16ToUtf8, which replace malformed
 * input, while the UTF-16 one only splits and joins code units. Both conversions work code point
 * by code point and append through the small helpers at the top.
 */
#include "hashing/encoding.h"

#include "base/secure_wipe.h"

namespace nyx {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Code points from 0x10000 up become a surrogate pair: for U+1F600 the remainder is 0xF600, whose
// upper bits give 0xD83D and whose low ten bits give 0xDE00.
void AppendUtf16(std::u16string& out, char32_t cp) {
    if (cp >= 0x10000) {
        cp -= 0x10000;
        out += static_cast<char16_t>(0xD800 + (cp >> 10));
        out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    } else {
        out += static_cast<char16_t>(cp);
    }
}

// Expects a code point that is no surrogate and at most 0x10FFFF, which Utf16ToUtf8 ensures.
// U+20AC takes the three-byte branch and becomes E2 82 AC.
void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

bool IsHigh(char16_t u) {
    return u >= 0xD800 && u <= 0xDBFF;
}
bool IsLow(char16_t u) {
    return u >= 0xDC00 && u <= 0xDFFF;
}

class TUTF8Encoding final : public TEncoding {
  public:
    TBytes GetBytes(std::u16string_view text) const override {
        std::string utf8 = Utf16ToUtf8(text);
        TBytes bytes(utf8.begin(), utf8.end());
        SecureWipe(utf8);  // the text may be a password
        return bytes;
    }
    std::u16string GetString(const TBytes& bytes) const override {
        return Utf8ToUtf16(
            std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }
};

// Units are copied without looking at surrogates, so an unpaired one survives a round trip here,
// unlike in the UTF-8 encoding.
class TUnicodeEncoding final : public TEncoding {
  public:
    TBytes GetBytes(std::u16string_view text) const override {
        TBytes out;
        out.reserve(text.size() * 2);
        for (char16_t u : text) {
            // Low byte first: 0x20AC is written as AC 20.
            out.push_back(static_cast<std::uint8_t>(u & 0xFF));
            out.push_back(static_cast<std::uint8_t>(u >> 8));
        }
        return out;
    }
    std::u16string GetString(const TBytes& bytes) const override {
        std::u16string out;
        out.reserve(bytes.size() / 2);
        // A last byte without a partner forms no unit and is left out.
        for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
            out += static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8));
        }
        return out;
    }
};

}  // namespace

const TEncoding* TEncoding::UTF8() {
    // Built on the first call; the language makes this initialization thread-safe.
    static const TUTF8Encoding instance;
    return &instance;
}

const TEncoding* TEncoding::Unicode() {
    static const TUnicodeEncoding instance;
    return &instance;
}

std::u16string Utf8ToUtf16(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());  // never more units than bytes, so it never grows (and copies)
    std::size_t i = 0;
    while (i < text.size()) {
        const auto b0 = static_cast<unsigned char>(text[i]);
        int extra = 0;
        char32_t cp = 0;
        // The smallest code point that needs this sequence length. It exposes overlong forms: C0
        // 80 decodes to 0, which is below 0x80, and is replaced.
        char32_t min = 0;
        if (b0 < 0x80) {
            out += static_cast<char16_t>(b0);
            ++i;
            continue;
        } else if ((b0 & 0xE0) == 0xC0) {
            extra = 1, cp = b0 & 0x1Fu, min = 0x80;
        } else if ((b0 & 0xF0) == 0xE0) {
            extra = 2, cp = b0 & 0x0Fu, min = 0x800;
        } else if ((b0 & 0xF8) == 0xF0) {
            extra = 3, cp = b0 & 0x07u, min = 0x10000;
        } else {
            // A stray continuation byte or a lead byte from 0xF8 up costs one replacement, and
            // decoding resumes at the very next byte.
            AppendUtf16(out, kReplacement);
            ++i;
            continue;
        }
        std::size_t j = 1;
        // j counts the bytes used, lead byte included, and stops at the first byte that does not
        // continue the sequence. For E2 82 41 it ends at 2, so one replacement is written and 41
        // is still decoded as "A".
        for (; j <= static_cast<std::size_t>(extra) && i + j < text.size(); ++j) {
            const auto b = static_cast<unsigned char>(text[i + j]);
            if ((b & 0xC0) != 0x80) break;
            cp = (cp << 6) | (b & 0x3Fu);
        }
        // Refuses truncated and overlong sequences, values beyond Unicode and encoded surrogates.
        if (j != static_cast<std::size_t>(extra) + 1 || cp < min || cp > 0x10FFFF ||
            (cp >= 0xD800 && cp <= 0xDFFF)) {
            AppendUtf16(out, kReplacement);
            i += j;  // skip the lead byte and the continuation bytes that belonged to it
            continue;
        }
        AppendUtf16(out, cp);
        i += j;
    }
    return out;
}

std::string Utf16ToUtf8(std::u16string_view text) {
    std::string out;
    // Room for the longest result at once: growing would leave copies of a password behind.
    out.reserve(3 * text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t u = text[i];
        if (IsHigh(u) && i + 1 < text.size() && IsLow(text[i + 1])) {
            // The inverse of AppendUtf16: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
            // 0x1F600. The extra increment below steps over the low half.
            AppendUtf8(out, 0x10000 + ((char32_t{u} - 0xD800) << 10) + (text[i + 1] - 0xDC00u));
            ++i;
        } else if (IsHigh(u) || IsLow(u)) {
            AppendUtf8(out, kReplacement);
        } else {
            AppendUtf8(out, u);
        }
    }
    return out;
}

// Applies the same pairing rule as Utf16ToUtf8, so true means that conversion would replace
// nothing. Empty text is well formed.
bool IsWellFormedUtf16(std::u16string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (IsHigh(text[i]) && i + 1 < text.size() && IsLow(text[i + 1])) {
            ++i;
        } else if (IsHigh(text[i]) || IsLow(text[i])) {
            return false;
        }
    }
    return true;
}

}  // namespace nyx
