#include "hashing/converters.h"

#include "base/hex.h"
#include "base/secure_wipe.h"

namespace nyx {

std::string BytesToHexString(const TBytes& bytes, bool group) {
    return HexOf(bytes.data(), bytes.size(), true, group ? '-' : '\0');
}

TBytes StringToBytes(const std::string& text, const TEncoding* encoding) {
    // Checked before the empty-text shortcut, so a null encoding throws even when there is nothing
    // to convert.
    if (encoding == nullptr) throw EArgumentNilHashException("Encoding Instance Cannot Be Nil");
    if (text.empty()) return {};
    // The text may be a password: the UTF-16 form in between is wiped, not just freed.
    std::u16string utf16 = Utf8ToUtf16(text);
    TBytes bytes = encoding->GetBytes(utf16);
    SecureWipe(utf16);
    return bytes;
}

std::string BytesToString(const TBytes& bytes, const TEncoding* encoding) {
    if (encoding == nullptr) throw EArgumentNilHashException("Encoding Instance Cannot Be Nil");
    if (bytes.empty()) return {};
    return Utf16ToUtf8(encoding->GetString(bytes));
}

}  // namespace nyx
