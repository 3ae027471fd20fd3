#pragma once

#include <cstdint>
#include <memory>

#include "base/stream.h"

namespace nyx {

// A growable in-memory stream. It may hold plaintext or key material, so every byte it
// releases (on growth, shrinking, Clear and destruction) is wiped first.
class TMemoryStream final : public TStream {
  public:
    TMemoryStream() = default;
    ~TMemoryStream() override;

    std::size_t Read(void* buffer, std::size_t count) override;
    void Write(const void* buffer, std::size_t count) override;
    std::int64_t Seek(std::int64_t offset, SeekOrigin origin) override;
    std::int64_t Size() override { return static_cast<std::int64_t>(size_); }
    void SetSize(std::int64_t size) override;

    void Clear();
    const std::uint8_t* Memory() const noexcept { return data_.get(); }

  private:
    void Reserve(std::size_t capacity);

    std::unique_ptr<std::uint8_t[]> data_;
    std::size_t capacity_ = 0;
    std::size_t size_ = 0;
    std::size_t position_ = 0;
};

}  // namespace nyx
