// nyxpad-cli verify, decrypt's refusal of files that do not decrypt to their type, and the
// stream route's refusal of a hidden name that does not match: run as a user would run them.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "cli/cli_runner.h"
#include "support/temp_dir.h"
#include "support/test_vectors.h"
#include "support/typed_content.h"

namespace nyx {
namespace {

using test::Bytes;
using test::Result;
using test::RunCli;
namespace fs = std::filesystem;

// Everything under a folder, the trash included: names, then contents and modification times.
struct Tree {
    // Keyed by path relative to the root, so two snapshots compare equal whatever order the walk
    // took. A directory has empty contents here, but its modification time still shows that
    // something in it was added or removed.
    std::map<std::string, std::pair<Bytes, fs::file_time_type>> entries;
    bool operator==(const Tree&) const = default;
};

// Taken before and after a run to show that the run changed nothing. The walk does not skip dot
// names, so the redirected trash under .data is compared too. The root itself is no entry, so its
// own modification time does not count.
Tree Snapshot(const fs::path& root) {
    Tree tree;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        const std::string name = fs::relative(e.path(), root).string();
        // The runner's own capture of the program's output.
        if (name == ".stdout" || name == ".stderr") continue;
        tree.entries[name] = {e.is_regular_file() ? test::ReadFile(e.path()) : Bytes{},
                              fs::last_write_time(e.path())};
    }
    return tree;
}

class CliVerifyTest : public testing::Test {
  protected:
    // The program inherits this environment, so its trash lands inside the temporary folder, where
    // Snapshot sees it and the user's real trash stays out of the test.
    void SetUp() override {
        ::setenv("XDG_DATA_HOME", (dir / ".data").c_str(), 1);
        test::WriteFile(dir / ".pw", std::string("right password\n"));
        test::WriteFile(dir / ".wrong", std::string("wrong password\n"));
        fs::create_directories(dir / ".data/Trash/files");
    }
    // Leaves an encrypted container in dir. Without hide_names the stem stays and each letter of
    // the extension moves thirteen places: report.pdf becomes report.cqs.nyx (p to c, d to q, f to
    // s). A failed ASSERT here returns from Make, not from the test that called it.
    void Make(const std::string& name, const Bytes& content, bool hide_names = false) {
        test::WriteFile(dir / name, content);
        std::vector<std::string> args = {"encrypt", "-q", "--password-file", ".pw", name};
        if (hide_names) args.insert(args.begin() + 1, "--hide-names");
        const Result r = RunCli(dir.path(), args);
        ASSERT_EQ(r.status, 0) << r.err;
    }

    test::TempDir dir;
};

// The type signature gives the program something to judge decrypted bytes by. kNoise has none, so
// even the right password cannot be confirmed for it.
const Bytes kPdf = test::WithTypeSignature(".pdf", test::RandomTestBytes(4000, 1));
const Bytes kNoise = test::RandomTestBytes(4000, 2);

// Builds one folder holding each kind of container, then runs verify over it once per table row
// and compares exit status, messages and the folder itself.
TEST_F(CliVerifyTest, ExitStatusSaysOpensWrongOrCannotTellAndNothingIsWritten) {
    Make("report.pdf", kPdf);
    Make("blob.bin", kNoise);
    const Bytes text(300, 'a');
    Make("notes.txt", text);
    Make("secret.pdf", kPdf, /*hide_names=*/true);
    std::string guid;
    // A hidden name cannot be foretold, so it is found by its opening brace. An empty result must
    // stop the test, since the rows below pass it as an argument.
    for (const auto& n : test::Listing(dir.path())) {
        if (n.front() == '{') guid = n;
    }
    ASSERT_FALSE(guid.empty());
    ASSERT_EQ(RunCli(dir.path(), {"save", "--password-file", ".pw", "diary.nyx"},
                     "Dear diary, a note that is long enough to judge.\n")
                  .status,
              0);
    // Gives the -r walk one container and one plain file. The same plain file is passed over by
    // the walk (status 0) but is an error when named on the command line (status 1).
    fs::create_directory(dir / "sub");
    fs::rename(dir / "notes.gkg.nyx", dir / "sub/notes.gkg.nyx");
    test::WriteFile(dir / "sub/unrelated.txt", std::string("not a container\n"));

    struct Case {
        const char* why;
        std::string password_file;
        std::vector<std::string> args;
        int status;
        std::vector<std::string> said;
    };
    // Status 0 means that all opened, 1 that something is wrong, 3 that nothing is wrong but
    // something cannot be told. Wrong outranks undecided: report and blob together give 3 with the
    // right password and 1 with the wrong one.
    const std::vector<Case> cases = {
        {"every file opens",
         ".pw",
         {"report.cqs.nyx", "diary.nyx", "sub/notes.gkg.nyx"},
         0,
         {"[report.cqs.nyx] opens with this password (PDF).",
          "[diary.nyx] opens with this password (a note).", "3 open, 0 wrong, 0 cannot be told"}},
        {"a walk passes over files that are no containers",
         ".pw",
         {"-r", "sub"},
         0,
         {"[notes.gkg.nyx] opens with this password (text)."}},
        {"the hidden name's trailer matches",
         ".pw",
         {"--hide-names", guid},
         0,
         {"opens with this password (its hidden name is [secret.cqs.nyx])."}},
        {"random content cannot be told",
         ".pw",
         {"report.cqs.nyx", "blob.ova.nyx"},
         3,
         {"Note: [blob.ova.nyx] cannot be told"}},
        {"a wrong password's PDF",
         ".wrong",
         {"report.cqs.nyx", "blob.ova.nyx"},
         1,
         {"WARNING: [report.cqs.nyx] does not open with this password: it decrypts to "}},
        {"a wrong password's note",
         ".wrong",
         {"diary.nyx"},
         1,
         {"WARNING: [diary.nyx] does not open with this password: its text is not valid."}},
        {"a wrong password's text",
         ".wrong",
         {"sub/notes.gkg.nyx"},
         1,
         {"probably does not open with this password"}},
        {"a hidden name that does not match",
         ".wrong",
         {"--hide-names", guid},
         1,
         {"its hidden name does not match."}},
        {"a named file that is no container",
         ".pw",
         {"report.cqs.nyx", "sub/unrelated.txt"},
         1,
         {"Error: [unrelated.txt] is not an encrypted file."}},
    };
    // Taken once, after all the setup; a row that changed the folder would make the rows after it
    // fail as well.
    const Tree before = Snapshot(dir.path());
    for (const Case& c : cases) {
        std::vector<std::string> args = {"verify", "--password-file", c.password_file};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const Result r = RunCli(dir.path(), args);
        EXPECT_EQ(r.status, c.status) << c.why << "\n" << r.err;
        for (const std::string& line : c.said) {
            EXPECT_NE(r.err.find(line), std::string::npos) << c.why << ": lacks " << line << "\n"
                                                           << r.err;
        }
        // Verdicts go to standard error, so standard output has to stay empty.
        EXPECT_TRUE(r.out.empty()) << c.why;
        EXPECT_TRUE(Snapshot(dir.path()) == before) << c.why << ": the folder or the trash changed";
    }
}

TEST_F(CliVerifyTest, DecryptLeavesAWrongPasswordsPdfAndForceDecryptsIt) {
    Make("report.pdf", kPdf);
    const Tree before = Snapshot(dir.path());
    Result r = RunCli(dir.path(), {"decrypt", "--password-file", ".wrong", "report.cqs.nyx"});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("WARNING: [report.cqs.nyx] does not decrypt to a PDF file; the "
                         "password is probably wrong."),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("--force"), std::string::npos) << r.err;
    EXPECT_TRUE(Snapshot(dir.path()) == before) << "a file was written or moved";

    // With --force the same wrong password gives a file of the right length and wrong contents,
    // because the length does not depend on the password. The container then moves to the trash,
    // as after an ordinary success.
    r = RunCli(dir.path(), {"decrypt", "--force", "--password-file", ".wrong", "report.cqs.nyx"});
    EXPECT_EQ(r.status, 0) << r.err;
    ASSERT_TRUE(fs::exists(dir / "report.pdf"));
    EXPECT_EQ(fs::file_size(dir / "report.pdf"), kPdf.size());
    EXPECT_NE(test::ReadFile(dir / "report.pdf"), kPdf);
    EXPECT_TRUE(fs::exists(dir / ".data/Trash/files/report.cqs.nyx"));
}

TEST_F(CliVerifyTest, StreamRefusesAHiddenNameWhoseTrailerDoesNotMatch) {
    Make("secret.pdf", kPdf, /*hide_names=*/true);
    std::string guid;
    for (const auto& n : test::Listing(dir.path())) {
        if (n.front() == '{') guid = n;
    }
    ASSERT_FALSE(guid.empty());
    const Tree before = Snapshot(dir.path());
    // Both destinations matter: bytes sent to standard output cannot be taken back, so the refusal
    // must come before the first one, and out.pdf must not appear even as an empty file.
    for (const std::string out : {"-", "out.pdf"}) {
        const Result r = RunCli(
            dir.path(), {"decrypt", "--hide-names", "--password-file", ".wrong", "-o", out, guid});
        EXPECT_EQ(r.status, 1) << out << "\n" << r.err;
        EXPECT_TRUE(r.out.empty()) << out;
        EXPECT_NE(r.err.find("WARNING: Either " + guid + " is not an encrypted file."),
                  std::string::npos)
            << r.err;
        EXPECT_TRUE(Snapshot(dir.path()) == before) << out << ": a file was written";
    }
    // The right password on the same file shows that the refusals above came from the trailer and
    // not from the stream route. Standard output must hold the plaintext and nothing else.
    const Result r =
        RunCli(dir.path(), {"decrypt", "--hide-names", "--password-file", ".pw", "-o", "-", guid});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, std::string(kPdf.begin(), kPdf.end()));
}

}  // namespace
}  // namespace nyx
