// The least a batch over a tree of files has to do, done as plain copies with the same flushes;
// bench/tree_ratios.py times it beside nyxpad-cli on the same files. Plain POSIX (and syncfs
// where Linux has it), one reused 1 MiB buffer.
//
// Usage: tree_floor MODE LIST
//   LIST holds the paths of the files, each ended by a NUL byte. MODE is one of:
//   encrypt-each     for each file: a new copy beside it (fsynced, folder fsynced), the copy back
//                    over the file in place (fsynced), the copy removed, the folder fsynced
//   encrypt-grouped  every new copy written, one sync; every file overwritten in place from its
//                    copy, one sync; every copy removed, one sync
//   decrypt-each     for each file: a new copy (fsynced, folder fsynced), the copy removed
//   decrypt-grouped  every new copy written, one sync; every copy removed, one sync
//   shred-each       for each file: overwritten in place with noise (fsynced), renamed, removed,
//                    the folder fsynced
//   shred-grouped    every file overwritten with noise, one sync; every file renamed and
//                    removed, one sync
// The encrypt and decrypt modes leave the files as they found them (the copies go, the sources
// stay), so one tree serves every run; the shred modes remove the files.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kBufferSize = std::size_t{1} << 20;
constexpr const char* kCopySuffix = ".tree-floor~";

std::vector<unsigned char> buffer(kBufferSize);

[[noreturn]] void Fail(const char* call, const std::string& path) {
    throw std::runtime_error(std::string(call) + " " + path + ": " + std::strerror(errno));
}

// A descriptor closed on every path; Close() reports the error a plain destructor would lose.
class Descriptor {
  public:
    Descriptor(const std::string& path, int flags, mode_t mode = 0)
        : path_(path), fd_(open(path.c_str(), flags | O_CLOEXEC, mode)) {
        if (fd_ < 0) Fail("open", path);
    }
    ~Descriptor() {
        if (fd_ >= 0) close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int get() const { return fd_; }
    void Sync() const {
        if (fsync(fd_) != 0) Fail("fsync", path_);
    }
    void Close() {
        const int fd = fd_;
        fd_ = -1;
        if (close(fd) != 0) Fail("close", path_);
    }

  private:
    std::string path_;
    int fd_;
};

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

void SyncFolder(const std::string& path) {
    Descriptor folder(FolderOf(path), O_RDONLY | O_DIRECTORY);
    folder.Sync();
}

// Flushes everything written so far to the file system that holds path.
void SyncAll(const std::string& path) {
#ifdef __linux__
    Descriptor folder(FolderOf(path), O_RDONLY | O_DIRECTORY);
    if (syncfs(folder.get()) != 0) Fail("syncfs", path);
#else
    (void)path;
    sync();
#endif
}

void WriteAll(const Descriptor& to, const unsigned char* data, std::size_t size,
              const std::string& path) {
    while (size > 0) {
        const ssize_t wrote = write(to.get(), data, size);
        if (wrote < 0) {
            if (errno == EINTR) continue;
            Fail("write", path);
        }
        data += wrote;
        size -= static_cast<std::size_t>(wrote);
    }
}

// Copies the file from into the file to: a new one (made exclusively) or, in place, an existing
// one of the same size. Flushes it when asked.
void Copy(const std::string& from, const std::string& to, bool make_new, bool flush) {
    Descriptor in(from, O_RDONLY);
    Descriptor out(to, make_new ? O_WRONLY | O_CREAT | O_EXCL : O_WRONLY, 0600);
    for (;;) {
        const ssize_t got = read(in.get(), buffer.data(), buffer.size());
        if (got < 0) {
            if (errno == EINTR) continue;
            Fail("read", from);
        }
        if (got == 0) break;
        WriteAll(out, buffer.data(), static_cast<std::size_t>(got), to);
    }
    if (flush) out.Sync();
    out.Close();
}

void Overwrite(const std::string& path, bool flush) {
    Descriptor out(path, O_WRONLY);
    struct stat status;
    if (fstat(out.get(), &status) != 0) Fail("fstat", path);
    for (auto left = static_cast<std::uint64_t>(status.st_size); left > 0;) {
        const std::size_t part = left < kBufferSize ? static_cast<std::size_t>(left) : kBufferSize;
        WriteAll(out, buffer.data(), part, path);
        left -= part;
    }
    if (flush) out.Sync();
    out.Close();
}

// A name beside path that no file of the benchmark's tree has.
std::string ShredName(const std::string& path, std::size_t index) {
    return FolderOf(path) + "/" + std::to_string(index) + ".tree-floor-shred~";
}

void RenameAndRemove(const std::string& path, std::size_t index) {
    const std::string name = ShredName(path, index);
    if (rename(path.c_str(), name.c_str()) != 0) Fail("rename", path);
    if (unlink(name.c_str()) != 0) Fail("unlink", name);
}

void Remove(const std::string& path) {
    if (unlink(path.c_str()) != 0) Fail("unlink", path);
}

std::vector<std::string> ReadList(const std::string& path) {
    Descriptor in(path, O_RDONLY);
    std::string text;
    for (;;) {
        const ssize_t got = read(in.get(), buffer.data(), buffer.size());
        if (got < 0) {
            if (errno == EINTR) continue;
            Fail("read", path);
        }
        if (got == 0) break;
        text.append(reinterpret_cast<const char*>(buffer.data()), static_cast<std::size_t>(got));
    }
    std::vector<std::string> files;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = text.find('\0', start);
        if (end == std::string::npos) throw std::runtime_error(path + ": last path not ended");
        files.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return files;
}

void FillWithNoise() {
    std::uint64_t state = 0x9e3779b97f4a7c15u;  // xorshift64: cheap bytes that do not compress
    for (unsigned char& byte : buffer) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        byte = static_cast<unsigned char>(state >> 56);
    }
}

void Run(const std::string& mode, const std::vector<std::string>& files) {
    if (files.empty()) return;
    const std::string& any = files.front();
    if (mode == "encrypt-each") {
        for (const std::string& file : files) {
            Copy(file, file + kCopySuffix, true, true);
            SyncFolder(file);
            Copy(file + kCopySuffix, file, false, true);
            Remove(file + kCopySuffix);
            SyncFolder(file);
        }
    } else if (mode == "encrypt-grouped") {
        for (const std::string& file : files) Copy(file, file + kCopySuffix, true, false);
        SyncAll(any);
        for (const std::string& file : files) Copy(file + kCopySuffix, file, false, false);
        SyncAll(any);
        for (const std::string& file : files) Remove(file + kCopySuffix);
        SyncAll(any);
    } else if (mode == "decrypt-each") {
        for (const std::string& file : files) {
            Copy(file, file + kCopySuffix, true, true);
            SyncFolder(file);
            Remove(file + kCopySuffix);
        }
    } else if (mode == "decrypt-grouped") {
        for (const std::string& file : files) Copy(file, file + kCopySuffix, true, false);
        SyncAll(any);
        for (const std::string& file : files) Remove(file + kCopySuffix);
        SyncAll(any);
    } else if (mode == "shred-each") {
        FillWithNoise();
        for (std::size_t i = 0; i < files.size(); ++i) {
            Overwrite(files[i], true);
            RenameAndRemove(files[i], i);
            SyncFolder(files[i]);
        }
    } else if (mode == "shred-grouped") {
        FillWithNoise();
        for (const std::string& file : files) Overwrite(file, false);
        SyncAll(any);
        for (std::size_t i = 0; i < files.size(); ++i) RenameAndRemove(files[i], i);
        SyncAll(any);
    } else {
        throw std::runtime_error("unknown mode " + mode);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: tree_floor MODE LIST (see the opening comment)\n");
        return 2;
    }
    try {
        Run(argv[1], ReadList(argv[2]));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "tree_floor: %s\n", error.what());
        return 1;
    }
    return 0;
}
