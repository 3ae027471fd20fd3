#pragma once

#include <string>
#include <string_view>

namespace nyx {

// Well-formed UTF-8 (RFC 3629): no overlong forms, no surrogates, nothing above U+10FFFF.
bool IsValidUtf8(std::string_view text) noexcept;

// The text with every control character (C0, DEL and the C1 range U+0080..U+009F) written as
// an escape (\n, \t, \r, \e, \xHH), so that a file name can never move a terminal's cursor,
// change its colours or split a log line. Everything else stays as it is.
std::string PrintableText(std::string_view text);

}  // namespace nyx
