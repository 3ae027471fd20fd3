/*
 * Checks the conversions between bytes, hex text, UTF-8 and UTF-16, including what becomes of
 * malformed input. Round trips are paired with fixed expected bytes, so two conversions with
 * matching mistakes cannot hide each other.
 */
#include "hashing/converters.h"

#include <gtest/gtest.h>

#include "support/test_vectors.h"

namespace nyx {
namespace {

// Each byte gives two upper-case digits, and grouping puts a hyphen only between bytes: three
// bytes make 3 * 2 + 2 = 8 characters.
TEST(Converters, HexString) {
    struct Case {
        TBytes bytes;
        bool group;
        std::string want;
    };
    const Case cases[] = {
        {{}, false, ""},
        {{}, true, ""},
        {{0x0A}, false, "0A"},
        {{0x0A}, true, "0A"},
        {{0x0A, 0xFF}, false, "0AFF"},
        {{0x0A, 0xFF}, true, "0A-FF"},
        {{0x0A, 0xFF, 0x10}, true, "0A-FF-10"},
        {{0x00, 0x0A, 0xFE}, false, "000AFE"},
    };
    for (const auto& c : cases) EXPECT_EQ(BytesToHexString(c.bytes, c.group), c.want);
    EXPECT_EQ(BytesToHexString(TBytes(128, 0xAB), false).size(), 256u);
}

TEST(Converters, Utf8AndUtf16Le) {
    const std::string text = "Grüße €𝄞";
    const TBytes utf8 = StringToBytes(text, TEncoding::UTF8());
    EXPECT_EQ(utf8, TBytes(text.begin(), text.end())) << "UTF-8 bytes, no byte-order mark";
    EXPECT_EQ(BytesToString(utf8, TEncoding::UTF8()), text);

    const TBytes utf16 = StringToBytes("A€𝄞", TEncoding::Unicode());
    // Low byte first: U+20AC becomes ac 20, and U+1D11E becomes the pair D834 DD1E, stored as 34
    // d8 1e dd.
    EXPECT_EQ(test::ToHex(utf16), "4100ac2034d81edd");
    EXPECT_EQ(BytesToString(utf16, TEncoding::Unicode()), "A€𝄞");

    EXPECT_TRUE(StringToBytes("", TEncoding::UTF8()).empty());
    try {
        StringToBytes("x", nullptr);
        ADD_FAILURE();
    } catch (const EArgumentNilHashException& e) {
        EXPECT_STREQ(e.what(), "Encoding Instance Cannot Be Nil");
    }
    EXPECT_THROW(BytesToString({1}, nullptr), EArgumentNilHashException);
}

TEST(Converters, MalformedInputBecomesReplacementCharacters) {
    // The literals are split because b is a hex digit and would otherwise be read as part of the
    // escape before it.
    EXPECT_EQ(Utf16ToUtf8(Utf8ToUtf16("a\xFF"
                                      "b")),
              "a\xEF\xBF\xBD"
              "b");
    EXPECT_EQ(Utf16ToUtf8(Utf8ToUtf16("\xC3")), "\xEF\xBF\xBD") << "truncated sequence";
    // Both bytes together must give a single U+FFFD, not one each.
    EXPECT_EQ(Utf16ToUtf8(Utf8ToUtf16("\xC0\xAF")), "\xEF\xBF\xBD") << "overlong form";
    EXPECT_EQ(Utf16ToUtf8(std::u16string(1, char16_t(0xD800))), "\xEF\xBF\xBD");
    EXPECT_FALSE(IsWellFormedUtf16(std::u16string(1, char16_t(0xDC00))));
    EXPECT_TRUE(IsWellFormedUtf16(u"a\U0001D11E"));
}

}  // namespace
}  // namespace nyx
