#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/secret.h"
#include "base/stream.h"
#include "cipher/nx_rijndael.h"
#include "hashing/hash_types.h"

namespace nyx {

class KeyAhead;

// The container, and the one place that knows its layout. Everything the program encrypts is
//
//   ciphertext     exactly as long as the plaintext: AES-256 in CBC mode, a final partial block
//                  XORed with the encryption of the block before it (no padding)
//   salt           128 bytes, each 0..254; with the password it gives the key
//   name trailer   only on a file whose name was hidden:
//                  name ciphertext (m bytes) | name salt (12 bytes) | length byte (m + 12)
//
// There is no header and no check value, so the pieces are found from the end. Every size is
// 64-bit; only the cipher's own calls count in 32 bits, and they are fed in pieces.

constexpr std::int64_t kSaltSize = 128;
// The length byte holds m + 12, so a visible name of more than 243 bytes cannot be hidden.
constexpr std::size_t kMaxHiddenNameLength = 255 - 12;

// The size of the container (without a name trailer) of a plaintext of the given length.
constexpr std::int64_t ContainerSizeFor(std::int64_t plaintext_length) {
    return plaintext_length + kSaltSize;
}

// How a reader treats the bytes after the salt.
enum class TrailerRule {
    kNone,       // an editor note: the salt is always the last 128 bytes
    kRecognise,  // a file container: a name trailer is taken when its name block decrypts, under
                 // the password, to the file's own name or to any container name
};

// Where the pieces of one container lie.
struct ContainerLayout {
    std::int64_t size = 0;     // the whole container
    std::int64_t trailer = 0;  // the name trailer, 0 when there is none
    TBytes salt;
    std::int64_t CiphertextLength() const { return size - kSaltSize - trailer; }
};

// Encrypts one container's plaintext in pieces, in place; the salt then ends the container. It
// draws its own salt and keys a cipher of its own, which it wipes when it goes.
class ContainerEncryptor {
  public:
    // With keys, the salt and key are taken from those derived ahead when one is ready.
    explicit ContainerEncryptor(const Secret& password, KeyAhead* keys = nullptr);
    ~ContainerEncryptor();
    ContainerEncryptor(const ContainerEncryptor&) = delete;
    ContainerEncryptor& operator=(const ContainerEncryptor&) = delete;

    // Every piece but the last must be a whole number of 16-byte blocks; in and out are the
    // same place or do not overlap.
    void Encrypt(const std::uint8_t* in, std::uint8_t* out, std::size_t size);
    void Encrypt(std::uint8_t* data, std::size_t size) { Encrypt(data, data, size); }
    const TBytes& Salt() const { return salt_; }

  private:
    TNX_rijndael cipher_;
    TBytes salt_;
    bool ended_ = false;  // a partial block was encrypted: nothing may follow it
};

// The reverse, for a container whose salt has been read.
class ContainerDecryptor {
  public:
    ContainerDecryptor(const Secret& password, const TBytes& salt, KeyAhead* keys = nullptr);
    ~ContainerDecryptor();
    ContainerDecryptor(const ContainerDecryptor&) = delete;
    ContainerDecryptor& operator=(const ContainerDecryptor&) = delete;

    // Every piece but the last must be a whole number of 16-byte blocks; in and out are the
    // same place or do not overlap.
    void Decrypt(const std::uint8_t* in, std::uint8_t* out, std::size_t size);
    void Decrypt(std::uint8_t* data, std::size_t size) { Decrypt(data, data, size); }

  private:
    TNX_rijndael cipher_;
    bool ended_ = false;
};

// For reading a plaintext whose length is not known in advance (a pipe).
constexpr std::int64_t kToTheEnd = -1;

// Encrypts length bytes read from plaintext's position (everything left when kToTheEnd) and
// writes the whole container, ciphertext then salt, to out. Returns the plaintext's length;
// raises "Stream read error" when a known length ends early.
std::int64_t WriteContainer(TStream& plaintext, TStream& out, const Secret& password,
                            std::int64_t length = kToTheEnd, KeyAhead* keys = nullptr);

// Reads the layout of the container in container (its position is left anywhere). own_name is
// the file's name as it lies (a trailer left behind under a visible name may hold it). Nothing
// when the container is too short to hold its salt.
std::optional<ContainerLayout> ReadContainerLayout(TStream& container, const Secret& password,
                                                   TrailerRule rule,
                                                   std::string_view own_name = {});

// Decrypts layout.CiphertextLength() bytes read from ciphertext's position into out.
void ReadContainer(TStream& ciphertext, const ContainerLayout& layout, TStream& out,
                   const Secret& password, KeyAhead* keys = nullptr);

// Hidden names. The trailer for a visible name: its name block and the length byte; the name
// must fit (NameFitsTrailer).
bool NameFitsTrailer(std::string_view visible_name);
TBytes MakeNameTrailer(const Secret& password, const std::string& visible_name);
// The name a trailer at the end of container holds under the password, with the trailer's size;
// nothing when the last byte announces no name block (too short, or longer than the file).
// The name is returned as decrypted: a wrong password gives unrelated bytes.
struct StoredName {
    std::string name;
    std::int64_t trailer = 0;
};
std::optional<StoredName> ReadNameTrailer(TStream& container, const Secret& password);

}  // namespace nyx
