/*
 * Renames entries without replacing an existing target, letting the kernel refuse a taken name
 * instead of relying on an earlier check. The path and single-folder forms pass down to the
 * two-folder form, which reports a taken target as false and throws on other errors.
 * RenameToFreeName builds on that false to try another name.
 */
#include "os/safe_rename.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "base/stream.h"
#include "os/path_helpers.h"

namespace nyx {
namespace {

[[noreturn]] void Fail(const std::string& from, const std::string& to, int error) {
    throw EInOutError(Phrase("Cannot rename \"%1\" to \"%2\". %3", from, to, std::strerror(error)),
                      error);
}

}  // namespace

bool RenameNoReplace(const std::string& from, const std::string& to) {
    return RenameNoReplaceAt(AT_FDCWD, from, to);
}

bool RenameNoReplaceAt(int folder_fd, const std::string& from, const std::string& to) {
    return RenameNoReplaceAt(folder_fd, from, folder_fd, to);
}

bool RenameNoReplaceAt(int from_folder, const std::string& from, int to_folder,
                       const std::string& to) {
    if (::syscall(SYS_renameat2, from_folder, from.c_str(), to_folder, to.c_str(),
                  RENAME_NOREPLACE) == 0) {
        return true;
    }
    const int error = errno;
    if (error == EEXIST) return false;
    // These errors mean the call or its flag is unsupported, so the link route is tried; others
    // are final.
    if (error != EINVAL && error != ENOSYS && error != EOPNOTSUPP) Fail(from, to, error);
    // No RENAME_NOREPLACE here: link() refuses an existing target just as well.
    if (::linkat(from_folder, from.c_str(), to_folder, to.c_str(), 0) != 0) {
        if (errno == EEXIST) return false;
        Fail(from, to, errno);
    }
    if (::unlinkat(from_folder, from.c_str(), 0) != 0) {
        // Saved first, since the unlinkat that takes the new name back may overwrite errno.
        const int unlink_error = errno;
        ::unlinkat(to_folder, to.c_str(), 0);
        Fail(from, to, unlink_error);
    }
    return true;
}

std::string RenameToFreeName(const std::string& from, std::string target) {
    // A name can be taken between the check and the rename; a few tries settle it.
    for (int attempt = 0; attempt < 100; ++attempt) {
        if (EntryExists(target)) MakeNameUnique(target);
        if (!EntryExists(target) && RenameNoReplace(from, target)) return target;
        // Suffixes pile up, since target itself is changed: "a" becomes "a-1", then "a-1-2" if the
        // next try also ends here.
        if (!FileExists(target)) target.append("-").append(std::to_string(attempt + 1));
    }
    Fail(from, target, EEXIST);
}

}  // namespace nyx
