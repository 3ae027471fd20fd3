// nyxpad-cli end to end: every road a container or a note can take, and the batch's one error
// route, as a user or a script meets them.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "cli/cli_runner.h"
#include "support/temp_dir.h"
#include "support/unprivileged.h"

namespace nyx {
namespace {

using test::Bytes;
using test::Result;
using test::RunCli;
namespace fs = std::filesystem;

class CliRoutesTest : public testing::Test {
  protected:
    void SetUp() override {
        ::setenv("XDG_DATA_HOME", (dir / ".data").c_str(), 1);
        test::WriteFile(dir / ".pw", "route password\n");
        test::WriteFile(dir / ".wrong", "another password\n");
    }
    // The names in the folder, the test's own dot files left out.
    std::vector<std::string> Visible() const {
        std::vector<std::string> names;
        for (const auto& n : test::Listing(dir.path())) {
            if (n[0] != '.') names.push_back(n);
        }
        return names;
    }
    std::string Text(const std::string& name) const {
        const Bytes b = test::ReadFile(dir / name);
        return std::string(b.begin(), b.end());
    }
    test::TempDir dir;
};

// A container whose name was hidden carries its name trailer after the salt. Every road that
// decrypts a container steps over it exactly as the batch does, also where the file got its
// visible name back (with a number) and still carries the trailer.
TEST_F(CliRoutesTest, ATrailerBearingContainerThroughEveryDecryptRoute) {
    const Bytes original = test::RandomTestBytes(70000, 12);
    test::WriteFile(dir / "report.pdf", original);
    ASSERT_EQ(
        RunCli(dir.path(), {"encrypt", "--hide-names", "--password-file", ".pw", "report.pdf"})
            .status,
        0);
    ASSERT_EQ(Visible().size(), 1u);
    const std::string hidden = Visible()[0];
    ASSERT_EQ(hidden.front(), '{');
    const Bytes container = test::ReadFile(dir / hidden);
    ASSERT_EQ(container.size(), original.size() + 128 + 14 + 13);
    test::WriteFile(dir / ".visible", container);  // copied to report-001.cqs.nyx below

    struct Route {
        const char* what;
        std::vector<std::string> args;
        std::string stdin_bytes;
        std::string output;  // "" for standard output
    };
    const std::string as_text(container.begin(), container.end());
    const Route routes[] = {
        {"-o FILE", {"decrypt", "--password-file", ".pw", "-o", "out.bin", hidden}, "", "out.bin"},
        {"-o -", {"decrypt", "--password-file", ".pw", "-o", "-", hidden}, "", ""},
        {"-o - with --hide-names",
         {"decrypt", "--hide-names", "--password-file", ".pw", "-o", "-", hidden},
         "",
         ""},
        {"standard input", {"decrypt", "--password-file", ".pw", "-"}, as_text, ""},
        {"-o - of a restored name",
         {"decrypt", "--password-file", ".pw", "-o", "-", "report-001.cqs.nyx"},
         "",
         ""},
        {"batch of a restored name",
         {"decrypt", "-k", "--password-file", ".pw", "report-001.cqs.nyx"},
         "",
         "report-001.pdf"},
        {"batch", {"decrypt", "--hide-names", "--password-file", ".pw", hidden}, "", "report.pdf"},
    };
    for (const Route& route : routes) {
        fs::copy_file(dir / ".visible", dir / "report-001.cqs.nyx",
                      fs::copy_options::overwrite_existing);
        const Result r = RunCli(dir.path(), route.args, route.stdin_bytes);
        EXPECT_EQ(r.status, 0) << route.what << ": " << r.err;
        const Bytes got = route.output.empty() ? Bytes(r.out.begin(), r.out.end())
                                               : test::ReadFile(dir / route.output);
        EXPECT_TRUE(got == original) << route.what << ": " << got.size() << " bytes";
        if (!route.output.empty()) fs::remove(dir / route.output);
    }
}

// A file that cannot be encrypted, decrypted or deleted is that file's failure, with its reason;
// the files after it are done, and the exit status says something failed. Permissions are
// checked by an unprivileged user (root passes them all).
TEST_F(CliRoutesTest, AFileThatCannotBeOpenedFailsAloneAndTheBatchGoesOn) {
    ::chmod(dir.path().c_str(), 0777);
    ::chmod((dir / ".pw").c_str(), 0644);
    const std::string long_name = std::string(248, 'n') + ".txt";  // its container's is too long
    struct Case {
        const char* what;
        std::string blocked;  // the file in the middle
        std::string reason;
        bool as_nobody;
    };
    const Case cases[] = {
        {"permission denied", "b.txt", "Permission denied", true},
        {"locked by another run", "b.txt", "Resource temporarily unavailable", false},
        {"container name too long", long_name, "File name too long", false},
    };
    for (const Case& c : cases) {
        for (const auto& n : test::Listing(dir.path())) {
            if (n[0] != '.') fs::remove_all(dir / n);
        }
        test::WriteFile(dir / "a.txt", "first");
        test::WriteFile(dir / c.blocked, "middle");
        test::WriteFile(dir / "c.txt", "last");
        for (const std::string& n : {std::string("a.txt"), c.blocked, std::string("c.txt")})
            ::chmod((dir / n).c_str(), 0666);
        int lock = -1;
        if (c.as_nobody) ::chmod((dir / c.blocked).c_str(), 0600);
        if (std::string(c.what) == "locked by another run") {
            lock = ::open((dir / c.blocked).c_str(), O_RDONLY);
            ASSERT_EQ(::flock(lock, LOCK_EX), 0);
        }
        const Result r =
            RunCli(dir.path(), {"encrypt", "--password-file", ".pw", "a.txt", c.blocked, "c.txt"},
                   "", nullptr, false, c.as_nobody);
        if (lock >= 0) ::close(lock);
        if (r.status == test::kCannotDropPrivileges) GTEST_SKIP() << "cannot become nobody";
        EXPECT_EQ(r.status, 1) << c.what << ": " << r.err;
        EXPECT_TRUE(fs::exists(dir / "a.gkg.nyx")) << c.what << ": the file before it is done";
        EXPECT_TRUE(fs::exists(dir / "c.gkg.nyx")) << c.what << ": the file after it is done";
        EXPECT_EQ(Text(c.blocked), "middle") << c.what;
        EXPECT_NE(r.err.find("Error: [" + c.blocked + "] could not be encrypted: "),
                  std::string::npos)
            << c.what << ": " << r.err;
        EXPECT_NE(r.err.find(c.reason), std::string::npos) << c.what << ": " << r.err;
    }
}

TEST_F(CliRoutesTest, UsageErrorsNameTheWordTyped) {
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"--frob"}, "unknown option '--frob'"},
        {{"encrypt", "--bogus", "x"}, "unknown option '--bogus'"},
        {{"encrypt", "x", "--bogus=1"}, "unknown option '--bogus'"},
        {{"encrypt", "--password-file"}, "option '--password-file' needs a value"},
        {{"encrypt", "--output"}, "option '--output' needs a value"},
        {{"encrypt", "-o"}, "option '-o' needs a value"},
        {{"encrypt", "--keep=yes", "x"}, "option '--keep' takes no value"},
        {{"encrypt", "-kz", "x"}, "unknown option '-z'"},
        {{"encrypt", "--password", "x"}, "option '--password' is ambiguous"},
        {{"frobnicate", "x"}, "unknown command 'frobnicate'"},
        {{"encrypt", "-j", "9", "x"}, "--jobs needs a number from 1 to 8, not '9'"},
        {{"shred", "--jobs=0", "x"}, "--jobs needs a number from 1 to 8, not '0'"},
        {{"open", "--jobs=2", "x.nyx"}, "--jobs does not go with open"},
    };
    for (const auto& [args, message] : cases) {
        const Result r = RunCli(dir.path(), args);
        EXPECT_EQ(r.status, 2) << message;
        EXPECT_EQ(r.err, "nyxpad-cli: " + message + "\nTry 'nyxpad-cli --help'.\n");
    }
}

// -q keeps a warning whole: all three lines of the wrong-password warning.
TEST_F(CliRoutesTest, QuietKeepsTheWholeWarning) {
    test::WriteFile(dir / "a.txt", "text");
    ASSERT_EQ(
        RunCli(dir.path(), {"encrypt", "--hide-names", "--password-file", ".pw", "a.txt"}).status,
        0);
    const std::string hidden = Visible().at(0);
    const Result r =
        RunCli(dir.path(), {"decrypt", "-q", "--hide-names", "--password-file", ".wrong", hidden});
    EXPECT_EQ(r.status, 1);
    for (const std::string& line :
         {"WARNING: Either " + hidden + " is not an encrypted file.",
          std::string("or the wrong password was used."), hidden + " has not been decrypted."}) {
        EXPECT_NE(r.err.find(" - " + line + "\n"), std::string::npos) << line << "\n" << r.err;
    }
}

// A save interrupted at any moment leaves the note that was there, and nothing else: no partial
// note and no hidden temporary file that a batch or the user could take for theirs.
TEST_F(CliRoutesTest, AnInterruptedSaveLeavesNothing) {
    const std::string text = "the note as it was\n";
    ASSERT_EQ(RunCli(dir.path(), {"save", "--password-file", ".pw", "note.nyx"}, text).status, 0);
    const Bytes before = test::ReadFile(dir / "note.nyx");
    const auto listing = test::Listing(dir.path());
    ::signal(SIGPIPE, SIG_IGN);  // a child that ended early must not end the test
    for (const int signal_number : {SIGINT, SIGTERM, SIGKILL}) {
        for (const int delay_ms : {0, 50, 200}) {
            int input[2];
            ASSERT_EQ(::pipe(input), 0);
            const pid_t child = ::fork();
            if (child == 0) {
                ::setsid();
                if (::chdir(dir.path().c_str()) != 0) ::_exit(127);
                ::dup2(input[0], 0);
                ::close(input[1]);
                const int null = ::open("/dev/null", O_WRONLY);
                ::dup2(null, 1);
                ::dup2(null, 2);
                test::ExecCli({"save", "--password-file", ".pw", "note.nyx"});
            }
            ::close(input[0]);
            // Some megabytes of text, and the input kept open: the save is still reading.
            const std::string chunk(1 << 20, 'x');
            for (int i = 0; i < 3; ++i) (void)!::write(input[1], chunk.data(), chunk.size());
            std::this_thread::sleep_for(std::chrono::milliseconds(delay_ms));
            ::kill(child, signal_number);
            ::close(input[1]);
            int status = 0;
            ::waitpid(child, &status, 0);
            EXPECT_TRUE(WIFSIGNALED(status)) << signal_number << " after " << delay_ms << " ms";
            EXPECT_EQ(test::Listing(dir.path()), listing)
                << "signal " << signal_number << " after " << delay_ms << " ms";
            EXPECT_EQ(test::ReadFile(dir / "note.nyx"), before);
        }
    }
}

}  // namespace
}  // namespace nyx
