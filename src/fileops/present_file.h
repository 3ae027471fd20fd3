#pragma once

#include <optional>
#include <string>

#include "base/file_stream.h"
#include "base/stream.h"
#include "fileops/file_operations.h"
#include "fileops/reporter.h"
#include "os/held_folder.h"

namespace nyx {

// How the entry a batch is to work on stands when its work begins.
enum class Presence {
    kPresent,     // there, and no folder: its identity is filled in
    kAbsent,      // gone meanwhile, or a folder
    kUnreadable,  // cannot be examined (no permission): an Error line said why
};

// Looks at the entry name of folder once, without following a link: what the batch then does
// with the file is checked against this identity. A file that cannot be examined at all is
// counted as failed instead of passed over in silence.
Presence LookAtEntry(const HeldFolder& folder, const std::string& name, FileIdentity& entry,
                     IReporter& reporter);

// An Error line when a folder on the way to the file was moved or replaced since the batch's
// files were found: the file is left as it is (not_done: "encrypted"), nothing is done
// elsewhere.
bool RefusedAsMovedFolder(const HeldFolder& folder, const std::string& name, const char* not_done,
                          IReporter& reporter);

// True when opening a file failed because another run holds it (its lock is taken): two runs
// over one folder never both work on a file. PassOverHeldFile says so; the file is not counted.
bool HeldByAnotherRun(const EInOutError& error);
FileOutcome PassOverHeldFile(const std::string& name, IReporter& reporter);

}  // namespace nyx
