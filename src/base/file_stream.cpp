#include "base/file_stream.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace nyx {
namespace {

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
            return O_RDWR | O_CREAT | O_EXCL;
        case FileMode::CreateOrTruncate:
            return O_RDWR | O_CREAT | O_TRUNC;
    }
    return O_RDONLY;
}

bool Creates(FileMode mode) {
    return mode == FileMode::CreateExclusive || mode == FileMode::CreateOrTruncate;
}

[[noreturn]] void FailOpen(const std::string& path, FileMode mode, int error) {
    const char* verb = Creates(mode) ? "Cannot create file \"" : "Cannot open file \"";
    throw EInOutError(verb + path + "\". " + ErrorText(error), error);
}

}  // namespace

TFileStream::TFileStream(const std::string& path, FileMode mode, FileOpenOptions options)
    : path_(path) {
    int flags = OpenFlags(mode) | O_CLOEXEC;
    if (!options.follow_symlinks) flags |= O_NOFOLLOW;
    do {
        fd_ = ::open(path.c_str(), flags, options.create_permissions);
    } while (fd_ < 0 && errno == EINTR);
    if (fd_ < 0) FailOpen(path, mode, errno);

    struct stat info {};
    if (::fstat(fd_, &info) != 0 || S_ISDIR(info.st_mode)) {
        const int error = S_ISDIR(info.st_mode) ? EISDIR : errno;
        ::close(fd_);
        fd_ = -1;
        FailOpen(path, mode, error);
    }
    if (options.lock != FileLock::None) {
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
    auto* out = static_cast<std::uint8_t*>(buffer);
    std::size_t done = 0;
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
    const auto* in = static_cast<const std::uint8_t*>(buffer);
    std::size_t done = 0;
    while (done < count) {
        const ssize_t put = ::write(fd_, in + done, count - done);
        if (put < 0) {
            if (errno == EINTR) continue;
            throw EWriteError();
        }
        if (put == 0) throw EWriteError();
        done += static_cast<std::size_t>(put);
    }
}

std::int64_t TFileStream::Seek(std::int64_t offset, SeekOrigin origin) {
    const int whence = origin == SeekOrigin::Begin     ? SEEK_SET
                       : origin == SeekOrigin::Current ? SEEK_CUR
                                                       : SEEK_END;
    const off_t at = ::lseek(fd_, static_cast<off_t>(offset), whence);
    if (at < 0) throw EInOutError("Seek error on \"" + path_ + "\". " + ErrorText(errno), errno);
    return at;
}

std::int64_t TFileStream::Size() {
    struct stat info {};
    if (::fstat(fd_, &info) != 0) {
        throw EInOutError("Cannot read the size of \"" + path_ + "\". " + ErrorText(errno), errno);
    }
    return info.st_size;
}

void TFileStream::SetSize(std::int64_t size) {
    int rc;
    do {
        rc = ::ftruncate(fd_, static_cast<off_t>(size));
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) throw EWriteError();
}

void TFileStream::Sync() {
    if (::fsync(fd_) != 0) throw EWriteError();
}

void TFileStream::Close() {
    if (fd_ < 0) return;
    const int fd = fd_;
    fd_ = -1;
    // After close() the descriptor is gone even when it reports an error: never retry.
    if (::close(fd) != 0 && errno != EINTR) throw EWriteError();
}

void SyncDirectory(const std::string& directory) {
    const std::string dir = directory.empty() ? std::string(".") : directory;
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) throw EInOutError("Cannot open folder \"" + dir + "\". " + ErrorText(errno), errno);
    const int rc = ::fsync(fd);
    const int error = errno;
    ::close(fd);
    if (rc != 0 && error != EINVAL) throw EWriteError();
}

}  // namespace nyx
