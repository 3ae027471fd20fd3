/*
 * Scores a password in bits and turns the score into the warning users see.
 * EstimatePasswordStrength takes zxcvbn's figure, lowers it to PassphraseBits' count when the
 * password is words joined by a separator, and divides the guesses by the rate for containers or
 * for hidden names. WeakPasswordWarning runs that estimate and, for a weak password alone, puts
 * DescribeGuessingTime's wording of the seconds into one line.
 */
#include "fileops/password_strength.h"

#include <zxcvbn.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <memory>

#include "base/secure_wipe.h"

namespace nyx {
namespace {

constexpr double kBitsPerCommonWord = 12.925;  // log2(7776)
constexpr double kSeparatorBits = 2.3;         // one of the few separators people use

bool IsSeparator(char c) {
    return c == ' ' || c == '-' || c == '_' || c == '.' || c == ',' || c == '+';
}

// Words of letters joined by one repeated separator: the bits of an attacker who tries common
// words, or nothing when the password is no such passphrase.
std::optional<double> PassphraseBits(std::string_view password) {
    char separator = 0;
    int words = 0;
    bool in_word = false;
    for (const char c : password) {
        if (IsSeparator(c)) {
            if (!in_word) return std::nullopt;  // leading or doubled separator
            if (separator != 0 && c != separator) return std::nullopt;
            separator = c;
            in_word = false;
        } else if (std::isalpha(static_cast<unsigned char>(c)) != 0) {
            if (!in_word) ++words;
            in_word = true;
        } else {
            return std::nullopt;
        }
    }
    // A trailing separator leaves in_word false. One word alone has no separator, so its score
    // stays zxcvbn's.
    if (!in_word || words < 2 || separator == 0) return std::nullopt;
    // The separator is counted once because it repeats: six hyphenated words give 6 * 12.925 + 2.3
    // = 79.85 bits.
    return words * kBitsPerCommonWord + kSeparatorBits;
}

// Each limit belongs to the band above it, so exactly 50 bits is "fair". The bands take no account
// of hidden names: 65 bits reads "fair" there and is still weak.
const char* StrengthWord(double bits) {
    if (bits < 30) return "very weak";
    if (bits < 50) return "weak";
    if (bits < 70) return "fair";
    if (bits < 90) return "strong";
    return "very strong";
}

}  // namespace

PasswordStrength EstimatePasswordStrength(const Secret& password, bool hidden_names) {
    PasswordStrength strength;
    if (password.empty()) {
        strength.weak = true;
        strength.word = StrengthWord(0);
        return strength;
    }
    // zxcvbn wants a terminated string: one made in a secret's own pages, wiped after.
    Secret terminated = password.Clone();
    terminated.Append('\0');
    double bits = ZxcvbnMatch(terminated.data(), nullptr, nullptr);
    terminated.Clear();
    if (const std::optional<double> words = PassphraseBits(password.view())) {
        // min lets the word count lower zxcvbn's figure but never raise it.
        bits = std::min(bits, *words);
    }
    strength.bits = std::max(bits, 0.0);
    const double rate = hidden_names ? kHiddenNameGuessesPerSecond : kContainerGuessesPerSecond;
    // At the 60-bit threshold for containers, 2^60 / 1.1e7 is about 1.05e11 seconds, or some 3,300
    // years.
    strength.seconds_on_a_gpu = std::exp2(strength.bits) / rate;
    strength.weak = strength.bits < (hidden_names ? kWeakWithHiddenNamesBelowBits : kWeakBelowBits);
    strength.word = StrengthWord(strength.bits);
    return strength;
}

std::string DescribeGuessingTime(double seconds) {
    struct Unit {
        double seconds;
        const char* one;
        const char* many;
    };
    static constexpr Unit kUnits[] = {
        {31557600.0, "year", "years"}, {86400.0, "day", "days"},   {3600.0, "hour", "hours"},
        {60.0, "minute", "minutes"},   {1.0, "second", "seconds"},
    };
    if (seconds < 1) return "less than a second";
    if (seconds >= 31557600.0 * 1e6) return "more than a million years";
    for (const Unit& unit : kUnits) {
        // The largest unit that fits is used: 5400 seconds skips years and days and gives 1.5
        // hours.
        if (seconds < unit.seconds) continue;
        const double count = seconds / unit.seconds;
        const double shown = count < 10 ? std::round(count * 10) / 10 : std::round(count);
        char number[32];
        std::snprintf(number, sizeof number, shown < 10 ? "%.1f" : "%.0f", shown);
        std::string text = number;
        // Drops ".0", so that 1.0 becomes "1" and the comparison below picks the singular.
        if (text.size() > 2 && text.compare(text.size() - 2, 2, ".0") == 0)
            text.resize(text.size() - 2);
        if (shown >= 1000) {
            // Thousands grouped, as people write years: 12,000.
            std::string grouped;
            for (std::size_t i = 0; i < text.size(); ++i) {
                // A comma goes in where a multiple of three digits remains: 12000 gets its comma
                // at i = 2.
                if (i > 0 && (text.size() - i) % 3 == 0) grouped += ',';
                grouped += text[i];
            }
            text = grouped;
        }
        return "about " + text + " " + (text == "1" ? unit.one : unit.many);
    }
    return "less than a second";
}

std::optional<std::string> WeakPasswordWarning(const Secret& password, bool hidden_names) {
    const PasswordStrength strength = EstimatePasswordStrength(password, hidden_names);
    if (!strength.weak) return std::nullopt;
    std::string line = "WARNING: weak password: it could be guessed in " +
                       DescribeGuessingTime(strength.seconds_on_a_gpu) + " on one graphics card.";
    if (hidden_names) {
        line +=
            " Hidden names let a password be tried very fast (one hash, no iterations); "
            "use a long passphrase with them.";
    }
    return line;
}

}  // namespace nyx
