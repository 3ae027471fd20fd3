#pragma once

#include <memory>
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
bool RefusedAsMovedFolder(const HeldFolder& folder, const std::string& name, const Phrase& not_done,
                          IReporter& reporter);

// The first look at a file of a batch, as LookAtEntry and RefusedAsMovedFolder together: nothing
// when the file is there, in a folder still in place (entry is then its identity); otherwise the
// file's outcome: skipped when it is gone, failed (with a line) when it cannot be examined or
// its folder was moved.
std::optional<FileOutcome> OutcomeUnlessThere(const HeldFolder& folder, const std::string& name,
                                              FileIdentity& entry, const Phrase& not_done,
                                              IReporter& reporter);

// Opens the file name of folder to be read and overwritten in place, locked, never through a
// link and never anything but a regular file. Raises when it cannot (another run holding it
// among the reasons).
std::unique_ptr<TFileStream> OpenToOverwrite(const HeldFolder& folder, const std::string& name,
                                             const std::string& path);

}  // namespace nyx
