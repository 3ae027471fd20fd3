#pragma once

#include <span>
#include <string>
#include <string_view>

namespace nyx::cli {

struct Options;

// The options a command takes beyond --help and --version, as bits.
enum Accepts : unsigned {
    kAcceptsQuiet = 1u << 0,      // -q, -v
    kAcceptsPassword = 1u << 1,   // --password-file, --password-fd
    kAcceptsOutput = 1u << 2,     // -o
    kAcceptsKeep = 1u << 3,       // -k
    kAcceptsRecursive = 1u << 4,  // -r
    kAcceptsHideNames = 1u << 5,  // --hide-names
    kAcceptsYes = 1u << 6,        // -y
    kAcceptsForce = 1u << 7,      // --force
    kAcceptsWords = 1u << 8,      // --words
    kAcceptsJobs = 1u << 9,       // -j, --jobs
};

enum class Operands { kNone, kOne, kMany };

// One command of nyxpad-cli: everything the parser, the help, the dispatch and the shell
// completion need of it. Adding a command is adding one entry (and its page in the manual).
struct Command {
    const char* name;
    const char* summary;  // its line under "Commands:" in nyxpad-cli --help
    const char* help;     // nyxpad-cli NAME --help; lines within 79 columns
    unsigned accepts;     // Accepts bits
    Operands operands;
    const char* completes;  // what the shell offers as operands: "files", "notes" or "nothing"
    int (*run)(const Options& options);  // returns the exit status
};

std::span<const Command> Commands();
// Nothing when no command has the name.
const Command* FindCommand(std::string_view name);

// The options (long and short forms) for the Accepts bits, separated by blanks.
std::string OptionWords(unsigned accepts);

}  // namespace nyx::cli
