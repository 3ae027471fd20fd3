/*
 * Encrypts editor text into a container and hands a decrypted one to a sink as 16-bit code units,
 * stored low byte first. NoteWriter collects the bytes, encrypts and writes its buffer whenever it
 * fills, and adds the salt in Finish. For reading, TextDecoder poses as the output stream of
 * ReadContainer and turns each piece it is given into units.
 */
#include "container/editor_container.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "base/secure_wipe.h"

namespace nyx {
namespace {

constexpr std::size_t kPieceBytes = std::size_t{1} << 20;  // a whole number of cipher blocks

// Turns decrypted bytes into code units as they pass on their way to a sink.
class TextDecoder final : public TStream {
  public:
    // The sink is held by reference and must outlive the decoder.
    explicit TextDecoder(const TextSink& sink) : sink_(sink), units_(kPieceBytes / 2, u'\0') {}
    ~TextDecoder() override {
        SecureWipe(units_.data(), units_.size() * sizeof(char16_t));
        SecureWipe(&low_, 1);
    }

    std::size_t Read(void*, std::size_t) override { throw EReadError(); }
    void Write(const void* buffer, std::size_t count) override {
        const auto* bytes = static_cast<const std::uint8_t*>(buffer);
        std::size_t i = 0;
        // Bytes 41 00 42 and then 00 give unit 0x0041 at once; 0x42 waits in low_ until the next
        // piece completes 0x0042.
        if (half_ && count > 0) {
            // The second byte of a code unit that began in the previous piece.
            const char16_t unit = static_cast<char16_t>(low_ | (bytes[i++] << 8));
            half_ = false;
            sink_(std::u16string_view(&unit, 1));
        }
        while (count - i >= 2) {
            const std::size_t n = std::min((count - i) / 2, units_.size());
            if constexpr (std::endian::native == std::endian::little) {
                std::memcpy(units_.data(), bytes + i, 2 * n);
            } else {
                for (std::size_t k = 0; k < n; ++k) {
                    units_[k] =
                        static_cast<char16_t>(bytes[i + 2 * k] | (bytes[i + 2 * k + 1] << 8));
                }
            }
            // The view points into a buffer that is overwritten later, so a sink must copy what it
            // keeps.
            sink_(std::u16string_view(units_.data(), n));
            i += 2 * n;
        }
        if (i < count) {
            low_ = bytes[i];
            half_ = true;
        }
    }
    std::int64_t Seek(std::int64_t, SeekOrigin) override { return 0; }
    std::int64_t Size() override { return 0; }
    void SetSize(std::int64_t) override { throw EWriteError(); }

    // True when no half code unit was left over.
    bool Whole() const { return !half_; }

  private:
    const TextSink& sink_;
    std::u16string units_;
    std::uint8_t low_ = 0;
    bool half_ = false;
};

}  // namespace

NoteWriter::NoteWriter(TStream& out, const Secret& password)
    : out_(out), encryptor_(password), buffer_(std::make_unique<std::uint8_t[]>(kPieceBytes)) {}

NoteWriter::~NoteWriter() {
    SecureWipe(buffer_.get(), kPieceBytes);
}

void NoteWriter::Append(std::u16string_view text) {
    for (const char16_t unit : text) {
        buffer_[used_++] = static_cast<std::uint8_t>(unit & 0xFF);
        buffer_[used_++] = static_cast<std::uint8_t>(unit >> 8);
        // Testing after both bytes is enough because kPieceBytes is even.
        if (used_ == kPieceBytes) WritePending();
    }
    units_ += static_cast<std::int64_t>(text.size());
}

void NoteWriter::WritePending() {
    encryptor_.Encrypt(buffer_.get(), used_);
    out_.Write(buffer_.get(), used_);
    SecureWipe(buffer_.get(), used_);
    used_ = 0;
}

// Call it once, after the last Append: the destructor writes neither the pending bytes nor the
// salt.
void NoteWriter::Finish() {
    if (used_ > 0) WritePending();
    out_.Write(encryptor_.Salt().data(), encryptor_.Salt().size());
}

bool EncryptEditorText(std::u16string_view text, TStream& out, const Secret& password) {
    // Empty text writes nothing, not even a salt.
    if (text.empty()) return false;
    NoteWriter writer(out, password);
    writer.Append(text);
    writer.Finish();
    return true;
}

bool DecryptEditorStream(TStream& container, const Secret& password, const TextSink& sink) {
    const std::optional<ContainerLayout> layout =
        ReadContainerLayout(container, password, TrailerRule::kNone);
    if (!layout) throw EReadError();
    // Reading the layout left the position behind the salt.
    container.SetPosition(0);
    TextDecoder decoder(sink);
    ReadContainer(container, *layout, decoder, password);
    // Five plaintext bytes send two units to the sink and return false.
    return decoder.Whole();
}

}  // namespace nyx
