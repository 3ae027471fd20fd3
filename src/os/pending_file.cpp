#include "os/pending_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "os/path_helpers.h"
#include "os/random_bytes.h"
#include "os/safe_rename.h"

namespace nyx {
namespace {

// Names of the partial files that exist right now, for RemovePendingFilesNow: fixed slots, so
// a signal handler can read them without allocating or locking.
constexpr int kSlots = 64;
constexpr std::size_t kSlotLength = 4096;
char g_names[kSlots][kSlotLength];
std::atomic<bool> g_used[kSlots];
std::atomic<bool> g_named_only{false};

int Remember(const std::string& path) {
    if (path.size() >= kSlotLength) return -1;
    for (int i = 0; i < kSlots; ++i) {
        bool expected = false;
        if (g_used[i].compare_exchange_strong(expected, true)) {
            // Claimed but not yet readable: the name goes in while the slot reads as empty.
            g_names[i][0] = '\0';
            std::memcpy(g_names[i], path.c_str(), path.size() + 1);
            return i;
        }
    }
    return -1;
}

void Forget(const std::string& path) {
    for (int i = 0; i < kSlots; ++i) {
        if (g_used[i].load() && path == g_names[i]) {
            g_names[i][0] = '\0';
            g_used[i].store(false);
            return;
        }
    }
}

[[noreturn]] void Fail(const std::string& what, const std::string& path, int error) {
    throw EInOutError(what + " \"" + path + "\". " + std::strerror(error), error);
}

}  // namespace

bool IsPartialFileName(const std::string& path) {
    return FileNamePart(path).rfind(kPartialFilePrefix, 0) == 0;
}

void RemovePendingFilesNow() noexcept {
    for (int i = 0; i < kSlots; ++i) {
        if (g_used[i].load() && g_names[i][0] != '\0') ::unlink(g_names[i]);
    }
}

void PendingFile::UseNamedFilesOnly(bool named_only) {
    g_named_only.store(named_only);
}

PendingFile::PendingFile(const std::string& folder) : folder_(folder.empty() ? "." : folder) {
    if (!g_named_only.load()) {
        const int fd = ::open(folder_.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
        if (fd >= 0) {
            stream_ = std::make_unique<TFileStream>(fd, IncludeTrailingSlash(folder));
            return;
        }
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL && errno != ENOENT) {
            Fail("Cannot create a file in", folder_, errno);
        }
    }
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary_ = IncludeTrailingSlash(folder) + kPartialFilePrefix + RandomHex(8);
        try {
            Remember(temporary_);
            stream_ = std::make_unique<TFileStream>(
                temporary_, FileMode::CreateExclusive,
                FileOpenOptions{.follow_symlinks = false, .create_permissions = 0600});
            return;
        } catch (const EInOutError& e) {
            Forget(temporary_);
            if (e.ErrorCode() != EEXIST) throw;
        }
    }
    Fail("Cannot create a file in", folder_, EEXIST);
}

PendingFile::~PendingFile() {
    stream_.reset();
    if (!committed_ && !temporary_.empty()) {
        ::unlink(temporary_.c_str());
        Forget(temporary_);
    }
}

bool PendingFile::Commit(const std::string& path, mode_t permissions) {
    if (!permissions_set_) {
        if (::fchmod(stream_->Descriptor(), permissions & 07777) != 0) {
            Fail("Cannot set the permissions of", path, errno);
        }
        stream_->Sync();
        permissions_set_ = true;
    }
    if (temporary_.empty()) {
        const std::string self = "/proc/self/fd/" + std::to_string(stream_->Descriptor());
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) != 0) {
            if (errno == EEXIST) return false;
            Fail("Cannot create file", path, errno);
        }
    } else {
        if (!RenameNoReplace(temporary_, path)) return false;
        Forget(temporary_);
    }
    committed_ = true;
    stream_->Close();
    SyncDirectory(DirectoryPart(path));
    return true;
}

}  // namespace nyx
