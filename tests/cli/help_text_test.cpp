// nyxpad-cli --help, for the program and for each command it lists, as the built program prints
// it: every line fits an 80-column terminal.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#ifndef NYX_MAN_PAGE
#error "NYX_MAN_PAGE must name the manual's source"
#endif
#ifndef NYX_CLI_PATH
#error "NYX_CLI_PATH must name the nyxpad-cli program"
#endif

namespace nyx {
namespace {

struct Output {
    int status = -1;
    std::string text;
};

// Runs nyxpad-cli (through the cross build's emulator, "qemu-aarch64|-L|/usr/...", when there
// is one) and collects its standard output.
Output RunCli(const std::vector<std::string>& args) {
    std::vector<std::string> words;
    const std::string emulator = NYX_CLI_EMULATOR;
    for (std::size_t start = 0; start < emulator.size();) {
        const std::size_t end = std::min(emulator.find('|', start), emulator.size());
        words.push_back(emulator.substr(start, end - start));
        start = end + 1;
    }
    words.emplace_back(NYX_CLI_PATH);
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);

    int out[2];
    if (::pipe(out) != 0) throw std::runtime_error("pipe");
    const pid_t child = ::fork();
    if (child < 0) throw std::runtime_error("fork");
    if (child == 0) {
        ::dup2(out[1], 1);
        ::close(out[0]);
        ::close(out[1]);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(out[1]);
    Output result;
    char buffer[4096];
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;)
        result.text.append(buffer, static_cast<std::size_t>(n));
    ::close(out[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Columns on a terminal: UTF-8 characters (continuation bytes take none); a tab would take up
// to eight and is refused outright.
std::size_t Columns(const std::string& line) {
    return static_cast<std::size_t>(std::count_if(line.begin(), line.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

// The command names of the "Commands:" section: the first word of each indented line up to
// the next blank line.
std::vector<std::string> ListedCommands(const std::string& help) {
    std::vector<std::string> commands;
    bool inside = false;
    for (const std::string& line : Lines(help)) {
        if (line == "Commands:") {
            inside = true;
        } else if (inside && line.empty()) {
            break;
        } else if (inside) {
            std::istringstream words(line);
            std::string name;
            words >> name;
            commands.push_back(name);
        }
    }
    return commands;
}

void ExpectFitsIn80Columns(const std::vector<std::string>& args) {
    const Output help = RunCli(args);
    ASSERT_EQ(help.status, 0) << args.front();
    EXPECT_FALSE(help.text.empty()) << args.front();
    EXPECT_EQ(help.text.back(), '\n') << args.front();
    for (const std::string& line : Lines(help.text)) {
        EXPECT_LT(Columns(line), 80u) << args.front() << ": '" << line << "'";
        EXPECT_EQ(line.find('\t'), std::string::npos) << args.front() << ": '" << line << "'";
        EXPECT_TRUE(line.empty() || line.back() != ' ') << "trailing blank: '" << line << "'";
    }
}

TEST(HelpTextTest, EveryLineFitsAnEightyColumnTerminal) {
    const std::string help = RunCli({"--help"}).text;
    const std::vector<std::string> commands = ListedCommands(help);
    for (const char* expected : {"encrypt", "decrypt", "shred", "open", "save"}) {
        EXPECT_NE(std::find(commands.begin(), commands.end(), expected), commands.end())
            << expected << " is not listed under Commands:\n"
            << help;
    }
    ExpectFitsIn80Columns({"--help"});
    for (const std::string& command : commands) ExpectFitsIn80Columns({command, "--help"});
}

// The manual has a page for every command the program lists: its COMMANDS section holds a
// ".TP" entry headed ".B NAME" for each.
TEST(HelpTextTest, TheManualDescribesEveryCommand) {
    std::ifstream page(NYX_MAN_PAGE);
    ASSERT_TRUE(page) << NYX_MAN_PAGE;
    std::vector<std::string> described;
    bool inside = false, after_tp = false;
    for (std::string line; std::getline(page, line);) {
        if (line.rfind(".SH", 0) == 0) inside = line == ".SH COMMANDS";
        if (inside && after_tp && line.rfind(".B ", 0) == 0) described.push_back(line.substr(3));
        after_tp = line == ".TP";
    }
    for (const std::string& command : ListedCommands(RunCli({"--help"}).text)) {
        EXPECT_NE(std::find(described.begin(), described.end(), command), described.end())
            << command << " has no entry under COMMANDS in " << NYX_MAN_PAGE;
    }
}

}  // namespace
}  // namespace nyx
