#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace nyx::cli {

// A command line that cannot be understood: one line, then "Try 'nyxpad-cli --help'.", exit 2.
class UsageError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

struct Options {
    std::string command;                // a name of the command table; empty for --help
    std::vector<std::string> operands;  // files, folders, or "-" for standard input
    std::optional<std::string> output;  // -o PATH; "-" is standard output
    std::optional<std::string> password_file;
    std::optional<int> password_fd;
    bool hide_names = false;
    bool keep = false;
    bool recursive = false;
    bool quiet = false;
    bool yes = false;
    bool force = false;          // open: print a text that did not decrypt cleanly all the same;
                                 // decrypt: decrypt a file that does not decrypt to its type
    bool list_commands = false;  // the command table for the shell's completion
    std::optional<int> words;    // passphrase --words N
    std::optional<int> jobs;     // -j N: files in flight at once in a batch
    bool help = false;
    bool version = false;
};

// Parses the arguments with getopt_long: options may stand before or after the command and the
// files, "--" ends them, and --help and --version are taken anywhere. Raises UsageError.
Options ParseOptions(int argc, char** argv);

// True when a single input goes to -o or comes from standard input: a stream, not a batch.
bool IsStreamRun(const Options& options);

}  // namespace nyx::cli
