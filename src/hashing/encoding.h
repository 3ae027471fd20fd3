#pragma once

#include <string>
#include <string_view>

#include "hashing/hash_types.h"

namespace nyx {

// A text encoding between UTF-16 code units and bytes. Neither writes nor expects a
// byte-order mark.
class TEncoding {
  public:
    virtual ~TEncoding() = default;
    virtual TBytes GetBytes(std::u16string_view text) const = 0;
    virtual std::u16string GetString(const TBytes& bytes) const = 0;

    // Process-wide singletons, never freed by their users.
    static const TEncoding* UTF8();
    static const TEncoding* Unicode();  // UTF-16 little-endian
};

// Conversions between 8-bit UTF-8 text and UTF-16. Malformed sequences and unpaired surrogates
// become U+FFFD, so no input is ever rejected.
std::u16string Utf8ToUtf16(std::string_view text);
std::string Utf16ToUtf8(std::u16string_view text);
// True when the UTF-16 text has no unpaired surrogate.
bool IsWellFormedUtf16(std::u16string_view text);

}  // namespace nyx
