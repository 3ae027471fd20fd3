#include "base/buffered_stream.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

#include "base/secure_wipe.h"

namespace nyx {
namespace {

// Buffers kept from one file of a batch to the next: fresh megabytes for every file, faulted in
// page by page and freed again, cost more than the copying itself. A buffer comes back wiped as
// far as it was used, so what it keeps is zeros.
constexpr std::size_t kPooledSize = ReadAheadReader::kDefaultCapacity;
std::mutex g_pool_mutex;
std::vector<PageBuffer> g_pool;
constexpr std::size_t kPage = 4096;

PageBuffer FreshBuffer(std::size_t capacity) {
    return PageBuffer(
        static_cast<std::uint8_t*>(::operator new[](capacity, std::align_val_t{kPage})));
}

PageBuffer TakeBuffer(std::size_t capacity) {
    if (capacity > kPooledSize) return FreshBuffer(capacity);
    std::lock_guard lock(g_pool_mutex);
    if (g_pool.empty()) return FreshBuffer(kPooledSize);
    auto buffer = std::move(g_pool.back());
    g_pool.pop_back();
    return buffer;
}

void GiveBack(PageBuffer buffer, std::size_t capacity, std::size_t used) {
    if (!buffer) return;
    SecureWipe(buffer.get(), std::min(used, capacity));
    if (capacity > kPooledSize) return;
    std::lock_guard lock(g_pool_mutex);
    if (g_pool.size() < 4) g_pool.push_back(std::move(buffer));
}

}  // namespace

void PageAlignedDelete::operator()(std::uint8_t* memory) const noexcept {
    ::operator delete[](memory, std::align_val_t{kPage});
}

ReadAheadReader::ReadAheadReader(TStream& source, std::size_t capacity)
    : source_(source), capacity_(capacity), start_(source.Position()), size_(source.Size()) {
    for (auto& buffer : buffers_) buffer = TakeBuffer(capacity_);
    helper_ = std::thread([this] { ReadPieces(); });
}

ReadAheadReader::~ReadAheadReader() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    helper_.join();
    for (int i = 0; i < kPieces; ++i) GiveBack(std::move(buffers_[i]), capacity_, touched_[i]);
}

void ReadAheadReader::ReadPieces() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return stopping_ || ready_ < kPieces; });
        if (stopping_) return;
        const int piece = reading_;
        lock.unlock();
        std::size_t got = 0;
        std::exception_ptr failure;
        try {
            // A short read is not the end of every stream: the piece is filled as far as it goes.
            std::uint8_t* at = buffers_[piece].get();
            for (std::size_t n = 1; got < capacity_ && n > 0; got += n) {
                n = source_.Read(at + got, capacity_ - got);
            }
        } catch (...) {
            failure = std::current_exception();
        }
        lock.lock();
        filled_[piece] = got;
        touched_[piece] = std::max(touched_[piece], got);
        if (got > 0) {
            reading_ = (reading_ + 1) % kPieces;
            ++ready_;
        }
        if (failure || got < capacity_) {
            failure_ = failure;
            ended_ = true;
            changed_.notify_all();
            return;
        }
        changed_.notify_all();
    }
}

std::size_t ReadAheadReader::Read(void* buffer, std::size_t count) {
    auto* out = static_cast<std::uint8_t*>(buffer);
    std::size_t done = 0;
    while (done < count) {
        const std::span<const std::uint8_t> piece = Peek(count - done);
        if (piece.empty()) break;
        std::memcpy(out + done, piece.data(), piece.size());
        Consume(piece.size());
        done += piece.size();
    }
    return done;
}

std::span<const std::uint8_t> ReadAheadReader::Peek(std::size_t max) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return ready_ > 0 || ended_; });
    if (ready_ == 0) {
        if (failure_) std::rethrow_exception(failure_);
        return {};
    }
    // The helper leaves a filled piece alone until it is taken.
    const int piece = taking_;
    return {buffers_[piece].get() + next_, std::min(max, filled_[piece] - next_)};
}

void ReadAheadReader::Consume(std::size_t count) {
    std::lock_guard lock(mutex_);
    next_ += count;
    taken_ += static_cast<std::int64_t>(count);
    if (next_ == filled_[taking_]) {
        next_ = 0;
        taking_ = (taking_ + 1) % kPieces;
        --ready_;
        changed_.notify_all();
    }
}

std::int64_t ReadAheadReader::Seek(std::int64_t offset, SeekOrigin origin) {
    std::lock_guard lock(mutex_);
    const std::int64_t position = start_ + taken_;
    if (offset == 0 && origin == SeekOrigin::Current) return position;
    throw EReadError();
}

BufferedWriter::BufferedWriter(TStream& destination, std::size_t capacity, CacheUse cache)
    : destination_(destination),
      capacity_(capacity),
      cache_(cache),
      buffers_{TakeBuffer(capacity_), nullptr} {}

BufferedWriter::~BufferedWriter() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    if (helper_.joinable()) helper_.join();
    for (int i = 0; i < 2; ++i) GiveBack(std::move(buffers_[i]), capacity_, touched_[i]);
}

// The helper's loop: writes each piece handed over and keeps a failure for the caller, who
// hands nothing more over once one is kept.
void BufferedWriter::WriteHandedOver() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return handed_over_ != nullptr || stopping_; });
        if (handed_over_ == nullptr) return;
        const std::uint8_t* piece = handed_over_;
        const std::size_t size = handed_over_size_;
        lock.unlock();
        std::exception_ptr failure;
        try {
            if (cache_ == CacheUse::kPast) {
                destination_.WritePiece(piece, size);
            } else {
                destination_.Write(piece, size);
            }
        } catch (...) {
            failure = std::current_exception();
        }
        lock.lock();
        if (failure) failure_ = failure;
        handed_over_ = nullptr;
        changed_.notify_all();
    }
}

void BufferedWriter::WaitUntilWritten(std::unique_lock<std::mutex>& lock) {
    changed_.wait(lock, [this] { return handed_over_ == nullptr; });
    if (failure_) std::rethrow_exception(failure_);
}

void BufferedWriter::HandOver() {
    // The helper, and the second buffer it needs, start with the first full buffer: what fits
    // in one is written directly.
    if (!helper_.joinable()) {
        buffers_[1] = TakeBuffer(capacity_);
        helper_ = std::thread([this] { WriteHandedOver(); });
    }
    {
        std::unique_lock lock(mutex_);
        WaitUntilWritten(lock);
        handed_over_ = buffers_[filling_].get();
        handed_over_size_ = used_;
    }
    changed_.notify_all();
    filling_ ^= 1;
    used_ = 0;
}

void BufferedWriter::Write(const void* buffer, std::size_t count) {
    const auto* in = static_cast<const std::uint8_t*>(buffer);
    while (count > 0) {
        const std::span<std::uint8_t> room = Room(count);
        std::memcpy(room.data(), in, room.size());
        Commit(room.size());
        in += room.size();
        count -= room.size();
    }
}

std::span<std::uint8_t> BufferedWriter::Room(std::size_t max) {
    RaiseEarlierFailure();
    // A full buffer is handed over only when more follows, so a file that fits in one buffer
    // is written by Flush directly, without starting the helper.
    if (used_ == capacity_) HandOver();
    const std::size_t n = std::min(max, capacity_ - used_);
    // Whatever is lent may be written, so all of it is wiped later.
    touched_[filling_] = std::max(touched_[filling_], used_ + n);
    return {buffers_[filling_].get() + used_, n};
}

void BufferedWriter::Commit(std::size_t count) {
    used_ += count;
}

void BufferedWriter::RaiseEarlierFailure() {
    std::lock_guard lock(mutex_);
    if (failure_) std::rethrow_exception(failure_);
}

void BufferedWriter::Flush() {
    RaiseEarlierFailure();
    if (!helper_.joinable()) {
        try {
            if (used_ > 0) destination_.Write(buffers_[filling_].get(), used_);
        } catch (...) {
            failure_ = std::current_exception();
            throw;
        }
        used_ = 0;
        return;
    }
    if (used_ > 0) HandOver();
    std::unique_lock lock(mutex_);
    WaitUntilWritten(lock);
}

std::int64_t BufferedWriter::Seek(std::int64_t offset, SeekOrigin origin) {
    Flush();
    return destination_.Seek(offset, origin);
}

std::int64_t BufferedWriter::Size() {
    Flush();
    return destination_.Size();
}

void BufferedWriter::SetSize(std::int64_t size) {
    Flush();
    destination_.SetSize(size);
}

}  // namespace nyx
