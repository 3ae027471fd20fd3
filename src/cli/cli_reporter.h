#pragma once

#include <chrono>
#include <cstdint>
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
    void StartingFile(int index, int last_index) override;
    void FinishedFile(int index, int last_index, FileOutcome outcome) override;
    // The bar, with the rate and the time left.
    void FileProgress(int percent) override;
    // A batch stops where no file is in two places once an interrupting signal came.
    bool StopRequested() override;
    // Clears the bar and writes out what is buffered (before the process ends by a signal).
    void Flush();

    // The batch's files, so that the bar can give a file's rate in bytes (nothing else is
    // done with them).
    void SetFiles(const std::vector<std::string>* files) { files_ = files; }
    // A stream of size bytes begins.
    void BeginFile(std::int64_t size);
    // False keeps the bar away (the terminal shows the output itself).
    void AllowBar(bool allowed) { bar_allowed_ = bar_allowed_ && allowed; }

    // --force: a file that does not decrypt to its type is decrypted all the same.
    void SetForce(bool force) { force_ = force; }
    bool DecryptDespiteType(const std::string& path, const std::string& type) override;
    // How many files were left undecrypted for their type.
    int TypeRefusals() const { return type_refusals_; }

    // True when a message of this severity is shown.
    bool Shows(Severity severity) const;
    // The files of the batch (by index) that were in the wanted state already.
    const std::vector<int>& AlreadyDone() const { return already_done_; }

  private:
    void DrawBar(int percent, const char* what);
    void ClearProgress();

    bool quiet_;
    std::vector<int> already_done_;
    const std::vector<std::string>* files_ = nullptr;
    std::int64_t file_size_ = 0;
    bool file_started_ = false;
    std::chrono::steady_clock::time_point file_start_;
    int file_start_percent_ = 0;
    bool progress_shown_ = false;
    bool bar_allowed_;
    bool force_ = false;
    int type_refusals_ = 0;
};

}  // namespace nyx::cli
