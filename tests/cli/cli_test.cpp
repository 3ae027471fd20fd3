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

#include "base/version.h"
#include "cipher/cpu_features.h"
#include "cli/cli_runner.h"
#include "fileops/file_operations.h"
#include "fileops/note_file.h"
#include "fileops/progress_reader.h"
#include "support/openssl_reference.h"
#include "support/recording_reporter.h"
#include "support/temp_dir.h"
#include "support/typed_content.h"

namespace nyx {
namespace {

using test::Bytes;
using test::ExecCli;
using test::Result;
using test::RunCli;
namespace fs = std::filesystem;

// Shared ground for the tests: googletest builds a new fixture object for each test, so each one
// starts with an empty folder, its own password file and no containers from another test. Helper
// files get names with a leading dot, which keeps them out of the listings that the tests compare.
class CliTest : public testing::Test {
  protected:
    // The variable is set in the test process itself, so programs started from a forked child
    // inherit it. The last argument, 1, makes it replace the value left by the previous test,
    // whose folder was a different one.
    void SetUp() override {
        ::setenv("XDG_DATA_HOME", (dir / ".data").c_str(), 1);
        // The newline ends the password and is not part of it; later tests open these containers
        // with the string that has no newline.
        test::WriteFile(dir / ".pw", password + "\n");
    }
    // Standard error without the weak-password warning the fixture's short password draws.
    static std::string WithoutWeakPassword(std::string err) {
        // Cuts from the word WARNING through the end of that line. With the warning at 10 and its
        // newline at 40, 40 + 1 - 10 = 31 characters go. Text ahead of the warning stays, so a
        // comparison with an empty string still notices other output, and without a warning the
        // text comes back unchanged.
        const std::size_t at = err.find("WARNING: weak password");
        if (at != std::string::npos) err.erase(at, err.find('\n', at) + 1 - at);
        return err;
    }
    // The tests compare this list with literal vectors, so both its contents and the order given
    // by the listing matter. A dot name such as .pw or .data does not count, so a test that looks
    // for hidden leftovers has to use the full listing instead.
    std::vector<std::string> Visible() {
        std::vector<std::string> names;
        for (const auto& n : test::Listing(dir.path())) {
            if (n[0] != '.') names.push_back(n);
        }
        return names;
    }

    test::TempDir dir;
    // Begins and ends with a blank and holds a two-byte UTF-8 letter, 12 bytes in all. Code that
    // trimmed or re-encoded it would derive another key, and the round trips with the library
    // would fail.
    const std::string password = " pass wörd ";
};

// Both programs act as writer and as reader here. The final command gets one container written by
// the library and one written by the command line.
TEST_F(CliTest, RoundTripsWithTheLibraryInBothDirections) {
    const Bytes a = test::WithTypeSignature(".pdf", test::RandomTestBytes(10000, 1));
    // 17 bytes is one more than a 16-byte AES block, so the last block is a partial one.
    const Bytes b = test::RandomTestBytes(17, 2);
    test::WriteFile(dir / "a.pdf", a);
    // The byte FF cannot occur in valid UTF-8, so this name survives only if file names are
    // handled as raw bytes.
    test::WriteFile(dir / "b\xFF.txt", b);
    Result r = RunCli(dir.path(), {"encrypt", "--password-file", ".pw", "a.pdf", "b\xFF.txt"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find(" - Encrypting a.cqs.nyx [a.pdf]"), std::string::npos) << r.err;
    // The sources are gone, replaced by their containers. In the expected names each extension
    // letter moves 13 places: p, d, f become c, q, s and txt becomes gkg. Moving them 13 places
    // again gives the old extension back.
    EXPECT_EQ(Visible(), (std::vector<std::string>{"a.cqs.nyx", "b\xFF.gkg.nyx"}));

    // The window's routines read what the command line wrote ...
    test::RecordingReporter reporter;
    FileOperations ops(reporter);
    const Secret library_password(password);
    // Only the first container is decrypted here. The second stays as the command line wrote it
    // until the last step of this test.
    EXPECT_EQ(ops.DecryptFiles({dir / "a.cqs.nyx"}, library_password).done, 1);
    EXPECT_EQ(test::ReadFile(dir / "a.pdf"), a);

    // ... and the command line reads what they wrote.
    EXPECT_EQ(ops.EncryptFiles({dir / "a.pdf"}, library_password).done, 1);
    // The first container is now the library's and the second is still the command line's own. The
    // "--" ends the options, so what follows is taken as file names.
    r = RunCli(dir.path(),
               {"decrypt", "--password-file", ".pw", "--", "a.cqs.nyx", "b\xFF.gkg.nyx"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(test::ReadFile(dir / "a.pdf"), a);
    EXPECT_EQ(test::ReadFile(dir / "b\xFF.txt"), b);
}

// A long file draws a bar on a terminal, ending at 100%; redirected output stays plain lines.
TEST_F(CliTest, ProgressBarOnlyOnATerminal) {
    // One byte above the threshold, the smallest size that lies past it.
    const Bytes content = test::RandomTestBytes(static_cast<std::size_t>(kLongFileBytes) + 1, 4);
    test::WriteFile(dir / "big.iso", content);
    // The arguments after the command's own are standard input, the text for descriptor 3 (none
    // here) and whether the program gets a terminal.
    Result r =
        RunCli(dir.path(), {"encrypt", "--password-file", ".pw", "big.iso"}, "", nullptr, true);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("] 100% of this file"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("Encrypting big.vfb.nyx [big.iso]"), std::string::npos);
    // A stream to a file draws the bar too.
    r = RunCli(dir.path(), {"decrypt", "--password-file", ".pw", "-o", "back.iso", "big.vfb.nyx"},
               "", nullptr, true);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("] 100% of this file"), std::string::npos) << r.err;
    EXPECT_EQ(test::ReadFile(dir / "back.iso"), content);
    fs::remove(dir / "back.iso");
    // This run can use the container again because the decrypt with -o left it in place. It runs
    // without a terminal.
    r = RunCli(dir.path(), {"decrypt", "--password-file", ".pw", "big.vfb.nyx"});
    EXPECT_EQ(r.status, 0) << r.err;
    // A bar is redrawn on one line by returning to its start, so a single carriage return in
    // redirected output would give it away.
    EXPECT_EQ(r.err.find('\r'), std::string::npos) << r.err;
    EXPECT_EQ(test::ReadFile(dir / "big.iso"), content);
}

// The container's name cannot be known beforehand, so the test takes it from the folder listing
// and hands it back to decrypt.
TEST_F(CliTest, HiddenNames) {
    const Bytes a = test::RandomTestBytes(500, 3);
    test::WriteFile(dir / "report.pdf", a);
    Result r =
        RunCli(dir.path(), {"encrypt", "--hide-names", "--password-file", ".pw", "report.pdf"});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto names = Visible();
    // Must stop the test on failure, since the next lines index the first name.
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(names[0].front(), '{');
    r = RunCli(dir.path(), {"decrypt", "--hide-names", "--password-file", ".pw", names[0]});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(test::ReadFile(dir / "report.pdf"), a);
}

// Pins the meaning of the statuses: 0 for success, 1 when a file was not processed, 2 when the
// command line itself is wrong.
TEST_F(CliTest, ExitStatuses) {
    test::WriteFile(dir / "x.txt", "x");
    // The contents are plain text, too short to be a container, so it is the ending .nyx that gets
    // the file skipped.
    test::WriteFile(dir / "notes.nyx", "already a container");
    Result r = RunCli(dir.path(), {"encrypt", "--password-file", ".pw", "x.txt", "notes.nyx"});
    EXPECT_EQ(r.status, 1) << "one file was skipped";
    EXPECT_NE(r.err.find("Skipping encryption of notes.nyx"), std::string::npos);
    EXPECT_EQ(RunCli(dir.path(), {"encrypt"}).status, 2);
    EXPECT_EQ(RunCli(dir.path(), {"encrypt", "--bogus", "x"}).status, 2);
    EXPECT_EQ(RunCli(dir.path(), {"frobnicate"}).status, 2);
    // Two notes for one open is a usage error, found without looking for the files: neither
    // exists, yet the status is 2 and not 1.
    EXPECT_EQ(RunCli(dir.path(), {"open", "a.nyx", "b.nyx"}).status, 2);
    r = RunCli(dir.path(), {"--version"});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("1.0"), std::string::npos);
    // Help asked for after a command describes that command, hence the search for an option of
    // shred.
    r = RunCli(dir.path(), {"shred", "--help"});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("--yes"), std::string::npos);
}

// NYXPAD_AES_PATH lowers the AES code, and --version names the path in use; an unknown name
// changes nothing.
TEST_F(CliTest, VersionNamesTheAesPathTheEnvironmentChose) {
    // Runs the program with the variable set to the value and clears it again, so one choice does
    // not leak into the next call. A null value sets nothing.
    const auto aes_line = [&](const char* value) {
        if (value != nullptr) ::setenv("NYXPAD_AES_PATH", value, 1);
        const Result r = RunCli(dir.path(), {"--version"});
        ::unsetenv("NYXPAD_AES_PATH");
        EXPECT_EQ(r.status, 0) << r.err;
        // Takes the text up to the semicolon, so "AES: portable; more" gives "AES: portable".
        // Without a semicolon the rest of the output is returned, and without the label an empty
        // string, which matches none of the literal names below.
        const std::size_t start = r.out.find("AES: ");
        return start == std::string::npos ? std::string()
                                          : r.out.substr(start, r.out.find(';', start) - start);
    };
    // The baseline: what the program picks on this machine when nothing is asked for.
    const std::string fastest = aes_line(nullptr);
    EXPECT_EQ(aes_line("portable"), "AES: portable");
    // The vperm path needs a byte shuffle instruction, from SSSE3 on x86 or NEON on ARM. On a
    // processor with neither, the request ends at the portable code, so the expected answer
    // depends on the machine.
    const bool shuffles = cpu::Detected().ssse3 || cpu::Detected().neon;
    EXPECT_EQ(aes_line("vperm"), shuffles ? "AES: vperm" : "AES: portable");
    EXPECT_EQ(aes_line("no-such-path"), fastest);
#if defined(NYX_X86_PATHS)
    // Holds on processors with and without these instructions: asking for the highest path leaves
    // the choice where it was.
    EXPECT_EQ(aes_line("vaes-512"), fastest) << "the top path lowers nothing";
#endif
}

TEST_F(CliTest, PasswordFromADescriptorAndBlankRefused) {
    const Bytes a = test::RandomTestBytes(100, 4);
    test::WriteFile(dir / "d.bin", a);
    // Only the first line is the password. If the second were read too, the decrypt from the
    // password file below would fail.
    const std::string fd3 = password + "\nignored second line\n";
    // The fourth argument supplies what the program reads from descriptor 3, while standard input
    // stays empty.
    Result r = RunCli(dir.path(), {"encrypt", "--password-fd", "3", "d.bin"}, "", &fd3);
    ASSERT_EQ(r.status, 0) << r.err;
    // The same password from a file opens it: blanks and non-ASCII kept exactly.
    r = RunCli(dir.path(), {"decrypt", "--password-file", ".pw", "d.ova.nyx"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(test::ReadFile(dir / "d.bin"), a);

    // A space and a tab: not an empty line, but still refused as blank.
    test::WriteFile(dir / ".blank", " \t\n");
    r = RunCli(dir.path(), {"encrypt", "--password-file", ".blank", "d.bin"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("Please enter a password"), std::string::npos);
    EXPECT_EQ(test::ReadFile(dir / "d.bin"), a);
    // Neither an option nor a terminal supplies a password. The command line is well formed, so
    // this is status 1 and not the usage status 2.
    r = RunCli(dir.path(), {"encrypt", "d.bin"});
    EXPECT_EQ(r.status, 1) << "no terminal to ask on";
    // Covers both refused runs: no container was left beside the file.
    EXPECT_EQ(Visible(), std::vector<std::string>{"d.bin"});
}

// Text goes in as UTF-8 on standard input, is read by the library as UTF-16, and then travels the
// other way, so a conversion fault on either side shows.
TEST_F(CliTest, SaveAndOpenShareTheEditorsContainers) {
    const std::string text = "Grüße, 世界\nzweite Zeile\n";
    Result r = RunCli(dir.path(), {"save", "--password-file", ".pw", "note"}, text);
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_TRUE(fs::exists(dir / "note.nyx")) << "\".nyx\" added";

    // The window's routines read the note, and write one for the command line.
    const Bytes stored = test::ReadFile(dir / "note.nyx");
    test::RecordingReporter reporter;
    // The text arrives through a callback in pieces, so they are appended in order and compared
    // only when the call has returned.
    std::u16string units;
    const OpenedNote note = OpenNote(
        dir / "note.nyx", Secret(password), [&](std::u16string_view piece) { units.append(piece); },
        reporter);
    EXPECT_TRUE(note.well_formed);
    EXPECT_EQ(units, u"Grüße, 世界\nzweite Zeile\n");
    ASSERT_TRUE(SaveNote(dir / "other.nyx", u"from the editor ✓", Secret(password)));
    r = RunCli(dir.path(), {"open", "--password-file", ".pw", "other.nyx"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "from the editor ✓");

    // An empty save onto an existing note. The bytes kept from before show that the old note is
    // neither emptied nor encrypted anew.
    r = RunCli(dir.path(), {"save", "--password-file", ".pw", "note.nyx"}, "");
    EXPECT_EQ(r.status, 1) << "empty text writes nothing";
    EXPECT_EQ(test::ReadFile(dir / "note.nyx"), stored);
}

TEST_F(CliTest, ShredAsksUnlessYes) {
    test::WriteFile(dir / "s.txt", "secret");
    // Standard input is not a terminal here, so the question cannot be asked, and that counts as a
    // no.
    Result r = RunCli(dir.path(), {"shred", "s.txt"});
    EXPECT_EQ(r.status, 1) << "no terminal to confirm on: nothing deleted";
    EXPECT_TRUE(fs::exists(dir / "s.txt"));
    r = RunCli(dir.path(), {"shred", "--yes", "s.txt"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(fs::exists(dir / "s.txt"));
    EXPECT_NE(r.err.find("1 files deleted"), std::string::npos);
}

// A file of several names (a snapshot made with cp -al) is refused as encrypt refuses it: the
// overwrite would empty every name.
TEST_F(CliTest, ShredRefusesAFileWithOtherNames) {
    const std::string text = "kept in a snapshot";
    test::WriteFile(dir / "s.txt", text);
    fs::create_directory(dir / "snapshot");
    // With the two links the file has three names in total, and the message counts the 2 besides
    // the one given.
    fs::create_hard_link(dir / "s.txt", dir / "snapshot/s.txt");
    fs::create_hard_link(dir / "s.txt", dir / "snapshot/t.txt");
    // Comes after the refused file on the command line, so its deletion shows that a refusal does
    // not stop the batch.
    test::WriteFile(dir / "alone.txt", "alone");
    const Result r = RunCli(dir.path(), {"shred", "--yes", "s.txt", "alone.txt"});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("[s.txt] has 2 other names (hard links) that would be destroyed with it; "
                         "it was not deleted."),
              std::string::npos)
        << r.err;
    // The three names share the same data, so an overwrite through one would show in all of them.
    // Reading each also proves that no name was removed.
    for (const char* name : {"s.txt", "snapshot/s.txt", "snapshot/t.txt"}) {
        EXPECT_EQ(test::ReadFile(dir / name), test::Bytes(text.begin(), text.end())) << name;
    }
    EXPECT_FALSE(fs::exists(dir / "alone.txt")) << "the batch goes on";
}

// A note.nyx link planted in a shared folder: save writes neither over what it points to nor
// creates that file.
TEST_F(CliTest, SaveNeverFollowsALinkAtTheNotesName) {
    test::WriteFile(dir / ".pw", "crane-amused-hazard-monsoon-thrift\n");
    const std::string setting = "setting=1\n";
    test::WriteFile(dir / "precious.conf", setting);
    fs::create_directory(dir / "shared");
    // A relative target is resolved from the folder that holds the link, so this one leads to
    // precious.conf in the test's own folder.
    fs::create_symlink("../precious.conf", dir / "shared/note.nyx");
    // This link dangles: its target does not exist. Opening it for writing with permission to
    // create would make created.conf, which is the second way a save could escape the folder.
    fs::create_symlink("../created.conf", dir / "shared/new.nyx");
    for (const char* link : {"shared/note.nyx", "shared/new.nyx"}) {
        const Result r = RunCli(dir.path(), {"save", "--password-file", ".pw", link}, "text\n");
        EXPECT_NE(r.status, 0) << link;
        EXPECT_NE(r.err.find("is a symbolic link"), std::string::npos) << r.err;
        // Asks about the link itself, not its target. A save that wrote a temporary file and
        // renamed it over the link would leave a regular file here.
        EXPECT_TRUE(fs::is_symlink(dir / link));
    }
    EXPECT_EQ(test::ReadFile(dir / "precious.conf"), test::Bytes(setting.begin(), setting.end()));
    EXPECT_FALSE(fs::exists(dir / "created.conf"));
    // Uses the full listing, which includes dot names, so a leftover temporary file in the shared
    // folder would be noticed too.
    EXPECT_EQ(test::Listing(dir / "shared"), (std::vector<std::string>{"new.nyx", "note.nyx"}));
}

// Each case must end with the message for its own fault, with status 1 and with the data file
// untouched.
TEST_F(CliTest, HostilePasswordSourcesAreRefused) {
    test::WriteFile(dir / "d.bin", "data");
    // One row of the table: a label for failure messages, the options that name the password
    // source, and the text expected on standard error.
    struct Case {
        const char* what;
        std::vector<std::string> args;
        const char* message;
    };
    test::WriteFile(dir / ".latin1", "gr\xFC\xDF\n");  // not UTF-8: two such keys could match
    // 5000 characters, past the limit of 4096 bytes that the message names.
    test::WriteFile(dir / ".long", std::string(5000, 'p') + "\n");
    // The length is given because a string built from the literal alone would stop at the NUL: 4 +
    // 1 + 4 letters and NUL, plus the newline, make 10.
    test::WriteFile(dir / ".nul", std::string("pass\0word\n", 10));
    // The endless source yields nothing but NUL bytes, yet the length message is expected. Reading
    // therefore has to stop at the limit instead of waiting for the end, and length is judged
    // before content.
    const Case cases[] = {
        {"a NUL byte",
         {"--password-file", ".nul"},
         "The password contains a NUL byte, which a password cannot hold."},
        {"invalid UTF-8", {"--password-file", ".latin1"}, "The password is not valid UTF-8 text."},
        {"too long", {"--password-file", ".long"}, "The password is longer than 4096 bytes."},
        {"endless", {"--password-file", "/dev/zero"}, "The password is longer than 4096 bytes."},
    };
    for (const Case& c : cases) {
        // Builds the command as verb, password option, then file, so the rows differ only in the
        // source.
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
    // Opening a pipe for reading normally blocks until some process opens it for writing. None
    // does here, so a program that opened it plainly would hang the test.
    ASSERT_EQ(::mkfifo((dir / "fifo.nyx").c_str(), 0600), 0);
    Result r = RunCli(dir.path(), {"open", "--password-file", ".pw", "fifo.nyx"});
    EXPECT_EQ(r.status, 1) << "refused at once instead of waiting for a writer";
    EXPECT_NE(r.err.find("not a regular file"), std::string::npos) << r.err;
    // Nor is it an empty container for the batch, visible or hidden.
    ASSERT_EQ(::mkfifo((dir / "{6B29FC40-CA47-1067-B31D-00DD010662DA}").c_str(), 0600), 0);
    // The second name has the form of a hidden name, so with --hide-names both pipes pass the
    // check of names and must be turned down for what they are.
    for (const char* fifo : {"fifo.nyx", "{6B29FC40-CA47-1067-B31D-00DD010662DA}"}) {
        r = RunCli(dir.path(), {"decrypt", "--hide-names", "--password-file", ".pw", fifo});
        EXPECT_EQ(r.status, 1) << fifo;
        EXPECT_NE(r.err.find(std::string("[") + fifo + "] is not a regular file"),
                  std::string::npos)
            << r.err;
    }

    // A batch container is someone's only copy of a file: save must not replace it.
    test::WriteFile(dir / "report.pdf", "the only copy");
    ASSERT_EQ(RunCli(dir.path(), {"encrypt", "--password-file", ".pw", "report.pdf"}).status, 0);
    const Bytes container = test::ReadFile(dir / "report.cqs.nyx");
    // The password is the right one for this container, so the refusal comes from its being a
    // batch container and not from failing to open it.
    r = RunCli(dir.path(), {"save", "--password-file", ".pw", "report.cqs.nyx"}, "a note");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(test::ReadFile(dir / "report.cqs.nyx"), container);
}

TEST_F(CliTest, ControlCharactersInNamesAreShownEscaped) {
    // The newline begins a false log line with a time of its own, ESC [31m would colour the
    // terminal red, and the bytes C2 9B are U+009B, a single character that terminals can take as
    // the start of a control sequence.
    const std::string name = "evil\n03:00:00 - Finished \x1b[31mred\xC2\x9B.txt";
    test::WriteFile(dir / name, "x");
    const Result r = RunCli(dir.path(), {"encrypt", "--password-file", ".pw", name});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err.find('\x1b'), std::string::npos) << "no raw escape reaches the terminal";
    EXPECT_EQ(r.err.find("\xC2\x9B"), std::string::npos) << "nor a raw C1 control";
    EXPECT_NE(r.err.find("evil\\n03:00:00 - Finished \\e[31mred\\u009b.gkg.nyx"), std::string::npos)
        << r.err;
    // The fixture's password is a weak one, and says so in a line of its own.
    const std::size_t warning = r.err.find("WARNING: weak password");
    // Drops the warning up to and including its newline, so that the count below sees the log
    // lines alone.
    const std::string lines =
        warning == std::string::npos
            ? r.err
            : r.err.substr(0, warning) + r.err.substr(r.err.find('\n', warning) + 1);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 2)
        << "one line for the file and the summary, not a forged third";
}

// Ctrl-C, SIGTERM or a kill -9 at any moment: every file is either as it was or complete, and
// nothing partial is left under any name.
TEST_F(CliTest, InterruptedRunsLeaveNoPartialFiles) {
    // 48 MiB, so that encrypting takes long enough for signals at different delays to land at
    // different stages.
    const Bytes original = test::RandomTestBytes(48 << 20, 12);
    // SIGKILL cannot be caught, so for it no cleanup code runs, and the order in which files are
    // written and renamed has to be enough by itself.
    for (const int signal_number : {SIGINT, SIGTERM, SIGKILL}) {
        // The delay grows by 40 ms a trial: trial 0 waits 20 ms and trial 5 waits 20000 + 5 *
        // 40000 = 220000 microseconds. With three signals this makes 18 runs.
        for (int trial = 0; trial < 6; ++trial) {
            // Removes what the previous trial left but keeps .pw, which the listing passes over.
            for (const auto& n : Visible()) fs::remove(dir / n);
            test::WriteFile(dir / "big.bin", original);
            const pid_t child = ::fork();
            if (child == 0) {
                ::setsid();
                // A forked child leaves through _exit, so the exit handlers and buffered output it
                // copied from the test process are not run a second time.
                if (::chdir(dir.path().c_str()) != 0) ::_exit(127);
                const int null = ::open("/dev/null", O_RDWR);
                ::dup2(null, 1);
                ::dup2(null, 2);
                // Must not return: the child would otherwise carry on with the parent's part of
                // the loop.
                ExecCli({"encrypt", "--password-file", ".pw", "big.bin"});
            }
            ::usleep(static_cast<useconds_t>(20000 + trial * 40000));
            ::kill(child, signal_number);
            // The child has to be reaped before the folder is examined, or it could still be
            // changing it. A child that finished before the signal stays a zombie until this wait,
            // so its process number cannot have passed to another process.
            int status = 0;
            ::waitpid(child, &status, 0);
            const std::vector<std::string> left = Visible();
            // The full listing is needed because a partial file's name starts with a dot.
            for (const auto& n : test::Listing(dir.path())) {
                EXPECT_EQ(n.find(".nyxpad-partial-"), std::string::npos) << n;
            }
            // Under the source's name: the untouched source or nothing, never a file that is
            // part ciphertext and part plaintext.
            if (fs::exists(dir / "big.bin")) {
                EXPECT_EQ(test::ReadFile(dir / "big.bin"), original)
                    << "signal " << signal_number << ", trial " << trial;
            }
            // The run ended before the container got its name. In the other cases the container
            // must exist, and the source may or may not still be beside it.
            if (left == std::vector<std::string>{"big.bin"}) continue;
            ASSERT_TRUE(fs::exists(dir / "big.ova.nyx")) << "signal " << signal_number;
            // A container is 128 bytes longer than its source, here 50331648 + 128 = 50331776
            // bytes. A shorter file would mean that the name was given before the data was
            // complete.
            EXPECT_EQ(fs::file_size(dir / "big.ova.nyx"), original.size() + 128)
                << "a container is always complete";
        }
    }
}

TEST_F(CliTest, TheProcessCannotBeDumpedOrTraced) {
    // An unprivileged run: /proc/PID of a non-dumpable process belongs to root.
    ::chmod(dir.path().c_str(), 0755);
    // Keeps the child waiting while it is examined: nothing is written to the pipe, and closing
    // the write end is what releases it. The child must close its own copy of that end, or it
    // would never see the end of input.
    int hold[2];
    ASSERT_EQ(::pipe(hold), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(hold[1]);
        // Run as root, the /proc entry would belong to root in either case and prove nothing, so
        // the child first becomes an ordinary user. The group goes first, because after setuid the
        // right to change it is gone. Status 77 reports that the change failed.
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
    // Taken while the child still waits for its password. The result is only stored here, so that
    // the child is released and reaped before an assertion can end the test.
    const bool seen = ::stat(("/proc/" + std::to_string(child) + "/status").c_str(), &info) == 0;
    ::close(hold[1]);
    int status = 0;
    ::waitpid(child, &status, 0);
    // Checked before the result of stat is used: a child that never reached the program says
    // nothing about it.
    if (WIFEXITED(status) && WEXITSTATUS(status) == 77) GTEST_SKIP() << "cannot become nobody";
    ASSERT_TRUE(seen);
    // On Linux these files belong to the process's own user while it is dumpable and to root once
    // it is not, so owner 0 is the sign looked for.
    EXPECT_EQ(info.st_uid, 0u) << "the process is marked non-dumpable";
}

// The container of a stream, read back independently: key from the salt at the end.
Bytes OpenIndependently(const Bytes& container, const std::string& password) {
    // Anything shorter than 128 bytes cannot hold the salt. The empty result looks the same as an
    // empty plaintext, so a caller has to check the container's size first, as the stream test
    // does.
    if (container.size() < 128) return {};
    return test::OsslOpenContainer(container, password);
}

// Hex digits need no shell quoting, so a password with blanks and non-ASCII letters can go into a
// command line.
std::string HexOf(const std::string& s) {
    return test::ToHex(Bytes(s.begin(), s.end()));
}

TEST_F(CliTest, StreamsRoundTripThroughPipesAtEveryLength) {
    // A container from a pipe is held in memory up to 32 MiB, the rest in an unnamed file.
    for (const std::size_t n :
         {0u, 1u, 127u, 128u, 129u, 8191u, 8192u, 8193u, (32u << 20) - 128u, 64u << 20}) {
        // The sizes sit around the 128-byte salt and around 8192. The size (32 << 20) - 128 gives
        // a container of exactly 32 MiB, the most that is held in memory, and 64 << 20 goes well
        // past it.
        const Bytes plain = test::RandomTestBytes(n, static_cast<std::uint32_t>(n + 1));
        const std::string input(plain.begin(), plain.end());
        // The first "-" is the value of -o and means standard output; the second is the operand
        // and means standard input.
        Result r = RunCli(dir.path(), {"encrypt", "--password-file=.pw", "-o", "-", "-"}, input);
        ASSERT_EQ(r.status, 0) << n << ": " << r.err;
        const Bytes container(r.out.begin(), r.out.end());
        ASSERT_EQ(container.size(), n + 128) << "ciphertext as long as the data, then the salt";
        EXPECT_EQ(OpenIndependently(container, password), plain) << n;

        // The salt comes last, so the key is not known until the pipe has been read to its end.
        // That is why the ciphertext has to be held before any of it can be decrypted.
        r = RunCli(dir.path(), {"decrypt", "--password-file", ".pw", "-"}, r.out);
        ASSERT_EQ(r.status, 0) << n << ": " << r.err;
        EXPECT_TRUE(Bytes(r.out.begin(), r.out.end()) == plain) << n << " bytes back from a pipe";
        // True for the last two sizes only. They are tried with an output file as well and skip
        // the separate codec; 8193 itself still goes on to it.
        if (n > 8193) {
            // Held beside an output file.
            r = RunCli(dir.path(), {"decrypt", "--password-file", ".pw", "-o", "back.bin", "-"},
                       std::string(container.begin(), container.end()));
            ASSERT_EQ(r.status, 0) << n << ": " << r.err;
            EXPECT_TRUE(test::ReadFile(dir / "back.bin") == plain) << n;
            // Needed for the next size too: an existing output file is refused, not replaced.
            std::filesystem::remove(dir / "back.bin");
            continue;
        }
        // The independent codec reads what the stream wrote, and the stream reads its files.
        test::WriteFile(dir / ".c.nyx", container);
        const std::string codec = std::string("python3 ") + NYX_INDEPENDENT_CONTAINER;
        // The command returns 0 only if the codec ran and succeeded. The paths stand in single
        // quotes, so the temporary folder's own path must not contain one.
        ASSERT_EQ(std::system((codec + " decrypt '" + dir / ".c.nyx" + "' '" + dir / ".c.out" +
                               "' " + HexOf(password))
                                  .c_str()),
                  0);
        EXPECT_EQ(test::ReadFile(dir / ".c.out"), plain) << n;
        test::WriteFile(dir / ".p", plain);
        // The other direction: the codec writes the container and the program has to read it. The
        // name .theirs lacks the ending .nyx, which is no obstacle when the output is named with
        // -o.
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

// With -o the input stays, unlike a batch run, which replaces it.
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
    // The same command again, with the output name now taken. It must fail with the system's own
    // message for an existing file.
    r = RunCli(dir.path(), {"decrypt", "--password-file", ".pw", "-o", "back.bin", "out.nyx"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("nyxpad-cli: back.bin: File exists"), std::string::npos) << r.err;
    EXPECT_EQ(Visible(), (std::vector<std::string>{"back.bin", "data.bin", "out.nyx"}));
}

// -o with a name that a batch decrypt cannot turn back into the source's name is warned about.
TEST_F(CliTest, OutputNamesThatLoseTheSourcesNameAreWarnedAbout) {
    test::WriteFile(dir / "report.pdf", "pdf");
    // Decrypting turns cqs back into pdf, so report.cqs.nyx is the name that leads back to
    // report.pdf. Keeping pdf in the container's name breaks that rule.
    const std::string warning =
        "WARNING: A batch decrypt of [report.pdf.nyx] would not give back the name "
        "[report.pdf]; name it [report.cqs.nyx] to keep that name.";
    Result r = RunCli(dir.path(),
                      {"encrypt", "--password-file", ".pw", "-o", "report.pdf.nyx", "report.pdf"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find(warning), std::string::npos) << r.err;
    // The source is still there because the first run used -o. With -q the log lines are gone, so
    // a name warning would be all that is left.
    r = RunCli(dir.path(),
               {"encrypt", "-q", "--password-file", ".pw", "-o", "report.cqs.nyx", "report.pdf"});
    EXPECT_EQ(r.status, 0) << r.err;
    // The weak-password warning is printed even with -q, so it is taken out before the comparison.
    EXPECT_EQ(WithoutWeakPassword(r.err), "") << "the name follows the rule";
    // The rule's name decrypts back to the source's name.
    fs::remove(dir / "report.pdf");
    // The source was removed first to free its name; with it in place the decrypted copy would be
    // given a numbered name.
    r = RunCli(dir.path(), {"decrypt", "--password-file", ".pw", "report.cqs.nyx"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(test::ReadFile(dir / "report.pdf"), (Bytes{'p', 'd', 'f'}));
}

TEST_F(CliTest, KeepRecursiveAndQuiet) {
    fs::create_directories(dir / "tree/sub");
    test::WriteFile(dir / "tree/b.txt", "b");
    test::WriteFile(dir / "tree/sub/a.txt", "a");
    fs::create_symlink("b.txt", dir / "tree/link.txt");
    Result r = RunCli(dir.path(), {"encrypt", "-r", "-k", "--password-file", ".pw", "tree"});
    EXPECT_EQ(r.status, 0) << "a link met in a walk is passed over, not refused: " << r.err;
    EXPECT_NE(r.err.find("nyxpad-cli: tree/link.txt: symbolic link not followed"),
              std::string::npos)
        << r.err;
    // The link appears in none of the counts, which is why the status can be 0.
    EXPECT_NE(r.err.find("2 encrypted, 0 skipped, 0 failed\n"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(dir / "tree/link.gkg.nyx"));
    // The order is that of the paths, not of the bare names: tree/b.txt comes before
    // tree/sub/a.txt although a sorts before b.
    const std::size_t b = r.err.find("Encrypting b.gkg.nyx"),
                      a = r.err.find("Encrypting a.gkg.nyx");
    EXPECT_TRUE(b != std::string::npos && a != std::string::npos && b < a) << "name order";
    EXPECT_TRUE(fs::exists(dir / "tree/b.txt") && fs::exists(dir / "tree/sub/a.gkg.nyx"))
        << "sources kept with -k";

    r = RunCli(dir.path(), {"decrypt", "-q", "-k", "--password-file", ".pw", "tree/sub/a.gkg.nyx"});
    EXPECT_EQ(r.status, 0) << r.err;
    // Compared without removing a warning: decrypting with the same weak password draws none.
    EXPECT_EQ(r.err, "") << "quiet: no log lines";
    EXPECT_TRUE(fs::exists(dir / "tree/sub/a.gkg.nyx")) << "container kept in place with -k";
    // The source a.txt is still there because of -k, so the decrypted copy takes the next free
    // name instead of replacing it.
    EXPECT_TRUE(fs::exists(dir / "tree/sub/a-001.txt"));
}

// Links: passed over inside a walk (quietly with -q), refused when named.
TEST_F(CliTest, LinksInAWalkArePassedOverAndNamedLinksRefused) {
    fs::create_directories(dir / "tree");
    test::WriteFile(dir / "tree/a.txt", "a");
    test::WriteFile(dir / "outside.txt", "o");
    fs::create_symlink("../outside.txt", dir / "tree/to-file");
    // This link leads to the folder above, which contains tree itself, so a walk that followed it
    // would go round in circles and would also reach outside.txt.
    fs::create_symlink("..", dir / "tree/to-folder");
    Result r = RunCli(dir.path(), {"encrypt", "-r", "-q", "--password-file", ".pw", "tree"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(WithoutWeakPassword(r.err), "") << "quiet: the passed-over links are not mentioned";
    EXPECT_TRUE(fs::exists(dir / "tree/a.gkg.nyx"));
    EXPECT_EQ(test::ReadFile(dir / "outside.txt"), Bytes{'o'}) << "no link was followed";

    // The same link that the walk passed over with status 0 now gives status 1, because the user
    // asked for it by name.
    r = RunCli(dir.path(), {"encrypt", "--password-file", ".pw", "tree/to-file"});
    EXPECT_EQ(r.status, 1) << "a link named as an operand is refused: " << r.err;
    EXPECT_EQ(test::ReadFile(dir / "outside.txt"), Bytes{'o'});
}

// The summary names every operand, so its counts agree with the exit status.
TEST_F(CliTest, TheSummaryCountsRefusedOperands) {
    fs::create_directory(dir / "folder");
    test::WriteFile(dir / "real.txt", "data");
    // One file that works and two operands that do not: a missing name and a folder given without
    // -r. The last two make up the "2 refused".
    Result r = RunCli(dir.path(), {"encrypt", "--password-file", ".pw", "-k", "real.txt",
                                   "missing.txt", "folder"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("1 encrypted, 0 skipped, 0 failed, 2 refused\n"), std::string::npos)
        << r.err;
    // Thanks to -k the source still holds the name real.txt, yet the file counts as decrypted and
    // not as skipped.
    r = RunCli(dir.path(),
               {"decrypt", "--password-file", ".pw", "-k", "real.gkg.nyx", "gone.gkg.nyx"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("1 decrypted, 0 skipped, 0 failed, 1 refused\n"), std::string::npos)
        << r.err;
    r = RunCli(dir.path(), {"shred", "--yes", "real.txt", "missing.txt"});
    EXPECT_EQ(r.status, 1);
    // Two lines are expected from shred: the plain count of deleted files and the summary that
    // also covers the refused operand.
    EXPECT_NE(r.err.find("1 files deleted\n"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("1 deleted, 0 skipped, 0 failed, 1 refused\n"), std::string::npos)
        << r.err;
}

// A GUID-named file decrypted without --hide-names is left alone, with a hint.
TEST_F(CliTest, AHiddenNameWithoutHideNamesGetsAHint) {
    test::WriteFile(dir / "report.pdf", test::RandomTestBytes(300, 5));
    Result r =
        RunCli(dir.path(), {"encrypt", "--hide-names", "--password-file", ".pw", "report.pdf"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string hidden = Visible().at(0);
    // The file is recognised by its name but not opened as a container, so the right password does
    // not help without the option.
    r = RunCli(dir.path(), {"decrypt", "--password-file", ".pw", hidden});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("1 file has the name of a container with a hidden name; decrypt with "
                         "--hide-names to restore it."),
              std::string::npos)
        << r.err;
    EXPECT_EQ(Visible(), std::vector<std::string>{hidden}) << "nothing changed";
    r = RunCli(dir.path(), {"decrypt", "--hide-names", "--password-file", ".pw", hidden});
    EXPECT_EQ(r.status, 0) << r.err;
    // The hint must not appear once the option has been given.
    EXPECT_EQ(r.err.find("--hide-names to restore"), std::string::npos) << r.err;
}

TEST_F(CliTest, EveryOperandIsAccountedFor) {
    fs::create_directory(dir / "folder");
    test::WriteFile(dir / "real.txt", "data");
    // The loop variable is a std::string, so the comparison below is one of text and not of two
    // pointers.
    for (const std::string command : {"encrypt", "decrypt", "shred"}) {
        std::vector<std::string> args{command};
        // The commands need different options to run without a terminal: shred its confirmation,
        // the others a password.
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
    // Status 1 for the missing file, although the one after it was deleted.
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
        // The cases are an unknown option, an unknown command, two options that exclude each
        // other, an option without its value, an option that shred does not take, and no arguments
        // at all.
        const Result r = RunCli(dir.path(), args);
        EXPECT_EQ(r.status, 2);
        // Two newlines: one ends the message, the other the pointer to the help.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 2) << r.err;
        // A search from the end limited to position 0 matches only at the start, so this asks
        // whether the text begins with the program's name.
        EXPECT_EQ(r.err.rfind("nyxpad-cli: ", 0), 0u) << r.err;
        EXPECT_NE(r.err.find("\nTry 'nyxpad-cli --help'.\n"), std::string::npos) << r.err;
    }
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"-V"}, {"encrypt", "x", "--version"}, {"--version", "shred"}}) {
        // The version is printed wherever the option stands, even after a command whose operand x
        // does not exist.
        const Result r = RunCli(dir.path(), args);
        EXPECT_EQ(r.status, 0);
        // The build's own version: 1.0, or 1.0+gitYYYYMMDD.HASH between releases.
        EXPECT_EQ(r.out.substr(0, r.out.find('\n') + 1),
                  std::string("nyxpad-cli (Nyxpad L) ") + kBuildVersion + "\n");
        // The build's version must begin with the release number, with or without a suffix after
        // it.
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
    // The child is forked here because its standard output has to be /dev/full, where writes fail
    // as on a full disk. Its standard error goes to a dot file that the parent reads afterwards.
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
    // O_NOCTTY keeps the terminal from becoming the test's own, and O_CLOEXEC keeps the master
    // side out of the started program. The caller closes the master.
    master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    // Returns -1 when no terminal can be had, as fork does when it fails, so callers need just one
    // check for a positive number.
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) return -1;
    const std::string slave_name = ::ptsname(master);
    const pid_t child = ::fork();
    if (child == 0) {
        ::setsid();
        // A process can gain a controlling terminal only as a session leader without one, so
        // setsid has to come before this open.
        const int slave = ::open(slave_name.c_str(), O_RDWR);  // becomes the controlling terminal
        ::ioctl(slave, TIOCSCTTY, 0);
        if (::chdir(folder.c_str()) != 0) ::_exit(127);
        // Standard input, and standard output unless asked for, lead to /dev/null. A password
        // prompt can then reach the master side only through the controlling terminal.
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
    // The prompt may arrive in several pieces, so they are collected until it is complete. Only
    // then is the program known to be waiting for the password.
    while (seen.find("Password: ") == std::string::npos) {
        const ssize_t n = ::read(master, buffer, sizeof buffer);
        ASSERT_GT(n, 0) << "no prompt";
        seen.append(buffer, static_cast<std::size_t>(n));
    }
    // Read directly after the prompt was seen, so the program has to switch the echo off before it
    // prints the prompt, not after.
    termios at_prompt{};
    ::tcgetattr(master, &at_prompt);
    EXPECT_EQ(at_prompt.c_lflag & ECHO, 0u) << "no echo while the password is typed";
    ::kill(child, SIGINT);
    int status = 0;
    ::waitpid(child, &status, 0);
    // The process must die from the signal itself, not exit with a number. A shell then reports
    // 128 + 2 = 130 and knows that the user interrupted it.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) << "ends as interrupted (130)";
    // The settings outlive the process because the master side is still open, so they show what
    // the user's shell would find.
    termios after{};
    ::tcgetattr(master, &after);
    EXPECT_NE(after.c_lflag & ECHO, 0u) << "echo restored";
    ::close(master);
    EXPECT_EQ(Visible(), std::vector<std::string>{"f.txt"});
}

// The terminal is standard output here, and "-o -" sends the container there. The program has to
// notice this and refuse.
TEST_F(CliTest, EncryptedDataIsNotWrittenToATerminal) {
    test::WriteFile(dir / "f.txt", "data");
    int master = -1;
    const pid_t child = StartOnTerminal(
        dir.path(), {"encrypt", "--password-file", ".pw", "-o", "-", "f.txt"}, master, true);
    ASSERT_GT(child, 0);
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(master);
    // The password came from a file, so the run does not stop at a prompt, and the status is that
    // of the refusal.
    EXPECT_EQ(WEXITSTATUS(status), 1);
}

}  // namespace
}  // namespace nyx
