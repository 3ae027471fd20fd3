#include "fileops/present_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace nyx {

Presence LookAtEntry(const HeldFolder& folder, const std::string& name, FileIdentity& entry,
                     IReporter& reporter) {
    struct stat followed {};
    if (IdentityOfEntryAt(folder.Descriptor(), name, entry)) {
        if (S_ISDIR(entry.mode)) return Presence::kAbsent;
        // A link named on purpose: what it leads to must be there (each batch then says what
        // it does with a link), and a loop of links cannot be examined at all.
        if (!S_ISLNK(entry.mode) ||
            ::fstatat(folder.Descriptor(), name.c_str(), &followed, 0) == 0) {
            return Presence::kPresent;
        }
    }
    if (errno == ENOENT || errno == ENOTDIR) return Presence::kAbsent;
    reporter.Error("Error: [" + name + "] cannot be examined: " + std::strerror(errno));
    return Presence::kUnreadable;
}

bool RefusedAsMovedFolder(const HeldFolder& folder, const std::string& name, const char* not_done,
                          IReporter& reporter) {
    if (folder.StillInPlace()) return false;
    reporter.Error("Error: the folder of [" + name +
                   "] was moved or replaced after it was looked at; [" + name +
                   "] was left as it is and not " + not_done + ".");
    return true;
}

bool HeldByAnotherRun(const EInOutError& error) {
    return error.ErrorCode() == EWOULDBLOCK;
}

FileOutcome PassOverHeldFile(const std::string& name, IReporter& reporter) {
    reporter.Note("Passing over [" + name + "]: another run is working on it");
    return FileOutcome::PassedOver;
}

}  // namespace nyx
