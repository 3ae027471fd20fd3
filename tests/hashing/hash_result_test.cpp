/*
 * Checks how a hash result is read as a number, compared, printed and reduced to a hash code. The
 * expected values are fixed, so a change in byte order, error text or hash code shows up here.
 */
#include "hashing/hash_result.h"

#include <gtest/gtest.h>

namespace nyx {
namespace {

// Fails if f returns normally; an exception of another type is not caught here and fails the test
// through the framework.
template <typename F>
void ExpectMessage(F&& f, const char* message) {
    try {
        f();
        ADD_FAILURE() << "no exception for " << message;
    } catch (const EInvalidOperationHashException& e) {
        EXPECT_STREQ(e.what(), message);
    }
}

TEST(HashResult, NumberAccessorsAreBigEndianAndSizeChecked) {
    EXPECT_EQ(THashResult({0x12}).AsUInt8(), 0x12);
    EXPECT_EQ(THashResult({0x12, 0x34}).AsUInt16(), 0x1234);
    EXPECT_EQ(THashResult({0x12, 0x34, 0x56, 0x78}).AsUInt32(), 0x12345678u);
    EXPECT_EQ(THashResult({0xFF, 0xFF, 0xFF, 0xFE}).AsInt32(), -2);
    EXPECT_EQ(THashResult({1, 2, 3, 4, 5, 6, 7, 8}).AsUInt64(), 0x0102030405060708u);
    // 32 bytes fit none of the number types, and each accessor must throw rather than cut the
    // value down.
    const THashResult digest(TBytes(32, 1));
    ExpectMessage([&] { digest.AsUInt8(); },
                  "Current Data Structure cannot be Represented as an \"UInt8\" Type.");
    ExpectMessage([&] { digest.AsUInt16(); },
                  "Current Data Structure cannot be Represented as an \"UInt16\" Type.");
    ExpectMessage([&] { digest.AsUInt32(); },
                  "Current Data Structure cannot be Represented as an \"UInt32\" Type.");
    ExpectMessage([&] { digest.AsInt32(); },
                  "Current Data Structure cannot be Represented as an \"Int32\" Type.");
    ExpectMessage([&] { digest.AsUInt64(); },
                  "Current Data Structure cannot be Represented as an \"UInt64\" Type.");
}

TEST(HashResult, SameAsComparesLengthAndBytes) {
    const THashResult a({1, 2, 3}), b({1, 2, 3}), prefix({1, 2}), other({1, 2, 4});
    EXPECT_TRUE(a.SameAs(b));
    EXPECT_FALSE(a.SameAs(prefix));
    // Compared both ways round, since checking only the bytes of the shorter operand would call
    // these equal.
    EXPECT_FALSE(prefix.SameAs(a));
    EXPECT_FALSE(a.SameAs(other));
    EXPECT_EQ(a.ToHex(true), "01-02-03");
}

// For "AB" the Base64 is "QUI=", and h goes 0x51, 0xA75, 0x14EE9, 0x29DD1D, which is 2743581.
// Longer texts rotate bits into the sign position, hence the negative code.
TEST(HashResult, HashCodeOfKnownTexts) {
    // h = rotl(h, 5) xor c over the upper-cased Base64 of the bytes, worked out independently
    // (Python) for texts that are valid UTF-8.
    const std::pair<std::string, std::int32_t> cases[] = {
        {"", 0},
        {"AB", 2743581},
        {"Grüße, 世界", 518675429},
        {"The quick brown fox jumps over the lazy dog", -1401766173},
    };
    for (const auto& [text, code] : cases) {
        EXPECT_EQ(THashResult(TBytes(text.begin(), text.end())).HashCode(), code) << text;
    }
}

}  // namespace
}  // namespace nyx
