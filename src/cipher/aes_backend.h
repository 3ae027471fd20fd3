#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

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
// offers, at most the one the environment variable NYXPAD_AES_PATH names (read at the first
// choice), or LimitPath set since; the tests' --portable switches the hardware paths off.
const Backend& ActiveBackend();

inline constexpr const char* kPathVariable = "NYXPAD_AES_PATH";

// Whether name is one of the paths: "portable", "vperm" (the vector-permute AES), "aes-ni",
// "vaes-512", "armv8-crypto".
bool KnownPath(std::string_view name);

// Lowers the AES code to the path named, or to the fastest below it that this processor runs;
// never to one above what it offers. An instruction path this build lacks (another processor
// family's) means the vector-permute code. False, and nothing changed, for an unknown name.
bool LimitPath(std::string_view name);
// The name of the path the limit stands at (the fastest this build has while not lowered).
const char* LimitedPath();

}  // namespace nyx::aes
