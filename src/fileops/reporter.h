#pragma once

#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/phrase.h"

namespace nyx {

// How much a message matters. Each front end shows it in its own way; the command line's -q
// keeps only errors and warnings.
enum class Severity {
    kError,        // something the user asked for was not done
    kWarning,      // the user must know, whatever else they skip (a wrong password, a kept file)
    kNote,         // worth knowing: a skipped file, a numbered name
    kProgress,     // what is being done now: "Encrypting ..."
    kInformation,  // what came of it: "File saved as ...", the counts after a batch
};

// One whole message: lines that belong together stay together. lines are the English texts
// (the command line prints them); phrases, when given, are the same lines with their changing
// parts kept apart, so that the window can show them in the user's language.
struct Message {
    Message() = default;
    Message(Severity s, std::vector<std::string> plain_lines, bool separator = false)
        : severity(s), lines(std::move(plain_lines)), separator_after(separator) {}
    // A list, not a vector: {"a", "b"} must not read as a range of two pointers.
    Message(Severity s, std::initializer_list<Phrase> said, bool separator = false)
        : severity(s), separator_after(separator), phrases(said) {
        lines.reserve(phrases.size());
        for (const Phrase& phrase : phrases) lines.push_back(phrase.English());
    }

    // The phrase of line i: its own, or the line as plain text.
    Phrase PhraseOf(std::size_t i) const {
        return i < phrases.size() ? phrases[i] : Phrase::Plain(lines[i]);
    }

    Severity severity = Severity::kInformation;
    std::vector<std::string> lines;
    bool separator_after = false;  // a separator line closes it in the log
    std::vector<Phrase> phrases;   // empty, or one for each line
};

enum class FileOutcome;

// What the file operations tell whoever drives them. The window, the command line and the tests
// each implement it; nothing here knows of widgets, dialogs or terminals.
class IReporter {
  public:
    virtual ~IReporter() = default;

    virtual void Report(const Message& message) = 0;
    // Around each file of a batch; index counts from 0 up to last_index.
    virtual void StartingFile(int index, int last_index) {
        (void)index;
        (void)last_index;
    }
    virtual void FinishedFile(int index, int last_index, FileOutcome outcome) {
        (void)index;
        (void)last_index;
        (void)outcome;
    }
    // How far a long file has come, 0..100.
    virtual void FileProgress(int percent) { (void)percent; }
    // Lets the window's events run during long work.
    virtual void KeepResponsive() {}
    // True once the user asked to stop: a batch ends before its next file, and a long file being
    // transformed is given up, leaving nothing behind.
    virtual bool StopRequested() { return false; }
    // The container at path decrypts to a beginning without the signature its type (type:
    // "PDF") must have: the password is probably wrong. True decrypts it all the same; false
    // (the default) leaves the container as it is.
    virtual bool DecryptDespiteType(const std::string& path, const std::string& type) {
        (void)path;
        (void)type;
        return false;
    }
    // Asked before each file of a batch: true ends the batch there, with the files before it
    // done whole. A front end may stop here without giving up the file in hand.
    virtual bool StopBeforeNextFile() { return StopRequested(); }

    void Error(std::string line) { Report({Severity::kError, {std::move(line)}}); }
    void Warning(std::string line) { Report({Severity::kWarning, {std::move(line)}}); }
    void Note(std::string line) { Report({Severity::kNote, {std::move(line)}}); }
    void Progress(std::string line) { Report({Severity::kProgress, {std::move(line)}}); }
    void Information(std::string line) { Report({Severity::kInformation, {std::move(line)}}); }
    void Error(Phrase line) { Report({Severity::kError, {std::move(line)}}); }
    void Warning(Phrase line) { Report({Severity::kWarning, {std::move(line)}}); }
    void Note(Phrase line) { Report({Severity::kNote, {std::move(line)}}); }
    void Progress(Phrase line) { Report({Severity::kProgress, {std::move(line)}}); }
    void Information(Phrase line) { Report({Severity::kInformation, {std::move(line)}}); }
};

// "[name]", as messages name a file. Built in place: GCC 12's -Wrestrict takes the
// concatenation of a literal and a temporary string for an overlapping copy at -O2.
inline std::string Bracketed(std::string_view name) {
    std::string text;
    text.reserve(name.size() + 2);
    text += '[';
    text += name;
    text += ']';
    return text;
}

// Raised inside a long file when StopRequested(): the file is not done, and its partial output
// is discarded like that of any other failure; the batch then ends.
class EOperationStopped : public std::runtime_error, public EPhrased {
  public:
    EOperationStopped()
        : std::runtime_error("The operation was stopped."),
          EPhrased(Phrase("The operation was stopped.")) {}
};

// Raised when going on with a batch would be meaningless (the system's random source failed,
// memory ran out): the batch ends, and the files not yet processed are named.
class EBatchEnded : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

}  // namespace nyx
