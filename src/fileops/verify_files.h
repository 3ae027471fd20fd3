#pragma once

#include <string>
#include <vector>

#include "base/secret.h"
#include "fileops/reporter.h"

namespace nyx {

// Whether a password opens files, found by reading them only: nothing is written, renamed,
// locked or moved anywhere.
enum class Verdict {
    kOpens,       // the password opens the file: a matching hidden-name trailer, a clean note,
                  // or a beginning of the file's type (or of some known type)
    kWrong,       // a note that fails the note check, a trailer that does not match, or a
                  // beginning that is not of the file's type
    kCannotTell,  // random-looking content of no known type: either password would give that
    kRefused,     // not an encrypted file, or not readable
};

struct Verification {
    Verdict verdict = Verdict::kRefused;
    std::string line;           // what is said of the file, naming it (English)
    Phrase said;                // the same line, for the window's language
    bool no_container = false;  // refused for being no encrypted file at all
};

// One file. hide_names: braced ({GUID}) names are taken as hidden-name containers.
Verification VerifyFile(const std::string& path, const Secret& password, bool hide_names);

struct VerifyCounts {
    int opens = 0, wrong = 0, cannot_tell = 0, refused = 0;
};

// Every file, one line each through reporter (wrong: a warning; refused: an error; the rest:
// information), then the counts. quiet_refusals passes over the files among them that are no
// encrypted file at all without a line (what a walk finds beside the containers).
VerifyCounts VerifyFiles(const std::vector<std::string>& files,
                         const std::vector<bool>& quiet_refusals, const Secret& password,
                         bool hide_names, IReporter& reporter);

}  // namespace nyx
