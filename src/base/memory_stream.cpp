/*
 * Keeps a byte stream in one heap block that grows by being copied into a larger one. Writes and
 * size changes go through Reserve, which wipes the old block before freeing it. The position may
 * lie beyond the size; reads there return 0.
 */
#include "base/memory_stream.h"

#include <algorithm>
#include <cstring>

#include "base/secure_wipe.h"

namespace nyx {

TMemoryStream::~TMemoryStream() {
    SecureWipe(data_.get(), capacity_);
}

void TMemoryStream::Reserve(std::size_t capacity) {
    if (capacity <= capacity_) return;
    // Grows by at least half, so many small writes do not each copy the block: from 100, a request
    // for 101 gives 150 and one for 400 gives 400.
    const std::size_t grown = std::max(capacity, capacity_ + capacity_ / 2);
    auto fresh = std::make_unique<std::uint8_t[]>(grown);  // zero-filled
    if (size_ > 0) std::memcpy(fresh.get(), data_.get(), size_);
    SecureWipe(data_.get(), capacity_);
    data_ = std::move(fresh);
    capacity_ = grown;
}

std::size_t TMemoryStream::Read(void* buffer, std::size_t count) {
    if (position_ >= size_) return 0;
    const std::size_t n = std::min(count, size_ - position_);
    std::memcpy(buffer, data_.get() + position_, n);
    position_ += n;
    return n;
}

void TMemoryStream::Write(const void* buffer, std::size_t count) {
    if (count == 0) return;
    const std::size_t end = position_ + count;
    // The sum wrapped around, so the block would come out too small for the copy.
    if (end < position_) throw EWriteError();
    Reserve(end);
    // Fills the gap left by a seek past the end: with size 4 and position 10, bytes 4 to 9 become
    // zero.
    if (position_ > size_) std::memset(data_.get() + size_, 0, position_ - size_);
    std::memcpy(data_.get() + position_, buffer, count);
    position_ = end;
    size_ = std::max(size_, end);
}

std::int64_t TMemoryStream::Seek(std::int64_t offset, SeekOrigin origin) {
    std::int64_t base = 0;
    if (origin == SeekOrigin::Current) base = static_cast<std::int64_t>(position_);
    if (origin == SeekOrigin::End) base = static_cast<std::int64_t>(size_);
    const std::int64_t target = base + offset;
    if (target < 0) throw EStreamError(Phrase("Invalid stream position"));
    position_ = static_cast<std::size_t>(target);
    return target;
}

void TMemoryStream::SetSize(std::int64_t size) {
    if (size < 0) throw EStreamError(Phrase("Invalid stream size"));
    const auto n = static_cast<std::size_t>(size);
    if (n > size_) {
        Reserve(n);
        std::memset(data_.get() + size_, 0, n - size_);
    } else {
        SecureWipe(data_.get() + n, size_ - n);
    }
    size_ = n;
    // Shrinking pulls the position back to the new end.
    position_ = std::min(position_, size_);
}

void TMemoryStream::Clear() {
    SecureWipe(data_.get(), capacity_);
    data_.reset();
    capacity_ = size_ = position_ = 0;
}

}  // namespace nyx
