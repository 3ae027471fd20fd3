#include "cli/stream_commands.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

#include "base/buffered_stream.h"
#include "base/file_stream.h"
#include "container/container_codec.h"
#include "fileops/file_operations.h"
#include "fileops/progress_reader.h"
#include "fileops/transform_file.h"
#include "os/path_helpers.h"
#include "os/pending_file.h"
#include "text/utf8.h"

namespace nyx::cli {
namespace {

[[noreturn]] void Fail(const std::string& what, int error) {
    throw std::runtime_error(what + ": " + std::strerror(error));
}

// A stream of its own over one of the standard descriptors (a copy of it, closed with the
// stream).
std::unique_ptr<TFileStream> StandardStream(int fd, const char* name) {
    const int copy = ::fcntl(fd, F_DUPFD_CLOEXEC, 3);
    if (copy < 0) Fail(name, errno);
    return std::make_unique<TFileStream>(copy, name);
}

// The input: a file, or standard input.
struct Input {
    std::unique_ptr<TFileStream> stream;
    std::string name;       // for messages
    std::string file_name;  // the file's own name; empty for standard input
    mode_t mode = 0;        // permission bits of an input file, 0 for standard input
};

Input OpenInput(const std::string& operand) {
    Input input;
    if (operand == "-") {
        input.stream = StandardStream(STDIN_FILENO, "standard input");
        input.name = "standard input";
        return input;
    }
    input.name = PrintableText(operand);
    input.file_name = FileNamePart(operand);
    const int fd = ::open(operand.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) Fail(input.name, errno);
    input.stream = std::make_unique<TFileStream>(fd, operand);
    struct stat info {};
    if (::fstat(fd, &info) == 0) {
        if (S_ISDIR(info.st_mode)) Fail(input.name, EISDIR);
        if (S_ISREG(info.st_mode)) input.mode = info.st_mode & 07777;
    }
    return input;
}

// Standard output, or a new file at path that gets its name only when complete.
class Output {
  public:
    explicit Output(const std::string& path) : path_(path) {
        if (path_ == "-") {
            stdout_ = StandardStream(STDOUT_FILENO, "standard output");
        } else {
            if (EntryExists(path_)) Fail(PrintableText(path_), EEXIST);
            pending_ = std::make_unique<PendingFile>(DirectoryPart(path_));
        }
    }
    TStream& Stream() { return pending_ ? static_cast<TStream&>(pending_->Stream()) : *stdout_; }
    void Finish(mode_t permissions) {
        if (pending_) {
            if (!pending_->Commit(path_, permissions)) Fail(PrintableText(path_), EEXIST);
            return;
        }
        // A pipe or a terminal cannot be flushed to a device; a file can and must.
        struct stat info {};
        if (::fstat(stdout_->Descriptor(), &info) == 0 && S_ISREG(info.st_mode)) stdout_->Sync();
        stdout_->Close();
    }

  private:
    std::string path_;
    std::unique_ptr<PendingFile> pending_;
    std::unique_ptr<TFileStream> stdout_;
};

// Writing into the file being read would never end (or read what was just written).
void RefuseSameFile(TFileStream& input, const std::string& input_name) {
    struct stat in {
    }, out{};
    if (::fstat(input.Descriptor(), &in) == 0 && ::fstat(STDOUT_FILENO, &out) == 0 &&
        S_ISREG(in.st_mode) && SameFile(in, out)) {
        throw std::runtime_error(input_name +
                                 " and standard output are the same file; nothing was written");
    }
}

mode_t NewFilePermissions(mode_t from_input) {
    if (from_input != 0) return from_input;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// A container read from a pipe, held until its end (where the salt is) has come: in memory up
// to kHeldInMemory (it is ciphertext, no secret), the rest in an unnamed file that is never
// pushed to the disk on purpose, as it is thrown away at the end.
class HeldContainer final : public TStream {
  public:
    static constexpr std::size_t kHeldInMemory = std::size_t{32} << 20;

    HeldContainer(TFileStream& pipe, const std::string& pipe_name, const std::string& folder) {
        // A larger pipe takes fewer turns between its writer and this reader (only a hint).
        (void)::fcntl(pipe.Descriptor(), F_SETPIPE_SZ, static_cast<int>(kPiece));
        while (size_ < static_cast<std::int64_t>(kHeldInMemory)) {
            const std::size_t want = std::min(kPiece, kHeldInMemory - memory_size());
            memory_.resize(memory_size() + want);
            const std::size_t n = pipe.Read(memory_.data() + size_, want);
            size_ += static_cast<std::int64_t>(n);
            memory_.resize(memory_size());
            if (n < want) break;
        }
        if (size_ < static_cast<std::int64_t>(kHeldInMemory)) return;
        Open(pipe_name, folder);
        // The rest goes from the pipe to the file in the kernel, without a copy through here.
        for (;;) {
            const ssize_t moved = ::splice(pipe.Descriptor(), nullptr, fd_, nullptr, kPiece,
                                           SPLICE_F_MOVE | SPLICE_F_MORE);
            if (moved < 0 && errno == EINTR) continue;
            if (moved < 0 && errno == EINVAL) break;  // not a pipe (a socket, a terminal)
            if (moved < 0) Fail("cannot hold the container from " + pipe_name, errno);
            if (moved == 0) return;
            size_ += moved;
        }
        std::vector<std::uint8_t> piece(kPiece);
        for (std::size_t n; (n = pipe.Read(piece.data(), piece.size())) > 0;) {
            Append(piece.data(), n, pipe_name);
            if (n < piece.size()) break;
        }
    }
    ~HeldContainer() override {
        if (fd_ >= 0) ::close(fd_);
    }

    std::size_t Read(void* buffer, std::size_t count) override {
        auto* out = static_cast<std::uint8_t*>(buffer);
        std::size_t done = 0;
        const auto in_memory = static_cast<std::int64_t>(memory_.size());
        if (position_ < in_memory) {
            const auto n = static_cast<std::size_t>(
                std::min<std::int64_t>(static_cast<std::int64_t>(count), in_memory - position_));
            std::memcpy(out, memory_.data() + position_, n);
            done = n;
            position_ += static_cast<std::int64_t>(n);
        }
        while (done < count && position_ < size_) {
            const ssize_t got = ::pread(fd_, out + done, count - done, position_ - in_memory);
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) throw EReadError();
            done += static_cast<std::size_t>(got);
            position_ += got;
        }
        return done;
    }
    void Write(const void*, std::size_t) override { throw EWriteError(); }
    std::int64_t Seek(std::int64_t offset, SeekOrigin origin) override {
        const std::int64_t base = origin == SeekOrigin::Begin     ? 0
                                  : origin == SeekOrigin::Current ? position_
                                                                  : size_;
        if (base + offset < 0) throw EReadError();
        position_ = base + offset;
        return position_;
    }
    std::int64_t Size() override { return size_; }
    void SetSize(std::int64_t) override { throw EWriteError(); }

  private:
    static constexpr std::size_t kPiece = std::size_t{1} << 20;

    std::size_t memory_size() const { return static_cast<std::size_t>(size_); }

    void Append(const std::uint8_t* data, std::size_t n, const std::string& pipe_name) {
        size_ += static_cast<std::int64_t>(n);
        while (n > 0) {
            const ssize_t put = ::write(fd_, data, n);
            if (put < 0 && errno == EINTR) continue;
            if (put < 0) Fail("cannot hold the container from " + pipe_name, errno);
            if (put == 0) Fail("cannot hold the container from " + pipe_name, ENOSPC);
            data += put;
            n -= static_cast<std::size_t>(put);
        }
    }
    // Beside the output when it is a file (its file system takes files, and is the one written
    // anyway), else in the temporary folder.
    void Open(const std::string& pipe_name, const std::string& folder) {
        const char* tmp = std::getenv("TMPDIR");
        const std::string temporary = tmp != nullptr && *tmp == '/' ? tmp : "/tmp";
        if (!folder.empty()) fd_ = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
        if (fd_ < 0) fd_ = ::open(temporary.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
        if (fd_ < 0) {
            Fail("cannot hold the container from " + pipe_name + " in " + temporary, errno);
        }
    }

    std::vector<std::uint8_t> memory_;
    int fd_ = -1;
    std::int64_t size_ = 0;
    std::int64_t position_ = 0;
};

// A container on standard input may be a pipe: its end, where the salt is, is needed before the
// first byte can be decrypted, so a pipe is first held whole (HeldContainer). A file or a
// redirected file is read in place.
std::unique_ptr<TStream> Seekable(Input& input, const std::string& output_folder) {
    if (::lseek(input.stream->Descriptor(), 0, SEEK_END) >= 0) return nullptr;
    return std::make_unique<HeldContainer>(*input.stream, input.name, output_folder);
}

// The input's size when it is a file (a redirected one too), else nothing.
std::optional<std::int64_t> KnownSize(TFileStream& stream) {
    struct stat info {};
    if (::fstat(stream.Descriptor(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    return static_cast<std::int64_t>(info.st_size);
}

// One file, and a cipher slower than the disk: large pieces take up the disk's short stalls.
constexpr std::size_t kStreamPieces = std::size_t{4} << 20;

void EncryptStream(Input& input, TStream& out, const Secret& password, CliReporter& reporter) {
    BufferedWriter writer(out, kStreamPieces, CacheUse::kPast);
    const std::optional<std::int64_t> size = KnownSize(*input.stream);
    if (size) {
        // A file of known size shows its progress, with rate and time left.
        reporter.BeginFile(*size);
        const std::int64_t left = *size - input.stream->Position();
        std::optional<ReadAheadReader> ahead;
        if (left >= kReadAheadBytes) ahead.emplace(*input.stream, kStreamPieces);
        ProgressReader reader(ahead ? static_cast<TStream&>(*ahead) : *input.stream, left,
                              reporter);
        WriteContainer(reader, writer, password, kToTheEnd);
    } else {
        WriteContainer(*input.stream, writer, password, kToTheEnd);
    }
    writer.Flush();
}

// False, with the batch's warning and nothing written, for a hidden-name container (a braced
// name, with --hide-names) whose trailer holds no name under this password.
bool DecryptStream(Input& input, TStream& out, const std::string& output_folder,
                   const Secret& password, bool hide_names, CliReporter& reporter) {
    const std::unique_ptr<TStream> held = Seekable(input, output_folder);
    TStream& container = held ? *held : *input.stream;
    // A trailer is recognised exactly as the batch recognises it: a container whose name was
    // hidden decrypts to its original bytes here too.
    const std::optional<ContainerLayout> layout =
        ReadContainerLayout(container, password, TrailerRule::kRecognise, input.file_name);
    if (!layout) throw std::runtime_error(input.name + " is too short to be an encrypted file");
    if (hide_names && IsBracedName(input.file_name) && layout->trailer == 0) {
        const std::string& n = input.file_name;
        reporter.Report({Severity::kWarning,
                         {"WARNING: Either " + n + " is not an encrypted file.",
                          "or the wrong password was used.", n + " has not been decrypted."}});
        return false;
    }
    container.SetPosition(0);
    // Pieces that stay in the caches: decryption runs at memory speed, and large pieces would
    // send every byte through memory once more.
    BufferedWriter writer(out);
    reporter.BeginFile(layout->CiphertextLength());
    // Reading (from the disk, or back from where a pipe was held) overlaps the decryption.
    std::optional<ReadAheadReader> ahead;
    if (layout->CiphertextLength() >= kReadAheadBytes) ahead.emplace(container);
    ProgressReader reader(ahead ? static_cast<TStream&>(*ahead) : container,
                          layout->CiphertextLength(), reporter);
    ReadContainer(reader, *layout, writer, password);
    writer.Flush();
    return true;
}

// A container written with -o keeps the source's name for a later batch decrypt only when it is
// named as batch encryption names it (report.pdf -> report.cqs.nyx); otherwise say what to call
// it instead.
void WarnWhereNameIsLost(const Input& input, const std::string& out_path, CliReporter& reporter) {
    if (input.file_name.empty() || out_path == "-") return;
    const std::string expected = FileOperations::EncryptedTargetName(input.file_name);
    if (FileNamePart(out_path) == expected) return;
    reporter.Warning("WARNING: A batch decrypt of [" + FileNamePart(out_path) +
                     "] would not give back the name [" + input.file_name + "]; name it [" +
                     expected + "] to keep that name.");
}

}  // namespace

int RunStream(const Options& options, const Secret& password, CliReporter& reporter) {
    const bool encrypt = options.command == "encrypt";
    const std::string out_path = options.output.value_or("-");
    if (encrypt && out_path == "-" && ::isatty(STDOUT_FILENO)) {
        std::fputs(
            "nyxpad-cli: refusing to write encrypted data to a terminal; redirect it or "
            "use -o FILE\n",
            stderr);
        return 1;
    }
    Input input = OpenInput(options.operands.front());
    if (out_path == "-") RefuseSameFile(*input.stream, input.name);
    Output output(out_path);
    try {
        if (encrypt) {
            EncryptStream(input, output.Stream(), password, reporter);
        } else {
            const std::string folder = DirectoryPart(out_path);
            if (!DecryptStream(input, output.Stream(),
                               out_path == "-" ? "" : (folder.empty() ? "." : folder), password,
                               options.hide_names, reporter)) {
                return 1;  // nothing was written: a new file given with -o is not made
            }
        }
        output.Finish(NewFilePermissions(input.mode));
        if (encrypt) WarnWhereNameIsLost(input, out_path, reporter);
    } catch (const EWriteError& e) {
        Fail("write error on " +
                 std::string(out_path == "-" ? "standard output" : PrintableText(out_path)),
             e.ErrorCode() != 0 ? e.ErrorCode() : EIO);
    }
    return 0;
}

}  // namespace nyx::cli
