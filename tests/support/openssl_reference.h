#pragma once

// Independent reference results from OpenSSL's libcrypto, for tests only.
#include <string>

#include "support/test_vectors.h"

namespace nyx::test {

// cipher_name is an EVP name such as "aes-256-cbc", "aes-256-cfb8", "aes-256-ctr"; no padding.
Bytes OsslCipher(const std::string& cipher_name, const Bytes& key, const Bytes& iv,
                 const Bytes& data, bool encrypt);
Bytes OsslAesBlock(const Bytes& key, const Bytes& block);             // one ECB block encryption
Bytes OsslDigest(const std::string& digest_name, const Bytes& data);  // "SHA256", "SHA1"
Bytes OsslHmacSha256(const Bytes& key, const Bytes& data);
Bytes OsslPbkdf2Sha256(const Bytes& password, const Bytes& salt, int iterations, int length);

// An independent reader of the container format, on OpenSSL alone: the plaintext of a container
// given whole, with trailer bytes after its salt. It shares no code with the program, so it
// checks the program's bytes.
Bytes OsslOpenContainer(const Bytes& container, const std::string& password,
                        std::size_t trailer = 0);

}  // namespace nyx::test
