#include "os/flush_group.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <mutex>
#include <thread>

#include "base/file_stream.h"
#include "base/stream.h"

namespace nyx {
namespace {

// File systems whose syncfs writes every dirty file and its metadata to the device.
bool IsLocalFileSystem(int fd) {
    struct statfs info {};
    if (::fstatfs(fd, &info) != 0) return false;
    switch (static_cast<unsigned long>(info.f_type)) {
        case EXT4_SUPER_MAGIC:  // also ext2 and ext3
        case XFS_SUPER_MAGIC:
        case BTRFS_SUPER_MAGIC:
        case F2FS_SUPER_MAGIC:
        case TMPFS_MAGIC:
        case RAMFS_MAGIC:
        case MSDOS_SUPER_MAGIC:
        case 0x2011BAB0UL:  // exFAT
        case 0x5346544EUL:  // NTFS (ntfs3)
        case 0x794C7630UL:  // overlayfs: syncfs reaches its upper file system
            return true;
        default:
            return false;
    }
}

std::atomic<int> g_flushes_before_failure{-1};

[[noreturn]] void Fail(int error) {
    throw EInOutError(std::string("Cannot flush the files written: ") + std::strerror(error),
                      error);
}

}  // namespace

FlushGroup::~FlushGroup() {
    for (auto& [device, system] : systems_) {
        if (system.anchor >= 0) ::close(system.anchor);
    }
}

FlushGroup::FileSystem& FlushGroup::On(dev_t device, int fd_for_type) {
    FileSystem& system = systems_[device];
    if (system.anchor < 0) {
        system.anchor = ::fcntl(fd_for_type, F_DUPFD_CLOEXEC, 3);
        if (system.anchor < 0) Fail(errno);
        system.local = IsLocalFileSystem(system.anchor);
    }
    system.touched = true;
    return system;
}

void FlushGroup::AddFile(int fd) {
    struct stat info {};
    if (::fstat(fd, &info) != 0) Fail(errno);
    FileSystem& system = On(info.st_dev, fd);
    if (!system.local) system.files.push_back(fd);
}

void FlushGroup::AddFolder(const std::string& folder) {
    const std::string dir = folder.empty() ? std::string(".") : folder;
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) Fail(errno);
    struct stat info {};
    const bool known = ::fstat(fd, &info) == 0;
    const int error = errno;
    if (!known) {
        ::close(fd);
        Fail(error);
    }
    try {
        FileSystem& system = On(info.st_dev, fd);
        if (!system.local) system.folders.insert(dir);
    } catch (...) {
        ::close(fd);
        throw;
    }
    ::close(fd);
}

void FlushGroup::AddFolder(const HeldFolderPtr& folder) {
    FileSystem& system = On(folder->Device(), folder->Descriptor());
    if (!system.local) system.held_folders.push_back(folder);
}

void FlushGroup::FailAfterFlushes(int count) {
    g_flushes_before_failure.store(count);
}

void FlushGroup::Flush(const std::function<void()>& while_waiting) {
    if (!while_waiting) return FlushNow();
    // The flush runs on a thread of its own while this one keeps calling while_waiting.
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    std::exception_ptr failure;
    std::thread flusher([&] {
        try {
            FlushNow();
        } catch (...) {
            failure = std::current_exception();
        }
        std::lock_guard lock(mutex);
        done = true;
        finished.notify_one();
    });
    for (;;) {
        {
            std::unique_lock lock(mutex);
            if (finished.wait_for(lock, std::chrono::milliseconds(20), [&] { return done; })) {
                break;
            }
        }
        while_waiting();
    }
    flusher.join();
    if (failure) std::rethrow_exception(failure);
}

void FlushGroup::FlushNow() {
    if (g_flushes_before_failure.load() >= 0 && g_flushes_before_failure.fetch_sub(1) == 0) {
        Fail(EIO);
    }
    for (auto& [device, system] : systems_) {
        if (!system.touched) continue;
        system.touched = false;
        if (system.local) {
            if (::syncfs(system.anchor) != 0) Fail(errno);
            continue;
        }
        for (const int fd : system.files) {
            if (::fsync(fd) != 0 && errno != EINVAL) Fail(errno);
        }
        for (const std::string& folder : system.folders) SyncDirectory(folder);
        for (const HeldFolderPtr& folder : system.held_folders) {
            SyncDirectory(folder->Descriptor());
        }
        system.files.clear();
        system.folders.clear();
        system.held_folders.clear();
    }
}

}  // namespace nyx
