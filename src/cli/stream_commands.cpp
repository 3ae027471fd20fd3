#include "cli/stream_commands.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <vector>

#include "base/secure_wipe.h"
#include "base/utf8.h"
#include "cipher/nx_rijndael.h"
#include "container/key_derivation.h"
#include "os/path_helpers.h"
#include "os/pending_file.h"
#include "os/random_bytes.h"

namespace nyx::cli {
namespace {

// A multiple of the cipher's 16-byte blocks: every chunk but the last continues the chain
// exactly as one long call would, and only the last may end in a partial block.
constexpr std::size_t kChunk = 1 << 20;

[[noreturn]] void Fail(const std::string& what, int error) {
    throw std::runtime_error(what + ": " + std::strerror(error));
}

// Reads until the buffer is full or the input ends; returns the bytes read.
std::size_t ReadFully(int fd, std::uint8_t* buffer, std::size_t size, const std::string& name) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::read(fd, buffer + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) Fail(name, errno);
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    return done;
}

void WriteFully(int fd, const std::uint8_t* buffer, std::size_t size, const std::string& name) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd, buffer + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) Fail("write error on " + name, errno);
        done += static_cast<std::size_t>(n);
    }
}

// The input: a file (kept open) or standard input.
struct Input {
    int fd = STDIN_FILENO;
    std::string name = "standard input";
    bool owned = false;
    mode_t mode = 0;  // permission bits of an input file, 0 for standard input
    ~Input() {
        if (owned) ::close(fd);
    }
};

std::unique_ptr<Input> OpenInput(const std::string& operand) {
    auto input = std::make_unique<Input>();
    if (operand == "-") return input;
    input->fd = ::open(operand.c_str(), O_RDONLY | O_CLOEXEC);
    if (input->fd < 0) Fail(PrintableText(operand), errno);
    input->owned = true;
    input->name = PrintableText(operand);
    struct stat info {};
    if (::fstat(input->fd, &info) == 0) {
        if (S_ISDIR(info.st_mode)) Fail(input->name, EISDIR);
        if (S_ISREG(info.st_mode)) input->mode = info.st_mode & 07777;
    }
    return input;
}

// Standard output, or a new file at path that gets its name only when complete.
class Output {
  public:
    explicit Output(const std::string& path) : path_(path) {
        if (path_ != "-") pending_ = std::make_unique<PendingFile>(DirectoryPart(path_));
    }
    int Descriptor() const { return pending_ ? pending_->Stream().Descriptor() : STDOUT_FILENO; }
    std::string Name() const { return path_ == "-" ? "standard output" : PrintableText(path_); }
    void Finish(mode_t permissions) {
        if (!pending_) {
            if (::fsync(STDOUT_FILENO) != 0 && errno != EINVAL && errno != EROFS) {
                // A pipe or a terminal cannot be flushed to a device; a file can and must.
                struct stat info {};
                if (::fstat(STDOUT_FILENO, &info) == 0 && S_ISREG(info.st_mode))
                    Fail("write error on standard output", errno);
            }
            return;
        }
        if (!pending_->Commit(path_, permissions)) Fail(Name(), EEXIST);
    }

  private:
    std::string path_;
    std::unique_ptr<PendingFile> pending_;
};

mode_t NewFilePermissions(mode_t from_input) {
    if (from_input != 0) return from_input;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// A container on standard input may be a pipe: the salt at its end is needed before the first
// byte can be decrypted, so a pipe is first spooled (ciphertext only) to an unnamed temporary
// file. A file or a redirected file is read in place.
void MakeSeekable(Input& input) {
    if (::lseek(input.fd, 0, SEEK_END) >= 0) return;
    const char* tmp = std::getenv("TMPDIR");
    const std::string folder = tmp != nullptr && *tmp == '/' ? tmp : "/tmp";
    const int spool = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (spool < 0) Fail("cannot hold the container from " + input.name + " in " + folder, errno);
    std::vector<std::uint8_t> buffer(kChunk);
    for (std::size_t n; (n = ReadFully(input.fd, buffer.data(), buffer.size(), input.name)) > 0;) {
        WriteFully(spool, buffer.data(), n, folder);
    }
    if (input.owned) ::close(input.fd);
    input.fd = spool;
    input.owned = true;
}

void EncryptStream(Input& input, Output& output, const Secret& password) {
    const TBytes salt = RandomBytes(kSaltSize);
    TNX_rijndael cipher;
    std::vector<std::uint8_t> buffer(kChunk);
    {
        ContainerKeyScope key(cipher, password, salt);
        for (;;) {
            const std::size_t n = ReadFully(input.fd, buffer.data(), buffer.size(), input.name);
            if (n == 0) break;
            cipher.EncryptBuffer(buffer.data(), buffer.data(), static_cast<std::uint32_t>(n));
            WriteFully(output.Descriptor(), buffer.data(), n, output.Name());
            if (n < buffer.size()) break;
        }
    }
    SecureWipe(buffer);
    WriteFully(output.Descriptor(), salt.data(), salt.size(), output.Name());
}

void DecryptStream(Input& input, Output& output, const Secret& password) {
    MakeSeekable(input);
    const off_t size = ::lseek(input.fd, 0, SEEK_END);
    if (size < kSaltSize) {
        throw std::runtime_error(input.name + " is too short to be an encrypted file");
    }
    TBytes salt(kSaltSize);
    if (::pread(input.fd, salt.data(), salt.size(), size - kSaltSize) != kSaltSize)
        Fail(input.name, errno != 0 ? errno : EIO);
    if (::lseek(input.fd, 0, SEEK_SET) != 0) Fail(input.name, errno);
    TNX_rijndael cipher;
    std::vector<std::uint8_t> buffer(kChunk);
    {
        ContainerKeyScope key(cipher, password, salt);
        for (std::int64_t left = size - kSaltSize; left > 0;) {
            const auto want = static_cast<std::size_t>(
                std::min<std::int64_t>(left, static_cast<std::int64_t>(buffer.size())));
            const std::size_t n = ReadFully(input.fd, buffer.data(), want, input.name);
            if (n != want) throw std::runtime_error(input.name + " ended early");
            cipher.DecryptBuffer(buffer.data(), buffer.data(), static_cast<std::uint32_t>(n));
            WriteFully(output.Descriptor(), buffer.data(), n, output.Name());
            left -= static_cast<std::int64_t>(n);
        }
    }
    SecureWipe(buffer);
}

}  // namespace

int RunStream(const Options& options, const Secret& password) {
    const bool encrypt = options.command == "encrypt";
    const std::string out_path = options.output.value_or("-");
    if (encrypt && out_path == "-" && ::isatty(STDOUT_FILENO)) {
        std::fputs(
            "nyxpad-cli: refusing to write encrypted data to a terminal; redirect it or "
            "use -o FILE\n",
            stderr);
        return 1;
    }
    const std::unique_ptr<Input> input = OpenInput(options.operands.front());
    if (out_path != "-" && EntryExists(out_path)) Fail(PrintableText(out_path), EEXIST);
    Output output(out_path);
    if (encrypt) {
        EncryptStream(*input, output, password);
    } else {
        DecryptStream(*input, output, password);
    }
    output.Finish(NewFilePermissions(input->mode));
    return 0;
}

}  // namespace nyx::cli
