#pragma once

#include <cstddef>
#include <cstdint>

#include "cipher/aes_portable.h"

namespace nyx::aes {

// One set of AES routines: the portable code, or one of the instruction paths. A routine left
// empty means the cipher's generic chaining over EncryptBlock and DecryptBlock.
struct Backend {
    const char* name;
    // Fills both schedules from a key of key_words 32-bit words and returns the rounds.
    std::uint32_t (*expand_key)(const std::uint8_t* key, int key_words, RoundKeys& enc,
                                RoundKeys& dec);
    void (*encrypt_block)(const RoundKeys&, std::uint32_t, const std::uint8_t*, std::uint8_t*);
    void (*decrypt_block)(const RoundKeys&, std::uint32_t, const std::uint8_t*, std::uint8_t*);
    void (*encrypt_blocks)(const RoundKeys&, std::uint32_t, const std::uint8_t*, std::uint8_t*,
                           std::size_t);
    void (*encrypt_cbc)(const RoundKeys&, std::uint32_t, std::uint8_t*, const std::uint8_t*,
                        std::uint8_t*, std::size_t);
    void (*decrypt_cbc)(const RoundKeys&, std::uint32_t, std::uint8_t*, const std::uint8_t*,
                        std::uint8_t*, std::size_t);
};

// The one place the AES code is chosen: the fastest path this build has and this processor
// offers, unless the tests have switched the hardware paths off.
const Backend& ActiveBackend();

}  // namespace nyx::aes
