#include "fileops/progress_reader.h"

namespace nyx {

ProgressReader::ProgressReader(TStream& source, std::int64_t total, IWindowServices& services)
    : source_(source), services_(services), total_(total) {}

std::size_t ProgressReader::Read(void* buffer, std::size_t count) {
    const std::size_t n = source_.Read(buffer, count);
    if (total_ < kLongFileBytes) return n;
    read_ += static_cast<std::int64_t>(n);
    const int percent = static_cast<int>(read_ >= total_ ? 100 : read_ * 100 / total_);
    if (percent != shown_) {
        shown_ = percent;
        services_.ShowFileProgress(percent);
    } else if (read_ - events_at_ >= kEventInterval) {
        // One percent of a very large file takes seconds; the window repaints meanwhile.
        services_.ProcessEvents();
    } else {
        return n;
    }
    events_at_ = read_;
    if (services_.StopRequested()) throw EOperationStopped();
    return n;
}

}  // namespace nyx
