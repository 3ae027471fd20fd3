// How the editor reads a plain .txt file. The byte strings were written out with Python's
// codecs ("...".encode("utf-16-le") and so on); the expected text is the compiler's own UTF-16.
#include "ui/text_file_encoding.h"

#include <gtest/gtest.h>

#include <string_view>

namespace nyx {
namespace {

using namespace std::string_literals;

struct Case {
    const char* what;
    std::string bytes;
    std::u16string text;
};

// "Grüße 𝄞" and a Windows line break: two-byte and four-byte UTF-8, a UTF-16 surrogate pair.
const std::u16string kSample = u"Gr\u00FC\u00DFe \U0001D11E\r\n";

const Case kCases[] = {
    {"UTF-8 without a mark",
     "Gr\xC3\xBC\xC3\x9F"
     "e \xF0\x9D\x84\x9E\r\n",
     kSample},
    {"UTF-8 with a mark",
     "\xEF\xBB\xBF"
     "Gr\xC3\xBC\xC3\x9F"
     "e \xF0\x9D\x84\x9E\r\n",
     kSample},
    {"UTF-16LE",
     "\xFF\xFE"
     "G\0r\0\xFC\0\xDF\0"
     "e\0 \0\x34\xD8\x1E\xDD\r\0\n\0"s,
     kSample},
    {"UTF-16BE",
     "\xFE\xFF"
     "\0G\0r\0\xFC\0\xDF\0"
     "e\0 \xD8\x34\xDD\x1E\0\r\0\n"s,
     kSample},
    {"UTF-16LE with half a unit at the end",
     "\xFF\xFE"
     "A\0B"s,
     u"A"},
    {"UTF-16BE with half a unit at the end",
     "\xFE\xFF"
     "\0A\0"s,
     u"A"},
    {"only a UTF-16LE mark", "\xFF\xFE", u""},
    {"only a UTF-8 mark", "\xEF\xBB\xBF", u""},
    {"nothing", "", u""},
    {"a UTF-16LE mark twice",
     "\xFF\xFE\xFF\xFE"
     "A\0"s,
     u"A"},
    {"a UTF-16BE mark twice",
     "\xFE\xFF\xFE\xFF"
     "\0A"s,
     u"A"},
    {"a UTF-16LE mark inside the text",
     "\xFF\xFE"
     "A\0\xFF\xFE"s,
     u"A\uFEFF"},
    {"a UTF-8 mark inside the text", "A\xEF\xBB\xBF", u"A\uFEFF"},
    {"a lone mark byte is not UTF-8",
     "\xFE"
     "A",
     u"\uFFFD"
     "A"},
    {"a UTF-16LE mark without a NUL after it reads as UTF-16",
     "\xFF\xFE"
     "AB",
     u"\u4241"},
};

TEST(TextFileEncodingTest, MarksSelectTheEncoding) {
    for (const Case& c : kCases) {
        const QByteArray bytes(c.bytes.data(), static_cast<int>(c.bytes.size()));
        EXPECT_EQ(DecodeTextFile(bytes), QString::fromStdU16String(c.text)) << c.what;
    }
}

}  // namespace
}  // namespace nyx
