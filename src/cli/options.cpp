#include "cli/options.h"

#include <getopt.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace nyx::cli {
namespace {

enum LongOnly { kHideNames = 256, kPasswordFile, kPasswordFd };

const char* const kCommands[] = {"encrypt", "decrypt", "shred", "open", "save"};

bool IsCommand(const std::string& word) {
    for (const char* c : kCommands) {
        if (word == c) return true;
    }
    return false;
}

int DescriptorNumber(const char* text) {
    char* end = nullptr;
    errno = 0;
    const long fd = std::strtol(text, &end, 10);
    if (*text == '\0' || *end != '\0' || errno != 0 || fd < 0 || fd > 65535)
        throw UsageError("--password-fd needs a descriptor number, not '" + std::string(text) +
                         "'");
    return static_cast<int>(fd);
}

// What each command accepts, checked once every option is known.
void CheckCombination(const Options& o) {
    const std::string& c = o.command;
    const bool crypt = c == "encrypt" || c == "decrypt";
    auto refuse = [&](bool given, const char* option) {
        if (given) throw UsageError(std::string(option) + " does not go with " + c);
    };
    refuse(o.hide_names && !crypt, "--hide-names");
    refuse(o.keep && !crypt, "--keep");
    refuse(o.recursive && c != "encrypt" && c != "decrypt" && c != "shred", "--recursive");
    refuse(o.output.has_value() && !crypt, "--output");
    refuse(o.yes && c != "shred", "--yes");
    refuse((o.password_file || o.password_fd) && c == "shred", "a password option");
    if (o.password_file && o.password_fd)
        throw UsageError("give --password-file or --password-fd, not both");
    if (o.operands.empty()) throw UsageError("no file given");
    if ((c == "open" || c == "save") && o.operands.size() != 1)
        throw UsageError(c + " takes exactly one file");
    const bool from_stdin =
        std::find(o.operands.begin(), o.operands.end(), "-") != o.operands.end();
    if ((o.output || from_stdin) && crypt) {
        if (o.operands.size() != 1) throw UsageError("--output and '-' take exactly one input");
        if (o.hide_names) throw UsageError("a stream cannot hide its name: drop --hide-names");
        if (o.recursive) throw UsageError("--recursive does not go with a stream");
    }
    if (from_stdin && !crypt) throw UsageError("'-' (standard input) is for encrypt and decrypt");
}

}  // namespace

bool IsStreamRun(const Options& o) {
    return (o.command == "encrypt" || o.command == "decrypt") &&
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
        {nullptr, 0, nullptr, 0},
    };
    Options o;
    ::opterr = 0;  // our own one-line messages
    ::optind = 0;  // a fresh scan (0 also re-reads GNU's settings)
    for (;;) {
        const int previous = ::optind;
        const int c = ::getopt_long(argc, argv, "o:krqvyhV", kLong, nullptr);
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
            default: {
                const std::string given = previous < argc ? argv[previous] : "";
                if (::optopt != 0 && ::optopt < 256 && given.rfind("--", 0) != 0) {
                    const char letter[2] = {static_cast<char>(::optopt), '\0'};
                    throw UsageError(c == ':' || std::strchr("o", ::optopt) != nullptr
                                         ? std::string("option '-") + letter + "' needs a value"
                                         : std::string("unknown option '-") + letter + "'");
                }
                throw UsageError("unknown option or missing value: '" + given + "'");
            }
        }
    }
    for (int i = ::optind; i < argc; ++i) o.operands.emplace_back(argv[i]);
    if (o.version || (o.help && o.operands.empty())) return o;
    if (o.operands.empty()) throw UsageError("a command is missing");
    o.command = o.operands.front();
    o.operands.erase(o.operands.begin());
    if (!IsCommand(o.command)) throw UsageError("unknown command '" + o.command + "'");
    if (o.help) return o;
    CheckCombination(o);
    return o;
}

}  // namespace nyx::cli
