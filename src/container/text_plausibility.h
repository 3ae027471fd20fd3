#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "container/unicode_tables.h"

namespace nyx {

// Judges whether decrypted UTF-16 code units look like text a person wrote, or like the random
// code units a wrong password gives. Fed in pieces of any size (a surrogate pair may be split
// between pieces); it keeps counters only, so its memory does not grow with the text.
//
// Random code units are 43% ideographs and 18% Hangul, with private-use units (10%),
// surrogates (3%) and unassigned code points (2%) among them, and a new script at almost every
// letter. The check looks for
//   - what text never holds: an unpaired surrogate or a noncharacter (one is enough);
//   - what it rarely holds: an unassigned or private-use code point; a control character
//     other than tab, line feed, vertical tab, form feed and carriage return; a combining mark
//     at the start of a line, on a letter of another script, or an accent on an ideograph,
//     kana or Hangul;
//   - letters of two scripts that never share a word side by side (Latin, Greek and the common
//     characters go with any script, ideographs with kana and Bopomofo, Hangul after ideographs);
//   - in a text of several scripts, a script with a single letter (not an ideograph or Hangul);
//   - ideographs and Hangul syllables outside everyday use (the International Ideographs Core
//     and the syllables of KS X 1001) for more than a third of them, and at least three.
// The rare things of the second to fourth kind are allowed once in every 32 code units.
class TextPlausibility {
  public:
    void Add(std::u16string_view piece);
    // After the last piece. The empty text is plausible.
    bool Plausible() const { return Reason().empty(); }
    // For messages and tests: why not (e.g. "unpaired surrogate U+D83D at 17"), empty when
    // plausible.
    std::string Reason() const;

    // The code units seen so far.
    std::int64_t Units() const { return units_; }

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
    void Take(char32_t c, unicode::Properties p, std::int64_t at);
    void Note(Finding& finding, std::uint8_t kind, char32_t c, std::int64_t at,
              std::uint8_t script = 0, std::uint8_t other = 0);

    std::int64_t units_ = 0;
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
