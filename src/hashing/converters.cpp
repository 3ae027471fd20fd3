/*
 * Converts between bytes, hexadecimal text and encoded text. The two text functions go through
 * UTF-16, because that is the form a TEncoding works on.
 */
#include "hashing/converters.h"

#include "base/secure_wipe.h"

namespace nyx {

std::string BytesToHexString(const TBytes& bytes, bool group) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    // Three characters per byte cover the grouped form, which needs 3n - 1: 0F A0 gives "0F-A0",
    // or "0FA0" without grouping.
    out.reserve(bytes.size() * 3);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (group && i > 0) out += '-';
        out += kDigits[bytes[i] >> 4];
        out += kDigits[bytes[i] & 0x0F];
    }
    return out;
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
