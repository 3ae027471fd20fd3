#pragma once

#include <string>
#include <vector>

#include "fileops/reporter.h"

namespace nyx {

enum class FileOutcome;

// Passes a batch's messages on, or holds them while an earlier file of a group still has steps
// to take, so that the log keeps the order of the files: Release then passes on what was held,
// file by file, each file's in the order it came. Progress within a file is dropped while
// held; stop requests and the window's events always go straight through.
class HoldingReporter final : public IReporter {
  public:
    explicit HoldingReporter(IReporter& out) : out_(out) {}

    // The file of the batch that what follows concerns.
    void SetFile(int index) { file_ = index; }
    void Hold() { holding_ = true; }
    void Release();

    void Report(const Message& message) override;
    void StartingFile(int index, int last_index) override;
    void FinishedFile(int index, int last_index, FileOutcome outcome) override;
    void FileProgress(int percent) override;
    void KeepResponsive() override { out_.KeepResponsive(); }
    bool StopRequested() override { return out_.StopRequested(); }
    bool DecryptDespiteType(const std::string& path, const std::string& type) override {
        return out_.DecryptDespiteType(path, type);
    }
    bool StopBeforeNextFile() override { return out_.StopBeforeNextFile(); }

  private:
    enum class Kind { kMessage, kStarting, kFinished };
    struct Held {
        int file;
        Kind kind;
        Message message;
        int index;
        int last_index;
        FileOutcome outcome;
    };

    IReporter& out_;
    std::vector<Held> held_;
    int file_ = 0;
    bool holding_ = false;
};

}  // namespace nyx
