#include "cli/cli_commands.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/memory_stream.h"
#include "base/secure_wipe.h"
#include "base/utf8.h"
#include "base/version.h"
#include "cipher/nx_rijndael.h"
#include "cipher/sha_compress.h"
#include "cli/cli_services.h"
#include "cli/operands.h"
#include "cli/options.h"
#include "cli/password_source.h"
#include "cli/stream_commands.h"
#include "fileops/file_operations.h"
#include "fileops/note_file.h"
#include "os/process_guard.h"

namespace nyx::cli {
namespace {

constexpr int kUsage = 2;

const std::map<std::string, const char*> kHelp = {
    {"",
     "Usage: nyxpad-cli COMMAND [OPTIONS] [--] FILE...\n"
     "\n"
     "Commands:\n"
     "  encrypt   turn files into containers beside them (the originals are removed)\n"
     "  decrypt   turn containers back into their files (containers go to the trash)\n"
     "  shred     overwrite, rename and delete files\n"
     "  open      print the text of an editor container (NOTE.nyx) on standard output\n"
     "  save      write standard input as an editor container\n"
     "\n"
     "Options:\n"
     "  -o, --output PATH      encrypt or decrypt one input to PATH ('-': standard output),\n"
     "                         keeping the input; FILE '-' reads standard input\n"
     "  -k, --keep             destroy nothing: keep sources and containers in place\n"
     "  -r, --recursive        walk folders (files only; links are not followed)\n"
     "  -q, --quiet            only errors and warnings; -v, --verbose: every log line\n"
     "      --hide-names       hide (or restore) container names behind random GUIDs\n"
     "      --password-file PATH, --password-fd N\n"
     "                         the password is the first line, without its line break\n"
     "  -y, --yes              shred without asking\n"
     "  -h, --help             help (on one command: nyxpad-cli COMMAND --help)\n"
     "  -V, --version          the version\n"
     "\n"
     "The password is read from the terminal without echo, or from --password-file or\n"
     "--password-fd; it is never taken from the command line or the environment.\n"
     "Exit status: 0 every file was processed, 1 a file was skipped or refused, 2 usage error,\n"
     "130 interrupted.\n"},
    {"encrypt",
     "Usage: nyxpad-cli encrypt [-k] [-r] [-q] [--hide-names] [--password-file PATH |\n"
     "                          --password-fd N] [--] FILE...\n"
     "       nyxpad-cli encrypt [--password-file PATH | --password-fd N] -o OUT|- FILE|-\n"
     "Encrypts each FILE into NAME.<rot13 extension>.nyx beside it, then overwrites and removes\n"
     "the original (kept with -k). --hide-names also hides the container's name behind a random\n"
     "GUID. With -o, or with FILE '-', one input is written to OUT or standard output and kept.\n"
     "The password is asked twice on the terminal.\n"},
    {"decrypt",
     "Usage: nyxpad-cli decrypt [-k] [-r] [-q] [--hide-names] [--password-file PATH |\n"
     "                          --password-fd N] [--] FILE...\n"
     "       nyxpad-cli decrypt [--password-file PATH | --password-fd N] -o OUT|- FILE|-\n"
     "Decrypts containers made by encrypt back into their files; an existing file is never\n"
     "replaced (a numbered name is used). --hide-names restores hidden ({GUID}) names first.\n"
     "A wrong password cannot be detected, so each container is moved to the trash (kept in\n"
     "place with -k). With -o, or with FILE '-', one container goes to OUT or standard output.\n"},
    {"shred",
     "Usage: nyxpad-cli shred [-y] [-r] [-q] [--] FILE...\n"
     "Overwrites each FILE once with random bytes, renames, truncates and deletes it.\n"
     "Asks first on the terminal unless --yes is given.\n"},
    {"open",
     "Usage: nyxpad-cli open [--password-file PATH | --password-fd N] NOTE.nyx\n"
     "Prints the text of an editor container as UTF-8 on standard output.\n"},
    {"save",
     "Usage: nyxpad-cli save [--password-file PATH | --password-fd N] NOTE.nyx\n"
     "Reads UTF-8 text from standard input and writes it as an editor container; \".nyx\" is\n"
     "added when missing, an existing file is replaced only once the new one is complete,\n"
     "and empty text writes nothing. The password is asked twice on the terminal.\n"},
};

Secret ObtainPassword(const Options& options, bool confirm) {
    if (options.password_file) return ReadPasswordFromFile(*options.password_file);
    if (options.password_fd) return ReadPasswordFromDescriptor(*options.password_fd);
    return ReadPasswordFromTerminal(confirm);
}

CliSettings SettingsOf(const Options& options) {
    return {.hide_names = options.hide_names,
            .assume_yes = options.yes,
            .quiet = options.quiet,
            .keep = options.keep};
}

// Standard output must take everything: a full disk or a closed pipe is an error, not success.
int FlushStandardOutput() {
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return 0;
    std::fprintf(stderr, "nyxpad-cli: write error on standard output: %s\n", std::strerror(errno));
    return 1;
}

int RunBatch(const Options& options) {
    const CollectedFiles collected = CollectFiles(options.operands, options.recursive);
    if (collected.files.empty()) return 1;
    Secret password;
    if (options.command != "shred")
        password = ObtainPassword(options, options.command == "encrypt");
    CliServices services(std::move(password), SettingsOf(options), collected.files);
    TNX_rijndael cipher;
    FileOperations operations(services, services, cipher);
    BatchResult result;
    if (options.command == "encrypt") result = operations.EncryptBatch();
    if (options.command == "decrypt") result = operations.DecryptBatch();
    if (options.command == "shred") result = operations.SecureDeleteBatch();
    const bool all_done = result.ran && result.skipped == 0 && result.failed == 0;
    return all_done && collected.refused == 0 ? 0 : 1;
}

int RunStreamCommand(const Options& options) {
    CliServices services(ObtainPassword(options, options.command == "encrypt"),
                         SettingsOf(options));
    if (services.PasswordMissing()) return 1;
    return RunStream(options, services.Password());
}

int RunOpen(const Options& options) {
    const std::string& path = options.operands.front();
    if (!IsContainerName(path)) {
        std::fprintf(stderr, "nyxpad-cli: [%s] is not an encrypted text file (NAME.nyx).\n",
                     PrintableText(path).c_str());
        return 1;
    }
    CliServices services(ObtainPassword(options, false), SettingsOf(options));
    if (services.PasswordMissing()) return 1;
    TNX_rijndael cipher;
    TMemoryStream buffer;
    std::optional<OpenedNote> note = OpenNote(path, services.Password(), cipher, buffer, services);
    if (!note) return 0;
    std::fwrite(note->text.data(), 1, note->text.size(), stdout);
    SecureWipe(note->text);
    return FlushStandardOutput();
}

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
    std::string text((std::istreambuf_iterator<char>(std::cin)), std::istreambuf_iterator<char>());
    if (text.empty()) {
        std::fputs("nyxpad-cli: Nothing to save\n", stderr);
        return 1;
    }
    CliServices services(ObtainPassword(options, true), SettingsOf(options));
    if (services.PasswordMissing()) {
        SecureWipe(text);
        return 1;
    }
    TNX_rijndael cipher;
    TMemoryStream buffer;
    SaveNote(path, text, services.Password(), cipher, buffer);
    SecureWipe(text);
    services.LogMessage("File saved as " + path);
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
        std::printf("nyxpad-cli (Nyxpad L) %s\n", kVersion);
        // The code the cipher and hashes run on here, for bug reports.
        std::printf("AES: %s; SHA-256: %s; SHA-1: %s\n", TNX_rijndael::Implementation(),
                    Sha256Implementation(), Sha1Implementation());
        return FlushStandardOutput();
    }
    if (options.help) {
        std::fputs(kHelp.at(options.command), stdout);
        return FlushStandardOutput();
    }
    // Ctrl-C or a kill leaves no partial file under a name.
    RemovePartialFilesOnInterrupt(nullptr);
    try {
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
