#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace nyx {

// Well-formed UTF-8 (RFC 3629): no overlong forms, no surrogates, nothing above U+10FFFF.
bool IsValidUtf8(std::string_view text) noexcept;

// The well-formed sequence that starts at text[i] (i < size): its code point and length; false
// when the bytes there are none.
bool DecodeUtf8At(std::string_view text, std::size_t i, std::uint32_t& code,
                  std::size_t& length) noexcept;

// Writes code as UTF-8 at out (room for four bytes) and returns the end.
char* PutUtf8(std::uint32_t code, char* out) noexcept;

// The text with every control character (C0, DEL and the C1 range U+0080..U+009F) and every
// bidirectional control (U+202E and its kin) written as an escape (\n, \t, \r, \e, \xHH,
// \uHHHH), and every byte that is not part of well-formed UTF-8 as \xHH, so that a file name can
// never move a terminal's cursor, change its colours, split a log line or show as another.
// Everything else stays as it is.
std::string PrintableText(std::string_view text);

// Turns UTF-8 bytes, arriving in pieces of any size, into UTF-16 code units. Strict: overlong
// forms, encoded surrogates, values above U+10FFFF, stray continuation bytes and a sequence
// cut short all stop it, and it tells where the bad sequence began.
class Utf8Decoder {
  public:
    // Appends the piece's code units to out; false at the first malformed sequence.
    bool Feed(std::string_view piece, std::u16string& out);
    // False when the input ended inside a sequence.
    bool Finish();
    // Where the first malformed sequence began, counted from the first byte ever fed.
    std::int64_t BadOffset() const { return bad_offset_; }

  private:
    std::int64_t offset_ = 0;  // of the next byte to be fed
    std::int64_t sequence_start_ = 0;
    std::int64_t bad_offset_ = -1;
    std::uint32_t code_ = 0, min_ = 0;
    int needed_ = 0;  // continuation bytes still to come
};

// UTF-16 code units, arriving in pieces, as UTF-8; a surrogate without its partner becomes
// U+FFFD.
class Utf16Encoder {
  public:
    void Feed(std::u16string_view piece, std::string& out);
    void Finish(std::string& out);

  private:
    char16_t pending_high_ = 0;
};

}  // namespace nyx
