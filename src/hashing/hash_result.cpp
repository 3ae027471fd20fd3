/*
 * Holds the bytes of a digest and presents them as an integer, hexadecimal text, a comparison or a
 * hash code. The integer forms share BigEndian, which demands an exact length instead of
 * truncating or padding.
 */
#include "hashing/hash_result.h"

#include <cctype>

#include "base/secure_wipe.h"
#include "cipher/base64.h"
#include "hashing/converters.h"

namespace nyx {

THashResult::~THashResult() {
    SecureWipe(bytes_);
}

std::uint64_t THashResult::BigEndian(std::size_t size, const char* type) const {
    if (bytes_.size() != size) {
        throw EInvalidOperationHashException(
            std::string("Current Data Structure cannot be Represented as an \"") + type +
            "\" Type.");
    }
    std::uint64_t v = 0;
    // The first byte ends up most significant: 12 34 becomes 0x1234.
    for (std::uint8_t b : bytes_) v = (v << 8) | b;
    return v;
}

std::uint8_t THashResult::AsUInt8() const {
    return static_cast<std::uint8_t>(BigEndian(1, "UInt8"));
}
std::uint16_t THashResult::AsUInt16() const {
    return static_cast<std::uint16_t>(BigEndian(2, "UInt16"));
}
std::uint32_t THashResult::AsUInt32() const {
    return static_cast<std::uint32_t>(BigEndian(4, "UInt32"));
}
std::int32_t THashResult::AsInt32() const {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(BigEndian(4, "Int32")));
}
std::uint64_t THashResult::AsUInt64() const {
    return BigEndian(8, "UInt64");
}

std::string THashResult::ToHex(bool group) const {
    return BytesToHexString(bytes_, group);
}

bool THashResult::SameAs(const THashResult& other) const {
    const TBytes& a = bytes_;
    const TBytes& b = other.bytes_;
    // A length difference already makes diff nonzero, so comparing just the common part below is
    // enough. Differences are collected without an early exit.
    std::size_t diff = a.size() ^ b.size();
    const std::size_t n = a.size() < b.size() ? a.size() : b.size();
    for (std::size_t i = 0; i < n; ++i) diff |= static_cast<std::size_t>(a[i] ^ b[i]);
    return diff == 0;
}

// Equal digests give equal codes, but not the reverse: bytes that are not valid UTF-8 become
// U+FFFD and letter case is folded. Use SameAs to test equality.
std::int32_t THashResult::HashCode() const {
    const std::string text = BytesToString(bytes_, TEncoding::UTF8());
    std::string encoded = Base64Encode(text.data(), text.size());
    std::uint32_t h = 0;
    for (char c : encoded) {
        const auto upper = static_cast<std::uint8_t>(std::toupper(static_cast<unsigned char>(c)));
        // Rotates left by 5 and mixes in the character: "QQ" gives 0x51, then 0xA20 ^ 0x51 =
        // 0xA71.
        h = ((h << 5) | (h >> 27)) ^ upper;
    }
    return static_cast<std::int32_t>(h);
}

}  // namespace nyx
