/*
 * Answers the window's questions without opening a dialog, so that a test runs with no user. The
 * test fills the queues and flags first, the code under test asks through IDialogs, and the test
 * then reads the records. File names and retyped passwords are taken from the front of their
 * queues, one per question, and an empty queue answers as Cancel does. The flags and the line
 * number stay in force until the test changes them.
 */
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "ui/dialogs.h"

namespace nyx::test {

// Dialog answers from a script; every question asked is recorded.
class ScriptedDialogs : public IDialogs {
  public:
    QStringList OpenFiles(QWidget*, const QString& filter, int& filter_index, const QString& folder,
                          bool) override {
        opened_with.push_back(filter);
        open_folders.push_back(folder);
        // Records the filter the caller had preselected; filter_index itself is not written, so
        // the caller keeps its value.
        last_filter_index = filter_index;
        if (open_answers.empty()) return {};
        QStringList answer = open_answers.front();
        open_answers.pop_front();
        return answer;
    }
    QString SaveFile(QWidget*, const QString&, const QString& folder,
                     const QString& proposed) override {
        save_proposals.push_back(proposed);
        save_folders.push_back(folder);
        if (save_answers.empty()) return {};
        QString answer = save_answers.front();
        save_answers.pop_front();
        return answer;
    }
    void Inform(QWidget*, const QString& text) override { informed.push_back(text); }
    void Warn(QWidget*, const QString& title, const QString& text) override {
        warnings.push_back(title + ": " + text);
    }
    bool Confirm(QWidget*, const Question& question) override {
        confirmations.push_back(question);
        // Cut at the first blank line: "Delete?\n\nIt is gone for good." is recorded here as
        // "Delete?", while confirmations keeps the whole Question.
        questions.push_back(question.text.section("\n\n", 0, 0));  // the question itself
        return confirm;
    }
    Answer AskYesNoCancel(QWidget*, const QString& question) override {
        questions.push_back(question);
        return yes_no_cancel;
    }
    bool ShowError(QWidget*, const QString& message) override {
        errors.push_back(message);
        return false;
    }

    // The question is counted and its warning kept before the answer is looked up, so a cancelled
    // one is on record too. With "pw" queued once, the first call fills typed and returns true;
    // the second returns false and leaves typed alone.
    bool RetypePassword(QWidget*, const QString& warning, Secret& typed) override {
        ++retype_questions;
        retype_warnings.push_back(warning);
        if (retyped.empty()) return false;
        typed = Secret(retyped.front());
        retyped.pop_front();
        return true;
    }

    std::deque<QStringList> open_answers;
    bool ShowPassphrase(QWidget*, const Secret& passphrase) override {
        // Builds a string of its own from the view, so the record outlives the passphrase.
        shown_passphrases.emplace_back(passphrase.view());
        return passphrase_typed;
    }

    std::deque<std::string> retyped;  // what the user types once more; none left: Cancel
    QStringList retype_warnings;
    bool AskLineNumber(QWidget*, int current, int last, int& chosen) override {
        line_questions.push_back({current, last});
        // Zero and negative numbers cancel and leave chosen as it was. A positive one is passed on
        // without a check against last.
        if (line_answer <= 0) return false;
        chosen = line_answer;
        return true;
    }
    int line_answer = 0;  // none: Cancel
    std::vector<std::pair<int, int>> line_questions;
    std::vector<std::string> shown_passphrases;
    bool passphrase_typed = true;  // the user typed the passphrase shown
    int retype_questions = 0;
    std::deque<QString> save_answers;
    bool confirm = false;  // the safe answer, as Enter gives it
    std::vector<Question> confirmations;
    QStringList warnings;
    Answer yes_no_cancel = Answer::No;
    int last_filter_index = 0;
    QStringList opened_with, open_folders, save_proposals, save_folders, informed, questions,
        errors;
};

}  // namespace nyx::test
