#pragma once

// Test files named like a type that begins with a fixed signature get that signature: batch
// decryption holds a decrypted beginning without it for the sign of a wrong password.
#include <algorithm>
#include <string>
#include <string_view>
#include <utility>

#include "support/temp_dir.h"

namespace nyx::test {

// content with its first bytes replaced by the signature its name's type begins with (for the
// types the tests name their files after), as far as it is long enough.
inline Bytes WithTypeSignature(std::string_view name, Bytes content) {
    static const std::pair<std::string_view, std::string_view> kSignatures[] = {
        {".pdf", "%PDF-1.7\n"},  {".png", "\x89PNG\r\n\x1a\n"}, {".jpg", "\xff\xd8\xff\xe0"},
        {".gz", "\x1f\x8b\x08"}, {".zip", "PK\x03\x04"},
    };
    for (const auto& [extension, signature] : kSignatures) {
        if (name.size() >= extension.size() &&
            name.substr(name.size() - extension.size()) == extension) {
            std::copy_n(signature.begin(), std::min(signature.size(), content.size()),
                        content.begin());
        }
    }
    return content;
}

}  // namespace nyx::test
