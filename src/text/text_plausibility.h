#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "text/unicode_tables.h"

namespace nyx {

// Judges whether decrypted UTF-16 code units look like text a person wrote, or like the random
// code units a wrong password gives. Fed in pieces of any size (a surrogate pair may be split
// between pieces); it keeps counters only, so its memory does not grow with the text.
//
// Random code units are 43% ideographs and 18% Hangul, with private-use units (10%),
// surrogates (3%) and unassigned code points (2%) among them, and a new script at almost every
// letter. The check looks for
//   - what text never holds: an unpaired surrogate or a noncharacter (one is enough);
//   - what it rarely holds: an unassigned code point; a private-use one with no ASCII beside it
//     (the icons of programmers' fonts stand among ASCII); a combining mark at the start of a
//     line, on a letter of another script, or an accent on an ideograph, kana or Hangul;
//   - letters of two scripts that never share a word side by side (Latin, Greek and the common
//     characters go with any script, ideographs with kana and Bopomofo, Hangul after ideographs);
//   - in a text of several scripts, a script with a single letter (not an ideograph or Hangul);
//   - ideographs and Hangul syllables outside everyday use (the International Ideographs Core
//     and the syllables of KS X 1001) for more than a third of them, and at least three; a
//     rarer ideograph right after a common Chinese surname (a given name) is not counted.
// The rare things of the second to fourth kind are allowed once in every 32 code units. Control
// characters are text (terminal colours, a manual page's backspaces, NUL between names).
//
// It is a test of likelihood, not a proof: bench/plausibility_bench measures how often random
// code units pass, per length. Of 20 million random texts each, 0.23% passed at 8 units, 1,447
// at 12, 74 at 16 (3.7 in a million), 2 at 20, and none at 32, 64, 256 or 4096 units (see
// kConclusiveUnits).
class TextPlausibility {
  public:
    // Texts of at least this many code units that the check finds plausible prove the password:
    // of the random texts of 32 units and more measured by bench/plausibility_bench (20 million
    // per length), it took none for text. A shorter text that passes may be chance.
    static constexpr std::int64_t kConclusiveUnits = 32;

    // A long text is judged on a sample, since a wrong password garbles every block alike: its
    // first and last 1 Mi code units (2 MiB) and 64 blocks of 32 Ki units spread between them,
    // 4 Mi units in all; a text of up to that many is read whole. Call before the first Add
    // with the text's length in code units.
    static constexpr std::int64_t kSampleEdgeUnits = 1 << 20;
    static constexpr std::int64_t kSampleBlocks = 64;
    static constexpr std::int64_t kSampleBlockUnits = 1 << 15;
    static constexpr std::int64_t kSampleUnits =
        2 * kSampleEdgeUnits + kSampleBlocks * kSampleBlockUnits;
    void LimitToSample(std::int64_t total_units);

    void Add(std::u16string_view piece);
    // After the last piece. The empty text is plausible.
    bool Plausible() const { return Reason().empty(); }
    // For messages and tests: why not (e.g. "unpaired surrogate U+D83D at 17"), empty when
    // plausible.
    std::string Reason() const;

    // Plausible, and long enough for that to prove the password (see kConclusiveUnits).
    bool Conclusive() const { return judged_ >= kConclusiveUnits && Plausible(); }

    // The code units seen so far, and those of them judged (all but what a sample leaves out).
    std::int64_t Units() const { return units_; }
    std::int64_t JudgedUnits() const { return judged_; }

  private:
    // What was found first of one kind, for the reason.
    struct Finding {
        std::int64_t count = 0;
        std::int64_t at = -1;  // code unit index of the first one
        char32_t code = 0;
        std::uint8_t kind = 0;
        std::uint8_t script = 0;        // of the code point
        std::uint8_t other_script = 0;  // the script it clashed with
    };
    std::pair<std::int64_t, std::int64_t> WindowFrom(std::int64_t at) const;
    void AddJudged(std::u16string_view piece);
    void Skip(std::int64_t units);
    void Take(char32_t c, unicode::Properties p, std::int64_t at);
    void Note(Finding& finding, std::uint8_t kind, char32_t c, std::int64_t at,
              std::uint8_t script = 0, std::uint8_t other = 0);

    std::int64_t units_ = 0;
    std::int64_t judged_ = 0;
    std::int64_t sample_total_ = 0;  // the whole text's length when only a sample is judged
    bool resumed_ = false;           // after skipped units: a low surrogate may come first
    char32_t previous_ = 0xFFFD;     // the code point before, U+FFFD at the start
    bool icon_by_ascii_ = false;     // the last private-use code point stood right after ASCII
    char32_t pending_private_ = 0;   // a private-use code point waiting for its next neighbour
    std::int64_t pending_private_at_ = -1;
    char16_t pending_high_ = 0;       // a high surrogate waiting for its low half
    std::uint8_t letter_script_ = 0;  // of the letter just before, 0 after anything else
    std::uint8_t base_script_ = 0;    // of the last character a mark may sit on
    bool at_line_start_ = true;       // no base character yet for a combining mark

    Finding broken_;    // an unpaired surrogate or a noncharacter
    Finding rare_;      // unusual code points and clashes of scripts
    Finding rare_cjk_;  // ideographs and Hangul syllables outside everyday use
    std::int64_t cjk_ = 0;
    // Letters of each script (by its number in the tables), and where the first one was.
    std::array<std::int64_t, 256> letters_{};
    std::array<std::int64_t, 256> first_letter_at_{};
};

}  // namespace nyx
