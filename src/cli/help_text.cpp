/*
 * Builds the text for --help from two sources: the command list comes from the table behind
 * Commands(), while the usage line, options and notes are fixed text here. A known command name
 * yields the help stored in its table entry; an empty or unknown name yields the whole program's
 * help.
 */
#include "cli/help_text.h"

#include <algorithm>
#include <string>

#include "cli/command_table.h"

namespace nyx::cli {
namespace {

// Every line stays within 79 columns, so that an 80-column terminal shows it unbroken.
constexpr const char* kUsage = "Usage: nyxpad-cli COMMAND [OPTIONS] [--] FILE...\n";

// Adjacent literals join into one string, so each line needs its own \n. Nothing here is derived
// from the Accepts bits, so a changed option has to be edited here as well.
constexpr const char* kOptionsAndNotes =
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
    "      --force           open: print a text that did not decrypt cleanly;\n"
    "                        decrypt: decrypt files not of their type all the same\n"
    "      --words N         passphrase: N words instead of six\n"
    "  -j, --jobs N          files in flight at once in a batch, 1 to 8 (default:\n"
    "                        two per core, at most 8; 1: one file after another)\n"
    "  -h, --help            this help; nyxpad-cli COMMAND --help for one command\n"
    "  -V, --version         the version and the code paths in use\n"
    "\n"
    "The password is read from the terminal without echo, or from --password-file\n"
    "or --password-fd; it is never taken from the command line or the environment.\n"
    "A weak password is warned about when containers or notes are made with it.\n"
    "Exit status: 0 every file was processed, 1 a file was skipped or refused,\n"
    "2 usage error, 3 (verify) some files cannot be told, 130 interrupted. In a\n"
    "walk (-r), files already as wanted (containers when encrypting, other files\n"
    "when decrypting) are no failure.\n";

std::string ProgramHelp() {
    std::string text = std::string(kUsage) + "\nCommands:\n";
    for (const Command& c : Commands()) {
        std::string name = c.name;
        // The summaries start in column 13; a longer name takes two more blanks.
        name.resize(std::max<std::size_t>(name.size() + 2, 10), ' ');
        // A four-letter name is padded to 10 characters, which with the two leading blanks puts
        // the summary in column 13. Names up to eight letters line up there; one of nine is padded
        // to 11 and its summary starts in column 14.
        text += "  " + name + c.summary + "\n";
    }
    return text + "\n" + kOptionsAndNotes;
}

}  // namespace

std::string HelpText(const std::string& command) {
    if (command.empty()) return ProgramHelp();
    const Command* c = FindCommand(command);
    // An unknown name gives a null entry and falls back to the general help, so callers get no
    // sign that the command does not exist.
    return c != nullptr ? c->help : ProgramHelp();
}

}  // namespace nyx::cli
