#include "cli/stream_commands.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

// A container on standard input may be a pipe: its end, where the salt is, is needed before the
// first byte can be decrypted, so a pipe is first spooled to an unnamed temporary file. A file
// or a redirected file is read in place.
void MakeSeekable(Input& input) {
    if (::lseek(input.stream->Descriptor(), 0, SEEK_END) >= 0) return;
    const char* tmp = std::getenv("TMPDIR");
    const std::string folder = tmp != nullptr && *tmp == '/' ? tmp : "/tmp";
    const int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd < 0) Fail("cannot hold the container from " + input.name + " in " + folder, errno);
    auto spool = std::make_unique<TFileStream>(fd, folder);
    std::vector<std::uint8_t> buffer(std::size_t{1} << 20);
    for (std::size_t n; (n = input.stream->Read(buffer.data(), buffer.size())) > 0;) {
        spool->Write(buffer.data(), n);
        if (n < buffer.size()) break;
    }
    input.stream = std::move(spool);
}

// The input's size when it is a file (a redirected one too), else nothing.
std::optional<std::int64_t> KnownSize(TFileStream& stream) {
    struct stat info {};
    if (::fstat(stream.Descriptor(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    return static_cast<std::int64_t>(info.st_size);
}

void EncryptStream(Input& input, TStream& out, const Secret& password, CliReporter& reporter) {
    BufferedWriter writer(out);
    const std::optional<std::int64_t> size = KnownSize(*input.stream);
    if (size) {
        // A file of known size shows its progress, with rate and time left.
        reporter.BeginFile(*size);
        ProgressReader reader(*input.stream, *size - input.stream->Position(), reporter);
        WriteContainer(reader, writer, password, kToTheEnd);
    } else {
        WriteContainer(*input.stream, writer, password, kToTheEnd);
    }
    writer.Flush();
}

// False, with the batch's warning and nothing written, for a hidden-name container (a braced
// name, with --hide-names) whose trailer holds no name under this password.
bool DecryptStream(Input& input, TStream& out, const Secret& password, bool hide_names,
                   CliReporter& reporter) {
    MakeSeekable(input);
    // A trailer is recognised exactly as the batch recognises it: a container whose name was
    // hidden decrypts to its original bytes here too.
    const std::optional<ContainerLayout> layout =
        ReadContainerLayout(*input.stream, password, TrailerRule::kRecognise, input.file_name);
    if (!layout) throw std::runtime_error(input.name + " is too short to be an encrypted file");
    if (hide_names && IsBracedName(input.file_name) && layout->trailer == 0) {
        const std::string& n = input.file_name;
        reporter.Report({Severity::kWarning,
                         {"WARNING: Either " + n + " is not an encrypted file.",
                          "or the wrong password was used.", n + " has not been decrypted."}});
        return false;
    }
    input.stream->SetPosition(0);
    BufferedWriter writer(out);
    reporter.BeginFile(layout->CiphertextLength());
    ProgressReader reader(*input.stream, layout->CiphertextLength(), reporter);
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
        } else if (!DecryptStream(input, output.Stream(), password, options.hide_names, reporter)) {
            return 1;  // nothing was written: a new file given with -o is not made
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
