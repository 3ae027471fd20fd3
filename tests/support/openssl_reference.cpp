/*
 * Wraps OpenSSL's EVP, HMAC and PBKDF2 calls in functions that take and return whole byte vectors,
 * and builds a container reader from them. The cipher and digest helpers look algorithms up by
 * name, size the output generously and then cut it to the length OpenSSL reports.
 * OsslOpenContainer runs them in sequence: password and salt give the key, the key gives the IV,
 * and both decrypt the body. Unknown names and the failures checked here surface as
 * std::runtime_error, which ends the calling test.
 */
#include "support/openssl_reference.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <memory>
#include <stdexcept>

namespace nyx::test {

Bytes OsslCipher(const std::string& cipher_name, const Bytes& key, const Bytes& iv,
                 const Bytes& data, bool encrypt) {
    const EVP_CIPHER* cipher = EVP_get_cipherbyname(cipher_name.c_str());
    if (cipher == nullptr) throw std::runtime_error("unknown cipher " + cipher_name);
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(),
                                                                        EVP_CIPHER_CTX_free);
    // OpenSSL gets no key length here, so key must hold as many bytes as the named cipher reads,
    // 32 for "aes-256-cbc". An empty iv becomes a null pointer, as ECB needs none.
    if (!EVP_CipherInit_ex(ctx.get(), cipher, nullptr, key.data(), iv.empty() ? nullptr : iv.data(),
                           encrypt ? 1 : 0)) {
        throw std::runtime_error("EVP_CipherInit_ex failed");
    }
    // With padding off, CBC and ECB data must be a multiple of 16 bytes; a remainder makes the
    // final call fail and this function throw.
    EVP_CIPHER_CTX_set_padding(ctx.get(), 0);
    // An update may write up to a block more than its input, so the buffer has room to spare until
    // the resize below.
    Bytes out(data.size() + 32);
    int n = 0, m = 0;
    if (!EVP_CipherUpdate(ctx.get(), out.data(), &n, data.data(), static_cast<int>(data.size())) ||
        !EVP_CipherFinal_ex(ctx.get(), out.data() + n, &m)) {
        throw std::runtime_error("EVP cipher failed");
    }
    out.resize(static_cast<std::size_t>(n + m));
    return out;
}

Bytes OsslAesBlock(const Bytes& key, const Bytes& block) {
    // The key length picks the cipher: 32 bytes * 8 gives "aes-256-ecb".
    const std::string name = "aes-" + std::to_string(key.size() * 8) + "-ecb";
    return OsslCipher(name, key, {}, block, true);
}

Bytes OsslDigest(const std::string& digest_name, const Bytes& data) {
    const EVP_MD* md = EVP_get_digestbyname(digest_name.c_str());
    if (md == nullptr) throw std::runtime_error("unknown digest " + digest_name);
    // Room for the largest digest; n then holds the real length, such as 32 for SHA-256.
    Bytes out(EVP_MAX_MD_SIZE);
    unsigned int n = 0;
    if (!EVP_Digest(data.data(), data.size(), out.data(), &n, md, nullptr)) {
        throw std::runtime_error("EVP_Digest failed");
    }
    out.resize(n);
    return out;
}

Bytes OsslHmacSha256(const Bytes& key, const Bytes& data) {
    Bytes out(32);
    unsigned int n = 0;
    HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()), data.data(), data.size(),
         out.data(), &n);
    out.resize(n);
    return out;
}

Bytes OsslPbkdf2Sha256(const Bytes& password, const Bytes& salt, int iterations, int length) {
    Bytes out(static_cast<std::size_t>(length));
    if (!PKCS5_PBKDF2_HMAC(reinterpret_cast<const char*>(password.data()),
                           static_cast<int>(password.size()), salt.data(),
                           static_cast<int>(salt.size()), iterations, EVP_sha256(), length,
                           out.data())) {
        throw std::runtime_error("PKCS5_PBKDF2_HMAC failed");
    }
    return out;
}

Bytes OsslOpenContainer(const Bytes& container, const std::string& password, std::size_t trailer) {
    constexpr std::size_t kSalt = 128;
    if (container.size() < kSalt + trailer) throw std::runtime_error("too short for a salt");
    // The layout is ciphertext, 128 salt bytes, trailer. A container of 165 bytes without a
    // trailer has length 37, so full becomes 32 and 5 bytes form the partial block.
    const std::size_t length = container.size() - kSalt - trailer;
    static constexpr char kHex[] = "0123456789ABCDEF";
    // PBKDF2 receives the salt as upper-case hex text, not as raw bytes: 0x3a enters as "3A", and
    // 128 bytes become 256 characters.
    Bytes salt_text;
    for (std::size_t i = length; i < length + kSalt; ++i) {
        salt_text.push_back(static_cast<std::uint8_t>(kHex[container[i] >> 4]));
        salt_text.push_back(static_cast<std::uint8_t>(kHex[container[i] & 15]));
    }
    // The key is the SHA-256 digest of the 32 PBKDF2 bytes, not those bytes themselves.
    const Bytes key = OsslDigest(
        "SHA256", OsslPbkdf2Sha256(Bytes(password.begin(), password.end()), salt_text, 1000, 32));
    // The IV is not stored: it is the encryption of a zero block, so it follows from the key
    // alone.
    const Bytes iv = OsslAesBlock(key, Bytes(16, 0));
    const std::size_t full = length / 16 * 16;
    const Bytes body(container.begin(), container.begin() + static_cast<std::ptrdiff_t>(full));
    Bytes plain = full > 0 ? OsslCipher("aes-256-cbc", key, iv, body, false) : Bytes{};
    if (full < length) {
        // The partial last block: XORed with the encryption of the last ciphertext block.
        const Bytes chain = full > 0 ? Bytes(body.end() - 16, body.end()) : iv;
        const Bytes pad = OsslAesBlock(key, chain);
        for (std::size_t i = full; i < length; ++i) plain.push_back(container[i] ^ pad[i - full]);
    }
    return plain;
}

}  // namespace nyx::test
