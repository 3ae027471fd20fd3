#pragma once

#include <functional>
#include <string>
#include <vector>

#include "fileops/file_operations.h"
#include "fileops/reporter.h"

namespace nyx::test {

// A reporter for tests: records every message, and its lines as the log would show them
// (without the time stamp, a separator line after a message that asks for one), and the
// progress it was told.
class RecordingReporter : public IReporter {
  public:
    void Report(const Message& message) override {
        messages.push_back(message);
        for (const auto& line : message.lines) log.push_back(line);
        if (message.separator_after) log.push_back(" " + std::string(55, '-') + " ");
    }
    void FinishedFile(int index, int last_index, FileOutcome outcome) override {
        progress.emplace_back(index, last_index);
        outcomes.push_back(outcome);
    }
    void FileProgress(int percent) override {
        file_progress.push_back(percent);
        if (on_file_progress) on_file_progress(percent);
    }
    void KeepResponsive() override {
        if (on_keep_responsive) on_keep_responsive();
    }
    bool StopRequested() override { return stop_requested; }
    bool DecryptDespiteType(const std::string& path, const std::string& type) override {
        asked_about_type.push_back(path + " " + type);
        return decrypt_despite_type;
    }

    bool stop_requested = false;
    bool decrypt_despite_type = false;          // the answer to DecryptDespiteType
    std::vector<std::string> asked_about_type;  // "PATH TYPE" for each question
    std::function<void()> on_keep_responsive;
    std::function<void(int)> on_file_progress;
    std::vector<Message> messages;
    std::vector<std::string> log;
    std::vector<std::pair<int, int>> progress;
    std::vector<FileOutcome> outcomes;
    std::vector<int> file_progress;
};

}  // namespace nyx::test
