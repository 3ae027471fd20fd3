#include "hashing/encoding.h"

#include "base/secure_wipe.h"
#include "text/utf8.h"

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

void AppendUtf8(std::string& out, char32_t cp) {
    char bytes[4];
    out.append(bytes, static_cast<std::size_t>(PutUtf8(cp, bytes) - bytes));
    SecureWipe(bytes, sizeof bytes);  // a piece of a password, perhaps
}

// How many bytes an ill-formed sequence at text[i] covers: its lead byte and the continuation
// bytes that follow it, as many as the lead announces (one byte for a stray continuation or an
// invalid lead).
std::size_t IllFormedLength(std::string_view text, std::size_t i) {
    const auto b0 = static_cast<unsigned char>(text[i]);
    const std::size_t extra = (b0 & 0xE0) == 0xC0   ? 1
                              : (b0 & 0xF0) == 0xE0 ? 2
                              : (b0 & 0xF8) == 0xF0 ? 3
                                                    : 0;
    std::size_t j = 1;
    while (j <= extra && i + j < text.size() &&
           (static_cast<unsigned char>(text[i + j]) & 0xC0) == 0x80) {
        ++j;
    }
    return j;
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
    for (std::size_t i = 0; i < text.size();) {
        std::uint32_t code = 0;
        std::size_t length = 0;
        if (DecodeUtf8At(text, i, code, length)) {
            AppendUtf16(out, code);
            i += length;
        } else {
            // One U+FFFD for the lead byte and the continuation bytes that belonged to it.
            AppendUtf16(out, kReplacement);
            i += IllFormedLength(text, i);
        }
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
