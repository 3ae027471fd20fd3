#include "text/text_plausibility.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <limits>
#include <utility>

#include "text/unicode_tables.h"

namespace nyx {
namespace {

using unicode::CharClass;
using unicode::Properties;

// What a finding is.
enum Kind : std::uint8_t {
    kUnpairedSurrogate,
    kNoncharacter,
    kUnassigned,
    kPrivateUse,
    kControl,
    kOrphanMark,
    kForeignMark,
    kClash,
    kLoneLetter,
    kRareIdeograph,
    kRareSyllable,
};

// Letters that faces made of characters (kaomoji) borrow from other scripts as shapes:
// ლ(ಠ益ಠლ), (ノಥ益ಥ)ノ, ᕕ(ᐛ)ᕗ, ٩(◕‿◕)۶, щ(ﾟДﾟщ), (ღ˘⌣˘ღ), (ง •̀_•́)ง, ༼ つ ◕_◕ ༽つ. They count
// as symbols, so such a face beside a word of its own script is no clash.
constexpr std::array<char16_t, 19> kFaceParts = {
    0x0414, 0x0449, 0x0505, 0x0669, 0x06F6, 0x0CA0, 0x0CA1, 0x0CA5, 0x0E07, 0x0F3C,
    0x0F3D, 0x10DA, 0x10E6, 0x141B, 0x1555, 0x1557, 0x1559, 0x1564, 0x1566,
};

// The properties of every code unit of the Basic Multilingual Plane, one lookup each: the class
// in the high byte, the script in the low one. Built once from the ranges (128 KiB).
class BmpTable {
  public:
    BmpTable() {
        const auto ranges = unicode::Ranges();
        for (std::size_t i = 0; i < ranges.size() && ranges[i].first <= 0xFFFF; ++i) {
            const char32_t end = i + 1 < ranges.size() ? ranges[i + 1].first : 0x110000;
            const auto value = static_cast<std::uint16_t>(
                (static_cast<unsigned>(ranges[i].char_class) << 8) | ranges[i].script);
            for (char32_t c = ranges[i].first; c < end && c <= 0xFFFF; ++c) entries_[c] = value;
        }
        for (const char16_t c : kFaceParts) {
            entries_[c] = static_cast<std::uint16_t>(
                (static_cast<unsigned>(CharClass::kSymbol) << 8) | unicode::kCommon);
        }
    }
    Properties operator[](char16_t c) const {
        const std::uint16_t value = entries_[c];
        return {static_cast<CharClass>(value >> 8), static_cast<std::uint8_t>(value & 0xFF)};
    }

  private:
    std::array<std::uint16_t, 0x10000> entries_{};
};

const BmpTable& Bmp() {
    static const BmpTable table;
    return table;
}

// A code point beyond the Basic Multilingual Plane, from the ranges.
Properties LookupSupplementary(char32_t c) {
    const auto ranges = unicode::Ranges();
    const auto after = std::upper_bound(
        ranges.begin(), ranges.end(), c,
        [](char32_t code, const unicode::RangeStart& range) { return code < range.first; });
    const unicode::RangeStart& range = *(after - 1);
    // The pictographic blocks fill with new emoji from one Unicode version to the next; a
    // phone may send one that these tables do not know yet.
    if (range.char_class == CharClass::kUnassigned && c >= 0x1F000 && c <= 0x1FAFF) {
        return {CharClass::kSymbol, unicode::kCommon};
    }
    return {range.char_class, range.script};
}

// Scripts whose letters go with those of any other script: Latin (names, brands, code), Greek
// (letters of science), and the characters shared by all scripts.
bool IsNeutral(std::uint8_t script) {
    return script <= unicode::kGreek;
}

// Whether a letter of script next may follow one of script previous within a word. Japanese
// mixes ideographs and both kana, Chinese ideographs and Bopomofo, and Korean writes Hangul
// endings after ideographs (大韓民國의).
bool MayFollow(std::uint8_t previous, std::uint8_t next) {
    using namespace unicode;
    if (previous == next) return true;
    const auto japanese = [](std::uint8_t s) {
        return s == kHan || s == kHiragana || s == kKatakana;
    };
    if (japanese(previous) && japanese(next)) return true;
    if ((previous == kHan && next == kBopomofo) || (previous == kBopomofo && next == kHan)) {
        return true;
    }
    return previous == kHan && next == kHangul;
}

// The hundred most common Chinese surnames (the ranking of the Ministry of Public Security of
// China, 2020), in simplified and traditional characters: a given name after one of them may
// use rarer ideographs (李䶮, 王喆). Random code units hit one of them once in 500.
constexpr std::array<char16_t, 136> kSurnames = {
    0x4E01, 0x4E07, 0x4E25, 0x4E8E, 0x4ED8, 0x4EFB, 0x4F55, 0x4F59, 0x4FAF, 0x51AF, 0x5218, 0x5289,
    0x5362, 0x53F2, 0x53F6, 0x5411, 0x5415, 0x5433, 0x5434, 0x5468, 0x5510, 0x56B4, 0x590F, 0x59DA,
    0x59DC, 0x5B54, 0x5B59, 0x5B5F, 0x5B6B, 0x5B8B, 0x5C39, 0x5D14, 0x5ED6, 0x5F20, 0x5F35, 0x5F6D,
    0x5F90, 0x6234, 0x65B9, 0x66F9, 0x66FE, 0x6731, 0x674E, 0x675C, 0x6768, 0x6797, 0x6881, 0x694A,
    0x6B66, 0x6BB5, 0x6BDB, 0x6C5F, 0x6C64, 0x6C6A, 0x6C88, 0x6E6F, 0x6F58, 0x718A, 0x738B, 0x7530,
    0x767D, 0x76E7, 0x77F3, 0x79E6, 0x7A0B, 0x7F57, 0x7F85, 0x8096, 0x80E1, 0x82CF, 0x8303, 0x83AB,
    0x842C, 0x8449, 0x8463, 0x848B, 0x8521, 0x8523, 0x856D, 0x859B, 0x8607, 0x8881, 0x8983, 0x8A31,
    0x8B1D, 0x8B5A, 0x8BB8, 0x8C22, 0x8C2D, 0x8CC0, 0x8CC8, 0x8D3A, 0x8D3E, 0x8D75, 0x8D99, 0x9093,
    0x90B1, 0x90B5, 0x90B9, 0x90D1, 0x90DD, 0x90ED, 0x9112, 0x9127, 0x912D, 0x91D1, 0x9322, 0x937E,
    0x949F, 0x94B1, 0x9586, 0x95EB, 0x9646, 0x9648, 0x9673, 0x9676, 0x9678, 0x96F7, 0x97CB, 0x97D3,
    0x97E6, 0x97E9, 0x9867, 0x987E, 0x99AC, 0x99AE, 0x9A6C, 0x9AD8, 0x9B4F, 0x9EC3, 0x9EC4, 0x9ECE,
    0x9F8D, 0x9F94, 0x9F99, 0x9F9A,
};

bool IsPrivateUse(char32_t c) {
    return (c >= 0xE000 && c <= 0xF8FF) || c >= 0xF0000;
}

bool IsSurname(char32_t c) {
    return std::binary_search(kSurnames.begin(), kSurnames.end(), c);
}

// The ideographs proper (not the Han script's iteration and numeral marks): the radicals, the
// unified and compatibility ideographs and the supplementary ideographic planes.
bool IsIdeograph(char32_t c) {
    return (c >= 0x2E80 && c <= 0x2FDF) || (c >= 0x3400 && c <= 0x4DBF) ||
           (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) || c >= 0x20000;
}

// Chinese, Japanese and Korean text mixes these scripts; any other script stands alone.
bool IsCjk(std::uint8_t script) {
    using namespace unicode;
    return script == kHan || script == kHiragana || script == kKatakana || script == kBopomofo ||
           script == kHangul;
}
std::uint8_t FamilyOf(std::uint8_t script) {
    return IsCjk(script) ? unicode::kHan : script;
}

// The combining marks shared by all scripts that an ideograph, kana or Hangul may carry:
// variation selectors, the ideographic tone marks and the kana voicing marks. Accents and
// other marks belong to alphabets.
bool IsCjkMark(char32_t c) {
    return (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xE0100 && c <= 0xE01EF) ||
           (c >= 0x302A && c <= 0x302D) || c == 0x3099 || c == 0x309A;
}

// Few of the given findings and many of all: a third, and at least three.
bool MostlyRare(std::int64_t rare, std::int64_t all) {
    return rare >= 3 && rare * 3 > all;
}

bool IsHighSurrogate(char16_t u) {
    return u >= 0xD800 && u <= 0xDBFF;
}
bool IsLowSurrogate(char16_t u) {
    return u >= 0xDC00 && u <= 0xDFFF;
}

std::string CodePoint(char32_t c) {
    char text[16];
    std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(c));
    return text;
}

}  // namespace

void TextPlausibility::Note(Finding& finding, std::uint8_t kind, char32_t c, std::int64_t at,
                            std::uint8_t script, std::uint8_t other) {
    if (finding.count++ > 0) return;
    finding.at = at;
    finding.code = c;
    finding.kind = kind;
    finding.script = script;
    finding.other_script = other;
}

void TextPlausibility::LimitToSample(std::int64_t total_units) {
    sample_total_ = total_units;
}

// The window of the sample that holds unit at, or the next one after it: the whole text when it
// is short, otherwise its first and last kSampleEdgeUnits and kSampleBlocks blocks spread evenly
// between them.
std::pair<std::int64_t, std::int64_t> TextPlausibility::WindowFrom(std::int64_t at) const {
    constexpr std::int64_t kEnd = std::numeric_limits<std::int64_t>::max();
    if (sample_total_ <= kSampleUnits) return {0, kEnd};
    if (at < kSampleEdgeUnits) return {0, kSampleEdgeUnits};
    const std::int64_t tail = sample_total_ - kSampleEdgeUnits;
    const std::int64_t middle = tail - kSampleEdgeUnits;
    for (std::int64_t k = 0; k < kSampleBlocks; ++k) {
        const std::int64_t begin =
            kSampleEdgeUnits + (2 * k + 1) * middle / (2 * kSampleBlocks) - kSampleBlockUnits / 2;
        if (at < begin + kSampleBlockUnits) return {begin, begin + kSampleBlockUnits};
    }
    return {tail, kEnd};
}

void TextPlausibility::Add(std::u16string_view piece) {
    while (!piece.empty()) {
        const auto [begin, end] = WindowFrom(units_);
        if (units_ < begin) {
            const auto skip = static_cast<std::size_t>(
                std::min<std::int64_t>(static_cast<std::int64_t>(piece.size()), begin - units_));
            Skip(static_cast<std::int64_t>(skip));
            piece.remove_prefix(skip);
            continue;
        }
        const auto take = static_cast<std::size_t>(
            std::min<std::int64_t>(static_cast<std::int64_t>(piece.size()), end - units_));
        AddJudged(piece.substr(0, take));
        piece.remove_prefix(take);
    }
}

// Past units that are not read, the text goes on as if anew: what was cut at either edge (a
// surrogate pair, a private-use icon's neighbour, a mark's letter) counts as fine.
void TextPlausibility::Skip(std::int64_t units) {
    units_ += units;
    pending_high_ = 0;
    pending_private_at_ = -1;
    previous_ = 0xFFFD;
    at_line_start_ = false;
    letter_script_ = 0;
    base_script_ = unicode::kCommon;
    resumed_ = true;
}

void TextPlausibility::AddJudged(std::u16string_view piece) {
    const BmpTable& bmp = Bmp();
    if (resumed_ && !piece.empty()) {
        resumed_ = false;
        if (IsLowSurrogate(piece.front())) {
            ++units_;
            piece.remove_prefix(1);
        }
    }
    judged_ += static_cast<std::int64_t>(piece.size());
    // Once the text is broken the verdict stands: the rest is only counted, so a wrong
    // password's garbage costs next to nothing.
    std::size_t i = 0;
    for (; i < piece.size() && broken_.count == 0; ++i) {
        const char16_t u = piece[i];
        const std::int64_t at = units_++;
        if (pending_high_ != 0) {
            const char16_t high = pending_high_;
            pending_high_ = 0;
            if (IsLowSurrogate(u)) {
                const char32_t c =
                    0x10000 + ((static_cast<char32_t>(high) - 0xD800) << 10) + (u - 0xDC00);
                Take(c, LookupSupplementary(c), at - 1);
                continue;
            }
            Note(broken_, kUnpairedSurrogate, high, at - 1);
        }
        if (IsHighSurrogate(u)) {
            pending_high_ = u;
        } else if (IsLowSurrogate(u)) {
            Note(broken_, kUnpairedSurrogate, u, at);
        } else {
            Take(u, bmp[u], at);
        }
    }
    units_ += static_cast<std::int64_t>(piece.size() - i);
}

void TextPlausibility::Take(char32_t c, unicode::Properties p, std::int64_t at) {
    const char32_t previous = previous_;
    previous_ = c;
    if (pending_private_at_ >= 0) {
        if (c >= 0x80) Note(rare_, kPrivateUse, pending_private_, pending_private_at_);
        pending_private_at_ = -1;
    }
    switch (p.char_class) {
        case CharClass::kLetter:
            at_line_start_ = false;
            base_script_ = p.script;
            if (IsNeutral(p.script)) {
                letter_script_ = 0;
                return;
            }
            if (letter_script_ != 0 && !MayFollow(letter_script_, p.script)) {
                Note(rare_, kClash, c, at, p.script, letter_script_);
            }
            letter_script_ = p.script;
            if (letters_[p.script]++ == 0) first_letter_at_[p.script] = at;
            if (p.script == unicode::kHan && IsIdeograph(c)) {
                ++cjk_;
                // Random code units rarely pair into a supplementary ideograph: those are
                // taken as they come (names in Japanese and Cantonese use them). A rarer one
                // right after a common surname is a given name (李䶮).
                if (c <= 0xFFFF && !unicode::IsCoreIdeograph(c) && !IsSurname(previous)) {
                    Note(rare_cjk_, kRareIdeograph, c, at);
                }
            } else if (c >= 0xAC00 && c <= 0xD7A3) {
                ++cjk_;
                if (!unicode::IsCommonSyllable(c)) Note(rare_cjk_, kRareSyllable, c, at);
            }
            return;
        case CharClass::kSymbol:
            at_line_start_ = false;
            base_script_ = unicode::kCommon;
            letter_script_ = 0;
            return;
        case CharClass::kSeparator:
            // Spaces carry a mark shown on its own; line and paragraph separators end a line.
            at_line_start_ = c == 0x2028 || c == 0x2029;
            base_script_ = unicode::kCommon;
            letter_script_ = 0;
            return;
        case CharClass::kMark:
            if (at_line_start_) {
                Note(rare_, kOrphanMark, c, at);
            } else if (IsNeutral(p.script)
                           ? IsCjk(base_script_) && !IsCjkMark(c)
                           : base_script_ != p.script && base_script_ != unicode::kCommon &&
                                 !MayFollow(base_script_, p.script)) {
                Note(rare_, kForeignMark, c, at, p.script, base_script_);
            }
            return;
        case CharClass::kFormat:
            // Joiners, direction marks and tags belong to the characters around them.
            return;
        case CharClass::kControl:
            // Tab, line feed, form feed (pages of source code), carriage return, and the
            // vertical tab that office programs write for a line break, start a line. The
            // others are text too: the escape of a terminal's colours, the backspace of a
            // manual page's bold letters, the bell that ends a window title, NUL between
            // names. Random code units are controls once in a thousand: nothing to tell.
            letter_script_ = 0;
            if (c == u'\t' || c == u'\n' || c == u'\v' || c == u'\f' || c == u'\r') {
                at_line_start_ = true;
            } else {
                base_script_ = unicode::kCommon;
            }
            return;
        case CharClass::kPrivateUse:
            // The icons of programmers' fonts (Powerline, Nerd Fonts) stand among ASCII: in a
            // prompt, beside a file name. A private-use character next to ASCII (or to such an
            // icon) is one of those; random code units are ASCII once in 500.
            // (An icon right after another one that stood by ASCII is one of a row of them.)
            icon_by_ascii_ = previous < 0x80 || (icon_by_ascii_ && IsPrivateUse(previous));
            if (!icon_by_ascii_) {
                pending_private_ = c;
                pending_private_at_ = at;
            }
            break;
        case CharClass::kUnassigned:
            Note(rare_, kUnassigned, c, at);
            break;
        case CharClass::kNoncharacter:
            Note(broken_, kNoncharacter, c, at);
            break;
        case CharClass::kSurrogate:  // paired or reported before Take
            break;
    }
    at_line_start_ = false;
    base_script_ = unicode::kCommon;
    letter_script_ = 0;
}

std::string TextPlausibility::Reason() const {
    const auto describe = [](const Finding& f) {
        const std::string at = " at " + std::to_string(f.at);
        const std::string code = CodePoint(f.code);
        switch (f.kind) {
            case kUnpairedSurrogate:
                return "unpaired surrogate " + code + at;
            case kNoncharacter:
                return "noncharacter " + code + at;
            case kUnassigned:
                return "unassigned code point " + code + at;
            case kPrivateUse:
                return "private-use code point " + code + at;
            case kControl:
                return "control character " + code + at;
            case kOrphanMark:
                return "combining mark " + code + " with no character before it" + at;
            case kForeignMark:
                return std::string(IsNeutral(f.script) ? "combining"
                                                       : unicode::ScriptName(f.script)) +
                       " mark " + code + " on a " + unicode::ScriptName(f.other_script) +
                       " letter" + at;
            case kClash:
                return std::string(unicode::ScriptName(f.script)) + " " + code + " right after " +
                       unicode::ScriptName(f.other_script) + at;
            case kLoneLetter:
                return std::string("single ") + unicode::ScriptName(f.script) +
                       " letter among other scripts" + at;
            case kRareSyllable:
                return "rare Hangul syllable " + code + at;
            default:
                return "rare ideograph " + code + at;
        }
    };
    if (pending_high_ != 0 && broken_.count == 0) {
        return "unpaired surrogate " + CodePoint(pending_high_) + " at " +
               std::to_string(units_ - 1);
    }
    if (broken_.count > 0) return describe(broken_);

    // In a text of several scripts, a script with a single letter is a letter out of place:
    // words have more than one. (Not so an ideograph or a Hangul syllable: one can be a word.)
    Finding rare = rare_;
    std::array<std::int64_t, 256> family_letters{};
    for (std::size_t s = 0; s < letters_.size(); ++s)
        family_letters[FamilyOf(static_cast<std::uint8_t>(s))] += letters_[s];
    const auto families = std::count_if(family_letters.begin(), family_letters.end(),
                                        [](std::int64_t n) { return n > 0; });
    if (families > 1) {
        for (std::size_t s = 0; s < letters_.size(); ++s) {
            const auto family = FamilyOf(static_cast<std::uint8_t>(s));
            if (letters_[s] != 1 || family_letters[family] != 1 || family == unicode::kHan) {
                continue;
            }
            if (rare.count++ == 0 || first_letter_at_[s] < rare.at) {
                rare.at = first_letter_at_[s];
                rare.kind = kLoneLetter;
                rare.script = static_cast<std::uint8_t>(s);
                rare.code = 0;
            }
        }
    }
    if (pending_private_at_ >= 0 && rare.count++ == 0) {
        rare.at = pending_private_at_;
        rare.code = pending_private_;
        rare.kind = kPrivateUse;
    }
    const std::int64_t allowed = judged_ / 32;
    if (rare.count > allowed) {
        if (rare.count == 1) return describe(rare);
        return std::to_string(rare.count) + " unusual code points or clashes of scripts in " +
               std::to_string(judged_) + " code units (first: " + describe(rare) + ")";
    }
    if (MostlyRare(rare_cjk_.count, cjk_)) {
        return std::to_string(rare_cjk_.count) + " of " + std::to_string(cjk_) +
               " ideographs and Hangul syllables are rare ones (first: " + describe(rare_cjk_) +
               ")";
    }
    return {};
}

}  // namespace nyx
