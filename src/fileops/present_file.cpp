/*
 * Decides whether a batch may start on a file, and opens it for overwriting. OutcomeUnlessThere
 * first looks at the entry, then checks that its folder is still in place; an empty result means
 * go on, with the entry's identity filled in for the caller. Names are resolved against the held
 * folder's descriptor, not looked up again by full path.
 */
#include "fileops/present_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace nyx {

Presence LookAtEntry(const HeldFolder& folder, const std::string& name, FileIdentity& entry,
                     IReporter& reporter) {
    struct stat followed {};
    if (IdentityOfEntryAt(folder.Descriptor(), name, entry)) {
        // A folder counts as absent, so it ends up skipped without an Error line.
        if (S_ISDIR(entry.mode)) return Presence::kAbsent;
        // A link named on purpose: what it leads to must be there (each batch then says what
        // it does with a link), and a loop of links cannot be examined at all.
        if (!S_ISLNK(entry.mode) ||
            ::fstatat(folder.Descriptor(), name.c_str(), &followed, 0) == 0) {
            return Presence::kPresent;
        }
    }
    // errno comes from whichever call failed. A dangling link gives ENOENT and is absent; a loop
    // of links gives ELOOP and is reported as unreadable.
    if (errno == ENOENT || errno == ENOTDIR) return Presence::kAbsent;
    reporter.Error(Phrase("Error: [%1] cannot be examined: %2", name, std::strerror(errno)));
    return Presence::kUnreadable;
}

bool RefusedAsMovedFolder(const HeldFolder& folder, const std::string& name, const Phrase& not_done,
                          IReporter& reporter) {
    if (folder.StillInPlace()) return false;
    reporter.Error(
        Phrase("Error: the folder of [%1] was moved or replaced after it was looked "
               "at; [%1] was left as it is and not %2.",
               name, not_done));
    return true;
}

std::optional<FileOutcome> OutcomeUnlessThere(const HeldFolder& folder, const std::string& name,
                                              FileIdentity& entry, const Phrase& not_done,
                                              IReporter& reporter) {
    switch (LookAtEntry(folder, name, entry, reporter)) {
        case Presence::kUnreadable:
            return FileOutcome::Failed;
        case Presence::kAbsent:
            return FileOutcome::Skipped;  // gone meanwhile, or a folder
        case Presence::kPresent:
            break;
    }
    // Asked only once the entry is known to be present: a file that is gone is skipped even if its
    // folder was moved too.
    if (RefusedAsMovedFolder(folder, name, not_done, reporter)) return FileOutcome::Failed;
    return std::nullopt;
}

std::unique_ptr<TFileStream> OpenToOverwrite(const HeldFolder& folder, const std::string& name,
                                             const std::string& path) {
    return std::make_unique<TFileStream>(
        folder.Descriptor(), name, path, FileMode::ReadWrite,
        FileOpenOptions{
            .lock = FileLock::Exclusive, .follow_symlinks = false, .regular_only = true});
}

}  // namespace nyx
