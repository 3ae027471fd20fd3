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
    }
    return n;
}

}  // namespace nyx
