#pragma once

#include <memory>
#include <string>
#include <vector>

#include "os/held_folder.h"

namespace nyx::cli {

// The files a batch works on, from the operands as given. Every operand that cannot be taken
// gets one line on standard error naming it ("nyxpad-cli: NAME: No such file or directory",
// "...: Is a directory"); the rest go on. With recursive, folders are walked in name order;
// symbolic links met there are not followed and the user's trash folders are not entered, each
// passed over with a line unless quiet and not counted as refused.
//
// Every folder the walk enters is opened relative to the one above it, no link followed, and is
// held open for the batch (folders): what the batch then does to a file happens in the folder
// that was looked at, whatever is done to its path meanwhile.
struct CollectedFiles {
    std::vector<std::string> files;
    std::shared_ptr<FolderPins> folders = std::make_shared<FolderPins>();
    std::vector<bool> named;  // per file: named as an operand, not found in a walk
    int refused = 0;          // operands (or entries of folders) that were reported
};
CollectedFiles CollectFiles(const std::vector<std::string>& operands, bool recursive,
                            bool quiet = false);

}  // namespace nyx::cli
