#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>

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
};

// A byte stream over a POSIX file descriptor. The descriptor is closed by the destructor on
// every path; Close() closes early and reports a failed close (delayed write errors).
class TFileStream final : public TStream {
  public:
    TFileStream(const std::string& path, FileMode mode, FileOpenOptions options = {});
    ~TFileStream() override;

    std::size_t Read(void* buffer, std::size_t count) override;
    void Write(const void* buffer, std::size_t count) override;
    std::int64_t Seek(std::int64_t offset, SeekOrigin origin) override;
    std::int64_t Size() override;
    void SetSize(std::int64_t size) override;

    // Forces written data to the device.
    void Sync();
    void Close();
    const std::string& Path() const noexcept { return path_; }

  private:
    int fd_ = -1;
    std::string path_;
};

// fsync of a folder, so that a file created or renamed in it survives a crash.
void SyncDirectory(const std::string& directory);

}  // namespace nyx
