#include "hashing/hash_result.h"

#include <gtest/gtest.h>

namespace nyx {
namespace {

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
    EXPECT_FALSE(prefix.SameAs(a));
    EXPECT_FALSE(a.SameAs(other));
    EXPECT_EQ(a.ToHex(true), "01-02-03");
}

TEST(HashResult, HashCodeFollowsItsDefinition) {
    // "AB" is Base64 "QUI="; upper-cased it stays; h = rotl(h, 5) ^ c over Q, U, I, =.
    std::uint32_t h = 0;
    for (char c : std::string("QUI=")) h = ((h << 5) | (h >> 27)) ^ static_cast<std::uint8_t>(c);
    EXPECT_EQ(THashResult({'A', 'B'}).HashCode(), static_cast<std::int32_t>(h));
    EXPECT_EQ(THashResult({1, 2}).HashCode(), THashResult({1, 2}).HashCode());
}

}  // namespace
}  // namespace nyx
