#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace nyx {

// Whether a decrypted beginning is of the type its file name says. A container carries no check
// value, so this is the one sign of a wrong password that its content can give: many types begin
// with a fixed signature (PDF, PNG, JPEG, GIF, WebP, ZIP and the office and archive formats built
// on it, gzip, xz, zstd, 7z, ...), which decrypting under another password keeps with a chance
// of 2^-16 or less. Text is a weaker sign: a text file decrypts to bytes that are not text.

// How many bytes of the plaintext's beginning the checks look at (a whole number of blocks).
constexpr std::size_t kTypeCheckBytes = 8192;

enum class TypeJudgement {
    kOfItsType,   // what the name says, or content of some type that libmagic knows
    kNotItsType,  // the name's type has a fixed signature and the beginning lacks it: certain
    kUnlikely,    // a weaker sign: a text name, but the beginning is not text
    kCannotTell,  // no type to expect, and nothing known in the content (random-looking bytes)
};

struct TypeCheck {
    TypeJudgement judgement = TypeJudgement::kCannotTell;
    std::string expected;  // the type the name asks for ("PDF", "text"); empty when none
    std::string found;     // what libmagic makes of the beginning ("data", "PDF document")
};

// The type whose fixed signature a file of this name must begin with ("PDF"), or nullptr when
// its extension (case-insensitive) names none.
const char* SignatureTypeOf(std::string_view file_name);

// True when the name's type has a fixed signature (SignatureTypeOf) and head, the first bytes of
// a plaintext of size bytes, lacks it. A plaintext shorter than its signature is no evidence.
bool LacksSignature(std::string_view file_name, std::span<const std::uint8_t> head,
                    std::int64_t size);

// The whole judgement: the signature first, then libmagic's view of head (text for a text name;
// any known type for a name without one). Thread-compatible; libmagic's database is loaded on
// the first call.
TypeCheck JudgeType(std::string_view file_name, std::span<const std::uint8_t> head,
                    std::int64_t size);

}  // namespace nyx
