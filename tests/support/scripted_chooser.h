/*
 * Stands in for the file dialogs behind IFileChooser: a test sets the public answer fields first,
 * then reads back the last filter and the questions.
 */
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "fileops/file_chooser.h"

namespace nyx::test {

// Answers the batch dialogs from a script and records what was asked.
class ScriptedChooser : public IFileChooser {
  public:
    bool ChooseFiles(const std::string& filter, int filter_index,
                     std::vector<std::string>& files) override {
        last_filter = filter;
        last_filter_index = filter_index;
        // A cancelled call leaves files as it was, though the filter has already been recorded.
        if (cancel) return false;
        files = next_files;
        return true;
    }
    bool AskYesNo(const std::string& question) override {
        questions.push_back(question);
        return answer_yes;
    }

    std::vector<std::string> next_files;
    bool cancel = false;
    bool answer_yes = true;
    std::string last_filter;
    // Stays -1 until ChooseFiles is called.
    int last_filter_index = -1;
    std::vector<std::string> questions;
};

}  // namespace nyx::test
