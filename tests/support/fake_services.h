/*
 * Stands in for the window in tests, so that code written against the services interface runs
 * without one. Calls that report something are recorded in public fields, and calls that ask
 * something are answered from fields the test sets beforehand. Two optional callbacks let a test
 * act in the middle of an operation.
 */
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "fileops/window_services.h"

namespace nyx::test {

// Window services for tests: records every log line (without the time stamp) and answers
// the password and the option from fields.
class FakeServices : public IWindowServices {
  public:
    void LogMessage(const std::string& text) override { log.push_back(text); }
    void LogNote(const std::string& text) override {
        log.push_back(text);
        // A note adds two entries, its text and a ruled line, which matters when a test counts or
        // indexes the log.
        log.push_back(" " + std::string(55, '-') + " ");
    }
    bool PasswordMissing() override {
        const bool missing = IsBlankPassword(password.view());
        // Counts only the calls that found the password blank.
        if (missing) ++password_prompts;
        return missing;
    }
    void ShowProgress(int index, int last_index) override {
        progress.emplace_back(index, last_index);
    }
    void ShowFileProgress(int percent) override {
        file_progress.push_back(percent);
        // The percentage is stored before the callback runs, so the callback sees it in the list.
        // The check is needed because calling an empty std::function throws.
        if (on_file_progress) on_file_progress(percent);
    }
    // Returns a reference to the field, so a password changed by the test is seen through it.
    const Secret& Password() override { return password; }
    void SetProgressVisible(bool visible) override { progress_visible = visible; }
    void ProcessEvents() override {
        if (on_process_events) on_process_events();
    }
    bool EncryptFileNames() override { return encrypt_file_names; }

    Secret password = "correct horse";
    bool encrypt_file_names = false;
    int password_prompts = 0;
    bool progress_visible = false;
    std::function<void()> on_process_events;
    std::function<void(int)> on_file_progress;
    std::vector<std::string> log;
    std::vector<std::pair<int, int>> progress;
    std::vector<int> file_progress;
};

}  // namespace nyx::test
