#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/secret.h"
#include "container/editor_container.h"
#include "fileops/reporter.h"
#include "os/pending_file.h"

namespace nyx {

// Notes: the editor's encrypted text files, opened and saved the same way by the window and
// the command line, in pieces, so that no second whole copy of a text is ever made.

// An editor container name: extension exactly ".nyx" and no second extension in front of it.
bool IsContainerName(const std::string& name);

// path with its last extension (if any) replaced by ".nyx": the note a text is saved as.
std::string NoteNameFor(const std::string& path);

// Saves a note at path as its text arrives. The note is written as a new file beside the old
// one and flushed; only Commit puts it in place, in one step, so an interrupted save leaves the
// old note as it was and nothing else. A symbolic link at path is followed and its target
// replaced, as editors do. Refuses (EInOutError) to replace an existing file that is not a note
// (a batch container such as "report.gkg.nyx" may be the only copy of someone's file).
class NoteSaver {
  public:
    // With keep_previous, a note already at path is first put in the trash (a second name or a
    // copy), so that replacing it can be undone; when no trash can take it, nothing is saved.
    NoteSaver(const std::string& path, const Secret& password, bool keep_previous = false);

    void Append(std::u16string_view text) { writer_.Append(text); }
    // Puts the note in place, with the replaced file's permission bits (a new note gets 0666
    // less the umask). False, and nothing is saved, when no text was appended.
    bool Commit();

  private:
    std::string target_;
    bool keep_previous_;
    PendingFile pending_;
    NoteWriter writer_;
};

// The whole text at once; false (nothing written) for an empty text.
bool SaveNote(const std::string& path, std::u16string_view text, const Secret& password,
              bool keep_previous = false);

struct OpenedNote {
    bool empty = false;       // the file was empty: no text, nothing decrypted
    bool well_formed = true;  // the text decoded cleanly
    // Well formed, judged, and long enough for that to prove the password: a wrong password's
    // random text of that length was never taken for text (TextPlausibility::Conclusive).
    bool conclusive = false;
    std::int64_t units = 0;  // UTF-16 code units handed to the sink
};

// Opens the note at path (regular files only) and hands its text to sink in pieces. A text that
// does not decode cleanly is handed over all the same, after the WARNING that the password may
// be wrong. Raises for a file shorter than its salt.
// With judge false the text is not judged (it was already, and found clean): well_formed then
// only says whether the plaintext had whole code units.
OpenedNote OpenNote(const std::string& path, const Secret& password, const TextSink& sink,
                    IReporter& reporter, bool judge = true);

}  // namespace nyx
