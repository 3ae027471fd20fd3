#include "container/container_codec.h"

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <utility>

#include "base/secure_wipe.h"
#include "container/file_names.h"
#include "container/key_ahead.h"
#include "container/key_derivation.h"
#include "os/random_bytes.h"

namespace nyx {
namespace {

// Plaintext moves through one buffer of this size: large enough for few reads and writes, a
// whole number of blocks, and small enough to stay in the caches. It is wiped when it goes.
constexpr std::size_t kPiece = std::size_t{1} << 20;

class PieceBuffer {
  public:
    // A negative length, such as kToTheEnd, or one of kPiece and more gets the full buffer; a
    // shorter one gets its own size but at least 16 bytes: 5 gives 16, 5000 gives 5000. data_ is
    // allocated from size_, so size_ must stay declared first.
    explicit PieceBuffer(std::int64_t length)
        : size_(length < 0 || length >= static_cast<std::int64_t>(kPiece)
                    ? kPiece
                    : std::max<std::size_t>(16, static_cast<std::size_t>(length))),
          data_(std::make_unique<std::uint8_t[]>(size_)) {}
    ~PieceBuffer() { SecureWipe(data_.get(), size_); }
    PieceBuffer(const PieceBuffer&) = delete;
    PieceBuffer& operator=(const PieceBuffer&) = delete;

    std::uint8_t* data() { return data_.get(); }
    std::size_t size() const { return size_; }

  private:
    std::size_t size_;
    std::unique_ptr<std::uint8_t[]> data_;
};

// Runs transform(in, out, n) over length bytes (to the end of source when kToTheEnd) on their
// way from source to out; returns how many there were. Where both streams lend their buffers the
// transform works from one into the other; otherwise the bytes pass through a buffer of ours.
// Pieces are whole blocks, except the last.
template <typename Transform>
std::int64_t Pump(TStream& source, TStream& out, std::int64_t length, Transform transform) {
    const auto left = [&](std::int64_t done, std::size_t most) {
        return length == kToTheEnd ? most
                                   : static_cast<std::size_t>(std::min<std::int64_t>(
                                         static_cast<std::int64_t>(most), length - done));
    };
    std::int64_t done = 0;
    if (source.Lends() && out.Lends()) {
        for (;;) {
            const std::size_t want = left(done, kPiece);
            if (want == 0) return done;
            const std::span<const std::uint8_t> in = source.Peek(want);
            if (in.empty()) {
                if (length != kToTheEnd) throw EReadError();
                return done;
            }
            const std::span<std::uint8_t> room = out.Room(in.size());
            std::size_t n = room.size();
            if (n < in.size()) n -= n % 16;
            if (n == 0) break;  // less than a block of room: the buffered way from here on
            transform(in.data(), room.data(), n);
            out.Commit(n);
            source.Consume(n);
            done += static_cast<std::int64_t>(n);
        }
    }
    PieceBuffer buffer(length == kToTheEnd ? length : length - done);
    for (;;) {
        const std::size_t want = left(done, buffer.size());
        if (want == 0) break;
        const std::size_t got = source.Read(buffer.data(), want);
        if (got < want && length != kToTheEnd) throw EReadError();
        transform(buffer.data(), buffer.data(), got);
        out.Write(buffer.data(), got);
        done += static_cast<std::int64_t>(got);
        if (got < want) break;
    }
    return done;
}

void EndCipher(TNX_rijndael& cipher) noexcept {
    if (cipher.Initialized()) cipher.ResetChain();
    cipher.Wipe();
}

// Sizes 32 and then 5 pass; after the 5 another call raises, even for an empty piece. An empty
// piece by itself ends nothing.
void CheckPiece(bool& ended, std::size_t size) {
    if (ended) throw std::logic_error("a container piece followed a partial block");
    ended = size % 16 != 0;
}

std::uint8_t LastByte(TStream& container, std::int64_t size) {
    std::uint8_t n = 0;
    container.SetPosition(size - 1);
    container.ReadBuffer(&n, 1);
    return n;
}

}  // namespace

ContainerEncryptor::ContainerEncryptor(const Secret& password, KeyAhead* keys) {
    // Salt and key text belong together, as a reader derives the key again from the stored salt.
    // The password is not used on this path, so keys must have been prepared for the same one.
    if (std::optional<PreparedKey> ready = keys != nullptr ? keys->Fresh() : std::nullopt) {
        salt_ = std::move(ready->salt);
        InitFromKeyText(cipher_, ready->key_text);
        return;
    }
    salt_ = RandomBytes(static_cast<std::int32_t>(kSaltSize));
    SetUpContainerKey(cipher_, password, salt_);
}

ContainerEncryptor::~ContainerEncryptor() {
    EndCipher(cipher_);
}

void ContainerEncryptor::Encrypt(const std::uint8_t* in, std::uint8_t* out, std::size_t size) {
    CheckPiece(ended_, size);
    if (size > 0) cipher_.EncryptBuffer(in, out, static_cast<std::uint32_t>(size));
}

ContainerDecryptor::ContainerDecryptor(const Secret& password, const TBytes& salt, KeyAhead* keys) {
    if (std::optional<Secret> ready = keys != nullptr ? keys->ForSalt(salt) : std::nullopt) {
        InitFromKeyText(cipher_, *ready);
        return;
    }
    SetUpContainerKey(cipher_, password, salt);
}

ContainerDecryptor::~ContainerDecryptor() {
    EndCipher(cipher_);
}

void ContainerDecryptor::Decrypt(const std::uint8_t* in, std::uint8_t* out, std::size_t size) {
    CheckPiece(ended_, size);
    if (size > 0) cipher_.DecryptBuffer(in, out, static_cast<std::uint32_t>(size));
}

std::int64_t WriteContainer(TStream& plaintext, TStream& out, const Secret& password,
                            std::int64_t length, KeyAhead* keys) {
    ContainerEncryptor encryptor(password, keys);
    const std::int64_t written = Pump(
        plaintext, out, length, [&](const std::uint8_t* in, std::uint8_t* to, std::size_t size) {
            encryptor.Encrypt(in, to, size);
        });
    out.Write(encryptor.Salt().data(), encryptor.Salt().size());
    return written;
}

std::optional<ContainerLayout> ReadContainerLayout(TStream& container, const Secret& password,
                                                   TrailerRule rule, std::string_view own_name) {
    ContainerLayout layout;
    layout.size = container.Size();
    if (layout.size < kSaltSize) return std::nullopt;
    if (rule == TrailerRule::kRecognise) {
        // A trailer is taken only when its name block decrypts to a name that was hidden: the
        // file's own (a restored or numbered name still carrying it) or a container name.
        // Unrelated bytes after a salt do that about once in four billion files.
        const std::optional<StoredName> stored = ReadNameTrailer(container, password);
        // A trailer of 13 would be an empty name: 12 salt bytes and the length byte. The size test
        // keeps CiphertextLength from going negative.
        if (stored && !stored->name.empty() && stored->trailer > 13 &&
            stored->trailer + kSaltSize <= layout.size &&
            (stored->name == own_name || IsSafeRestoredName(stored->name))) {
            layout.trailer = stored->trailer;
        }
    }
    layout.salt.resize(static_cast<std::size_t>(kSaltSize));
    // The ciphertext's length is also the salt's offset: a size of 1146 with a trailer of 18 puts
    // the salt at 1000.
    container.SetPosition(layout.CiphertextLength());
    container.ReadBuffer(layout.salt.data(), layout.salt.size());
    return layout;
}

void ReadContainer(TStream& ciphertext, const ContainerLayout& layout, TStream& out,
                   const Secret& password, KeyAhead* keys) {
    ContainerDecryptor decryptor(password, layout.salt, keys);
    Pump(ciphertext, out, layout.CiphertextLength(),
         [&](const std::uint8_t* in, std::uint8_t* to, std::size_t size) {
             decryptor.Decrypt(in, to, size);
         });
}

bool NameFitsTrailer(std::string_view visible_name) {
    return visible_name.size() <= kMaxHiddenNameLength;
}

TBytes MakeNameTrailer(const Secret& password, const std::string& visible_name) {
    if (!NameFitsTrailer(visible_name)) throw std::length_error("name too long to hide");
    TBytes trailer = EncryptName(password, visible_name);
    // The length is taken before the byte is added, so it does not count itself: a 5-byte name
    // gives a block of 17 and a trailer of 18.
    trailer.push_back(static_cast<std::uint8_t>(trailer.size()));
    return trailer;
}

std::optional<StoredName> ReadNameTrailer(TStream& container, const Secret& password) {
    const std::int64_t size = container.Size();
    if (size < 1) throw EReadError();
    const std::uint8_t n = LastByte(container, size);
    // A trailer follows the container's salt: one that would reach into it is none.
    if (std::int64_t{n} + 1 + kSaltSize > size) return std::nullopt;
    TBytes block(n);
    container.SetPosition(size - 1 - n);
    container.ReadBuffer(block.data(), block.size());
    return StoredName{DecryptName(password, block), std::int64_t{n} + 1};
}

}  // namespace nyx
