#include "cli/cli_commands.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "base/secret.h"
#include "base/secure_wipe.h"
#include "base/version.h"
#include "cipher/nx_rijndael.h"
#include "cipher/sha_compress.h"
#include "cli/cli_reporter.h"
#include "cli/command_table.h"
#include "cli/help_text.h"
#include "cli/operands.h"
#include "cli/options.h"
#include "cli/password_source.h"
#include "cli/stream_commands.h"
#include "fileops/file_operations.h"
#include "fileops/note_file.h"
#include "fileops/verify_files.h"
#include "os/path_helpers.h"
#include "os/process_guard.h"
#include "password/passphrase.h"
#include "password/password_rules.h"
#include "password/password_strength.h"
#include "text/utf8.h"

namespace nyx::cli {
namespace {

constexpr int kUsage = 2;
constexpr int kCannotTell = 3;  // verify: some files cannot be told, none is wrong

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
    if (SecretMemoryLockFailed()) {
        std::fprintf(stderr, "WARNING: %s\n", SecretMemoryNotLocked().English().c_str());
    }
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

// Writes text whole to descriptor 1, past stdio; false (after saying why) when it cannot.
bool WriteStandardOutput(std::string_view text) {
    while (!text.empty()) {
        const ssize_t n = ::write(STDOUT_FILENO, text.data(), text.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            std::fprintf(stderr, "nyxpad-cli: write error on standard output: %s\n",
                         std::strerror(n < 0 ? errno : EIO));
            return false;
        }
        text.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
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
    reporter.SetForce(options.force);
    FileOperations operations(reporter);
    operations.UseFolders(collected.folders);
    // The summary then counts every operand, so it agrees with the exit status.
    operations.CountRefused(collected.refused);
    if (options.jobs) operations.SetJobs(*options.jobs);
    BatchResult result;
    if (options.command == "shred") {
        if (!ConfirmShred(collected.files, options)) {
            reporter.Information("secure delete canceled");
            return 1;
        }
        StopSafelyOnInterrupt();
        result = operations.SecureDeleteFiles(collected.files);
    } else {
        const bool encrypt = options.command == "encrypt";
        const std::optional<ReadPassword> password = UsablePassword(options, encrypt);
        if (!password) return 1;
        // A password file named among the operands, or met in a walk, stays as it is.
        if (password->file) operations.ProtectPasswordFile(*password->file);
        const BatchSettings settings{.hide_names = options.hide_names,
                                     .keep_originals = options.keep};
        // Ctrl-C, a logout or a kill now ends the batch where no file is in two places.
        StopSafelyOnInterrupt();
        result = encrypt ? operations.EncryptFiles(collected.files, password->secret, settings)
                         : operations.DecryptFiles(collected.files, password->secret, settings);
    }
    if (reporter.TypeRefusals() > 0) {
        std::fputs("nyxpad-cli: give --force to decrypt files that do not decrypt to their type.\n",
                   stderr);
    }
    if (InterruptSignal() != 0) {
        reporter.Flush();
        EndByInterruptSignal();
    }
    // Files a walk found already in the wanted state are what a re-run expects; a file the user
    // named that was not changed is not.
    bool named_unchanged = false;
    int braced_names = 0;
    for (const int i : reporter.AlreadyDone()) {
        const auto index = static_cast<std::size_t>(i);
        named_unchanged = named_unchanged || collected.named[index];
        if (options.command == "decrypt" && !options.hide_names &&
            IsBracedName(collected.files[index])) {
            ++braced_names;
        }
    }
    // A GUID name is what a container whose name was hidden looks like.
    if (braced_names > 0) {
        reporter.Note("Note: " + std::to_string(braced_names) +
                      (braced_names == 1 ? " file has" : " files have") +
                      " the name of a container with a hidden name; decrypt with --hide-names "
                      "to restore it.");
    }
    return result.AllDone() && !named_unchanged ? 0 : 1;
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
    // The text goes straight to the descriptor, in slices through one buffer of fixed size that
    // is wiped after each: neither stdio's buffer nor a string that grows keeps a copy.
    constexpr std::size_t kSlice = 4096;
    Utf16Encoder encoder;
    std::string utf8;
    utf8.reserve(3 * kSlice + 8);
    bool written = true;
    OpenNote(
        path, password->secret,
        [&](std::u16string_view piece) {
            for (std::size_t at = 0; at < piece.size(); at += kSlice) {
                encoder.Feed(piece.substr(at, kSlice), utf8);
                written = written && WriteStandardOutput(utf8);
                SecureWipe(utf8);
                utf8.clear();
            }
        },
        silent, /*judge=*/false);
    encoder.Finish(utf8);
    written = written && WriteStandardOutput(utf8);
    SecureWipe(utf8);
    // Printed as asked (with --force after the warning): that succeeded.
    return written ? FlushStandardOutput() : 1;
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
        if (IdentityOfEntry(FollowLinks(path), target) && target.SameFileAs(*file)) {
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
    // Room for a whole piece's text from the start: a string that grows leaves its old buffers,
    // unwiped, to the heap.
    units.reserve(piece.capacity() + 1);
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

// verify: whether the password opens each file, found by reading only.
int RunVerify(const Options& options) {
    const CollectedFiles collected =
        CollectFiles(options.operands, options.recursive, options.quiet);
    if (collected.files.empty()) return 1;
    const std::optional<ReadPassword> password = UsablePassword(options, false);
    if (!password) return 1;
    CliReporter reporter(options.quiet);
    // Files a walk finds beside the containers are passed over without a line.
    std::vector<bool> found_in_walk(collected.named.size());
    for (std::size_t i = 0; i < collected.named.size(); ++i) found_in_walk[i] = !collected.named[i];
    const VerifyCounts counts =
        VerifyFiles(collected.files, found_in_walk, password->secret, options.hide_names, reporter);
    if (counts.wrong > 0 || counts.refused > 0 || collected.refused > 0) return 1;
    return counts.cannot_tell > 0 ? kCannotTell : 0;
}

// Batch or stream, as the operands say.
int RunCrypt(const Options& options) {
    return IsStreamRun(options) ? RunStreamCommand(options) : RunBatch(options);
}

constexpr unsigned kCrypt = kAcceptsQuiet | kAcceptsPassword | kAcceptsOutput | kAcceptsKeep |
                            kAcceptsRecursive | kAcceptsHideNames | kAcceptsJobs;

// Every line of a help text stays within 79 columns.
const Command kCommands[] = {
    {"encrypt", "turn files into containers beside them (the originals are removed)",
     "Usage: nyxpad-cli encrypt [-k] [-r] [-q] [--hide-names]\n"
     "                          [--password-file PATH | --password-fd N] [--] FILE...\n"
     "       nyxpad-cli encrypt [--password-file PATH | --password-fd N]\n"
     "                          -o OUT|- FILE|-\n"
     "Encrypts each FILE into NAME.<rot13 extension>.nyx beside it, then overwrites\n"
     "and removes the original (kept with -k). --hide-names also hides the\n"
     "container's name behind a random GUID. With -o, or with FILE '-', one input\n"
     "is written to OUT or standard output and kept.\n"
     "The password is asked twice on the terminal.\n",
     kCrypt, Operands::kMany, "files", RunCrypt},
    {"decrypt", "turn containers back into their files (containers go to the trash)",
     "Usage: nyxpad-cli decrypt [-k] [-r] [-q] [--hide-names] [--force]\n"
     "                          [--password-file PATH | --password-fd N] [--] FILE...\n"
     "       nyxpad-cli decrypt [--password-file PATH | --password-fd N]\n"
     "                          -o OUT|- FILE|-\n"
     "Decrypts containers made by encrypt back into their files; an existing file is\n"
     "never replaced (a numbered name is used). --hide-names restores hidden\n"
     "({GUID}) names first. A file whose type begins with a fixed signature (PDF,\n"
     "PNG, JPEG, ZIP, gzip, ...) but does not decrypt to it is left as it is: the\n"
     "password is probably wrong (--force decrypts it all the same). Other wrong\n"
     "passwords cannot be detected, so each container is moved to the trash (kept\n"
     "in place with -k). With -o, or with FILE '-', one container goes to OUT or\n"
     "standard output; a hidden name's trailer is stepped over there too, and with\n"
     "--hide-names a {GUID} whose trailer does not match is refused.\n",
     kCrypt | kAcceptsForce, Operands::kMany, "files", RunCrypt},
    {"verify", "tell whether the password opens files, writing nothing",
     "Usage: nyxpad-cli verify [-r] [-q] [--hide-names]\n"
     "                         [--password-file PATH | --password-fd N] [--] FILE...\n"
     "Reads each container or note with the password and says whether the password\n"
     "opens it, is wrong (a note whose text is not valid, a hidden name's trailer\n"
     "that does not match, a file that does not decrypt to its type), or cannot be\n"
     "told (content of no known type, which any password gives alike). Nothing is\n"
     "written, renamed or moved. --hide-names takes {GUID} names as hidden names.\n"
     "Exit status: 0 the password opens every file, 1 it is wrong for one (or a\n"
     "file was refused), 3 some cannot be told and none is wrong.\n",
     kAcceptsQuiet | kAcceptsPassword | kAcceptsRecursive | kAcceptsHideNames, Operands::kMany,
     "files", RunVerify},
    {"shred", "overwrite, rename and delete files",
     "Usage: nyxpad-cli shred [-y] [-r] [-q] [--] FILE...\n"
     "Overwrites each FILE once with random bytes, renames, truncates and deletes it.\n"
     "Asks first on the terminal unless --yes is given.\n",
     kAcceptsQuiet | kAcceptsYes | kAcceptsRecursive | kAcceptsJobs, Operands::kMany, "files",
     RunBatch},
    {"open", "print the text of an editor container (NOTE.nyx)",
     "Usage: nyxpad-cli open [-q] [--force] [--password-file PATH | --password-fd N]\n"
     "                       NOTE.nyx\n"
     "Prints the text of an editor container as UTF-8 on standard output. A text that\n"
     "did not decrypt cleanly (most likely a wrong password) is not printed, and the\n"
     "exit status is 1, unless --force is given.\n",
     kAcceptsQuiet | kAcceptsPassword | kAcceptsForce, Operands::kOne, "notes", RunOpen},
    {"save", "write standard input as an editor container",
     "Usage: nyxpad-cli save [-q] [--password-file PATH | --password-fd N] NOTE.nyx\n"
     "Reads UTF-8 text from standard input and writes it as an editor container;\n"
     "\".nyx\" is added when missing, an existing file is replaced only once the new\n"
     "one is complete (the old one goes to the trash), and empty text writes\n"
     "nothing. Input that is not UTF-8 is refused. The password is asked twice on\n"
     "the terminal.\n",
     kAcceptsQuiet | kAcceptsPassword, Operands::kOne, "notes", RunSave},
    {"passphrase", "print a new random passphrase of six words",
     "Usage: nyxpad-cli passphrase [--words N]\n"
     "Prints a new passphrase: N words (6 unless given, 1 to 64) of the EFF large\n"
     "word list drawn with the system's random source, joined by hyphens. Six words\n"
     "give 77.5 bits. Write it down; nothing keeps it.\n",
     kAcceptsWords, Operands::kNone, "nothing", RunPassphrase},
};

// --list-commands: one line a command, "NAME<tab>OPERANDS<tab>OPTIONS", for the completion.
int ListCommands() {
    for (const Command& c : kCommands) {
        std::printf("%s\t%s\t%s\n", c.name, c.completes, OptionWords(c.accepts).c_str());
    }
    return FlushStandardOutput();
}

}  // namespace

std::span<const Command> Commands() {
    return kCommands;
}

const Command* FindCommand(std::string_view name) {
    for (const Command& c : kCommands) {
        if (name == c.name) return &c;
    }
    return nullptr;
}

std::string OptionWords(unsigned accepts) {
    static constexpr std::pair<unsigned, const char*> kWords[] = {
        {kAcceptsQuiet, "--quiet -q --verbose -v"},
        {kAcceptsPassword, "--password-file --password-fd"},
        {kAcceptsOutput, "--output -o"},
        {kAcceptsKeep, "--keep -k"},
        {kAcceptsRecursive, "--recursive -r"},
        {kAcceptsHideNames, "--hide-names"},
        {kAcceptsYes, "--yes -y"},
        {kAcceptsForce, "--force"},
        {kAcceptsWords, "--words"},
        {kAcceptsJobs, "--jobs -j"},
    };
    std::string words;
    for (const auto& [bit, text] : kWords) {
        if ((accepts & bit) == 0) continue;
        if (!words.empty()) words += ' ';
        words += text;
    }
    return words;
}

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
        std::fputs(HelpText(options.command).c_str(), stdout);
        return FlushStandardOutput();
    }
    if (options.list_commands) return ListCommands();
    // Ctrl-C or a kill leaves no partial file under a name.
    RemovePartialFilesOnInterrupt(nullptr);
    try {
        return FindCommand(options.command)->run(options);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "nyxpad-cli: %s\n", PrintableText(e.what()).c_str());
        return 1;
    }
}

}  // namespace nyx::cli
