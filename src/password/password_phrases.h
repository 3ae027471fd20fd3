#pragma once

#include <array>
#include <cstddef>

namespace nyx {

// Famous quotations, lyrics and sayings that people take for passphrases (see
// password_phrases.cpp for their sources).
constexpr std::size_t kFamousPhraseCount = 150;
extern const std::array<const char*, kFamousPhraseCount> kFamousPhrases;

}  // namespace nyx
