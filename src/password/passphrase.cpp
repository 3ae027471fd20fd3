#include "password/passphrase.h"

#include <cstdint>
#include <cstring>
#include <stdexcept>

#include "base/secure_wipe.h"
#include "os/random_bytes.h"
#include "password/eff_wordlist.h"

namespace nyx {
namespace {

// A uniform index below kEffWordCount: 16 random bits, with the values past the last whole
// multiple of the list's length drawn again, so no word is likelier than another.
std::size_t RandomWordIndex() {
    constexpr std::uint32_t kLimit = 65536 - 65536 % kEffWordCount;
    for (;;) {
        std::uint8_t b[2];
        SystemRandom(b, sizeof b);
        const std::uint32_t value = (std::uint32_t{b[0]} << 8) | b[1];
        SecureWipe(b, sizeof b);
        if (value < kLimit) return value % kEffWordCount;
    }
}

}  // namespace

Secret GeneratePassphrase(int words) {
    if (words < kMinPassphraseWords || words > kMaxPassphraseWords) {
        throw std::invalid_argument("a passphrase has from 1 to 64 words");
    }
    Secret passphrase;
    for (int i = 0; i < words; ++i) {
        if (i > 0) passphrase.Append('-');
        const char* word = kEffWords[RandomWordIndex()];
        passphrase.Append(word, std::strlen(word));
    }
    return passphrase;
}

}  // namespace nyx
