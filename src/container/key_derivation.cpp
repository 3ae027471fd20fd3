/*
 * Turns a password and a salt into cipher keys, for one container or for many at once. A container
 * salt is written as hex text, stretched with PBKDF2 into 32 bytes, and those bytes serve as the
 * key text that InitFromKeyText feeds to the cipher and then clears. The single and the batch
 * route must give identical bytes, because a container written by way of one may be opened by way
 * of the other. Temporary copies of passwords and keys are wiped after use.
 */
#include "container/key_derivation.h"

#include "base/secure_wipe.h"
#include "cipher/nx_sha256.h"
#include "hashing/converters.h"
#include "hashing/pbkdf2_hmac_adapter.h"
#include "hashing/pbkdf2_many.h"
#include "hashing/sha2_256.h"

namespace nyx {

// Copies by length, so zero bytes and bytes above 0x7F survive the trip to a string and back.
std::string BytesToRawString(const TBytes& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

TBytes RawStringToBytes(const std::string& text) {
    return TBytes(text.begin(), text.end());
}

TBytes PasswordBytes(const Secret& password, const TEncoding* encoding) {
    // StringToBytes takes a string, so the password is copied out of its Secret for the call and
    // that copy is wiped straight after.
    std::string text(password.view());
    TBytes bytes = StringToBytes(text, encoding);
    SecureWipe(text);
    return bytes;
}

Secret DeriveKeyBytes(const Secret& password, const std::string& salt_text,
                      std::int32_t iterations) {
    TBytes password_bytes = PasswordBytes(password, TEncoding::UTF8());
    const TBytes salt_bytes = StringToBytes(salt_text, TEncoding::UTF8());
    IKDFPtr kdf = NewPBKDF2_HMAC(NewSHA2_256(), password_bytes, salt_bytes,
                                 static_cast<std::uint32_t>(iterations));
    SecureWipe(password_bytes);
    TBytes derived = kdf->GetBytes(32);
    kdf->Wipe();
    Secret key;
    key.Assign(derived.data(), derived.size());
    SecureWipe(derived);
    return key;
}

void InitFromKeyText(TNX_rijndael& cipher, Secret& key_text) {
    try {
        cipher.InitFromText(key_text.view(), TNX_sha256::Class());
    } catch (...) {
        // The caller's Secret is emptied on both paths, so a key text can key one cipher and must
        // be derived again for the next.
        key_text.Clear();
        throw;
    }
    key_text.Clear();
}

Secret DeriveContainerKeyText(const Secret& password, const TBytes& salt) {
    // The derived bytes are the key text as they are (BytesToRawString is the identity).
    return DeriveKeyBytes(password, BytesToHexString(salt, false), kKeyIterations);
}

std::vector<Secret> DeriveContainerKeyTexts(const Secret& password,
                                            const std::vector<TBytes>& salts) {
    TBytes password_bytes = PasswordBytes(password, TEncoding::UTF8());
    std::vector<TBytes> salt_texts;
    salt_texts.reserve(salts.size());
    for (const TBytes& salt : salts) {
        // The hex text is the PBKDF2 salt, not the raw bytes: 0x0A 0xFF becomes the four
        // characters "0AFF". The digit case must match DeriveContainerKeyText, or the keys differ.
        salt_texts.push_back(StringToBytes(BytesToHexString(salt, false), TEncoding::UTF8()));
    }
    std::vector<TBytes> derived;
    try {
        derived = Pbkdf2HmacSha256ForSalts(password_bytes, salt_texts,
                                           static_cast<std::uint32_t>(kKeyIterations));
    } catch (...) {
        SecureWipe(password_bytes);
        throw;
    }
    SecureWipe(password_bytes);
    // Keys keep the order of the salts, which lets KeyAhead pair them by index; no salts give an
    // empty result.
    std::vector<Secret> keys(derived.size());
    for (std::size_t i = 0; i < derived.size(); ++i) {
        keys[i].Assign(derived[i].data(), derived[i].size());
        SecureWipe(derived[i]);
    }
    return keys;
}

void SetUpContainerKey(TNX_rijndael& cipher, const Secret& password, const TBytes& salt) {
    Secret key_text = DeriveContainerKeyText(password, salt);
    InitFromKeyText(cipher, key_text);
}

}  // namespace nyx
