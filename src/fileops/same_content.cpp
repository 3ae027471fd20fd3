#include "fileops/same_content.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "base/secure_wipe.h"
#include "container/container_codec.h"

namespace nyx {
namespace {

// A destination that compares what is written to it with the plaintext, piece by piece, and
// stops the decryption at the first difference.
class ComparingSink final : public TStream {
  public:
    explicit ComparingSink(TStream& plaintext) : plaintext_(plaintext) {}
    ~ComparingSink() override { SecureWipe(buffer_); }

    std::size_t Read(void*, std::size_t) override { return 0; }
    void Write(const void* data, std::size_t count) override {
        buffer_.resize(std::max(buffer_.size(), count));
        if (plaintext_.Read(buffer_.data(), count) != count ||
            std::memcmp(buffer_.data(), data, count) != 0) {
            throw Different();
        }
        position_ += static_cast<std::int64_t>(count);
    }
    std::int64_t Seek(std::int64_t, SeekOrigin) override { return position_; }
    std::int64_t Size() override { return position_; }
    void SetSize(std::int64_t) override {}

    struct Different {};

  private:
    TStream& plaintext_;
    std::vector<std::uint8_t> buffer_;
    std::int64_t position_ = 0;
};

}  // namespace

bool DecryptsTo(TStream& container, TStream& plaintext, const Secret& password,
                const std::string& own_name) {
    const std::optional<ContainerLayout> layout =
        ReadContainerLayout(container, password, TrailerRule::kRecognise, own_name);
    if (!layout || layout->CiphertextLength() != plaintext.Size()) return false;
    container.SetPosition(0);
    plaintext.SetPosition(0);
    ComparingSink sink(plaintext);
    try {
        ReadContainer(container, *layout, sink, password);
    } catch (const ComparingSink::Different&) {
        return false;
    }
    return true;
}

bool LeftFileIsSame(const HeldFolder& folder, const std::string& name,
                    const std::function<bool(TFileStream&)>& same) {
    try {
        TFileStream left(folder.Descriptor(), name, folder.Shown() + name, FileMode::Read,
                         {.follow_symlinks = false, .regular_only = true});
        if (!same(left)) return false;
        left.Sync();
    } catch (const EStreamError&) {
        return false;
    }
    SyncDirectory(folder.Descriptor());
    return true;
}

}  // namespace nyx
