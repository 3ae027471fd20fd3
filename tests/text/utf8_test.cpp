#include "text/utf8.h"

#include <gtest/gtest.h>

namespace nyx {
namespace {

TEST(Utf8, ValidityFollowsRfc3629) {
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

// UTF-16 to UTF-8, fed whole and in pieces of every small size (so that runs of ASCII, which go
// four units at a time, and surrogate pairs are cut at every place). The expected bytes are the
// compiler's own UTF-8 literals; a surrogate without its partner becomes U+FFFD.
TEST(Utf8, Utf16EncoderWritesUtf8InPiecesOfAnySize) {
    const std::pair<std::u16string, std::string> cases[] = {
        {u"", ""},
        {u"a", "a"},
        {u"abcd", "abcd"},
        {u"abcdefghi", "abcdefghi"},
        {u"Grüße, naïve déjà",
         "Gr\xC3\xBC\xC3\x9F"
         "e, na\xC3\xAFve d\xC3\xA9j\xC3\xA0"},
        {u"abc€defg中文hij",
         "abc\xE2\x82\xAC"
         "defg\xE4\xB8\xAD\xE6\x96\x87hij"},
        {u"smile 😀 and 𝄞 ok", "smile \xF0\x9F\x98\x80 and \xF0\x9D\x84\x9E ok"},
        {u"😀😀abcd",
         "\xF0\x9F\x98\x80\xF0\x9F\x98\x80"
         "abcd"},
        {u"\x007F\x0080\x07FF\x0800\xFFFD", "\x7F\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBD"},
        {u"lone high \xD83D", "lone high \xEF\xBF\xBD"},
        {u"\xD83D"
         u"abcd",
         "\xEF\xBF\xBD"
         "abcd"},
        {u"lone low \xDE00 here", "lone low \xEF\xBF\xBD here"},
        {u"\xD83D\xD83D\xDE00", "\xEF\xBF\xBD\xF0\x9F\x98\x80"},
        {std::u16string(u"nul\0abc", 7), std::string("nul\0abc", 7)},
    };
    for (const auto& [text, utf8] : cases) {
        for (std::size_t piece = 0; piece <= 6; ++piece) {
            Utf16Encoder encoder;
            std::string out = "prefix:";
            if (piece == 0) {
                encoder.Feed(text, out);
            } else {
                for (std::size_t at = 0; at < text.size(); at += piece) {
                    encoder.Feed(std::u16string_view(text).substr(at, piece), out);
                }
            }
            encoder.Finish(out);
            EXPECT_EQ(out, "prefix:" + utf8) << "pieces of " << piece;
        }
    }
}

}  // namespace
}  // namespace nyx
