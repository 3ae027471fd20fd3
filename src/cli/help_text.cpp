#include "cli/help_text.h"

#include <map>

namespace nyx::cli {
namespace {

// Every line stays within 79 columns, so that an 80-column terminal shows it unbroken.
const std::map<std::string, const char*> kHelp = {
    {"",
     "Usage: nyxpad-cli COMMAND [OPTIONS] [--] FILE...\n"
     "\n"
     "Commands:\n"
     "  encrypt   turn files into containers beside them (the originals are removed)\n"
     "  decrypt   turn containers back into their files (containers go to the trash)\n"
     "  shred     overwrite, rename and delete files\n"
     "  open      print the text of an editor container (NOTE.nyx)\n"
     "  save      write standard input as an editor container\n"
     "  passphrase  print a new random passphrase of six words\n"
     "\n"
     "Options:\n"
     "  -o, --output PATH     encrypt or decrypt one input to PATH ('-': standard\n"
     "                        output), keeping the input; FILE '-' is standard input\n"
     "  -k, --keep            destroy nothing: keep sources and containers in place\n"
     "  -r, --recursive       walk folders (files only; links are not followed)\n"
     "  -q, --quiet           only errors and warnings\n"
     "  -v, --verbose         every log line (the default)\n"
     "      --hide-names      hide (or restore) container names behind random GUIDs\n"
     "      --password-file PATH\n"
     "                        the password is the first line of PATH, without its\n"
     "                        line break\n"
     "      --password-fd N   the same, read from descriptor N\n"
     "  -y, --yes             shred without asking\n"
     "      --force           open: print a text that did not decrypt cleanly\n"
     "      --words N         passphrase: N words instead of six\n"
     "  -j, --jobs N          files in flight at once in a batch, 1 to 8 (default:\n"
     "                        the cores, at most 8; 1: one file after another)\n"
     "  -h, --help            this help; nyxpad-cli COMMAND --help for one command\n"
     "  -V, --version         the version and the code paths in use\n"
     "\n"
     "The password is read from the terminal without echo, or from --password-file\n"
     "or --password-fd; it is never taken from the command line or the environment.\n"
     "A weak password is warned about when containers or notes are made with it.\n"
     "Exit status: 0 every file was processed, 1 a file was skipped or refused,\n"
     "2 usage error, 130 interrupted. In a walk (-r), files already as wanted\n"
     "(containers when encrypting, other files when decrypting) are no failure.\n"},
    {"encrypt",
     "Usage: nyxpad-cli encrypt [-k] [-r] [-q] [--hide-names]\n"
     "                          [--password-file PATH | --password-fd N] [--] FILE...\n"
     "       nyxpad-cli encrypt [--password-file PATH | --password-fd N]\n"
     "                          -o OUT|- FILE|-\n"
     "Encrypts each FILE into NAME.<rot13 extension>.nyx beside it, then overwrites\n"
     "and removes the original (kept with -k). --hide-names also hides the\n"
     "container's name behind a random GUID. With -o, or with FILE '-', one input\n"
     "is written to OUT or standard output and kept.\n"
     "The password is asked twice on the terminal.\n"},
    {"decrypt",
     "Usage: nyxpad-cli decrypt [-k] [-r] [-q] [--hide-names]\n"
     "                          [--password-file PATH | --password-fd N] [--] FILE...\n"
     "       nyxpad-cli decrypt [--password-file PATH | --password-fd N]\n"
     "                          -o OUT|- FILE|-\n"
     "Decrypts containers made by encrypt back into their files; an existing file is\n"
     "never replaced (a numbered name is used). --hide-names restores hidden\n"
     "({GUID}) names first. A wrong password cannot be detected, so each container\n"
     "is moved to the trash (kept in place with -k). With -o, or with FILE '-', one\n"
     "container goes to OUT or standard output; a hidden name's trailer is stepped\n"
     "over there too.\n"},
    {"shred",
     "Usage: nyxpad-cli shred [-y] [-r] [-q] [--] FILE...\n"
     "Overwrites each FILE once with random bytes, renames, truncates and deletes it.\n"
     "Asks first on the terminal unless --yes is given.\n"},
    {"open",
     "Usage: nyxpad-cli open [-q] [--force] [--password-file PATH | --password-fd N]\n"
     "                       NOTE.nyx\n"
     "Prints the text of an editor container as UTF-8 on standard output. A text that\n"
     "did not decrypt cleanly (most likely a wrong password) is not printed, and the\n"
     "exit status is 1, unless --force is given.\n"},
    {"save",
     "Usage: nyxpad-cli save [-q] [--password-file PATH | --password-fd N] NOTE.nyx\n"
     "Reads UTF-8 text from standard input and writes it as an editor container;\n"
     "\".nyx\" is added when missing, an existing file is replaced only once the new\n"
     "one is complete (the old one goes to the trash), and empty text writes\n"
     "nothing. Input that is not UTF-8 is refused. The password is asked twice on\n"
     "the terminal.\n"},
    {"passphrase",
     "Usage: nyxpad-cli passphrase [--words N]\n"
     "Prints a new passphrase: N words (6 unless given, 1 to 64) of the EFF large\n"
     "word list drawn with the system's random source, joined by hyphens. Six words\n"
     "give 77.5 bits. Write it down; nothing keeps it.\n"},
};

}  // namespace

const char* HelpText(const std::string& command) {
    return kHelp.at(command);
}

}  // namespace nyx::cli
