#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>

#include "base/stream.h"

namespace nyx {

// Memory that begins on a page boundary, as writes straight to a device need.
struct PageAlignedDelete {
    void operator()(std::uint8_t* memory) const noexcept;
};
using PageBuffer = std::unique_ptr<std::uint8_t[], PageAlignedDelete>;

// Where a writer's full buffers go: through the page cache, or, for a long output that the
// cipher produces more slowly than the disk takes it, past it (no pages to fill, write back and
// stall on while the one core of the cipher's chain waits).
enum class CacheUse { kThrough, kPast };

// Streams that gather the small pieces a cipher works in into large reads and writes of the
// file beneath. Both wipe their buffer when they go, as it may hold plaintext.

// Reads ahead from source's position on a helper thread, piece after piece, so that the disk
// reads while the caller works on what came before. For one pass to the end of a long file:
// only the position can be asked, not changed. A failed read is raised when the caller reaches
// it. It lends its pieces (Peek, Consume): a transform can work straight from them.
class ReadAheadReader final : public TStream {
  public:
    explicit ReadAheadReader(TStream& source, std::size_t capacity = kDefaultCapacity);
    ~ReadAheadReader() override;

    std::size_t Read(void* buffer, std::size_t count) override;
    bool Lends() const override { return true; }
    std::span<const std::uint8_t> Peek(std::size_t max) override;
    void Consume(std::size_t count) override;
    void Write(const void*, std::size_t) override { throw EWriteError(); }
    std::int64_t Seek(std::int64_t offset, SeekOrigin origin) override;
    std::int64_t Size() override { return size_; }
    void SetSize(std::int64_t) override { throw EWriteError(); }

    static constexpr std::size_t kDefaultCapacity = 1 << 20;
    static constexpr int kPieces = 3;

  private:
    void ReadPieces();

    TStream& source_;
    const std::size_t capacity_;
    const std::int64_t start_;
    const std::int64_t size_;
    PageBuffer buffers_[kPieces];
    std::size_t filled_[kPieces] = {};
    std::size_t touched_[kPieces] = {};
    std::mutex mutex_;
    std::condition_variable changed_;
    int reading_ = 0;       // the piece the helper fills next
    int taking_ = 0;        // the piece the caller takes from
    int ready_ = 0;         // pieces filled and not yet taken
    std::size_t next_ = 0;  // the caller's place in piece taking_
    bool ended_ = false;    // the helper met the end (or a failure) after the pieces ready
    std::exception_ptr failure_;
    bool stopping_ = false;
    std::int64_t taken_ = 0;  // bytes handed to the caller
    std::thread helper_;
};

// Collects writes and passes them on in large pieces. From the first full piece on, they are
// written behind on a helper thread while the caller fills the next, so encrypting and writing
// overlap. A failed write is raised by the next Write or Flush, and by every one after it.
// Flush before the destination is used again, synced or closed: it waits until everything has
// been written. What is still being collected when the writer goes is dropped, never written
// half. Its buffers are lent (Room, Commit) to a transform that fills them itself.
class BufferedWriter final : public TStream {
  public:
    explicit BufferedWriter(TStream& destination, std::size_t capacity = kDefaultCapacity,
                            CacheUse cache = CacheUse::kThrough);
    ~BufferedWriter() override;

    std::size_t Read(void*, std::size_t) override { throw EReadError(); }
    void Write(const void* buffer, std::size_t count) override;
    bool Lends() const override { return true; }
    std::span<std::uint8_t> Room(std::size_t max) override;
    void Commit(std::size_t count) override;
    std::int64_t Seek(std::int64_t offset, SeekOrigin origin) override;
    std::int64_t Size() override;
    void SetSize(std::int64_t size) override;
    void Flush();

    static constexpr std::size_t kDefaultCapacity = 1 << 20;

  private:
    void HandOver();
    void RaiseEarlierFailure();
    void WaitUntilWritten(std::unique_lock<std::mutex>& lock);
    void WriteHandedOver();

    TStream& destination_;
    const std::size_t capacity_;
    const CacheUse cache_;
    PageBuffer buffers_[2];
    int filling_ = 0;
    std::size_t used_ = 0;
    std::size_t touched_[2] = {0, 0};

    std::mutex mutex_;
    std::condition_variable changed_;
    const std::uint8_t* handed_over_ = nullptr;  // being written by the helper when set
    std::size_t handed_over_size_ = 0;
    bool stopping_ = false;
    std::exception_ptr failure_;
    std::thread helper_;
};

}  // namespace nyx
