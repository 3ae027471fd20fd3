#include "container/key_derivation.h"

#include "base/secure_wipe.h"
#include "cipher/nx_sha256.h"
#include "fileops/path_helpers.h"
#include "hashing/converters.h"
#include "hashing/pbkdf2_hmac_adapter.h"
#include "hashing/sha2_256.h"

namespace nyx {

std::string BytesToRawString(const TBytes& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

TBytes RawStringToBytes(const std::string& text) {
    return TBytes(text.begin(), text.end());
}

TBytes DeriveKeyBytes(const std::string& password, const std::string& salt_text,
                      std::int32_t iterations) {
    TBytes password_bytes = StringToBytes(password, TEncoding::UTF8());
    const TBytes salt_bytes = StringToBytes(salt_text, TEncoding::UTF8());
    IKDFPtr kdf = NewPBKDF2_HMAC(NewSHA2_256(), password_bytes, salt_bytes,
                                 static_cast<std::uint32_t>(iterations));
    SecureWipe(password_bytes);
    return kdf->GetBytes(32);
}

void InitFromKeyText(TNX_rijndael& cipher, std::string& key_text) {
    try {
        cipher.InitFromText(key_text, TNX_sha256::Class());
    } catch (...) {
        SecureWipe(key_text);
        throw;
    }
    SecureWipe(key_text);
}

void SetUpContainerKey(TNX_rijndael& cipher, const std::string& password, const TBytes& salt) {
    const std::string salt_text = BytesToHexString(salt, false);
    TBytes derived = DeriveKeyBytes(password, salt_text, kKeyIterations);
    std::string key_text = BytesToRawString(derived);
    SecureWipe(derived);
    InitFromKeyText(cipher, key_text);
}

bool IsContainerName(const std::string& name) {
    return ExtensionOf(name) == ".nyx" && ExtensionOf(FileNameWithoutExt(name)).empty();
}

}  // namespace nyx
