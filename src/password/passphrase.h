#pragma once

#include "base/secret.h"

namespace nyx {

constexpr int kDefaultPassphraseWords = 6;  // 77.5 bits
constexpr int kMinPassphraseWords = 1;
constexpr int kMaxPassphraseWords = 64;

// words words of the EFF large list, each drawn uniformly with the system's random source,
// joined by hyphens ("crane-amused-hazard-monsoon-thrift-outfit").
Secret GeneratePassphrase(int words = kDefaultPassphraseWords);

}  // namespace nyx
