#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "base/stream.h"

namespace nyx {

// Streams that gather the small pieces a cipher works in into large reads and writes of the
// file beneath. Both wipe their buffer when they go, as it may hold plaintext.

// Reads ahead from source. Read fills the request completely unless the source ends.
class BufferedReader final : public TStream {
  public:
    explicit BufferedReader(TStream& source, std::size_t capacity = kDefaultCapacity);
    ~BufferedReader() override;

    std::size_t Read(void* buffer, std::size_t count) override;
    void Write(const void*, std::size_t) override { throw EWriteError(); }
    std::int64_t Seek(std::int64_t offset, SeekOrigin origin) override;
    std::int64_t Size() override { return source_.Size(); }
    void SetSize(std::int64_t) override { throw EWriteError(); }

    static constexpr std::size_t kDefaultCapacity = 1 << 20;

  private:
    TStream& source_;
    const std::size_t capacity_;
    std::unique_ptr<std::uint8_t[]> buffer_;
    std::size_t next_ = 0, end_ = 0;  // the unread bytes are buffer_[next_, end_)
};

// Collects writes and passes them on in large pieces. Flush before the destination is synced
// or closed: what is still buffered when the writer goes is dropped, never written half.
class BufferedWriter final : public TStream {
  public:
    explicit BufferedWriter(TStream& destination, std::size_t capacity = kDefaultCapacity);
    ~BufferedWriter() override;

    std::size_t Read(void*, std::size_t) override { throw EReadError(); }
    void Write(const void* buffer, std::size_t count) override;
    std::int64_t Seek(std::int64_t offset, SeekOrigin origin) override;
    std::int64_t Size() override;
    void SetSize(std::int64_t size) override;
    void Flush();

    static constexpr std::size_t kDefaultCapacity = 1 << 20;

  private:
    TStream& destination_;
    const std::size_t capacity_;
    std::unique_ptr<std::uint8_t[]> buffer_;
    std::size_t used_ = 0;
};

}  // namespace nyx
