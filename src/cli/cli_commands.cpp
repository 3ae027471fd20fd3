#include "cli/cli_commands.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <iterator>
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
#include "cli/help_text.h"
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
