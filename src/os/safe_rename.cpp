/*
 * Moves files without overwriting what is already at the target. RenameNoReplace leaves the
 * refusal to the kernel, in one call or through a hard link, and RenameToFreeName builds on it by
 * trying further names until one is accepted.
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
    throw EInOutError("Cannot rename \"" + from + "\" to \"" + to + "\". " + std::strerror(error),
                      error);
}

}  // namespace

bool RenameNoReplace(const std::string& from, const std::string& to) {
    if (::syscall(SYS_renameat2, AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) ==
        0) {
        return true;
    }
    const int error = errno;
    if (error == EEXIST) return false;
    // These three errors can mean that the kernel or file system lacks the flag, so the link route
    // is tried; others are final.
    if (error != EINVAL && error != ENOSYS && error != EOPNOTSUPP) Fail(from, to, error);
    // No RENAME_NOREPLACE here: link() refuses an existing target just as well.
    if (::link(from.c_str(), to.c_str()) != 0) {
        if (errno == EEXIST) return false;
        Fail(from, to, errno);
    }
    if (::unlink(from.c_str()) != 0) {
        // Kept because the next unlink, which takes the new name back so that the file is not left
        // with two, may change errno.
        const int unlink_error = errno;
        ::unlink(to.c_str());
        Fail(from, to, unlink_error);
    }
    return true;
}

std::string RenameToFreeName(const std::string& from, std::string target) {
    // A name can be taken between the check and the rename; a few tries settle it.
    for (int attempt = 0; attempt < 100; ++attempt) {
        if (EntryExists(target)) MakeNameUnique(target);
        // The check alone would leave a gap; RenameNoReplace returning false catches a name taken
        // in between.
        if (!EntryExists(target) && RenameNoReplace(from, target)) return target;
        if (!FileExists(target)) target.append("-").append(std::to_string(attempt + 1));
    }
    Fail(from, target, EEXIST);
}

}  // namespace nyx
