#pragma once

#include <cstdint>
#include <span>

namespace nyx::unicode {

// The few Unicode properties the text plausibility check reads, generated from the Unicode
// Character Database by scripts/generate_unicode_tables.py into unicode_tables.cpp.

// The Unicode version the tables describe.
extern const char* const kUnicodeVersion;

// What a code point is, from its general category.
enum class CharClass : std::uint8_t {
    kUnassigned,    // Cn, apart from the noncharacters
    kNoncharacter,  // U+FDD0..U+FDEF and the last two code points of every plane
    kPrivateUse,    // Co
    kSurrogate,     // Cs
    kControl,       // Cc
    kFormat,        // Cf: joiners, direction marks, tags, the byte-order mark
    kMark,          // Mn, Mc, Me: combining marks
    kSeparator,     // Zs, Zl, Zp
    kLetter,        // L*, N*: letters and numbers
    kSymbol,        // P*, S*: punctuation and symbols
};

// Scripts are numbered by the generator; these have fixed numbers, the rest follow them.
constexpr std::uint8_t kUnknown = 0;
constexpr std::uint8_t kCommon = 1;
constexpr std::uint8_t kInherited = 2;
constexpr std::uint8_t kLatin = 3;
constexpr std::uint8_t kGreek = 4;
constexpr std::uint8_t kCyrillic = 5;
constexpr std::uint8_t kHan = 6;
constexpr std::uint8_t kHiragana = 7;
constexpr std::uint8_t kKatakana = 8;
constexpr std::uint8_t kBopomofo = 9;
constexpr std::uint8_t kHangul = 10;

// What the tables tell of one code point.
struct Properties {
    CharClass char_class;
    std::uint8_t script;
};

// One range of code points with the same class and script; it ends where the next one starts
// (the last one at U+10FFFF).
struct RangeStart {
    char32_t first;
    CharClass char_class;
    std::uint8_t script;
};

// Every code point from U+0000 to U+10FFFF, in order; the first range starts at U+0000.
std::span<const RangeStart> Ranges();

// The script's name from Scripts.txt ("Han", "Cyrillic"), "?" for a number out of range.
const char* ScriptName(std::uint8_t script);

// True for the ideographs of the International Ideographs Core (Unihan's kIICore): the ones in
// everyday use in Chinese, Japanese and Korean text. Compatibility ideographs and radicals
// count as the ideograph they stand for.
bool IsCoreIdeograph(char32_t c);

// True for the 2,350 Hangul syllables of KS X 1001, those of everyday Korean; false for the
// other 8,822 syllables and for anything else.
bool IsCommonSyllable(char32_t c);

// The simple lower-case mapping of UnicodeData.txt (one code point for one: "Ä" to "ä", "Ж" to
// "ж", "Σ" to "σ"), or c itself.
char32_t SimpleLowercase(char32_t c);

// True for the decimal digits of every script (general category Nd): 0-9, ٠-٩, ०-९, ０-９...
bool IsDecimalDigit(char32_t c);

}  // namespace nyx::unicode
