/*
 * While holding, each report, start and finish call becomes a record tagged with the current
 * file_, and Release sorts the records by that tag and replays them as the same calls on out_.
 */
#include "fileops/holding_reporter.h"

#include <algorithm>

#include "fileops/file_operations.h"

namespace nyx {

// Records tagged 4, 3, 4 go out as 3, 4, 4.
void HoldingReporter::Release() {
    // Each file's own events stay in the order they came.
    std::stable_sort(held_.begin(), held_.end(),
                     [](const Held& a, const Held& b) { return a.file < b.file; });
    std::vector<Held> held;
    // Emptying held_ before the replay means an exception from out_ cannot leave records behind to
    // be sent twice.
    held.swap(held_);
    holding_ = false;
    for (const Held& event : held) {
        switch (event.kind) {
            case Kind::kMessage:
                out_.Report(event.message);
                break;
            case Kind::kStarting:
                out_.StartingFile(event.index, event.last_index);
                break;
            case Kind::kFinished:
                out_.FinishedFile(event.index, event.last_index, event.outcome);
                break;
        }
    }
}

void HoldingReporter::Report(const Message& message) {
    if (!holding_) return out_.Report(message);
    // The zeros and Done are fillers that Release does not read for a message.
    held_.push_back({file_, Kind::kMessage, message, 0, 0, FileOutcome::Done});
}

void HoldingReporter::StartingFile(int index, int last_index) {
    if (!holding_) return out_.StartingFile(index, last_index);
    held_.push_back({file_, Kind::kStarting, {}, index, last_index, FileOutcome::Done});
}

// Sorting goes by file_, not index, so SetFile must come before this call.
void HoldingReporter::FinishedFile(int index, int last_index, FileOutcome outcome) {
    if (!holding_) return out_.FinishedFile(index, last_index, outcome);
    held_.push_back({file_, Kind::kFinished, {}, index, last_index, outcome});
}

void HoldingReporter::FileProgress(int percent) {
    if (!holding_) out_.FileProgress(percent);
}

}  // namespace nyx
