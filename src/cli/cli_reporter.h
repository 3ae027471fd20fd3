#pragma once

#include <string>
#include <vector>

#include "fileops/file_operations.h"
#include "fileops/reporter.h"

namespace nyx::cli {

// Messages on a terminal: time-stamped lines on standard error (every line of a message, so a
// three-line warning stays whole), and a progress bar there when it is a terminal (fitted to its
// width, none when TERM is "dumb"). Quiet keeps errors and warnings only.
class CliReporter final : public IReporter {
  public:
    explicit CliReporter(bool quiet);
    ~CliReporter() override;
    CliReporter(const CliReporter&) = delete;
    CliReporter& operator=(const CliReporter&) = delete;

    void Report(const Message& message) override;
    void FinishedFile(int index, int last_index, FileOutcome outcome) override;
    void FileProgress(int percent) override;

    // True when a message of this severity is shown.
    bool Shows(Severity severity) const;
    // The files of the batch (by index) that were in the wanted state already.
    const std::vector<int>& AlreadyDone() const { return already_done_; }

  private:
    void DrawBar(int percent, const char* what);
    void ClearProgress();

    bool quiet_;
    std::vector<int> already_done_;
    bool progress_shown_ = false;
    bool bar_allowed_;
};

}  // namespace nyx::cli
