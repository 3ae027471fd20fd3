#include "cli/help_text.h"

#include <map>

namespace nyx::cli {
namespace {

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

}  // namespace

const char* HelpText(const std::string& command) {
    return kHelp.at(command);
}

}  // namespace nyx::cli
