#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "base/stream.h"

namespace nyx {

enum class FileMode {
    Read,              // existing file, read only
    Write,             // existing file, write only, not truncated
    ReadWrite,         // existing file, read and write, not truncated
    CreateExclusive,   // new file, read and write; fails when any entry of that name exists
    CreateOrTruncate,  // read and write; an existing file is emptied
};

enum class FileLock {
    None,
    Exclusive,  // non-blocking exclusive advisory lock taken at open; fails if another holds one
    Shared,  // non-blocking shared advisory lock: others may read, a writer holding a lock may not
};

struct FileOpenOptions {
    FileLock lock = FileLock::None;
    bool follow_symlinks = true;       // false: refuse a symbolic link as the last path component
    mode_t create_permissions = 0666;  // before the umask; only for the create modes
    // Refuse anything but a regular file (FIFOs, devices, sockets) without blocking on it.
    bool regular_only = false;
};

// What makes a file the same file: where it lives, its size and its last change. A file that
// another program replaced, appended to or rewrote differs in at least one of them.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modified_ns = 0;
    // The status-change time moves with every write, and no program can set it back: a file
    // rewritten in place at its size with its modification time restored (rsync --inplace -t,
    // taggers that keep file times) still shows here.
    std::int64_t changed_ns = 0;
    nlink_t links = 0;
    mode_t mode = 0;

    // The same file: one inode of one file system (under whatever name, with whatever content).
    bool SameFileAs(const FileIdentity& other) const {
        return device == other.device && inode == other.inode;
    }
    bool SameContentAs(const FileIdentity& other) const {
        return SameFileAs(other) && size == other.size && modified_ns == other.modified_ns &&
               changed_ns == other.changed_ns;
    }
};

// A byte stream over a POSIX file descriptor. The descriptor is closed by the destructor on
// every path; Close() closes early and reports a failed close (delayed write errors).
class TFileStream final : public TStream {
  public:
    TFileStream(const std::string& path, FileMode mode, FileOpenOptions options = {});
    // The file name in the folder open at folder_fd, looked up there and nowhere else (with
    // follow_symlinks false, a link at name is refused); shown names it in messages.
    TFileStream(int folder_fd, const std::string& name, std::string shown, FileMode mode,
                FileOpenOptions options = {});
    // Takes over an open descriptor (closed by this stream); path is for messages.
    TFileStream(int adopted_fd, std::string path) : fd_(adopted_fd), path_(std::move(path)) {}
    ~TFileStream() override;
    TFileStream(const TFileStream&) = delete;
    TFileStream& operator=(const TFileStream&) = delete;

    std::size_t Read(void* buffer, std::size_t count) override;
    void Write(const void* buffer, std::size_t count) override;
    // Whole pages at a page-aligned place of a regular file go to the device directly
    // (O_DIRECT): no page cache to fill and write back while a large file streams out. Where
    // the file system refuses, or the piece does not line up, it is an ordinary Write.
    void WritePiece(const void* buffer, std::size_t count) override;
    std::int64_t Seek(std::int64_t offset, SeekOrigin origin) override;
    std::int64_t Size() override;
    void SetSize(std::int64_t size) override;

    // The identity of the open file, from its descriptor.
    FileIdentity Identity();
    // Writes at an offset without moving the position.
    void WriteAt(std::int64_t offset, const void* buffer, std::size_t count);
    // Writes count bytes read from source over this stream from its position, with ordinary
    // writes (so they land on this file's own blocks), in steps of 64 MiB with after_each_step
    // called after each (the window repaints there). Raises on failure.
    void OverwriteWith(TStream& source, std::int64_t count,
                       const std::function<void()>& after_each_step = {});
    static constexpr std::int64_t kCopyStep = std::int64_t{64} << 20;
    // Tells the kernel the file is read from start to end, so it reads further ahead.
    void AdviseSequentialReading();
    // Asks the kernel to start writing back what has been written so far (no waiting).
    void StartWriteback();
    // Forces written data to the device.
    void Sync();
    void Close();
    const std::string& Path() const noexcept { return path_; }

    int Descriptor() const noexcept { return fd_; }

  private:
    static constexpr std::size_t kWritebackStep = 8 << 20;
    bool TakesDirectWrites();
    void SetDirect(bool on);
    void WriteAll(const void* buffer, std::size_t count);
    int fd_ = -1;
    std::size_t written_since_writeback_ = 0;
    enum class Direct { kUnknown, kRefused, kOff, kOn } direct_ = Direct::kUnknown;
    std::string path_;
};

// True when both describe one inode of one file system.
inline bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// fsync of a folder, so that a file created or renamed in it survives a crash.
void SyncDirectory(const std::string& directory);
void SyncDirectory(int folder_fd);

// The identity of the entry at path itself (a symbolic link is not followed); false when there
// is none.
bool IdentityOfEntry(const std::string& path, FileIdentity& identity);
// The same for the entry name in the folder open at folder_fd.
bool IdentityOfEntryAt(int folder_fd, const std::string& name, FileIdentity& identity);

}  // namespace nyx
