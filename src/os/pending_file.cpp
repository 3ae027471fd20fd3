#include "os/pending_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include "os/path_helpers.h"
#include "os/random_bytes.h"
#include "os/safe_rename.h"

namespace nyx {
namespace {

// Names of the partial files that exist right now, with the descriptors of their folders, for
// RemovePendingFilesNow: fixed slots, so a signal handler can read them without allocating or
// locking. A file that finds no free slot (a process has a few at a time) is still removed when
// its PendingFile goes, only not by an interrupt.
constexpr int kSlots = 64;
constexpr std::size_t kSlotLength = 256;
char g_names[kSlots][kSlotLength];
std::atomic<int> g_folders[kSlots];
std::atomic<bool> g_used[kSlots];
std::atomic<bool> g_named_only{false};

int Remember(int folder, const std::string& name) {
    if (name.empty() || name.size() >= kSlotLength) return -1;
    for (int i = 0; i < kSlots; ++i) {
        bool expected = false;
        if (g_used[i].compare_exchange_strong(expected, true)) {
            // Claimed but not yet readable: the name goes in while the slot reads as empty, and
            // its first byte, which makes it readable, goes in last.
            g_names[i][0] = '\0';
            g_folders[i].store(folder);
            std::atomic_signal_fence(std::memory_order_seq_cst);
            std::memcpy(g_names[i] + 1, name.c_str() + 1, name.size());
            std::atomic_signal_fence(std::memory_order_seq_cst);
            g_names[i][0] = name[0];
            return i;
        }
    }
    return -1;
}

void Forget(int folder, const std::string& name) {
    for (int i = 0; i < kSlots; ++i) {
        if (g_used[i].load() && g_folders[i].load() == folder && name == g_names[i]) {
            g_names[i][0] = '\0';
            g_used[i].store(false);
            return;
        }
    }
}

// what: the sentence's beginning, with %1 for the path and %2 for the system's reason.
[[noreturn]] void Fail(const Phrase& what, const std::string& path, int error) {
    throw EInOutError(what.With(path).With(std::strerror(error)), error);
}

// An unnamed file is named through /proc/self/fd; without /proc (a chroot, a container that
// does not mount it) the named route is taken instead.
bool CanNameUnnamedFiles() {
    static const bool can = ::access("/proc/self/fd", X_OK) == 0;
    return can;
}

// The mark a partial file of ours carries, as an extended attribute, where the file system keeps
// them: a file merely named like one (a user's, another program's) is never taken for ours.
constexpr char kPartialMark[] = "user.nyxpad.partial";

void MarkAsPartial(int fd) {
    (void)::fsetxattr(fd, kPartialMark, "1", 1, 0);
}

bool CarriesPartialMark(int fd) {
    char value = 0;
    if (::fgetxattr(fd, kPartialMark, &value, 1) == 1) return value == '1';
    // No marks on this file system (FUSE, some network file systems): the name, the owner and
    // the free lock are all there is to tell.
    return errno == ENOTSUP;
}

}  // namespace

bool IsPartialFileName(const std::string& path) {
    return FileNamePart(path).rfind(kPartialFilePrefix, 0) == 0;
}

void RemovePendingFilesNow() noexcept {
    for (int i = 0; i < kSlots; ++i) {
        if (g_used[i].load() && g_names[i][0] != '\0')
            ::unlinkat(g_folders[i].load(), g_names[i], 0);
    }
}

PartialFile RemoveIfOrphaned(const std::string& path) {
    return RemoveIfOrphaned(*HeldFolder::Open(DirectoryPart(path)), FileNamePart(path));
}

PartialFile RemoveIfOrphaned(const HeldFolder& folder, const std::string& name) {
    const int fd =
        ::openat(folder.Descriptor(), name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT ? PartialFile::kGone : PartialFile::kInUse;
    PartialFile state = PartialFile::kInUse;
    struct stat open_file {
    }, named{};
    // Ours and orphaned: a regular file of this user's with one name, which no writer locks,
    // and which carries the mark a writer of ours gives it where the file system keeps marks
    // (a writer killed before it could mark the file left it empty: nothing is lost with it).
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &open_file) == 0 &&
        ::fstatat(folder.Descriptor(), name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
        SameFile(open_file, named) && S_ISREG(named.st_mode) && named.st_nlink == 1 &&
        named.st_uid == ::geteuid() && (CarriesPartialMark(fd) || open_file.st_size == 0) &&
        ::unlinkat(folder.Descriptor(), name.c_str(), 0) == 0) {
        state = PartialFile::kOrphanRemoved;
    }
    ::close(fd);
    if (state == PartialFile::kOrphanRemoved) SyncDirectory(folder.Descriptor());
    return state;
}

void PendingFile::UseNamedFilesOnly(bool named_only) {
    g_named_only.store(named_only);
}

PendingFile::PendingFile(const std::string& folder) : PendingFile(HeldFolder::Open(folder)) {}

PendingFile::PendingFile(HeldFolderPtr folder) : folder_(std::move(folder)) {
    const int at = folder_->Descriptor();
    const std::string& shown = folder_->Shown();
    if (!g_named_only.load() && CanNameUnnamedFiles()) {
        const int fd = ::openat(at, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
        if (fd >= 0) {
            stream_ = std::make_unique<TFileStream>(fd, shown);
            return;
        }
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL && errno != ENOENT) {
            Fail(Phrase("Cannot create a file in \"%1\". %2"), shown.empty() ? "." : shown, errno);
        }
    }
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary_ = kPartialFilePrefix + RandomHex(8);
        try {
            Remember(at, temporary_);
            stream_ = std::make_unique<TFileStream>(
                at, temporary_, shown + temporary_, FileMode::CreateExclusive,
                FileOpenOptions{.follow_symlinks = false, .create_permissions = 0600});
            // Held until the file is closed: a later run that can take it knows the writer is
            // gone and the file an orphan.
            (void)::flock(stream_->Descriptor(), LOCK_EX | LOCK_NB);
            MarkAsPartial(stream_->Descriptor());
            return;
        } catch (const EInOutError& e) {
            Forget(at, temporary_);
            temporary_.clear();
            if (e.ErrorCode() != EEXIST) throw;
        }
    }
    Fail(Phrase("Cannot create a file in \"%1\". %2"), shown.empty() ? "." : shown, EEXIST);
}

PendingFile::~PendingFile() {
    stream_.reset();
    if (!committed_ && !temporary_.empty()) {
        ::unlinkat(folder_->Descriptor(), temporary_.c_str(), 0);
        Forget(folder_->Descriptor(), temporary_);
    }
}

namespace {

// Changing the mode of a new file of one's own fails only where the file system keeps no mode:
// FAT through FUSE answers ENOSYS, others EOPNOTSUPP, the kernel's vfat EPERM.
bool ModeNotKept(int error) {
    return error == ENOSYS || error == EOPNOTSUPP || error == EPERM;
}

}  // namespace

void PendingFile::Flush(const std::string& path, mode_t permissions) {
    if (permissions_set_) return;
    if (::fchmod(stream_->Descriptor(), permissions & 07777) != 0 && !ModeNotKept(errno)) {
        Fail(Phrase("Cannot set the permissions of \"%1\". %2"), path, errno);
    }
    stream_->Sync();
    permissions_set_ = true;
}

void PendingFile::Finish(const std::string&) {
    committed_ = true;
    stream_->Close();
    SyncDirectory(folder_->Descriptor());
}

bool PendingFile::Link(const std::string& path) {
    const int at = folder_->Descriptor();
    const std::string name = FileNamePart(path);
    if (temporary_.empty()) {
        const std::string self = "/proc/self/fd/" + std::to_string(stream_->Descriptor());
        if (::linkat(AT_FDCWD, self.c_str(), at, name.c_str(), AT_SYMLINK_FOLLOW) != 0) {
            if (errno == EEXIST) return false;
            Fail(Phrase("Cannot create file \"%1\". %2"), path, errno);
        }
    } else {
        if (!RenameNoReplaceAt(at, temporary_, name)) return false;
        Forget(at, temporary_);
    }
    return true;
}

bool PendingFile::Commit(const std::string& path, mode_t permissions) {
    Flush(path, permissions);
    if (!Link(path)) return false;
    Finish(path);
    return true;
}

bool PendingFile::SetPermissions(mode_t permissions) {
    if (::fchmod(stream_->Descriptor(), permissions & 07777) == 0) return true;
    if (ModeNotKept(errno)) return false;
    Fail(Phrase("Cannot set the permissions of \"%1\". %2"), folder_->Shown(), errno);
}

bool PendingFile::CommitFlushed(const std::string& path) {
    if (!Link(path)) return false;
    committed_ = true;
    stream_->Close();
    return true;
}

void PendingFile::CommitReplacing(const std::string& path, mode_t permissions) {
    Flush(path, permissions);
    const int at = folder_->Descriptor();
    if (temporary_.empty()) {
        // An unnamed file cannot replace a name in one step: it gets a partial name first,
        // which the rename then moves over the old file. Its lock marks it as not orphaned.
        (void)::flock(stream_->Descriptor(), LOCK_EX | LOCK_NB);
        MarkAsPartial(stream_->Descriptor());
        for (int attempt = 0; temporary_.empty(); ++attempt) {
            const std::string partial = kPartialFilePrefix + RandomHex(8);
            Remember(at, partial);
            const std::string self = "/proc/self/fd/" + std::to_string(stream_->Descriptor());
            if (::linkat(AT_FDCWD, self.c_str(), at, partial.c_str(), AT_SYMLINK_FOLLOW) == 0) {
                temporary_ = partial;
                break;
            }
            const int error = errno;
            Forget(at, partial);
            if (error != EEXIST || attempt == 100)
                Fail(Phrase("Cannot create file \"%1\". %2"), path, error);
        }
    }
    if (::renameat(at, temporary_.c_str(), at, FileNamePart(path).c_str()) != 0) {
        Fail(Phrase("Cannot replace \"%1\". %2"), path, errno);
    }
    Forget(at, temporary_);
    Finish(path);
}

}  // namespace nyx
