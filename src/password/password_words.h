#pragma once

#include <cstddef>
#include <cstdint>

namespace nyx {

// The words a password-guessing attacker tries first, lower-cased, with their ranks: leaked
// passwords, common English words, names (see password_words.cpp for the sources and licences).
// kPasswordWordPieces hold kPasswordWordCount words in byte order, each ended by a line feed,
// one piece after the other; kPasswordWordRanks[i] is the rank of the i-th, the guesses needed
// to reach it.
extern const std::size_t kPasswordWordCount;
extern const char* const kPasswordWordPieces[];
extern const std::size_t kPasswordWordPieceCount;
extern const std::uint32_t kPasswordWordRanks[];

}  // namespace nyx
