#pragma once

#include <array>
#include <cstddef>

namespace nyx {

// The EFF large word list, in its published order (see eff_wordlist.cpp for its source and
// licence).
constexpr std::size_t kEffWordCount = 7776;
extern const std::array<const char*, kEffWordCount> kEffWords;

}  // namespace nyx
