#pragma once

#include <optional>
#include <string>

#include "base/secret.h"

namespace nyx {

// How hard a password is to guess. The container format fixes the key derivation at
// PBKDF2-HMAC-SHA-256 with 1000 iterations, so the password is the whole defence: about eleven
// million guesses a second on one current graphics card (published hashcat rates). Hidden names
// derive their key with one SHA-1 and no iterations, so a name trailer lets a password be tried
// about ten billion times a second on one card, and what it finds opens every container too.
//
// The estimate is zxcvbn's, except for passphrases: words joined by one separator count as
// log2(7776) = 12.9 bits a word (an attacker trying common words), where zxcvbn would rate them
// well above what they are.
struct PasswordStrength {
    double bits = 0;              // estimated log2 of the guesses needed
    double seconds_on_a_gpu = 0;  // to try them all on one graphics card, for this use
    bool weak = false;            // below the threshold for this use
    const char* word = "";        // "very weak", "weak", "fair", "strong", "very strong"
};

// Guesses a second on one graphics card: for a container, and for a hidden name's trailer.
constexpr double kContainerGuessesPerSecond = 1.1e7;
constexpr double kHiddenNameGuessesPerSecond = 1e10;
// A password is weak below these many bits: about 3,000 years on one card (three on a thousand)
// at either rate.
constexpr double kWeakBelowBits = 60;
constexpr double kWeakWithHiddenNamesBelowBits = 70;

PasswordStrength EstimatePasswordStrength(const Secret& password, bool hidden_names);

// "about 3 hours", "about 12 years", "more than a million years".
std::string DescribeGuessingTime(double seconds);

// The line that warns about a weak password, or nothing for a strong one:
// "WARNING: weak password: it could be guessed in about 3 hours on one graphics card."
std::optional<std::string> WeakPasswordWarning(const Secret& password, bool hidden_names);

}  // namespace nyx
