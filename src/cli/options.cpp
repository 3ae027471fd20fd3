/*
 * Turns the argument vector into an Options value, or raises UsageError naming what was wrong.
 * ParseOptions first runs getopt_long to its end, only storing values as it goes, then takes the
 * first operand as the command and looks it up in the command table. CheckCombination runs last,
 * since whether an option fits depends on a command that may stand after it. When getopt_long
 * refuses a word, DescribeMistake rebuilds the reason from the scanner's globals, so it has to run
 * before another scan changes them. IsStreamRun works on the finished Options.
 */
#include "cli/options.h"

#include <getopt.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "cli/command_table.h"
#include "fileops/worker_pool.h"

namespace nyx::cli {
namespace {

// Values start at 256, above any single-byte option letter, so they cannot collide with a short
// option in the switch, and DescribeMistake can tell from optopt alone that the option was a long
// one.
enum LongOnly { kHideNames = 256, kPasswordFile, kPasswordFd, kForce, kWords, kListCommands };

int DescriptorNumber(const char* text) {
    char* end = nullptr;
    errno = 0;
    const long fd = std::strtol(text, &end, 10);
    // strtol reports an empty text as 0 with end at the terminator, so without the first test an
    // empty value would pass as descriptor 0. The test on end refuses trailing characters such as
    // "3x"; errno catches values too large for a long.
    if (*text == '\0' || *end != '\0' || errno != 0 || fd < 0 || fd > 65535)
        throw UsageError("--password-fd needs a descriptor number, not '" + std::string(text) +
                         "'");
    return static_cast<int>(fd);
}

// A count from 1 to most given to option.
int CountFrom(const char* text, const char* option, int most) {
    char* end = nullptr;
    errno = 0;
    const long n = std::strtol(text, &end, 10);
    // The range is tested on the long, before the cast to int could cut it. With most = 64, "64"
    // passes while "65", "0" and "8k" are refused.
    if (*text == '\0' || *end != '\0' || errno != 0 || n < 1 || n > most)
        throw UsageError(std::string(option) + " needs a number from 1 to " + std::to_string(most) +
                         ", not '" + std::string(text) + "'");
    return static_cast<int>(n);
}

// What each command accepts (its entry in the command table), checked once every option is
// known.
void CheckCombination(const Options& o, const Command& command) {
    const std::string& c = o.command;
    const unsigned accepts = command.accepts;
    // Raises for the first misplaced option in the order of the calls below, so a line with
    // several mistakes reports just one.
    auto refuse = [&](bool given, const char* option) {
        if (given) throw UsageError(std::string(option) + " does not go with " + c);
    };
    refuse(o.hide_names && !(accepts & kAcceptsHideNames), "--hide-names");
    refuse(o.keep && !(accepts & kAcceptsKeep), "--keep");
    refuse(o.recursive && !(accepts & kAcceptsRecursive), "--recursive");
    refuse(o.output.has_value() && !(accepts & kAcceptsOutput), "--output");
    refuse(o.yes && !(accepts & kAcceptsYes), "--yes");
    refuse(o.force && !(accepts & kAcceptsForce), "--force");
    refuse(o.words.has_value() && !(accepts & kAcceptsWords), "--words");
    refuse(o.jobs.has_value() && !(accepts & kAcceptsJobs), "--jobs");
    refuse((o.password_file || o.password_fd) && !(accepts & kAcceptsPassword),
           "a password option");
    refuse(o.quiet && !(accepts & kAcceptsQuiet), "--quiet");
    // A command without operands is finished here; the file and stream rules below would otherwise
    // refuse it for having no file.
    if (command.operands == Operands::kNone) {
        if (!o.operands.empty()) throw UsageError(c + " takes no file");
        return;
    }
    if (o.password_file && o.password_fd)
        throw UsageError("give --password-file or --password-fd, not both");
    if (o.operands.empty()) throw UsageError("no file given");
    if (command.operands == Operands::kOne && o.operands.size() != 1)
        throw UsageError(c + " takes exactly one file");
    // Only the commands that write to -o take a stream.
    const bool streams = (accepts & kAcceptsOutput) != 0;
    const bool from_stdin =
        std::find(o.operands.begin(), o.operands.end(), "-") != o.operands.end();
    // An --output that the command does not accept was refused above, so streams matters here only
    // for "-". The operand count is tested because "-" may stand among other names: "encrypt -
    // a.txt" is refused.
    if ((o.output || from_stdin) && streams) {
        if (o.operands.size() != 1) throw UsageError("--output and '-' take exactly one input");
        // A hidden name's trailer is recognised whenever a container is decrypted, but a
        // stream has no name of its own to hide.
        if (o.hide_names && c == "encrypt")
            throw UsageError("a stream cannot hide its name: drop --hide-names");
        if (o.recursive) throw UsageError("--recursive does not go with a stream");
        // A stream's type is not known from a name it lacks.
        if (o.force) throw UsageError("--force does not go with a stream");
    }
    if (from_stdin && !streams) throw UsageError("'-' (standard input) is for encrypt and decrypt");
}

// What getopt_long refused, named as the user typed it. Its own state says which option it was
// (optopt: the option's value, 0 for an unknown long one) and where (the word before optind);
// a word starting with "--" is a long option, anything else a letter of a short one.
std::string DescribeMistake(int argc, char** argv, const option* longs, const char* shorts) {
    // In a cluster such as -xk, optind has not yet moved past the word when x is refused, so this
    // may be the word before it. That is why a leading "--" alone does not settle the form: after
    // "--keep -xk" the word is "--keep", but optopt is 'x', which is not in shorts, and the short
    // form is reported.
    const int at = ::optind - 1;
    const std::string word = at > 0 && at < argc ? argv[at] : "";
    const bool long_form = word.rfind("--", 0) == 0 && (::optopt == 0 || ::optopt >= 256 ||
                                                        std::strchr(shorts, ::optopt) != nullptr);
    if (!long_form) {
        const std::string letter = std::string("-") + static_cast<char>(::optopt);
        const char* in_shorts = std::strchr(shorts, ::optopt);
        // A colon after the letter in shorts marks a required value, as in "o:". The test for
        // optopt above 0 matters because strchr finds the terminator when asked for 0, and
        // in_shorts[1] would then lie past the end.
        if (::optopt > 0 && ::optopt < 256 && in_shorts != nullptr && in_shorts[1] == ':')
            return "option '" + letter + "' needs a value";
        return "unknown option '" + letter + "'";
    }
    const std::size_t equals = word.find('=');
    const std::string name = word.substr(0, equals);
    int matches = 0;
    const option* found = nullptr;
    // Repeats getopt_long's matching of abbreviations: an exact name wins at once, otherwise
    // prefixes are counted. "--ver" fits both verbose and version, giving 2 matches and the
    // ambiguous message.
    for (const option* o = longs; o->name != nullptr; ++o) {
        const std::string full = std::string("--") + o->name;
        if (full == name) {
            found = o;
            matches = 1;
            break;
        }
        if (full.rfind(name, 0) == 0) {
            found = o;
            ++matches;
        }
    }
    if (matches > 1) return "option '" + name + "' is ambiguous";
    if (found == nullptr) return "unknown option '" + name + "'";
    if (found->has_arg == no_argument && equals != std::string::npos)
        return "option '" + name + "' takes no value";
    // One option matched and no unwanted value was attached, as in "--keep=1", so a missing value
    // is the reason left.
    return "option '" + name + "' needs a value";
}

}  // namespace

bool IsStreamRun(const Options& o) {
    const Command* command = FindCommand(o.command);
    return command != nullptr && (command->accepts & kAcceptsOutput) != 0 &&
           (o.output.has_value() || (o.operands.size() == 1 && o.operands[0] == "-"));
}

Options ParseOptions(int argc, char** argv) {
    static const option kLong[] = {
        {"output", required_argument, nullptr, 'o'},
        {"keep", no_argument, nullptr, 'k'},
        {"recursive", no_argument, nullptr, 'r'},
        {"quiet", no_argument, nullptr, 'q'},
        {"verbose", no_argument, nullptr, 'v'},
        {"yes", no_argument, nullptr, 'y'},
        {"help", no_argument, nullptr, 'h'},
        {"version", no_argument, nullptr, 'V'},
        {"hide-names", no_argument, nullptr, kHideNames},
        {"password-file", required_argument, nullptr, kPasswordFile},
        {"password-fd", required_argument, nullptr, kPasswordFd},
        {"force", no_argument, nullptr, kForce},
        {"words", required_argument, nullptr, kWords},
        {"list-commands", no_argument, nullptr, kListCommands},
        {"jobs", required_argument, nullptr, 'j'},
        {nullptr, 0, nullptr, 0},
    };
    // Must agree with the letters in kLong, both in which exist and in which take a value;
    // DescribeMistake reads the colons too.
    static constexpr char kShort[] = "o:krqvyhVj:";
    Options o;
    ::opterr = 0;  // our own one-line messages, naming the word as the user typed it
    ::optind = 0;  // a fresh scan (0 also re-reads GNU's settings)
    for (;;) {
        const int c = ::getopt_long(argc, argv, kShort, kLong, nullptr);
        if (c == -1) break;
        switch (c) {
            case 'o':
                o.output = ::optarg;
                break;
            case 'k':
                o.keep = true;
                break;
            case 'r':
                o.recursive = true;
                break;
            case 'q':
                o.quiet = true;
                break;
            case 'v':
                // Undoes an earlier -q, so the later of the two wins.
                o.quiet = false;
                break;
            case 'y':
                o.yes = true;
                break;
            case 'h':
                o.help = true;
                break;
            case 'V':
                o.version = true;
                break;
            case kHideNames:
                o.hide_names = true;
                break;
            case kPasswordFile:
                o.password_file = ::optarg;
                break;
            case kPasswordFd:
                o.password_fd = DescriptorNumber(::optarg);
                break;
            case kForce:
                o.force = true;
                break;
            case kWords:
                o.words = CountFrom(::optarg, "--words", 64);
                break;
            case kListCommands:
                o.list_commands = true;
                break;
            case 'j':
                // More workers would not find more disk to use, and each holds buffers of its own.
                o.jobs = CountFrom(::optarg, "--jobs", kMostJobs);
                break;
            default:
                // getopt_long answers '?' for an unknown option, an ambiguous one and a missing
                // value alike.
                throw UsageError(DescribeMistake(argc, argv, kLong, kShort));
        }
    }
    // GNU getopt_long has moved the non-option words behind the options by now, so the rest of
    // argv is the command and its files in their given order.
    for (int i = ::optind; i < argc; ++i) o.operands.emplace_back(argv[i]);
    // These need no command, but the whole line has been scanned by now, so "--version --bogus"
    // still raises.
    if (o.version || o.list_commands || (o.help && o.operands.empty())) return o;
    if (o.operands.empty()) throw UsageError("a command is missing");
    o.command = o.operands.front();
    o.operands.erase(o.operands.begin());
    const Command* command = FindCommand(o.command);
    if (command == nullptr) throw UsageError("unknown command '" + o.command + "'");
    // Help for a named command skips the combination check, so "encrypt --help" works without a
    // file, while an unknown command has already been refused.
    if (o.help) return o;
    CheckCombination(o, *command);
    return o;
}

}  // namespace nyx::cli
