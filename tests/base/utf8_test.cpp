/*
 * Checks two UTF-8 helpers against tables of byte strings, one that accepts or rejects a whole
 * string and one that makes text fit to print. Malformed bytes appear in both tables: the first
 * helper refuses them, the second still turns them into visible escapes.
 */
#include "base/utf8.h"

#include <gtest/gtest.h>

namespace nyx {
namespace {

TEST(Utf8, ValidityFollowsRfc3629) {
    // The last row is a five-byte form, which would decode to U+200000; RFC 3629 stops at four
    // bytes.
    const std::pair<std::string, bool> cases[] = {
        {"", true},
        {"plain ASCII", true},
        {"Grüße 世界 𝄞", true},
        {"\xF4\x8F\xBF\xBF", true},   // U+10FFFF, the last code point
        {"\xEF\xBF\xBD", true},       // U+FFFD itself
        {"gr\xFC\xDF", false},        // Latin-1
        {"\xC0\xAF", false},          // overlong "/"
        {"\xE0\x80\xAF", false},      // overlong "/" in three bytes
        {"\xED\xA0\x80", false},      // a surrogate, U+D800
        {"\xF4\x90\x80\x80", false},  // above U+10FFFF
        {"\xE4\xB8", false},          // cut short
        {"\x80", false},              // a lone continuation byte
        {"\xF8\x88\x80\x80\x80", false},
    };
    for (const auto& [text, valid] : cases) EXPECT_EQ(IsValidUtf8(text), valid) << text;
}

TEST(Utf8, PrintableTextEscapesEveryControlCharacter) {
    const std::pair<std::string, std::string> cases[] = {
        {"report.pdf", "report.pdf"},
        {"Grüße\\x.txt", "Grüße\\x.txt"},
        {"a\nb\tc\rd", "a\\nb\\tc\\rd"},
        {"\x1b[31mred", "\\e[31mred"},
        {std::string("nul\0end", 7), "nul\\x00end"},
        {"del\x7f", "del\\x7f"},
        {"csi\xC2\x9B", "csi\\u009b"},
        {"\xC2\xA0nbsp", "\xC2\xA0nbsp"},
        {"bad\xFF", "bad\\xff"},
        {"lone csi\x9B[2J", "lone csi\\x9b[2J"},
        {"latin1 gr\xFC\xDF", "latin1 gr\\xfc\\xdf"},
        {"cut \xE2\x82", "cut \\xe2\\x82"},
        {"overlong \xC0\xAF", "overlong \\xc0\\xaf"},
        {"gpj\xE2\x80\xAE.exe", "gpj\\u202e.exe"},
        {"isolate\xE2\x81\xA6x\xE2\x81\xA9", "isolate\\u2066x\\u2069"},
        {"mark\xE2\x80\x8F", "mark\\u200f"},
        {"\xE2\x82\xAC \xF0\x9F\x94\x91 \xE4\xB8\xAD",
         "\xE2\x82\xAC \xF0\x9F\x94\x91 \xE4\xB8\xAD"},
    };
    for (const auto& [raw, shown] : cases) EXPECT_EQ(PrintableText(raw), shown) << raw;
}

}  // namespace
}  // namespace nyx
