#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/secret.h"
#include "cipher/nx_rijndael.h"
#include "hashing/encoding.h"
#include "hashing/hash_types.h"

namespace nyx {

constexpr std::int32_t kKeyIterations = 1000;

std::string BytesToRawString(const TBytes& bytes);
TBytes RawStringToBytes(const std::string& text);

// The password's bytes in an encoding, for the hash library; the caller wipes them.
TBytes PasswordBytes(const Secret& password, const TEncoding* encoding);

// PBKDF2-HMAC-SHA-256 over the UTF-8 password and the UTF-8 salt text; 32 bytes.
Secret DeriveKeyBytes(const Secret& password, const std::string& salt_text,
                      std::int32_t iterations);

// InitFromText with SHA-256, then wipes the key text (also when keying fails).
void InitFromKeyText(TNX_rijndael& cipher, Secret& key_text);

// The key text of a container: its salt -> upper-case hex text -> PBKDF2 (1000 iterations).
Secret DeriveContainerKeyText(const Secret& password, const TBytes& salt);

// The key texts of many containers under one password, in the salts' order: the same bytes as
// DeriveContainerKeyText, derived side by side where the processor allows.
std::vector<Secret> DeriveContainerKeyTexts(const Secret& password,
                                            const std::vector<TBytes>& salts);

// The container key set-up: the container's salt -> upper-case hex text -> PBKDF2 (1000) -> raw key
// text -> InitFromText with SHA-256, so the cipher holds AES-256 with IV = AES(key, 0). The caller
// transforms one stream, then calls ResetChain and Wipe.
void SetUpContainerKey(TNX_rijndael& cipher, const Secret& password, const TBytes& salt);

}  // namespace nyx
