/*
 * Captures what CliReporter writes to standard error and compares it with the expected text, once
 * through a file and once through a pseudo-terminal. Both helpers swap descriptor 2 for the whole
 * process, run a reporter in an inner scope, then flush and put the old descriptor back before
 * they collect the output. Anything else written to standard error in that span would be captured
 * too.
 */
#include "cli/cli_reporter.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <regex>
#include <thread>

#include "support/temp_dir.h"

namespace nyx {
namespace {

// What a reporter writes on standard error, time stamps taken out.
std::string Rendered(const Message& message, bool quiet) {
    test::TempDir dir;
    // Text still buffered from earlier must go to the old descriptor; flushed later, it would end
    // up in the captured file.
    std::fflush(stderr);
    const int saved = ::dup(STDERR_FILENO);
    std::FILE* file = std::fopen((dir / "err").c_str(), "w");
    ::dup2(::fileno(file), STDERR_FILENO);
    {
        // The inner scope ends the reporter's life while descriptor 2 still points to the file, so
        // output from its destructor is captured as well.
        cli::CliReporter reporter(quiet);
        reporter.Report(message);
    }
    std::fflush(stderr);
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
    std::fclose(file);
    const test::Bytes bytes = test::ReadFile(dir / "err");
    // With multiline, ^ matches at the start of each line, so a stamp such as "12:34:56 - " is cut
    // from every line that has one, not just the first.
    return std::regex_replace(std::string(bytes.begin(), bytes.end()),
                              std::regex("^\\d\\d:\\d\\d:\\d\\d - ", std::regex::multiline), "");
}

// Every message that spans lines stays whole, and -q keeps or drops it by its severity alone,
// never by what its lines say.
TEST(CliReporter, QuietKeepsWholeErrorsAndWarningsAndDropsTheRest) {
    // The flag says whether the message survives -q. Two entries begin with "Note:" yet differ in
    // it, because one is a kWarning and the other a kNote.
    const std::pair<Message, bool> cases[] = {
        {{Severity::kWarning,
          {"WARNING: Either {A} is not an encrypted file.", "or the wrong password was used.",
           "{A} has not been decrypted."}},
         true},
        {{Severity::kWarning, {"Note: [a.gkg.nyx] could not be moved to the trash and was kept."}},
         true},
        {{Severity::kError, {"Error: Unable to encrypt - /d/a.txt ", "Error: Stream write error"}},
         true},
        {{Severity::kError, {"Error: The batch ended: out of memory", "Not processed: [b], [c]"}},
         true},
        {{Severity::kNote,
          {"Note: Decrypted file already exists.", "Decrypted file will be renamed to /d/a-001"}},
         false},
        {{Severity::kNote,
          {"Skipping decryption of encrypted text file [/d/n.nyx]",
           "Open this file in the text editor"}},
         false},
        {{Severity::kProgress, {"Encrypting a.gkg.nyx [a.txt]"}}, false},
        {{Severity::kInformation, {"File saved as /d/n.nyx"}}, false},
    };
    for (const auto& [message, kept_when_quiet] : cases) {
        std::string whole;
        for (const auto& line : message.lines) whole += line + "\n";
        EXPECT_EQ(Rendered(message, false), whole) << message.lines[0];
        EXPECT_EQ(Rendered(message, true), kept_when_quiet ? whole : "") << message.lines[0];
    }
}

// What a reporter draws on standard error when that is a terminal.
template <typename Draw>
std::string OnATerminal(Draw draw) {
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    // The text returned here contains none of the strings the caller looks for, so a system
    // without pseudo-terminals fails the test and shows this as the reason.
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) return "no terminal";
    const int slave = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
    std::fflush(stderr);
    const int saved = ::dup(STDERR_FILENO);
    ::dup2(slave, STDERR_FILENO);
    {
        cli::CliReporter reporter(false);
        // Nothing reads the master side until draw has returned, so draw must write no more than
        // the terminal can buffer, or it would block.
        draw(reporter);
    }
    std::fflush(stderr);
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
    ::close(slave);
    std::string seen;
    char buffer[4096];
    pollfd p{master, POLLIN, 0};
    // Ends after 100 ms of silence, or when read gives 0 or an error, as it does on Linux once the
    // slave side is closed and drained.
    while (::poll(&p, 1, 100) == 1) {
        const ssize_t n = ::read(master, buffer, sizeof buffer);
        if (n <= 0) break;
        seen.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(master);
    return seen;
}

// The bar within a long file gives the rate and the time left once some of it has gone by.
TEST(CliReporter, TheBarGivesTheRateAndTheTimeLeft) {
    const std::string drawn = OnATerminal([](cli::CliReporter& reporter) {
        reporter.BeginFile(100'000'000);
        reporter.FileProgress(10);
        // Gives the reporter measurable time between the two calls. The figures depend on the
        // machine's timing, so the checks below look for the units and not for numbers.
        std::this_thread::sleep_for(std::chrono::milliseconds(600));
        reporter.FileProgress(50);
    });
    EXPECT_NE(drawn.find("]  10% of this file"), std::string::npos) << drawn;
    // The comma is part of the match: at 50% something has to follow the percentage, which the
    // check for 10% leaves open.
    EXPECT_NE(drawn.find("]  50% of this file, "), std::string::npos) << drawn;
    EXPECT_NE(drawn.find(" MB/s, "), std::string::npos) << drawn;
    EXPECT_NE(drawn.find(" s left"), std::string::npos) << drawn;
}

}  // namespace
}  // namespace nyx
