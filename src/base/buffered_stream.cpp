#include "base/buffered_stream.h"

#include <algorithm>
#include <cstring>

#include "base/secure_wipe.h"

namespace nyx {

BufferedReader::BufferedReader(TStream& source, std::size_t capacity)
    : source_(source), capacity_(capacity), buffer_(std::make_unique<std::uint8_t[]>(capacity)) {}

BufferedReader::~BufferedReader() {
    SecureWipe(buffer_.get(), capacity_);
}

std::size_t BufferedReader::Read(void* buffer, std::size_t count) {
    auto* out = static_cast<std::uint8_t*>(buffer);
    std::size_t done = 0;
    while (done < count) {
        if (next_ == end_) {
            next_ = 0;
            end_ = source_.Read(buffer_.get(), capacity_);
            if (end_ == 0) break;
        }
        const std::size_t n = std::min(count - done, end_ - next_);
        std::memcpy(out + done, buffer_.get() + next_, n);
        next_ += n;
        done += n;
    }
    return done;
}

std::int64_t BufferedReader::Seek(std::int64_t offset, SeekOrigin origin) {
    const auto unread = static_cast<std::int64_t>(end_ - next_);
    if (origin == SeekOrigin::Current) offset -= unread;
    next_ = end_ = 0;
    return source_.Seek(offset, origin);
}

BufferedWriter::BufferedWriter(TStream& destination, std::size_t capacity)
    : destination_(destination),
      capacity_(capacity),
      buffer_(std::make_unique<std::uint8_t[]>(capacity)) {}

BufferedWriter::~BufferedWriter() {
    SecureWipe(buffer_.get(), capacity_);
}

void BufferedWriter::Write(const void* buffer, std::size_t count) {
    const auto* in = static_cast<const std::uint8_t*>(buffer);
    while (count > 0) {
        const std::size_t n = std::min(count, capacity_ - used_);
        std::memcpy(buffer_.get() + used_, in, n);
        used_ += n;
        in += n;
        count -= n;
        if (used_ == capacity_) Flush();
    }
}

void BufferedWriter::Flush() {
    if (used_ == 0) return;
    destination_.Write(buffer_.get(), used_);
    used_ = 0;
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
