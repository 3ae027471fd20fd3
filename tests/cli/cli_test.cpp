// End-to-end tests of nyxpad-cli: the built program on real files.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>

#include "base/memory_stream.h"
#include "base/version.h"
#include "cipher/nx_rijndael.h"
#include "container/editor_container.h"
#include "container/key_derivation.h"
#include "fileops/file_operations.h"
#include "fileops/progress_reader.h"
#include "support/fake_services.h"
#include "support/scripted_chooser.h"
#include "support/temp_dir.h"

#ifndef NYX_CLI_PATH
#error "NYX_CLI_PATH must name the nyxpad-cli program"
#endif

namespace nyx {
namespace {

// Replaces this child with nyxpad-cli and the arguments; in a cross build, with the emulator
// that runs the target's nyxpad-cli ("qemu-aarch64|-L|/usr/aarch64-linux-gnu").
[[noreturn]] void ExecCli(const std::vector<std::string>& args) {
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
    ::execvp(argv[0], argv.data());
    ::_exit(127);
}

using test::Bytes;
namespace fs = std::filesystem;

struct Result {
    int status = -1;
    std::string out, err;
};

// Runs nyxpad-cli in its own session (no controlling terminal) in folder, with stdin_text on
// standard input and, when given, fd3_text readable on descriptor 3. With stderr_on_terminal,
// standard error is a pseudo-terminal whose output is collected.
Result RunCli(const std::string& folder, const std::vector<std::string>& args,
              const std::string& stdin_text = "", const std::string* fd3_text = nullptr,
              bool stderr_on_terminal = false) {
    const std::string out_path = folder + "/.stdout", err_path = folder + "/.stderr";
    int in_pipe[2], fd3_pipe[2] = {-1, -1};
    if (::pipe(in_pipe) != 0) throw std::runtime_error("pipe");
    if (fd3_text != nullptr && ::pipe(fd3_pipe) != 0) throw std::runtime_error("pipe");
    int terminal = -1;
    std::string terminal_name;
    if (stderr_on_terminal) {
        terminal = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (terminal < 0 || ::grantpt(terminal) != 0 || ::unlockpt(terminal) != 0)
            throw std::runtime_error("pseudo-terminal");
        terminal_name = ::ptsname(terminal);
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::setsid();
        if (::chdir(folder.c_str()) != 0) ::_exit(127);
        ::dup2(in_pipe[0], 0);
        ::close(in_pipe[1]);
        if (fd3_text != nullptr) ::close(fd3_pipe[1]);
        ::dup2(::open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), 1);
        const std::string& err_to = stderr_on_terminal ? terminal_name : err_path;
        ::dup2(::open(err_to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOCTTY, 0600), 2);
        if (fd3_text != nullptr) ::dup2(fd3_pipe[0], 3);
        ExecCli(args);
    }
    ::close(in_pipe[0]);
    (void)!::write(in_pipe[1], stdin_text.data(), stdin_text.size());
    ::close(in_pipe[1]);
    if (fd3_text != nullptr) {
        ::close(fd3_pipe[0]);
        (void)!::write(fd3_pipe[1], fd3_text->data(), fd3_text->size());
        ::close(fd3_pipe[1]);
    }
    Result r;
    if (stderr_on_terminal) {
        // The terminal reports an error once the program has closed its side.
        char buffer[4096];
        for (ssize_t n; (n = ::read(terminal, buffer, sizeof buffer)) > 0;)
            r.err.append(buffer, static_cast<std::size_t>(n));
        ::close(terminal);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    const Bytes out = test::ReadFile(out_path);
    r.out.assign(out.begin(), out.end());
    if (!stderr_on_terminal) {
        const Bytes err = test::ReadFile(err_path);
        r.err.assign(err.begin(), err.end());
    }
    fs::remove(out_path);
    fs::remove(err_path);
    return r;
}

class CliTest : public testing::Test {
  protected:
    void SetUp() override {
        ::setenv("XDG_DATA_HOME", (dir / ".data").c_str(), 1);
        test::WriteFile(dir / ".pw", password + "\n");
    }
    std::vector<std::string> Visible() {
        std::vector<std::string> names;
        for (const auto& n : test::Listing(dir.path())) {
            if (n[0] != '.') names.push_back(n);
        }
        return names;
    }

    test::TempDir dir;
    const std::string password = " pass wörd ";
};

TEST_F(CliTest, RoundTripsWithTheLibraryInBothDirections) {
    const Bytes a = test::RandomTestBytes(10000, 1), b = test::RandomTestBytes(17, 2);
    test::WriteFile(dir / "a.pdf", a);
    test::WriteFile(dir / "b\xFF.txt", b);
    Result r = RunCli(dir.path(), {"encrypt", "--password-file", ".pw", "a.pdf", "b\xFF.txt"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find(" - Encrypting a.cqs.nyx [a.pdf]"), std::string::npos) << r.err;
    EXPECT_EQ(Visible(), (std::vector<std::string>{"a.cqs.nyx", "b\xFF.gkg.nyx"}));

    // The window's routines read what the command line wrote ...
    test::FakeServices services;
    services.password = Secret(password);
    test::ScriptedChooser chooser;
    TNX_rijndael cipher;
    FileOperations ops(services, chooser, cipher);
    EXPECT_EQ(ops.DecryptOneFile(dir / "a.cqs.nyx"), FileOutcome::Done);
    EXPECT_EQ(test::ReadFile(dir / "a.pdf"), a);

    // ... and the command line reads what they wrote.
    EXPECT_EQ(ops.EncryptOneFile(dir / "a.pdf"), FileOutcome::Done);
    r = RunCli(dir.path(),
               {"decrypt", "--password-file", ".pw", "--", "a.cqs.nyx", "b\xFF.gkg.nyx"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(test::ReadFile(dir / "a.pdf"), a);
    EXPECT_EQ(test::ReadFile(dir / "b\xFF.txt"), b);
}

// A long file draws a bar on a terminal, ending at 100%; redirected output stays plain lines.
TEST_F(CliTest, ProgressBarOnlyOnATerminal) {
    const Bytes content = test::RandomTestBytes(static_cast<std::size_t>(kLongFileBytes) + 1, 4);
    test::WriteFile(dir / "big.iso", content);
    Result r =
        RunCli(dir.path(), {"encrypt", "--password-file", ".pw", "big.iso"}, "", nullptr, true);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("] 100% of this file"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("Encrypting big.vfb.nyx [big.iso]"), std::string::npos);
    r = RunCli(dir.path(), {"decrypt", "--password-file", ".pw", "big.vfb.nyx"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err.find('\r'), std::string::npos) << r.err;
    EXPECT_EQ(test::ReadFile(dir / "big.iso"), content);
}

TEST_F(CliTest, HiddenNames) {
    const Bytes a = test::RandomTestBytes(500, 3);
    test::WriteFile(dir / "report.pdf", a);
    Result r =
        RunCli(dir.path(), {"encrypt", "--hide-names", "--password-file", ".pw", "report.pdf"});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto names = Visible();
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(names[0].front(), '{');
    r = RunCli(dir.path(), {"decrypt", "--hide-names", "--password-file", ".pw", names[0]});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(test::ReadFile(dir / "report.pdf"), a);
}

TEST_F(CliTest, ExitStatuses) {
    test::WriteFile(dir / "x.txt", "x");
    test::WriteFile(dir / "notes.nyx", "already a container");
    Result r = RunCli(dir.path(), {"encrypt", "--password-file", ".pw", "x.txt", "notes.nyx"});
    EXPECT_EQ(r.status, 1) << "one file was skipped";
    EXPECT_NE(r.err.find("Skipping encryption of notes.nyx"), std::string::npos);
    EXPECT_EQ(RunCli(dir.path(), {"encrypt"}).status, 2);
    EXPECT_EQ(RunCli(dir.path(), {"encrypt", "--bogus", "x"}).status, 2);
    EXPECT_EQ(RunCli(dir.path(), {"frobnicate"}).status, 2);
    EXPECT_EQ(RunCli(dir.path(), {"open", "a.nyx", "b.nyx"}).status, 2);
    r = RunCli(dir.path(), {"--version"});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("1.0"), std::string::npos);
    r = RunCli(dir.path(), {"shred", "--help"});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("--yes"), std::string::npos);
}

TEST_F(CliTest, PasswordFromADescriptorAndBlankRefused) {
    const Bytes a = test::RandomTestBytes(100, 4);
    test::WriteFile(dir / "d.bin", a);
    const std::string fd3 = password + "\nignored second line\n";
    Result r = RunCli(dir.path(), {"encrypt", "--password-fd", "3", "d.bin"}, "", &fd3);
    ASSERT_EQ(r.status, 0) << r.err;
    // The same password from a file opens it: blanks and non-ASCII kept exactly.
    r = RunCli(dir.path(), {"decrypt", "--password-file", ".pw", "d.ova.nyx"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(test::ReadFile(dir / "d.bin"), a);

    test::WriteFile(dir / ".blank", " \t\n");
    r = RunCli(dir.path(), {"encrypt", "--password-file", ".blank", "d.bin"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("Please enter a password"), std::string::npos);
    EXPECT_EQ(test::ReadFile(dir / "d.bin"), a);
    r = RunCli(dir.path(), {"encrypt", "d.bin"});
    EXPECT_EQ(r.status, 1) << "no terminal to ask on";
    EXPECT_EQ(Visible(), std::vector<std::string>{"d.bin"});
}

TEST_F(CliTest, SaveAndOpenShareTheEditorsContainers) {
    const std::string text = "Grüße, 世界\nzweite Zeile\n";
    Result r = RunCli(dir.path(), {"save", "--password-file", ".pw", "note"}, text);
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_TRUE(fs::exists(dir / "note.nyx")) << "\".nyx\" added";

    TNX_rijndael cipher;
    TMemoryStream buffer;
    const Bytes stored = test::ReadFile(dir / "note.nyx");
    buffer.Write(stored.data(), stored.size());
    EditorContainer editor(cipher, buffer);
    TMemoryStream plain;
    ASSERT_TRUE(editor.DecryptEditorStream(plain, Secret(password)));
    EXPECT_EQ(DecodeEditorPlaintext(plain), text);

    ASSERT_TRUE(editor.EncryptEditorText("from the editor ✓", Secret(password)));
    test::WriteFile(dir / "other.nyx", Bytes(buffer.Memory(), buffer.Memory() + buffer.Size()));
    r = RunCli(dir.path(), {"open", "--password-file", ".pw", "other.nyx"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "from the editor ✓");

    r = RunCli(dir.path(), {"save", "--password-file", ".pw", "note.nyx"}, "");
    EXPECT_EQ(r.status, 1) << "empty text writes nothing";
    EXPECT_EQ(test::ReadFile(dir / "note.nyx"), stored);
}

TEST_F(CliTest, ShredAsksUnlessYes) {
    test::WriteFile(dir / "s.txt", "secret");
    Result r = RunCli(dir.path(), {"shred", "s.txt"});
    EXPECT_EQ(r.status, 1) << "no terminal to confirm on: nothing deleted";
    EXPECT_TRUE(fs::exists(dir / "s.txt"));
    r = RunCli(dir.path(), {"shred", "--yes", "s.txt"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(fs::exists(dir / "s.txt"));
    EXPECT_NE(r.err.find("1 files deleted"), std::string::npos);
}

TEST_F(CliTest, HostilePasswordSourcesAreRefused) {
    test::WriteFile(dir / "d.bin", "data");
    struct Case {
        const char* what;
        std::vector<std::string> args;
        const char* message;
    };
    test::WriteFile(dir / ".latin1", "gr\xFC\xDF\n");  // not UTF-8: two such keys could match
    test::WriteFile(dir / ".long", std::string(5000, 'p') + "\n");
    const Case cases[] = {
        {"invalid UTF-8", {"--password-file", ".latin1"}, "The password is not valid UTF-8 text."},
        {"too long", {"--password-file", ".long"}, "The password is longer than 4096 bytes."},
        {"endless", {"--password-file", "/dev/zero"}, "The password is longer than 4096 bytes."},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args{"encrypt"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        args.push_back("d.bin");
        const Result r = RunCli(dir.path(), args);
        EXPECT_EQ(r.status, 1) << c.what;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.what << ": " << r.err;
        EXPECT_EQ(Visible(), std::vector<std::string>{"d.bin"}) << c.what;
    }
}

TEST_F(CliTest, NotesAreOnlyRegularFilesAndNeverReplaceOtherFiles) {
    ASSERT_EQ(::mkfifo((dir / "fifo.nyx").c_str(), 0600), 0);
    Result r = RunCli(dir.path(), {"open", "--password-file", ".pw", "fifo.nyx"});
    EXPECT_EQ(r.status, 1) << "refused at once instead of waiting for a writer";
    EXPECT_NE(r.err.find("not a regular file"), std::string::npos) << r.err;

    // A batch container is someone's only copy of a file: save must not replace it.
    test::WriteFile(dir / "report.pdf", "the only copy");
    ASSERT_EQ(RunCli(dir.path(), {"encrypt", "--password-file", ".pw", "report.pdf"}).status, 0);
    const Bytes container = test::ReadFile(dir / "report.cqs.nyx");
    r = RunCli(dir.path(), {"save", "--password-file", ".pw", "report.cqs.nyx"}, "a note");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(test::ReadFile(dir / "report.cqs.nyx"), container);
}

TEST_F(CliTest, ControlCharactersInNamesAreShownEscaped) {
    const std::string name = "evil\n03:00:00 - Finished \x1b[31mred\xC2\x9B.txt";
    test::WriteFile(dir / name, "x");
    const Result r = RunCli(dir.path(), {"encrypt", "--password-file", ".pw", name});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err.find('\x1b'), std::string::npos) << "no raw escape reaches the terminal";
    EXPECT_EQ(r.err.find("\xC2\x9B"), std::string::npos) << "nor a raw C1 control";
    EXPECT_NE(r.err.find("evil\\n03:00:00 - Finished \\e[31mred\\u009b.gkg.nyx"), std::string::npos)
        << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << "one log line, not two";
}

// Ctrl-C, SIGTERM or a kill -9 at any moment: every file is either as it was or complete, and
// nothing partial is left under any name.
TEST_F(CliTest, InterruptedRunsLeaveNoPartialFiles) {
    const Bytes original = test::RandomTestBytes(48 << 20, 12);
    for (const int signal_number : {SIGINT, SIGTERM, SIGKILL}) {
        for (int trial = 0; trial < 6; ++trial) {
            for (const auto& n : Visible()) fs::remove(dir / n);
            test::WriteFile(dir / "big.bin", original);
            const pid_t child = ::fork();
            if (child == 0) {
                ::setsid();
                if (::chdir(dir.path().c_str()) != 0) ::_exit(127);
                const int null = ::open("/dev/null", O_RDWR);
                ::dup2(null, 1);
                ::dup2(null, 2);
                ExecCli({"encrypt", "--password-file", ".pw", "big.bin"});
            }
            ::usleep(static_cast<useconds_t>(20000 + trial * 40000));
            ::kill(child, signal_number);
            int status = 0;
            ::waitpid(child, &status, 0);
            const std::vector<std::string> left = Visible();
            for (const auto& n : test::Listing(dir.path())) {
                EXPECT_EQ(n.find(".nyxpad-partial-"), std::string::npos) << n;
            }
            if (left == std::vector<std::string>{"big.bin"}) {
                EXPECT_EQ(test::ReadFile(dir / "big.bin"), original) << "untouched";
                continue;
            }
            ASSERT_TRUE(fs::exists(dir / "big.ova.nyx")) << "signal " << signal_number;
            EXPECT_EQ(fs::file_size(dir / "big.ova.nyx"), original.size() + 128)
                << "a container is always complete";
        }
    }
}

TEST_F(CliTest, TheProcessCannotBeDumpedOrTraced) {
    // An unprivileged run: /proc/PID of a non-dumpable process belongs to root.
    ::chmod(dir.path().c_str(), 0755);
    int hold[2];
    ASSERT_EQ(::pipe(hold), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(hold[1]);
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(77);
        ::dup2(hold[0], 3);
        const int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, 1);
        ::dup2(null, 2);
        // Waits for a password on descriptor 3, which never comes until the pipe closes.
        ExecCli({"open", "--password-fd", "3", "x.nyx"});
    }
    ::close(hold[0]);
    ::usleep(200000);
    struct stat info {};
    const bool seen = ::stat(("/proc/" + std::to_string(child) + "/status").c_str(), &info) == 0;
    ::close(hold[1]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 77) GTEST_SKIP() << "cannot become nobody";
    ASSERT_TRUE(seen);
    EXPECT_EQ(info.st_uid, 0u) << "the process is marked non-dumpable";
}

// The container of a stream, read back with the library: key from the salt at the end.
Bytes OpenWithLibrary(const Bytes& container, const std::string& password) {
    if (container.size() < 128) return {};
    const TBytes salt(container.end() - 128, container.end());
    TMemoryStream in, out;
    in.Write(container.data(), container.size() - 128);
    in.SetPosition(0);
    TNX_rijndael cipher;
    {
        ContainerKeyScope key(cipher, Secret(password), salt);
        cipher.DecryptStreamData(in, out, static_cast<std::uint32_t>(container.size() - 128));
    }
    return Bytes(out.Memory(), out.Memory() + out.Size());
}

std::string HexOf(const std::string& s) {
    return test::ToHex(Bytes(s.begin(), s.end()));
}

TEST_F(CliTest, StreamsRoundTripThroughPipesAtEveryLength) {
    for (const std::size_t n : {0u, 1u, 127u, 128u, 129u, 8191u, 8192u, 8193u, 64u << 20}) {
        const Bytes plain = test::RandomTestBytes(n, static_cast<std::uint32_t>(n + 1));
        const std::string input(plain.begin(), plain.end());
        Result r = RunCli(dir.path(), {"encrypt", "--password-file=.pw", "-o", "-", "-"}, input);
        ASSERT_EQ(r.status, 0) << n << ": " << r.err;
        const Bytes container(r.out.begin(), r.out.end());
        ASSERT_EQ(container.size(), n + 128) << "ciphertext as long as the data, then the salt";
        EXPECT_EQ(OpenWithLibrary(container, password), plain) << n;

        r = RunCli(dir.path(), {"decrypt", "--password-file", ".pw", "-"}, r.out);
        ASSERT_EQ(r.status, 0) << n << ": " << r.err;
        EXPECT_TRUE(Bytes(r.out.begin(), r.out.end()) == plain) << n << " bytes back from a pipe";
        if (n > 8193) continue;
        // The independent codec reads what the stream wrote, and the stream reads its files.
        test::WriteFile(dir / ".c.nyx", container);
        const std::string codec = std::string("python3 ") + NYX_INDEPENDENT_CONTAINER;
        ASSERT_EQ(std::system((codec + " decrypt '" + dir / ".c.nyx" + "' '" + dir / ".c.out" +
                               "' " + HexOf(password))
                                  .c_str()),
                  0);
        EXPECT_EQ(test::ReadFile(dir / ".c.out"), plain) << n;
        test::WriteFile(dir / ".p", plain);
        ASSERT_EQ(std::system((codec + " encrypt '" + dir / ".p" + "' '" + dir / ".theirs" + "' " +
                               HexOf(password))
                                  .c_str()),
                  0);
        r = RunCli(dir.path(), {"decrypt", "--password-file", ".pw", "-o", "-", ".theirs"});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_TRUE(Bytes(r.out.begin(), r.out.end()) == plain) << n << " from their container";
    }
    EXPECT_TRUE(Visible().empty()) << "nothing written beside the streams";
}

TEST_F(CliTest, OutputFilesKeepTheInputAndNeverReplaceAnything) {
    const Bytes plain = test::RandomTestBytes(5000, 3);
    test::WriteFile(dir / "data.bin", plain);
    Result r =
        RunCli(dir.path(), {"encrypt", "--password-file", ".pw", "-o", "out.nyx", "data.bin"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(test::ReadFile(dir / "data.bin"), plain) << "the source is kept";
    r = RunCli(dir.path(), {"decrypt", "-o", "back.bin", "--password-file", ".pw", "out.nyx"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(test::ReadFile(dir / "back.bin"), plain);
    EXPECT_TRUE(fs::exists(dir / "out.nyx")) << "the container is kept";
    r = RunCli(dir.path(), {"decrypt", "--password-file", ".pw", "-o", "back.bin", "out.nyx"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("nyxpad-cli: back.bin: File exists"), std::string::npos) << r.err;
    EXPECT_EQ(Visible(), (std::vector<std::string>{"back.bin", "data.bin", "out.nyx"}));
}

TEST_F(CliTest, KeepRecursiveAndQuiet) {
    fs::create_directories(dir / "tree/sub");
    test::WriteFile(dir / "tree/b.txt", "b");
    test::WriteFile(dir / "tree/sub/a.txt", "a");
    fs::create_symlink("b.txt", dir / "tree/link.txt");
    Result r = RunCli(dir.path(), {"encrypt", "-r", "-k", "--password-file", ".pw", "tree"});
    EXPECT_EQ(r.status, 1) << "the link was reported";
    EXPECT_NE(r.err.find("nyxpad-cli: tree/link.txt: symbolic link not followed"),
              std::string::npos)
        << r.err;
    const std::size_t b = r.err.find("Encrypting b.gkg.nyx"),
                      a = r.err.find("Encrypting a.gkg.nyx");
    EXPECT_TRUE(b != std::string::npos && a != std::string::npos && b < a) << "name order";
    EXPECT_TRUE(fs::exists(dir / "tree/b.txt") && fs::exists(dir / "tree/sub/a.gkg.nyx"))
        << "sources kept with -k";

    r = RunCli(dir.path(), {"decrypt", "-q", "-k", "--password-file", ".pw", "tree/sub/a.gkg.nyx"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "") << "quiet: no log lines";
    EXPECT_TRUE(fs::exists(dir / "tree/sub/a.gkg.nyx")) << "container kept in place with -k";
    EXPECT_TRUE(fs::exists(dir / "tree/sub/a-001.txt"));
}

TEST_F(CliTest, EveryOperandIsAccountedFor) {
    fs::create_directory(dir / "folder");
    test::WriteFile(dir / "real.txt", "data");
    for (const std::string command : {"encrypt", "decrypt", "shred"}) {
        std::vector<std::string> args{command};
        if (command == "shred") {
            args.push_back("--yes");
        } else {
            args.push_back("--password-file=.pw");
        }
        for (const char* operand : {"missing.txt", "folder"}) args.push_back(operand);
        const Result r = RunCli(dir.path(), args);
        EXPECT_EQ(r.status, 1) << command;
        EXPECT_NE(r.err.find("nyxpad-cli: missing.txt: No such file or directory"),
                  std::string::npos)
            << command << ": " << r.err;
        EXPECT_NE(r.err.find("nyxpad-cli: folder: Is a directory"), std::string::npos) << command;
    }
    // The batch goes on past a missing file, for shred too.
    const Result r = RunCli(dir.path(), {"shred", "-y", "missing.txt", "real.txt"});
    EXPECT_EQ(r.status, 1);
    EXPECT_FALSE(fs::exists(dir / "real.txt"));
}

TEST_F(CliTest, UsageErrorsAreOneLineAndOptionsGoAnywhere) {
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"encrypt", "--bogus", "x"},
                                               {"frobnicate", "x"},
                                               {"encrypt", "--hide-names", "-o", "-", "x"},
                                               {"encrypt", "-o"},
                                               {"shred", "--keep", "x"},
                                               {}}) {
        const Result r = RunCli(dir.path(), args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 2) << r.err;
        EXPECT_EQ(r.err.rfind("nyxpad-cli: ", 0), 0u) << r.err;
        EXPECT_NE(r.err.find("\nTry 'nyxpad-cli --help'.\n"), std::string::npos) << r.err;
    }
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"-V"}, {"encrypt", "x", "--version"}, {"--version", "shred"}}) {
        const Result r = RunCli(dir.path(), args);
        EXPECT_EQ(r.status, 0);
        // The build's own version: 1.0, or 1.0+gitYYYYMMDD.HASH between releases.
        EXPECT_EQ(r.out.substr(0, r.out.find('\n') + 1),
                  std::string("nyxpad-cli (Nyxpad L) ") + kBuildVersion + "\n");
        EXPECT_EQ(std::string(kBuildVersion).rfind(kVersion, 0), 0u);
        EXPECT_NE(r.out.find("\nAES: "), std::string::npos) << "and the paths in use";
    }
    const Result help = RunCli(dir.path(), {"decrypt", "x", "-h"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind("Usage: nyxpad-cli decrypt", 0), 0u);
}

TEST_F(CliTest, StandardOutputFailuresAreErrors) {
    // A full disk on standard output is an error with a message, never success.
    const std::string text = "a note";
    ASSERT_EQ(RunCli(dir.path(), {"save", "--password-file", ".pw", "n.nyx"}, text).status, 0);
    const pid_t child = ::fork();
    if (child == 0) {
        ::chdir(dir.path().c_str());
        ::dup2(::open("/dev/full", O_WRONLY), 1);
        ::dup2(::open(".err", O_WRONLY | O_CREAT | O_TRUNC, 0600), 2);
        ExecCli({"open", "--password-file", ".pw", "n.nyx"});
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_EQ(WEXITSTATUS(status), 1);
    const Bytes err = test::ReadFile(dir / ".err");
    EXPECT_NE(
        std::string(err.begin(), err.end()).find("nyxpad-cli: write error on standard output"),
        std::string::npos);
}

// A pseudo-terminal as the controlling terminal of a child: its master side is returned.
pid_t StartOnTerminal(const std::string& folder, const std::vector<std::string>& args, int& master,
                      bool terminal_is_stdout) {
    master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) return -1;
    const std::string slave_name = ::ptsname(master);
    const pid_t child = ::fork();
    if (child == 0) {
        ::setsid();
        const int slave = ::open(slave_name.c_str(), O_RDWR);  // becomes the controlling terminal
        ::ioctl(slave, TIOCSCTTY, 0);
        if (::chdir(folder.c_str()) != 0) ::_exit(127);
        const int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, 0);
        ::dup2(terminal_is_stdout ? slave : null, 1);
        ::dup2(null, 2);
        ExecCli(args);
    }
    return child;
}

TEST_F(CliTest, InterruptAtThePasswordPromptGivesTheTerminalItsEchoBack) {
    test::WriteFile(dir / "f.txt", "data");
    int master = -1;
    const pid_t child = StartOnTerminal(dir.path(), {"encrypt", "f.txt"}, master, false);
    ASSERT_GT(child, 0);
    std::string seen;
    char buffer[256];
    while (seen.find("Password: ") == std::string::npos) {
        const ssize_t n = ::read(master, buffer, sizeof buffer);
        ASSERT_GT(n, 0) << "no prompt";
        seen.append(buffer, static_cast<std::size_t>(n));
    }
    termios at_prompt{};
    ::tcgetattr(master, &at_prompt);
    EXPECT_EQ(at_prompt.c_lflag & ECHO, 0u) << "no echo while the password is typed";
    ::kill(child, SIGINT);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) << "ends as interrupted (130)";
    termios after{};
    ::tcgetattr(master, &after);
    EXPECT_NE(after.c_lflag & ECHO, 0u) << "echo restored";
    ::close(master);
    EXPECT_EQ(Visible(), std::vector<std::string>{"f.txt"});
}

TEST_F(CliTest, EncryptedDataIsNotWrittenToATerminal) {
    test::WriteFile(dir / "f.txt", "data");
    int master = -1;
    const pid_t child = StartOnTerminal(
        dir.path(), {"encrypt", "--password-file", ".pw", "-o", "-", "f.txt"}, master, true);
    ASSERT_GT(child, 0);
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(master);
    EXPECT_EQ(WEXITSTATUS(status), 1);
}

}  // namespace
}  // namespace nyx
