/*
 * Wraps a POSIX file descriptor as a byte stream whose transfers carry on through short counts and
 * interrupted calls. The path constructors open, check and optionally lock the file, and throw
 * with nothing left open when a step fails. Sequential writes go through the page cache or, for
 * aligned pieces, past it with O_DIRECT. The member direct_ records which way the descriptor is
 * set, and Read, Write and WriteAt turn the flag off first because their buffers may have any
 * alignment. The free functions at the end sync folders and identify directory entries without
 * opening them.
 */
#include "base/file_stream.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <utility>

namespace nyx {
namespace {

FileIdentity IdentityFrom(const struct stat& info) {
    FileIdentity id;
    id.device = info.st_dev;
    id.inode = info.st_ino;
    id.size = info.st_size;
    // The cast comes before the multiplication so that the product is 64 bits wide: 2 s and 5 ns
    // give 2000000005.
    id.modified_ns =
        static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    id.changed_ns =
        static_cast<std::int64_t>(info.st_ctim.tv_sec) * 1000000000 + info.st_ctim.tv_nsec;
    id.links = info.st_nlink;
    id.mode = info.st_mode;
    return id;
}

std::string ErrorText(int error) {
    return std::strerror(error);
}

int OpenFlags(FileMode mode) {
    switch (mode) {
        case FileMode::Read:
            return O_RDONLY;
        case FileMode::Write:
            return O_WRONLY;
        case FileMode::ReadWrite:
            return O_RDWR;
        case FileMode::CreateExclusive:
            // O_EXCL makes the existence check and the creation one step, so two programs creating
            // the same name cannot both succeed.
            return O_RDWR | O_CREAT | O_EXCL;
        case FileMode::CreateOrTruncate:
            return O_RDWR | O_CREAT | O_TRUNC;
    }
    return O_RDONLY;
}

bool Creates(FileMode mode) {
    return mode == FileMode::CreateExclusive || mode == FileMode::CreateOrTruncate;
}

// Takes the error as a parameter because errno may have changed by the time this runs, for example
// through the close() in a caller.
[[noreturn]] void FailOpen(const std::string& path, FileMode mode, int error) {
    if (Creates(mode)) {
        throw EInOutError(Phrase("Cannot create file \"%1\". %2", path, ErrorText(error)), error);
    }
    throw EInOutError(Phrase("Cannot open file \"%1\". %2", path, ErrorText(error)), error);
}

}  // namespace

TFileStream::TFileStream(const std::string& path, FileMode mode, FileOpenOptions options)
    : TFileStream(AT_FDCWD, path, path, mode, options) {}

TFileStream::TFileStream(int folder_fd, const std::string& name, std::string shown, FileMode mode,
                         FileOpenOptions options)
    : path_(std::move(shown)) {
    // The parameter shown has been moved from by now, so messages have to use the member.
    const std::string& path = path_;
    // Set in the open itself, so a child process started by another thread at this moment cannot
    // inherit the descriptor.
    int flags = OpenFlags(mode) | O_CLOEXEC;
    if (!options.follow_symlinks) flags |= O_NOFOLLOW;
    // Opening a FIFO would wait for a writer; O_NONBLOCK returns at once and is cleared below.
    if (options.regular_only) flags |= O_NONBLOCK;
    do {
        fd_ = ::openat(folder_fd, name.c_str(), flags, options.create_permissions);
    } while (fd_ < 0 && errno == EINTR);
    if (fd_ < 0) FailOpen(path, mode, errno);

    struct stat info {};
    // A read-only open of a folder succeeds, so folders are turned away here. The check asks the
    // descriptor, so it concerns the very file that was opened. A constructor that throws does not
    // run the destructor, which is why the failure paths from here on close the descriptor
    // themselves.
    if (::fstat(fd_, &info) != 0 || S_ISDIR(info.st_mode) ||
        (options.regular_only && !S_ISREG(info.st_mode))) {
        // Settled before close(), which may overwrite errno. A folder gives EISDIR and the
        // system's own wording; a FIFO under regular_only gives EINVAL and the message below.
        const int error = S_ISDIR(info.st_mode) ? EISDIR : S_ISREG(info.st_mode) ? errno : EINVAL;
        ::close(fd_);
        fd_ = -1;
        if (error == EINVAL) {
            throw EInOutError(Phrase("Cannot open file \"%1\". It is not a regular file.", path),
                              EINVAL);
        }
        FailOpen(path, mode, error);
    }
    if (options.regular_only) ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
    if (options.lock != FileLock::None) {
        // With LOCK_NB a lock held elsewhere fails at once instead of waiting. The lock belongs to
        // the open file, so it lasts until the descriptor is closed.
        const int how = (options.lock == FileLock::Exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB;
        int rc;
        do {
            rc = ::flock(fd_, how);
        } while (rc != 0 && errno == EINTR);
        if (rc != 0) {
            const int error = errno;
            ::close(fd_);
            fd_ = -1;
            FailOpen(path, mode, error);
        }
    }
}

TFileStream::~TFileStream() {
    if (fd_ >= 0) ::close(fd_);
}

std::size_t TFileStream::Read(void* buffer, std::size_t count) {
    if (direct_ == Direct::kOn) SetDirect(false);
    auto* out = static_cast<std::uint8_t*>(buffer);
    std::size_t done = 0;
    // One read may return less than asked, so only end of file makes the result short: with 60
    // bytes left and 100 asked for, the loop gets 60, then 0, and returns 60.
    while (done < count) {
        const ssize_t got = ::read(fd_, out + done, count - done);
        if (got < 0) {
            if (errno == EINTR) continue;
            throw EReadError();
        }
        if (got == 0) break;
        done += static_cast<std::size_t>(got);
    }
    return done;
}

void TFileStream::Write(const void* buffer, std::size_t count) {
    if (direct_ == Direct::kOn) SetDirect(false);
    // Writeback starts as data comes, so the final fsync finds little left to wait for.
    written_since_writeback_ += count;
    // Runs before this call's own data is written, so it covers earlier writes only. With writes
    // of 3 MiB the count goes 3, 6, 9; the third call passes 8 MiB, starts writeback of the first
    // 6 and counts from zero again.
    if (written_since_writeback_ >= kWritebackStep) {
        written_since_writeback_ = 0;
        StartWriteback();
    }
    WriteAll(buffer, count);
}

void TFileStream::WriteAll(const void* buffer, std::size_t count) {
    const auto* in = static_cast<const std::uint8_t*>(buffer);
    std::size_t done = 0;
    while (done < count) {
        const ssize_t put = ::write(fd_, in + done, count - done);
        if (put < 0) {
            if (errno == EINTR) continue;
            throw EWriteError(errno);
        }
        // A write that accepts nothing would keep this loop going forever, so it is reported as a
        // full device.
        if (put == 0) throw EWriteError(ENOSPC);
        done += static_cast<std::size_t>(put);
    }
}

// Only regular files: on a pipe O_DIRECT means packet mode, which would change what a reader
// of the pipe receives. Nor with O_APPEND, where the position does not say where data lands.
bool TFileStream::TakesDirectWrites() {
    // The file is examined once and the answer kept. kOff means direct writes are possible but not
    // switched on; kRefused is final, as no path switches a refused stream on again.
    if (direct_ == Direct::kUnknown) {
        struct stat info {};
        const int flags = ::fcntl(fd_, F_GETFL);
        const bool fits = ::fstat(fd_, &info) == 0 && S_ISREG(info.st_mode) && flags >= 0 &&
                          (flags & O_APPEND) == 0;
        direct_ = fits ? Direct::kOff : Direct::kRefused;
    }
    return direct_ != Direct::kRefused;
}

// Reads the current flags first and changes O_DIRECT alone, because F_SETFL replaces the whole
// set.
void TFileStream::SetDirect(bool on) {
    const int flags = ::fcntl(fd_, F_GETFL);
    if (flags >= 0 && ::fcntl(fd_, F_SETFL, on ? flags | O_DIRECT : flags & ~O_DIRECT) == 0) {
        direct_ = on ? Direct::kOn : Direct::kOff;
    } else {
        // Never left half way: a file that cannot be switched is written through the cache.
        direct_ = Direct::kRefused;
    }
}

// Direct writes need the buffer address, the length and the file position all on 4096-byte bounds.
// 8192 bytes at position 4096 can go directly; the same bytes at position 4100 go through Write,
// which also switches the flag off. The tests that need no system call come first.
void TFileStream::WritePiece(const void* buffer, std::size_t count) {
    constexpr std::size_t kPage = 4096;
    const bool lines_up =
        reinterpret_cast<std::uintptr_t>(buffer) % kPage == 0 && count % kPage == 0 && count > 0;
    if (!lines_up || !TakesDirectWrites()) return Write(buffer, count);
    // Moving by 0 only reports the position, which the kernel holds and which reads, writes and
    // seeks all change.
    const off_t at = ::lseek(fd_, 0, SEEK_CUR);
    if (at < 0 || at % static_cast<off_t>(kPage) != 0) return Write(buffer, count);
    if (direct_ != Direct::kOn) SetDirect(true);
    // SetDirect may have been refused, which it reports through direct_ alone.
    if (direct_ != Direct::kOn) return Write(buffer, count);
    const auto* in = static_cast<const std::uint8_t*>(buffer);
    std::size_t done = 0;
    while (done < count) {
        const ssize_t put = ::write(fd_, in + done, count - done);
        if (put < 0) {
            if (errno == EINTR) continue;
            if (errno == EINVAL) {
                // The flag was taken, but this file system's direct writes want another
                // alignment (or none at all): the rest goes through the cache.
                SetDirect(false);
                // SetDirect(false) leaves kOff, which would let the next piece try again and fail
                // the same way. The bytes before done have already landed, so only the rest is
                // written.
                direct_ = Direct::kRefused;
                return WriteAll(in + done, count - done);
            }
            throw EWriteError(errno);
        }
        if (put == 0) throw EWriteError(ENOSPC);
        done += static_cast<std::size_t>(put);
    }
}

std::int64_t TFileStream::Seek(std::int64_t offset, SeekOrigin origin) {
    const int whence = origin == SeekOrigin::Begin     ? SEEK_SET
                       : origin == SeekOrigin::Current ? SEEK_CUR
                                                       : SEEK_END;
    const off_t at = ::lseek(fd_, static_cast<off_t>(offset), whence);
    if (at < 0)
        throw EInOutError(Phrase("Seek error on \"%1\". %2", path_, ErrorText(errno)), errno);
    return at;
}

// Asks the descriptor instead of seeking to the end, so the position stays where it is.
std::int64_t TFileStream::Size() {
    struct stat info {};
    if (::fstat(fd_, &info) != 0) {
        throw EInOutError(Phrase("Cannot read the size of \"%1\". %2", path_, ErrorText(errno)),
                          errno);
    }
    return info.st_size;
}

// The position does not move. After cutting 100 bytes to 10 with the position at 50, the next
// write still lands at 50 and the gap reads as zeros.
void TFileStream::SetSize(std::int64_t size) {
    int rc;
    do {
        rc = ::ftruncate(fd_, static_cast<off_t>(size));
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) throw EWriteError();
}

// Describes the file that was opened, even if its path has since been renamed or now names another
// file.
FileIdentity TFileStream::Identity() {
    struct stat info {};
    if (::fstat(fd_, &info) != 0) {
        throw EInOutError(Phrase("Cannot read the state of \"%1\". %2", path_, ErrorText(errno)),
                          errno);
    }
    return IdentityFrom(info);
}

void TFileStream::WriteAt(std::int64_t offset, const void* buffer, std::size_t count) {
    if (direct_ == Direct::kOn) SetDirect(false);
    const auto* in = static_cast<const std::uint8_t*>(buffer);
    std::size_t done = 0;
    while (done < count) {
        // The offset advances with done: if 40 of 60 bytes at offset 100 are taken, the next call
        // writes 20 at 140.
        const ssize_t put = ::pwrite(fd_, in + done, count - done,
                                     static_cast<off_t>(offset + static_cast<std::int64_t>(done)));
        if (put < 0) {
            if (errno == EINTR) continue;
            throw EWriteError(errno);
        }
        if (put == 0) throw EWriteError(ENOSPC);
        done += static_cast<std::size_t>(put);
    }
}

void TFileStream::OverwriteWith(TStream& source, std::int64_t count,
                                const std::function<void()>& after_each_step) {
    // Plain writes from a buffer, never copy_file_range: on file systems that share extents
    // (XFS with reflink, btrfs) a kernel copy would hand this file the source's blocks and free
    // its own without writing over them.
    constexpr std::size_t kPiece = std::size_t{1} << 20;
    const auto buffer = std::make_unique<std::uint8_t[]>(kPiece);
    std::int64_t left = count;
    while (left > 0) {
        // The outer loop sets the pace of the callback, the inner one moves 1 MiB at a time. A
        // count of 150 MiB gives steps of 64, 64 and 22 MiB and three callbacks; a count of zero
        // or less writes nothing and calls nothing.
        const std::int64_t step = std::min(left, kCopyStep);
        for (std::int64_t step_left = step; step_left > 0;) {
            const auto n = static_cast<std::size_t>(
                std::min<std::int64_t>(step_left, static_cast<std::int64_t>(kPiece)));
            source.ReadBuffer(buffer.get(), n);
            Write(buffer.get(), n);
            step_left -= static_cast<std::int64_t>(n);
        }
        left -= step;
        if (after_each_step) after_each_step();
    }
}

// Offset 0 and length 0 mean the whole file. The result is ignored because the advice affects
// speed, not data.
void TFileStream::AdviseSequentialReading() {
    (void)::posix_fadvise(fd_, 0, 0, POSIX_FADV_SEQUENTIAL);
}

void TFileStream::StartWriteback() {
    // Only a hint: where the file system does not support it, the final fsync does the work.
    (void)::sync_file_range(fd_, 0, 0, SYNC_FILE_RANGE_WRITE);
}

void TFileStream::Sync() {
    // EINVAL means the descriptor is of a kind that cannot be synced, such as a pipe, so it is not
    // treated as lost data.
    if (::fsync(fd_) != 0 && errno != EINVAL) throw EWriteError(errno);
}

void TFileStream::Close() {
    if (fd_ < 0) return;
    const int fd = fd_;
    // Cleared before close() so that, if this throws, the destructor does not close the same
    // number again, which may by then belong to another file. A second Close() returns at once.
    fd_ = -1;
    // After close() the descriptor is gone even when it reports an error: never retry.
    if (::close(fd) != 0 && errno != EINTR) throw EWriteError();
}

void SyncDirectory(int folder_fd) {
    if (::fsync(folder_fd) != 0 && errno != EINVAL) throw EWriteError();
}

void SyncDirectory(const std::string& directory) {
    // Opening an empty path would fail, so it stands for the current folder.
    const std::string dir = directory.empty() ? std::string(".") : directory;
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        throw EInOutError(Phrase("Cannot open folder \"%1\". %2", dir, ErrorText(errno)), errno);
    const int rc = ::fsync(fd);
    // Saved because the close() below may change errno.
    const int error = errno;
    ::close(fd);
    if (rc != 0 && error != EINVAL) throw EWriteError();
}

bool IdentityOfEntry(const std::string& path, FileIdentity& identity) {
    return IdentityOfEntryAt(AT_FDCWD, path, identity);
}

bool IdentityOfEntryAt(int folder_fd, const std::string& name, FileIdentity& identity) {
    struct stat info {};
    // Any failure gives false, not just a missing entry, and identity is then left untouched.
    if (::fstatat(folder_fd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) return false;
    identity = IdentityFrom(info);
    return true;
}

}  // namespace nyx
