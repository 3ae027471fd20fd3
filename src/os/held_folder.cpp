/*
 * Opens folders once and keeps their descriptors, so later lookups start from the descriptor and
 * not from a path that may since lead elsewhere. OpenChild extends a chain begun by Open, and a
 * child shares ownership of its parent, so holding the deepest folder keeps its ancestors open.
 * FolderPins shares folders between threads; the first one stored under a key stays.
 */
#include "os/held_folder.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "base/stream.h"
#include "os/path_helpers.h"

namespace nyx {
namespace {

[[noreturn]] void Fail(const std::string& path, int error) {
    throw EInOutError(Phrase("Cannot open folder \"%1\". %2", path, std::strerror(error)), error);
}

int OpenFolderAt(int parent, const std::string& name, bool follow, const std::string& shown) {
    int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
    if (!follow) flags |= O_NOFOLLOW;
    int fd;
    do {
        fd = ::openat(parent, name.c_str(), flags);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) Fail(shown, errno);
    return fd;
}

}  // namespace

HeldFolder::HeldFolder(int fd, std::string shown) : fd_(fd), shown_(std::move(shown)) {
    struct stat info {};
    if (::fstat(fd_, &info) != 0) {
        // No destructor runs when a constructor throws, so the descriptor is closed here; errno is
        // saved first because close may change it.
        const int error = errno;
        ::close(fd_);
        Fail(shown_, error);
    }
    device_ = info.st_dev;
    inode_ = info.st_ino;
}

HeldFolder::~HeldFolder() {
    ::close(fd_);
}

HeldFolderPtr HeldFolder::Open(const std::string& path) {
    const std::string shown = path.empty() ? std::string() : IncludeTrailingSlash(path);
    const int fd = OpenFolderAt(AT_FDCWD, path.empty() ? "." : path, true, shown);
    return HeldFolderPtr(new HeldFolder(fd, shown));
}

HeldFolderPtr HeldFolder::OpenChild(HeldFolderPtr parent, const std::string& name,
                                    const std::string& shown) {
    const int fd = OpenFolderAt(parent->Descriptor(), name, false, shown);
    auto* child = new HeldFolder(fd, IncludeTrailingSlash(shown));
    child->parent_ = std::move(parent);
    child->name_in_parent_ = name;
    return HeldFolderPtr(child);
}

bool HeldFolder::StillInPlace() const {
    // Climbs to the start of the chain, which has no parent and is not checked: for a/b/c opened
    // from a, c is looked up in b, then b in a. The open descriptor keeps the inode from being
    // reused, so equal device and inode mean the same folder.
    for (const HeldFolder* folder = this; folder->parent_; folder = folder->parent_.get()) {
        struct stat info {};
        if (::fstatat(folder->parent_->Descriptor(), folder->name_in_parent_.c_str(), &info,
                      AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISDIR(info.st_mode) || info.st_dev != folder->device_ ||
            info.st_ino != folder->inode_) {
            return false;
        }
    }
    return true;
}

void FolderPins::Hold(const std::string& key, HeldFolderPtr folder, bool walked) {
    std::lock_guard lock(mutex_);
    folders_.emplace(key, Held{std::move(folder), walked});
}

void FolderPins::NameFile(const std::string& path) {
    std::lock_guard lock(mutex_);
    named_files_.insert(path);
}

HeldFolderPtr FolderPins::FolderOf(const std::string& path) {
    const std::string key = DirectoryPart(path);
    {
        std::lock_guard lock(mutex_);
        if (const auto found = folders_.find(key); found != folders_.end()) {
            return found->second.folder;
        }
    }
    // Opened without the lock, so a slow open does not hold up other threads. If two threads open
    // the same folder, emplace keeps the first and both return that one.
    HeldFolderPtr folder = HeldFolder::Open(key);
    std::lock_guard lock(mutex_);
    return folders_.emplace(key, Held{std::move(folder), false}).first->second.folder;
}

bool FolderPins::FoundInWalk(const std::string& path) const {
    std::lock_guard lock(mutex_);
    const auto found = folders_.find(DirectoryPart(path));
    return found != folders_.end() && found->second.walked && named_files_.count(path) == 0;
}

void RaiseDescriptorLimit() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        // Raising the soft limit up to the hard one needs no privilege; if it fails, the old limit
        // stays.
        limit.rlim_cur = limit.rlim_max;
        (void)::setrlimit(RLIMIT_NOFILE, &limit);
    }
}

}  // namespace nyx
