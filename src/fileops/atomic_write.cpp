/*
 * Puts new contents in place in one step: the data goes to a temporary sibling, which takes over
 * the target's name only after its bytes are synced. The folder is synced last, so that the rename
 * lasts too. An error up to and including the rename removes the temporary file and is passed on.
 */
#include "fileops/atomic_write.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "base/file_stream.h"
#include "fileops/path_helpers.h"

namespace nyx {

void AtomicWriteFile(const std::string& path, const void* data, std::size_t size) {
    std::string temp = DirectoryPart(path) + "." + FileNamePart(path) + ".XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        throw EInOutError("Cannot create file \"" + path + "\". " + std::strerror(errno), errno);
    }
    ::close(fd);
    try {
        // Keep the permissions of the file being replaced; a new file gets the usual ones.
        struct stat old {};
        // umask can only be read by setting it, hence the second call. Under umask 022 a new file
        // gets 0666 & ~022 = 0644.
        const mode_t umask_now = ::umask(0);
        ::umask(umask_now);
        const mode_t mode =
            ::stat(path.c_str(), &old) == 0 ? (old.st_mode & 07777) : (0666 & ~umask_now);
        ::chmod(temp.c_str(), mode);
        TFileStream out(temp, FileMode::Write, {.follow_symlinks = false});
        out.Write(data, size);
        out.Sync();
        out.Close();
        if (std::rename(temp.c_str(), path.c_str()) != 0) {
            throw EInOutError("Cannot replace \"" + path + "\". " + std::strerror(errno), errno);
        }
    } catch (...) {
        ::unlink(temp.c_str());
        throw;
    }
    SyncDirectory(DirectoryPart(path));
}

}  // namespace nyx
