#include "cli/cli_commands.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "base/secret.h"
#include "base/secure_wipe.h"
#include "base/utf8.h"
#include "base/version.h"
#include "cipher/nx_rijndael.h"
#include "cipher/sha_compress.h"
#include "cli/cli_reporter.h"
#include "cli/help_text.h"
#include "cli/operands.h"
#include "cli/options.h"
#include "cli/password_source.h"
#include "cli/stream_commands.h"
#include "fileops/file_operations.h"
#include "fileops/note_file.h"
#include "fileops/passphrase.h"
#include "fileops/password_rules.h"
#include "fileops/password_strength.h"
#include "os/path_helpers.h"
#include "os/process_guard.h"

namespace nyx::cli {
namespace {

constexpr int kUsage = 2;

ReadPassword ObtainPassword(const Options& options, bool confirm) {
    if (options.password_file) return ReadPasswordFromFile(*options.password_file);
    if (options.password_fd) return ReadPasswordFromDescriptor(*options.password_fd);
    return ReadPasswordFromTerminal(confirm);
}

// The password for an operation, or nothing (after saying so) when it is blank. A password
// that new containers or notes are made under (confirm) is warned about when it is weak; the
// work goes on all the same.
std::optional<ReadPassword> UsablePassword(const Options& options, bool confirm) {
    ReadPassword password = ObtainPassword(options, confirm);
    if (IsBlankPassword(password.secret.view())) {
        std::fputs("nyxpad-cli: Please enter a password\n", stderr);
        return std::nullopt;
    }
    if (SecretMemoryLockFailed()) std::fprintf(stderr, "WARNING: %s\n", kSecretMemoryNotLocked);
    if (confirm) {
        if (const auto warning = WeakPasswordWarning(password.secret, options.hide_names)) {
            std::fprintf(stderr, "%s\n", warning->c_str());
        }
    }
    return password;
}

// Standard output must take everything: a full disk or a closed pipe is an error, not success.
int FlushStandardOutput() {
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return 0;
    std::fprintf(stderr, "nyxpad-cli: write error on standard output: %s\n", std::strerror(errno));
    return 1;
}

// passphrase: a new passphrase on standard output, for the user to keep.
int RunPassphrase(const Options& options) {
    Secret passphrase = GeneratePassphrase(options.words.value_or(kDefaultPassphraseWords));
    passphrase.Append('\n');
    std::fwrite(passphrase.data(), 1, passphrase.size(), stdout);
    return FlushStandardOutput();
}

// Asked on the terminal before anything is shredded; --yes answers for the user.
bool ConfirmShred(const std::vector<std::string>& files, const Options& options) {
    if (options.yes) return true;
    const int fd = ::open("/dev/tty", O_RDWR | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        std::fputs("nyxpad-cli: No terminal to confirm on; use --yes to delete without asking.\n",
                   stderr);
        return false;
    }
    std::string question = "Overwrite and delete " + PrintableText(files.front());
    if (files.size() > 1) question += " plus " + std::to_string(files.size() - 1) + " other files";
    question += "? This cannot be undone. [y/N] ";
    (void)!::write(fd, question.data(), question.size());
    char answer[16] = {};
    const ssize_t n = ::read(fd, answer, sizeof answer - 1);
    ::close(fd);
    return n > 0 && (answer[0] == 'y' || answer[0] == 'Y');
}

int RunBatch(const Options& options) {
    const CollectedFiles collected =
        CollectFiles(options.operands, options.recursive, options.quiet);
    if (collected.files.empty()) return 1;
    CliReporter reporter(options.quiet);
    reporter.SetFiles(&collected.files);
    FileOperations operations(reporter);
    if (options.jobs) operations.SetJobs(*options.jobs);
    BatchResult result;
    if (options.command == "shred") {
        if (!ConfirmShred(collected.files, options)) {
            reporter.Information("secure delete canceled");
            return 1;
        }
        result = operations.SecureDeleteFiles(collected.files);
    } else {
        const bool encrypt = options.command == "encrypt";
        const std::optional<ReadPassword> password = UsablePassword(options, encrypt);
        if (!password) return 1;
        // A password file named among the operands, or met in a walk, stays as it is.
        if (password->file) operations.ProtectPasswordFile(*password->file);
        const BatchSettings settings{.hide_names = options.hide_names,
                                     .keep_originals = options.keep};
        result = encrypt ? operations.EncryptFiles(collected.files, password->secret, settings)
                         : operations.DecryptFiles(collected.files, password->secret, settings);
    }
    // Files a walk found already in the wanted state are what a re-run expects; a file the user
    // named that was not changed is not.
    bool named_unchanged = false;
    for (const int i : reporter.AlreadyDone()) {
        named_unchanged = named_unchanged || collected.named[static_cast<std::size_t>(i)];
    }
    return result.AllDone() && !named_unchanged && collected.refused == 0 ? 0 : 1;
}

// An operand "-" (or -o -) that names a descriptor closed when the program started would read
// nothing or throw the output away: refused before anything is done.
bool StandardStreamsUsable(const Options& options, bool reads_stdin, bool writes_stdout) {
    for (const auto& [fd, used, name] : {std::tuple{0, reads_stdin, "standard input"},
                                         std::tuple{1, writes_stdout, "standard output"}}) {
        if (used && WasClosedAtStart(fd)) {
            std::fprintf(stderr, "nyxpad-cli: %s is closed; nothing was %s.\n", name,
                         options.command == "encrypt"   ? "encrypted"
                         : options.command == "decrypt" ? "decrypted"
                         : options.command == "save"    ? "saved"
                                                        : "written");
            return false;
        }
    }
    return true;
}

int RunStreamCommand(const Options& options) {
    const bool from_stdin = options.operands.front() == "-";
    const bool to_stdout = options.output.value_or("-") == "-";
    if (!StandardStreamsUsable(options, from_stdin, to_stdout)) return 1;
    const std::optional<ReadPassword> password =
        UsablePassword(options, options.command == "encrypt");
    if (!password) return 1;
    CliReporter reporter(options.quiet);
    // A bar on a terminal that also shows the output would run through it.
    if (to_stdout && ::isatty(STDOUT_FILENO)) reporter.AllowBar(false);
    return RunStream(options, password->secret, reporter);
}

// open: the note's text as UTF-8 on standard output. The text is decrypted twice: once to see
// that it decoded cleanly, and only then again onto standard output, so a wrong password never
// leaves garbage there for a script to take.
int RunOpen(const Options& options) {
    const std::string& path = options.operands.front();
    if (!IsContainerName(path)) {
        std::fprintf(stderr, "nyxpad-cli: [%s] is not an encrypted text file (NAME.nyx).\n",
                     PrintableText(path).c_str());
        return 1;
    }
    if (!StandardStreamsUsable(options, false, true)) return 1;
    const std::optional<ReadPassword> password = UsablePassword(options, false);
    if (!password) return 1;
    CliReporter reporter(options.quiet);
    OpenedNote note;
    try {
        note = OpenNote(
            path, password->secret, [](std::u16string_view) {}, reporter);
    } catch (const EReadError&) {
        note.empty = true;  // shorter than its salt: as useless as an empty file
    }
    if (note.empty) {
        std::fprintf(stderr, "nyxpad-cli: [%s] is too short to be an encrypted text file.\n",
                     PrintableText(path).c_str());
        return 1;
    }
    if (!note.well_formed && !options.force) {
        std::fputs("nyxpad-cli: nothing was written; give --force to see the text anyway.\n",
                   stderr);
        return 1;
    }
    struct Silent final : IReporter {
        void Report(const Message&) override {}
    } silent;
    Utf16Encoder encoder;
    std::string utf8;
    bool written = true;
    OpenNote(
        path, password->secret,
        [&](std::u16string_view piece) {
            encoder.Feed(piece, utf8);
            written = written && std::fwrite(utf8.data(), 1, utf8.size(), stdout) == utf8.size();
            SecureWipe(utf8);
            utf8.clear();
        },
        silent, /*judge=*/false);
    encoder.Finish(utf8);
    std::fwrite(utf8.data(), 1, utf8.size(), stdout);
    SecureWipe(utf8);
    const int flushed = FlushStandardOutput();
    return note.well_formed ? flushed : 1;
}

// save: standard input, which must be UTF-8 text, as a note. Read and encrypted in pieces;
// the note replaces an existing one only once it is complete.
int RunSave(const Options& options) {
    std::string path = options.operands.front();
    if (!IsContainerName(path)) path = NoteNameFor(path);
    if (!IsContainerName(path)) {
        std::fprintf(stderr,
                     "nyxpad-cli: [%s] cannot be an encrypted text file: its name must end in "
                     "\".nyx\" with no other extension before it.\n",
                     PrintableText(path).c_str());
        return 1;
    }
    if (!StandardStreamsUsable(options, true, false)) return 1;
    const auto read_piece = [](std::string& piece) {
        piece.resize(1 << 16);
        std::size_t got = 0;
        while (got < piece.size()) {
            const ssize_t n = ::read(STDIN_FILENO, piece.data() + got, piece.size() - got);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0)
                throw std::runtime_error(std::string("standard input: ") + std::strerror(errno));
            if (n == 0) break;
            got += static_cast<std::size_t>(n);
        }
        piece.resize(got);
        return got > 0;
    };
    std::string piece;
    if (!read_piece(piece)) {
        std::fputs("nyxpad-cli: Nothing to save\n", stderr);
        return 1;
    }
    const std::optional<ReadPassword> password = UsablePassword(options, true);
    if (!password) {
        SecureWipe(piece);
        return 1;
    }
    if (const auto& file = password->file) {
        FileIdentity target;
        if (IdentityOfEntry(FollowLinks(path), target) && target.device == file->device &&
            target.inode == file->inode) {
            std::fprintf(stderr,
                         "nyxpad-cli: [%s] holds the password in use; it was not replaced.\n",
                         PrintableText(path).c_str());
            return 1;
        }
    }
    // Each run of save is a first save: a note it replaces goes to the trash.
    NoteSaver saver(path, password->secret, true);
    Utf8Decoder decoder;
    std::u16string units;
    bool valid = true;
    do {
        valid = decoder.Feed(piece, units);
        SecureWipe(piece);
        saver.Append(units);
        SecureWipe(units.data(), units.size() * sizeof(char16_t));
        units.clear();
    } while (valid && read_piece(piece));
    if (!valid || !decoder.Finish()) {
        std::fprintf(stderr,
                     "nyxpad-cli: standard input is not valid UTF-8 text (first bad byte at "
                     "offset %lld); nothing was saved.\n",
                     static_cast<long long>(decoder.BadOffset()));
        return 1;
    }
    saver.Commit();
    CliReporter(options.quiet).Information("File saved as " + path);
    return 0;
}

}  // namespace

int RunCli(int argc, char** argv) {
    Options options;
    try {
        options = ParseOptions(argc, argv);
    } catch (const UsageError& e) {
        std::fprintf(stderr, "nyxpad-cli: %s\nTry 'nyxpad-cli --help'.\n",
                     PrintableText(e.what()).c_str());
        return kUsage;
    }
    if (options.version) {
        std::printf("nyxpad-cli (Nyxpad L) %s\n", kBuildVersion);
        // The code the cipher and hashes run on here, for bug reports.
        std::printf("AES: %s; SHA-256: %s; SHA-1: %s\n", TNX_rijndael::Implementation(),
                    Sha256Implementation(), Sha1Implementation());
        return FlushStandardOutput();
    }
    if (options.help) {
        std::fputs(HelpText(options.command), stdout);
        return FlushStandardOutput();
    }
    // Ctrl-C or a kill leaves no partial file under a name.
    RemovePartialFilesOnInterrupt(nullptr);
    try {
        if (options.command == "passphrase") return RunPassphrase(options);
        if (options.command == "open") return RunOpen(options);
        if (options.command == "save") return RunSave(options);
        if (IsStreamRun(options)) return RunStreamCommand(options);
        return RunBatch(options);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "nyxpad-cli: %s\n", PrintableText(e.what()).c_str());
        return 1;
    }
}

}  // namespace nyx::cli
