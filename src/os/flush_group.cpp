#include "os/flush_group.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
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
    // A failed query, like an unlisted type below, answers false, which costs speed but still gets
    // each file its own flush.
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

[[noreturn]] void Fail(int error) {
    throw EInOutError(Phrase("Cannot flush the files written: %1", std::strerror(error)), error);
}

std::atomic<int> g_flushes_before_failure{-1};
std::atomic<FlushGroup::Way> g_way{FlushGroup::Way::ByRule};

// The system's unwritten bytes (Dirty in /proc/meminfo); 0 when it cannot be read.
std::int64_t DirtyBytes() {
    const int fd = ::open("/proc/meminfo", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    char text[4096];
    const ssize_t n = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    if (n <= 0) return 0;
    text[n] = '\0';
    const char* at = std::strstr(text, "\nDirty:");
    if (at == nullptr) return 0;
    return std::strtoll(at + 7, nullptr, 10) * 1024;
}

// Flushes each descriptor (fdatasync on a local file system, where a file's size and blocks
// are all its data needs, fsync elsewhere) and each folder, several at a time: the journal
// commits the flushes that wait together at once.
void FlushEach(const std::vector<int>& files, const std::set<std::string>& folders,
               const std::vector<HeldFolderPtr>& held_folders, bool local) {
    std::vector<std::function<void()>> work;
    for (const int fd : files) {
        work.emplace_back([fd, local] {
            // EBADF: a descriptor put back after a failed flush whose owner has gone since.
            if ((local ? ::fdatasync(fd) : ::fsync(fd)) != 0 && errno != EINVAL && errno != EBADF) {
                Fail(errno);
            }
        });
    }
    for (const std::string& folder : folders) {
        work.emplace_back([&folder] { SyncDirectory(folder); });
    }
    for (const HeldFolderPtr& folder : held_folders) {
        work.emplace_back([&folder] { SyncDirectory(folder->Descriptor()); });
    }
    constexpr std::size_t kMostAtOnce = 16;
    const std::size_t threads = std::min(kMostAtOnce, work.size());
    if (threads <= 1) {
        for (const auto& one : work) one();
        return;
    }
    std::atomic<std::size_t> next{0};
    std::mutex mutex;
    std::exception_ptr failure;
    const auto run = [&] {
        for (std::size_t i; (i = next.fetch_add(1)) < work.size();) {
            try {
                work[i]();
            } catch (...) {
                std::lock_guard lock(mutex);
                if (!failure) failure = std::current_exception();
            }
        }
    };
    std::vector<std::thread> helpers;
    for (std::size_t i = 1; i < threads; ++i) helpers.emplace_back(run);
    run();
    for (std::thread& helper : helpers) helper.join();
    if (failure) std::rethrow_exception(failure);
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
        // A duplicate, because AddFolder closes its descriptor right after this and syncfs needs
        // one that stays open until the destructor. The minimum of 3 keeps it clear of the
        // standard descriptors.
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
    std::lock_guard lock(mutex_);
    FileSystem& system = On(info.st_dev, fd);
    system.files.push_back(fd);
    system.bytes += info.st_size;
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
        std::lock_guard lock(mutex_);
        FileSystem& system = On(info.st_dev, fd);
        system.folders.insert(dir);
    } catch (...) {
        ::close(fd);
        throw;
    }
    ::close(fd);
}

void FlushGroup::AddFolder(const HeldFolderPtr& folder) {
    std::lock_guard lock(mutex_);
    FileSystem& system = On(folder->Device(), folder->Descriptor());
    system.held_folders.push_back(folder);
}

void FlushGroup::FailAfterFlushes(int count) {
    g_flushes_before_failure.store(count);
}

void FlushGroup::UseWay(Way way) {
    g_way.store(way);
}

bool FlushGroup::OwnFilesCheaper(std::size_t entries, std::int64_t bytes, std::int64_t dirty) {
    // Measured on ext4 (bench/flush_crossover): the own flushes, side by side, cost about 40 us
    // an entry; syncfs about 1 ms and 0.1 ms more for each MiB the system holds unwritten
    // besides the group's own data (Dirty counts every file system: an estimate).
    const std::int64_t strangers_mib = std::max<std::int64_t>(0, dirty - bytes) >> 20;
    return static_cast<std::int64_t>(entries) * 40 < 1000 + 100 * strangers_mib;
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
            // The lock is held only for the wait, so the flusher can set done while the callback
            // runs. The callback must not add to this group: FlushNow is walking the same records
            // without a lock.
            std::unique_lock lock(mutex);
            if (finished.wait_for(lock, std::chrono::milliseconds(20), [&] { return done; })) {
                break;
            }
        }
        while_waiting();
    }
    // Joining first makes failure readable without the mutex, and the flusher's exception then
    // surfaces on the caller's thread.
    flusher.join();
    if (failure) std::rethrow_exception(failure);
}

void FlushGroup::FlushNow() {
    if (g_flushes_before_failure.load() >= 0 && g_flushes_before_failure.fetch_sub(1) == 0) {
        Fail(EIO);
    }
    // What is remembered now is taken out, so that other threads may go on adding meanwhile.
    struct Taken {
        dev_t device;
        int anchor;
        bool local;
        std::vector<int> files;
        std::set<std::string> folders;
        std::vector<HeldFolderPtr> held_folders;
        std::int64_t bytes;
    };
    std::vector<Taken> taken;
    {
        std::lock_guard lock(mutex_);
        for (auto& [device, system] : systems_) {
            if (!system.touched) continue;
            system.touched = false;
            taken.push_back({device, system.anchor, system.local, std::move(system.files),
                             std::move(system.folders), std::move(system.held_folders),
                             system.bytes});
            system.files.clear();
            system.folders.clear();
            system.held_folders.clear();
            system.bytes = 0;
        }
    }
    std::size_t done = 0;
    try {
        const Way way = g_way.load();
        std::int64_t dirty = -1;
        for (; done < taken.size(); ++done) {
            const Taken& part = taken[done];
            bool each = !part.local || way == Way::OwnFiles;
            if (part.local && way == Way::ByRule) {
                if (dirty < 0) dirty = DirtyBytes();
                each = OwnFilesCheaper(
                    part.files.size() + part.folders.size() + part.held_folders.size(), part.bytes,
                    dirty);
            }
            if (!each) {
                if (::syncfs(part.anchor) != 0) Fail(errno);
            } else {
                FlushEach(part.files, part.folders, part.held_folders, part.local);
            }
        }
    } catch (...) {
        // What was not flushed is put back for the next flush.
        std::lock_guard lock(mutex_);
        for (; done < taken.size(); ++done) {
            Taken& part = taken[done];
            FileSystem& system = systems_[part.device];
            system.touched = true;
            system.files.insert(system.files.end(), part.files.begin(), part.files.end());
            system.folders.merge(part.folders);
            system.held_folders.insert(system.held_folders.end(), part.held_folders.begin(),
                                       part.held_folders.end());
            system.bytes += part.bytes;
        }
        throw;
    }
}

}  // namespace nyx
