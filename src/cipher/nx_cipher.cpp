/*
 * Holds what is common to the ciphers: checking and recording a key, deriving one from text, and
 * running streams and text through the virtual buffer operations. The InitKey here stores no key;
 * it wipes the old state, checks the size and sets initialized_, and an override does the
 * expansion after calling it. Temporary digests and stream buffers are overwritten on success and
 * on failure.
 */
#include "cipher/nx_cipher.h"

#include <memory>
#include <vector>

#include "base/secure_wipe.h"
#include "cipher/base64.h"

namespace nyx {

void TNX_cipher::InitKey(const void* /*key*/, std::uint32_t key_bits, const void* /*init_vector*/) {
    // Wipe is virtual, so derived state goes too. It runs before the size check: a rejected size
    // leaves the object uninitialised, not with its former key.
    if (initialized_) Wipe();
    // Compared unsigned: the base classes' MaxKeySize of -1 then admits every size.
    const auto max = static_cast<std::uint32_t>(MaxKeySize());
    if (key_bits == 0 || key_bits % 4 != 0 || key_bits > max) {
        throw ENX_cipher("Invalid key size");
    }
    initialized_ = true;
}

void TNX_cipher::Wipe() {
    initialized_ = false;
}

void TNX_cipher::InitFromText(std::string_view text, const TNX_hashclass& hash_class) {
    if (initialized_) Wipe();
    std::vector<std::uint8_t> digest;
    try {
        const int bits = hash_class.hash_size;
        if (bits <= 0) throw ENX_cipher("no digest");
        // hash_size counts bits, so 160 gives a digest of 20 bytes.
        digest.assign(static_cast<std::size_t>(bits / 8), 0);
        {
            // The inner scope destroys the hash object before the key is set up.
            std::unique_ptr<TNX_hash> hash(hash_class.create(this));
            hash->HashStart();
            hash->HashUpdateText(text);
            hash->HashFinish(digest.data());
        }
        // The shorter length wins: a 256-bit digest with a 128-bit maximum uses its first 16
        // bytes. The null vector leaves the choice of a start value to InitKey.
        const int key_bits = std::min(MaxKeySize(), bits);
        InitKey(digest.data(), static_cast<std::uint32_t>(key_bits), nullptr);
    } catch (...) {
        // Whatever failed, the digest is overwritten first, and callers then see this one
        // exception.
        SecureFill(digest.data(), digest.size(), 0xFF);
        throw ENX_cipher("Unable to allocate sufficient memory for hash digest");
    }
    SecureFill(digest.data(), digest.size(), 0xFF);
}

template <bool Encrypt>
std::uint32_t TNX_cipher::TransformStream(TStream& source, TStream& destination,
                                          std::uint32_t count) {
    // A multiple of 16, so for 128-bit blocks a full piece ends on a block boundary and the chain
    // runs on into the next.
    constexpr std::uint32_t kPiece = 8192;
    std::uint8_t buffer[kPiece] = {};
    std::uint32_t result = 0;
    auto piece = [&](std::uint32_t want) {
        const auto got = static_cast<std::uint32_t>(source.Read(buffer, want));
        // Counts the bytes really read, so the result can be below count when the source runs
        // short.
        result += got;
        if (Encrypt) {
            EncryptBuffer(buffer, buffer, got);
        } else {
            DecryptBuffer(buffer, buffer, got);
        }
        destination.Write(buffer, got);
    };
    try {
        // For count = 20000 this makes two pieces of 8192, and the line below one of 3616.
        for (std::uint32_t i = count / kPiece; i > 0; --i) piece(kPiece);
        if (count % kPiece != 0) piece(count % kPiece);
    } catch (...) {
        // The buffer may hold plaintext, so it is wiped before the exception goes on unchanged.
        SecureWipe(buffer, sizeof buffer);
        throw;
    }
    SecureWipe(buffer, sizeof buffer);
    return result;
}

std::uint32_t TNX_cipher::EncryptStreamData(TStream& source, TStream& destination,
                                            std::uint32_t count) {
    return TransformStream<true>(source, destination, count);
}

std::uint32_t TNX_cipher::DecryptStreamData(TStream& source, TStream& destination,
                                            std::uint32_t count) {
    return TransformStream<false>(source, destination, count);
}

std::string TNX_cipher::EncryptTextBase64(std::string_view text) {
    std::string bytes(text);
    // Uses the virtual buffer operation, so the cipher's own settings apply unless a class
    // overrides the text calls.
    EncryptBuffer(bytes.data(), bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    return Base64Encode(bytes.data(), bytes.size());
}

std::string TNX_cipher::DecryptTextBase64(std::string_view text) {
    std::string bytes = Base64Decode(text);
    DecryptBuffer(bytes.data(), bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    return bytes;
}

}  // namespace nyx
