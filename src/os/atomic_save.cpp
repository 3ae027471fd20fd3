/*
 * Saves a file by writing a temporary neighbour and renaming it over the target once its contents
 * are flushed. Links are resolved first, because rename would otherwise replace the link itself. A
 * failure before the rename removes the temporary file and passes the exception on.
 */
#include "os/atomic_save.h"

#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "base/file_stream.h"
#include "os/path_helpers.h"

namespace nyx {

std::string FollowLinks(const std::string& path) {
    std::string current = path;
    for (int depth = 0; depth < 40; ++depth) {
        struct stat info {};
        if (::lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return current;
        char target[PATH_MAX];
        const ssize_t n = ::readlink(current.c_str(), target, sizeof target - 1);
        if (n < 0) return current;
        const std::string link(target, static_cast<std::size_t>(n));
        // A relative link counts from the folder holding it: /a/x pointing to b/y leads to /a/b/y.
        current = link.front() == '/' ? link : DirectoryPart(current) + link;
    }
    throw EInOutError("Cannot save \"" + path + "\". " + std::strerror(ELOOP), ELOOP);
}

void AtomicSaveFile(const std::string& path, const void* data, std::size_t size) {
    const std::string target = FollowLinks(path);
    // Rename works only within one file system, hence the same folder; /a/n.txt gets a name like
    // /a/.n.txt.XXXXXX with the X's replaced.
    std::string temp = DirectoryPart(target) + "." + FileNamePart(target) + ".XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        throw EInOutError("Cannot create file \"" + path + "\". " + std::strerror(errno), errno);
    }
    ::close(fd);
    try {
        // Keep the permissions of the file being replaced; a new file gets the usual ones.
        struct stat old {};
        // The umask can be read only by setting it, so it is put back at once.
        const mode_t umask_now = ::umask(0);
        ::umask(umask_now);
        const mode_t mode =
            ::stat(target.c_str(), &old) == 0 ? (old.st_mode & 07777) : (0666 & ~umask_now);
        ::chmod(temp.c_str(), mode);
        TFileStream out(temp, FileMode::Write, {.follow_symlinks = false});
        out.Write(data, size);
        // Must come before the rename, or a crash could leave the new name on incomplete contents.
        out.Sync();
        out.Close();
        if (std::rename(temp.c_str(), target.c_str()) != 0) {
            throw EInOutError("Cannot replace \"" + path + "\". " + std::strerror(errno), errno);
        }
    } catch (...) {
        ::unlink(temp.c_str());
        throw;
    }
    SyncDirectory(DirectoryPart(target));
}

}  // namespace nyx
