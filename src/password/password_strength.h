#pragma once

#include <optional>
#include <string>

#include "base/phrase.h"
#include "base/secret.h"

namespace nyx {

// How hard a password is to guess. The container format fixes the key derivation at
// PBKDF2-HMAC-SHA-256 with 1000 iterations, so the password is the whole defence: about eleven
// million guesses a second on one current graphics card (published hashcat rates). Hidden names
// derive their key with one SHA-1 and no iterations, so a name trailer lets a password be tried
// about ten billion times a second on one card, and what it finds opens every container too.
//
// Two estimates, and the lower one counts: zxcvbn's, and one that reads passphrases as an
// attacker with word lists would try them. That one splits the password at spaces, digits and
// punctuation in any script and counts each word by its rank among leaked passwords, common
// English words and names (or by its characters when no list has it), a word said before by a
// reference to it, digits and separators by the few guesses they add, and a run of words of a
// famous quotation or song line as one guess among the words of such lines. Six or more
// different words of the EFF list, as the generator draws them, count log2(7776) = 12.9 bits
// each with any separators, since words drawn uniformly are worth that whatever their
// frequency.
struct PasswordStrength {
    double bits = 0;              // estimated log2 of the guesses needed: the lower estimate
    double zxcvbn_bits = 0;       // zxcvbn's estimate
    double words_bits = 0;        // the passphrase-aware estimate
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
// The same, for the window's language.
Phrase GuessingTimePhrase(double seconds);

// The line that warns about a weak password, or nothing for a strong one:
// "WARNING: weak password: it could be guessed in about 3 hours on one graphics card."
std::optional<std::string> WeakPasswordWarning(const Secret& password, bool hidden_names);
// The same, for the window's language.
std::optional<Phrase> WeakPasswordPhrase(const Secret& password, bool hidden_names);

}  // namespace nyx
