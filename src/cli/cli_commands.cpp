#include "cli/cli_commands.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <iostream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/file_stream.h"
#include "base/memory_stream.h"
#include "base/secure_wipe.h"
#include "base/utf8.h"
#include "base/version.h"
#include "cipher/nx_rijndael.h"
#include "cli/cli_services.h"
#include "cli/password_source.h"
#include "fileops/file_operations.h"
#include "fileops/note_file.h"
#include "os/path_helpers.h"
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
     "  nyxpad-cli COMMAND --help   help on one command\n"
     "  nyxpad-cli --version\n"
     "\n"
     "The password is read from the terminal without echo, or with --password-file PATH or\n"
     "--password-fd N (the first line, without its line break). It is never taken from the\n"
     "command line or the environment.\n"
     "Exit status: 0 every file was processed, 1 a file was skipped or refused, 2 usage error.\n"},
    {"encrypt",
     "Usage: nyxpad-cli encrypt [--hide-names] [--password-file PATH | --password-fd N] [--] "
     "FILE...\n"
     "Encrypts each FILE into NAME.<rot13 extension>.nyx beside it, then overwrites and removes\n"
     "the original. --hide-names also hides the container's name behind a random GUID.\n"
     "The password is asked twice on the terminal.\n"},
    {"decrypt",
     "Usage: nyxpad-cli decrypt [--hide-names] [--password-file PATH | --password-fd N] [--] "
     "FILE...\n"
     "Decrypts containers made by encrypt back into their files; an existing file is never\n"
     "replaced (a numbered name is used). --hide-names restores hidden ({GUID}) names first.\n"
     "A wrong password cannot be detected, so each container is moved to the trash.\n"},
    {"shred",
     "Usage: nyxpad-cli shred [--yes] [--] FILE...\n"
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

struct Arguments {
    std::string command;
    std::vector<std::string> files;
    bool hide_names = false;
    bool yes = false;
    bool help = false;
    std::optional<std::string> password_file;
    std::optional<int> password_fd;
};

class UsageError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

Arguments Parse(int argc, char** argv) {
    Arguments args;
    if (argc < 2) throw UsageError("a command is missing");
    args.command = argv[1];
    if (!kHelp.count(args.command) || args.command.empty())
        throw UsageError("unknown command \"" + args.command + "\"");
    bool options_done = false;
    for (int i = 2; i < argc; ++i) {
        const std::string a = argv[i];
        if (options_done || a.empty() || a[0] != '-' || a == "-") {
            args.files.push_back(a);
        } else if (a == "--") {
            options_done = true;
        } else if (a == "--help" || a == "-h") {
            args.help = true;
        } else if (a == "--hide-names" &&
                   (args.command == "encrypt" || args.command == "decrypt")) {
            args.hide_names = true;
        } else if (a == "--yes" && args.command == "shred") {
            args.yes = true;
        } else if ((a == "--password-file" || a == "--password-fd") && args.command != "shred") {
            if (i + 1 >= argc) throw UsageError(a + " needs a value");
            const std::string value = argv[++i];
            if (a == "--password-file") {
                args.password_file = value;
            } else {
                char* end = nullptr;
                const long fd = std::strtol(value.c_str(), &end, 10);
                if (value.empty() || *end != '\0' || fd < 0 || fd > 65535)
                    throw UsageError("--password-fd needs a descriptor number");
                args.password_fd = static_cast<int>(fd);
            }
        } else {
            throw UsageError("unknown option \"" + a + "\" for " + args.command);
        }
    }
    if (args.password_file && args.password_fd)
        throw UsageError("give --password-file or --password-fd, not both");
    if (args.help) return args;
    if (args.files.empty()) throw UsageError("no file given");
    if ((args.command == "open" || args.command == "save") && args.files.size() != 1) {
        throw UsageError(args.command + " takes exactly one file");
    }
    return args;
}

Secret ObtainPassword(const Arguments& args, bool confirm) {
    if (args.password_file) return ReadPasswordFromFile(*args.password_file);
    if (args.password_fd) return ReadPasswordFromDescriptor(*args.password_fd);
    return ReadPasswordFromTerminal(confirm);
}

int ExitStatus(const BatchResult& result) {
    return result.ran && result.skipped == 0 && result.failed == 0 ? 0 : 1;
}

int RunBatch(const Arguments& args) {
    Secret password;
    if (args.command != "shred") password = ObtainPassword(args, args.command == "encrypt");
    CliServices services(std::move(password), args.hide_names, args.files, args.yes);
    TNX_rijndael cipher;
    FileOperations operations(services, services, cipher);
    BatchResult result;
    if (args.command == "encrypt") result = operations.EncryptBatch();
    if (args.command == "decrypt") result = operations.DecryptBatch();
    if (args.command == "shred") result = operations.SecureDeleteBatch();
    return ExitStatus(result);
}

int RunOpen(const Arguments& args) {
    const std::string& path = args.files.front();
    if (!IsContainerName(path)) {
        std::fprintf(stderr, "nyxpad-cli: [%s] is not an encrypted text file (NAME.nyx).\n",
                     PrintableText(path).c_str());
        return 1;
    }
    CliServices services(ObtainPassword(args, false), false, {}, false);
    if (services.PasswordMissing()) return 1;
    TNX_rijndael cipher;
    TMemoryStream buffer;
    std::optional<OpenedNote> note = OpenNote(path, services.Password(), cipher, buffer, services);
    if (!note) return 0;
    std::fwrite(note->text.data(), 1, note->text.size(), stdout);
    SecureWipe(note->text);
    return std::fflush(stdout) == 0 ? 0 : 1;
}

int RunSave(const Arguments& args) {
    std::string path = args.files.front();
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
    CliServices services(ObtainPassword(args, true), false, {}, false);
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
    if (argc == 2 && (std::strcmp(argv[1], "--version") == 0)) {
        std::printf("nyxpad-cli (Nyxpad L) %s\n", kVersion);
        return 0;
    }
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::fputs(kHelp.at(""), stdout);
        return 0;
    }
    Arguments args;
    try {
        args = Parse(argc, argv);
    } catch (const UsageError& e) {
        std::fprintf(stderr, "nyxpad-cli: %s\n%s", PrintableText(e.what()).c_str(), kHelp.at(""));
        return kUsage;
    }
    if (args.help) {
        std::fputs(kHelp.at(args.command), stdout);
        return 0;
    }
    // Ctrl-C or a kill leaves no partial file under a name.
    RemovePartialFilesOnInterrupt(nullptr);
    try {
        if (args.command == "open") return RunOpen(args);
        if (args.command == "save") return RunSave(args);
        return RunBatch(args);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "nyxpad-cli: %s\n", PrintableText(e.what()).c_str());
        return 1;
    }
}

}  // namespace nyx::cli
