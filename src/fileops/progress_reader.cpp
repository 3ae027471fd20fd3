#include "fileops/progress_reader.h"

#include <algorithm>

namespace nyx {

ProgressReader::ProgressReader(TStream& source, std::int64_t total, IReporter& reporter)
    : source_(source), reporter_(reporter), total_(total) {}

std::size_t ProgressReader::Read(void* buffer, std::size_t count) {
    if (total_ < kLongFileBytes) return source_.Read(buffer, count);
    // Large reads are taken in steps, so that every percent is told even when the reader asks
    // for a megabyte at a time.
    auto* out = static_cast<std::uint8_t*>(buffer);
    std::size_t done = 0;
    while (done < count) {
        const std::size_t want = std::min(count - done, kStep);
        const std::size_t n = source_.Read(out + done, want);
        done += n;
        Advance(static_cast<std::int64_t>(n));
        if (n < want) break;
    }
    return done;
}

std::span<const std::uint8_t> ProgressReader::Peek(std::size_t max) {
    return source_.Peek(total_ < kLongFileBytes ? max : std::min(max, kStep));
}

void ProgressReader::Consume(std::size_t count) {
    source_.Consume(count);
    if (total_ >= kLongFileBytes) Advance(static_cast<std::int64_t>(count));
}

void ProgressReader::Advance(std::int64_t n) {
    read_ += n;
    const int percent = static_cast<int>(read_ >= total_ ? 100 : read_ * 100 / total_);
    if (percent != shown_) {
        shown_ = percent;
        reporter_.FileProgress(percent);
    } else if (read_ - events_at_ >= kEventInterval) {
        // One percent of a very large file takes seconds; the window repaints meanwhile.
        reporter_.KeepResponsive();
    } else {
        return;
    }
    events_at_ = read_;
    if (reporter_.StopRequested()) throw EOperationStopped();
}

}  // namespace nyx
