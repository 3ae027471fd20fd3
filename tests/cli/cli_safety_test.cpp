// nyxpad-cli where users and scripts lose data: closed standard descriptors, the password's own
// file, the trash inside walks, one file as input and output, texts a note cannot hold, the
// exit status of open and of re-runs, signals at the password prompt, and a system without /proc.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

#include "cli/cli_runner.h"
#include "support/openssl_reference.h"
#include "support/sanitizers.h"
#include "support/temp_dir.h"

namespace nyx {
namespace {

using test::Bytes;
using test::Result;
using test::RunCli;
namespace fs = std::filesystem;

const std::string kPassword = "crane-amused-hazard-monsoon-thrift-outfit";

class CliSafetyTest : public testing::Test {
  protected:
    void SetUp() override {
        ::setenv("XDG_DATA_HOME", (dir / ".data").c_str(), 1);
        test::WriteFile(dir / ".pw", kPassword + "\n");
    }
    std::vector<std::string> Visible(const std::string& folder = "") const {
        std::vector<std::string> names;
        for (const auto& n : test::Listing(folder.empty() ? dir.path() : dir / folder)) {
            if (n[0] != '.') names.push_back(n);
        }
        return names;
    }
    std::string Text(const std::string& name) const {
        const Bytes b = test::ReadFile(dir / name);
        return std::string(b.begin(), b.end());
    }
    // nyxpad-cli with args, and action done the moment the program first opens watched: the
    // walk has then looked at every folder and the batch is at work on its first file.
    // The status is the exit status, or 128 + the signal that ended the program.
    Result RunAndActWhenOpened(const std::vector<std::string>& args, const std::string& watched,
                               const std::function<void(pid_t)>& action) {
        return RunAndActOn(args, watched, IN_OPEN, "", action);
    }
    // The same, on the first event of mask at watched (a folder: for an entry whose name ends
    // in suffix).
    Result RunAndActOn(const std::vector<std::string>& args, const std::string& watched,
                       std::uint32_t mask, const std::string& suffix,
                       const std::function<void(pid_t)>& action) {
        const int watch = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
        if (watch < 0 || ::inotify_add_watch(watch, watched.c_str(), mask) < 0) {
            throw std::runtime_error("inotify");
        }
        const pid_t child = StartCli(args, "/dev/null");
        const auto matches = [&] {
            alignas(inotify_event) char buffer[16384];
            bool found = false;
            for (ssize_t n; (n = ::read(watch, buffer, sizeof buffer)) > 0;) {
                for (char* at = buffer; at < buffer + n;) {
                    const auto* event = reinterpret_cast<const inotify_event*>(at);
                    const std::string name = event->len > 0 ? event->name : "";
                    found = found || suffix.empty() ||
                            (name.size() >= suffix.size() &&
                             name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0);
                    at += sizeof(inotify_event) + event->len;
                }
            }
            return found;
        };
        int status = 0;
        bool ended = false;
        for (int waited = 0; waited < 12000 && !ended; ++waited) {
            pollfd ready{watch, POLLIN, 0};
            if (::poll(&ready, 1, 10) == 1 && matches()) {
                action(child);
                break;
            }
            ended = ::waitpid(child, &status, WNOHANG) == child;
        }
        ::close(watch);
        if (!ended) ::waitpid(child, &status, 0);
        return Ended(status);
    }
    // nyxpad-cli started in the test's folder, in a session of its own, with standard input from
    // stdin_file, output and errors into .stdout and .stderr; before_exec runs in the child.
    pid_t StartCli(const std::vector<std::string>& args, const char* stdin_file,
                   const std::function<void()>& before_exec = {}) {
        const pid_t child = ::fork();
        if (child == 0) {
            ::setsid();
            if (::chdir(dir.path().c_str()) != 0) ::_exit(127);
            ::dup2(::open(stdin_file, O_RDONLY), 0);
            ::dup2(::open(".stdout", O_WRONLY | O_CREAT | O_TRUNC, 0600), 1);
            ::dup2(::open(".stderr", O_WRONLY | O_CREAT | O_TRUNC, 0600), 2);
            if (before_exec) before_exec();
            test::ExecCli(args);
        }
        return child;
    }
    // What a run collected with StartCli came to: the exit status, or 128 + its signal.
    Result Ended(int status) const {
        Result r;
        r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        r.out = Text(".stdout");
        r.err = Text(".stderr");
        return r;
    }
    // nyxpad-cli with the given descriptors closed, standard input from a file of the given
    // text, and descriptor 3 open on fd3_file when one is named.
    Result RunClosed(const std::vector<std::string>& args, const std::set<int>& closed,
                     const std::string& stdin_text = "", const std::string& fd3_file = "") {
        test::WriteFile(dir / ".stdin", stdin_text);
        const pid_t child = StartCli(args, ".stdin", [&] {
            if (!fd3_file.empty()) ::dup2(::open(fd3_file.c_str(), O_RDONLY), 3);
            for (const int fd : closed) ::close(fd);
        });
        int status = 0;
        ::waitpid(child, &status, 0);
        return Ended(status);
    }
    // Runs body in a child with a private mount namespace where dir/vol is a tmpfs of its own
    // (the top of a file system, for a volume's trash); the child's status: 0 when body held,
    // 77 where no private mount namespace can be had.
    int InPrivateVolume(const std::function<bool()>& body) {
        fs::create_directory(dir / "vol");
        const pid_t child = ::fork();
        if (child == 0) {
            if (::unshare(CLONE_NEWNS) != 0 ||
                ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
                ::mount("tmpfs", (dir / "vol").c_str(), "tmpfs", 0, nullptr) != 0) {
                ::_exit(77);
            }
            bool held = false;
            try {
                held = body();
            } catch (const std::exception& e) {
                std::fprintf(stderr, "%s\n", e.what());
            }
            ::_exit(held ? 0 : 1);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
    }
    test::TempDir dir;
};

// A closed descriptor is opened on /dev/null first: no file the program opens becomes standard
// error and takes its log lines. "-" that names a closed descriptor is refused.
TEST_F(CliSafetyTest, ClosedStandardDescriptors) {
    const Bytes original = test::RandomTestBytes(5000, 1);
    const std::vector<std::vector<std::string>> with_stderr_closed = {
        {"encrypt", "--password-file", ".pw", "doc.txt"},
        {"encrypt", "-k", "--password-file", ".pw", "doc.txt"},
        {"encrypt", "--password-fd", "3", "doc.txt"},
    };
    for (const auto& args : with_stderr_closed) {
        for (const auto& n : Visible()) fs::remove(dir / n);
        test::WriteFile(dir / "doc.txt", original);
        const Result r = RunClosed(args, {2}, "", ".pw");
        EXPECT_EQ(r.status, 0) << args[1];
        EXPECT_EQ(test::OsslOpenContainer(test::ReadFile(dir / "doc.gkg.nyx"), kPassword), original)
            << args[1] << ": the container holds the file and nothing else";
        if (fs::exists(dir / "doc.txt")) {
            EXPECT_EQ(test::ReadFile(dir / "doc.txt"), original) << "kept with -k, unchanged";
        }
    }
    for (const auto& n : Visible()) fs::remove(dir / n);
    test::WriteFile(dir / "doc.txt", original);
    Result r = RunClosed({"encrypt", "--hide-names", "--password-file", ".pw", "doc.txt"}, {2});
    EXPECT_EQ(r.status, 0);
    ASSERT_EQ(Visible().size(), 1u);
    EXPECT_EQ(fs::file_size(dir / Visible()[0]), original.size() + 128 + 11 + 13)
        << "the container and the name trailer of doc.gkg.nyx";

    const Bytes container = test::ReadFile(dir / Visible()[0]);
    r = RunClosed({"decrypt", "--password-file", ".pw", "-o", "-", "-"}, {1},
                  std::string(container.begin(), container.end()));
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("nyxpad-cli: standard output is closed; nothing was decrypted."),
              std::string::npos)
        << r.err;

    r = RunClosed({"encrypt", "--password-file", ".pw", "-o", "e.nyx", "-"}, {0});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("nyxpad-cli: standard input is closed; nothing was encrypted."),
              std::string::npos)
        << r.err;
    EXPECT_FALSE(fs::exists(dir / "e.nyx"));
}

// The file the password comes from is never encrypted, whether a walk meets it, it is named,
// or it lies behind --password-fd.
TEST_F(CliSafetyTest, ThePasswordsOwnFileIsLeftAlone) {
    fs::create_directory(dir / "home");
    struct Case {
        const char* what;
        std::vector<std::string> args;
        bool fd3;
    };
    const Case cases[] = {
        {"met in a walk", {"encrypt", "-r", "--password-file", "home/.nyxpass", "home"}, false},
        {"named",
         {"encrypt", "--password-file", "home/.nyxpass", "home/.nyxpass", "home/a.txt"},
         false},
        {"behind a descriptor",
         {"encrypt", "--password-fd", "3", "home/.nyxpass", "home/a.txt"},
         true},
    };
    for (const Case& c : cases) {
        for (const auto& n : test::Listing(dir / "home")) fs::remove(dir / ("home/" + n));
        test::WriteFile(dir / "home/.nyxpass", kPassword + "\n");
        test::WriteFile(dir / "home/a.txt", "other file");
        const Result r = RunClosed(c.args, {}, "", c.fd3 ? "home/.nyxpass" : "");
        EXPECT_EQ(r.status, 1) << c.what;
        EXPECT_EQ(Text("home/.nyxpass"), kPassword + "\n") << c.what;
        EXPECT_TRUE(fs::exists(dir / "home/a.gkg.nyx")) << c.what << ": the rest is done";
        EXPECT_NE(r.err.find("Error: [.nyxpass] holds the password in use; it was not encrypted."),
                  std::string::npos)
            << c.what << ": " << r.err;
    }
}

// A walk does not enter the user's trash: the records and the containers thrown away there stay
// as they are, and the run is not a failure for it.
TEST_F(CliSafetyTest, WalksPassOverTheHomeTrash) {
    fs::create_directories(dir / "tree/data/Trash/files");
    fs::create_directories(dir / "tree/data/Trash/info");
    test::WriteFile(dir / "tree/data/Trash/info/x.gkg.nyx.trashinfo", "[Trash Info]\n");
    test::WriteFile(dir / "tree/data/Trash/files/x.gkg.nyx", Bytes(300, 7));
    test::WriteFile(dir / "tree/doc.txt", "document");
    ::setenv("XDG_DATA_HOME", (dir / "tree/data").c_str(), 1);
    for (const char* command : {"encrypt", "decrypt"}) {
        const Result r = RunCli(dir.path(), {command, "-r", "--password-file", ".pw", "tree"});
        EXPECT_EQ(r.status, 0) << command << ": " << r.err;
        EXPECT_NE(r.err.find("tree/data/Trash: a trash folder, not entered"), std::string::npos)
            << r.err;
        EXPECT_EQ(test::ReadFile(dir / "tree/data/Trash/info/x.gkg.nyx.trashinfo"),
                  Bytes({'[', 'T', 'r', 'a', 's', 'h', ' ', 'I', 'n', 'f', 'o', ']', '\n'}));
        EXPECT_EQ(test::ReadFile(dir / "tree/data/Trash/files/x.gkg.nyx"), Bytes(300, 7));
    }
    EXPECT_EQ(Text("tree/doc.txt"), "document") << "encrypted and decrypted again";
}

// A volume's trash folders ($topdir/.Trash-UID and $topdir/.Trash/UID) lie at the top of a
// file system: a private tmpfs mount makes one.
TEST_F(CliSafetyTest, WalksPassOverAVolumesTrash) {
    const std::string uid = std::to_string(::getuid());
    const int status = InPrivateVolume([&] {
        fs::create_directories(dir / ("vol/.Trash-" + uid + "/files"));
        fs::create_directories(dir / ("vol/.Trash/" + uid + "/files"));
        test::WriteFile(dir / ("vol/.Trash-" + uid + "/files/a.txt"), "thrown away");
        test::WriteFile(dir / ("vol/.Trash/" + uid + "/files/b.txt"), "thrown away");
        test::WriteFile(dir / "vol/doc.txt", "document");
        const Result r = RunCli(dir.path(), {"encrypt", "-r", "--password-file", ".pw", "vol"});
        const bool kept = fs::exists(dir / ("vol/.Trash-" + uid + "/files/a.txt")) &&
                          fs::exists(dir / ("vol/.Trash/" + uid + "/files/b.txt"));
        return r.status == 0 && kept && fs::exists(dir / "vol/doc.gkg.nyx");
    });
    if (status == 77) GTEST_SKIP() << "no private mount namespace here";
    EXPECT_EQ(status, 0);
}

// A volume's .Trash-UID that another user made (a link to a folder they read, or a folder of
// theirs), or one open to others, is not used: the container stays where it was, and says so.
TEST_F(CliSafetyTest, DecryptionTakesNoHostileVolumeTrash) {
    const std::string trash = dir / ("vol/.Trash-" + std::to_string(::getuid()));
    const std::string public_folder = dir / "vol/public";
    const int status = InPrivateVolume([&] {
        int failures = 0;
        for (const std::string kind : {"a link", "another user's folder", "an open folder"}) {
            fs::create_directory(public_folder);
            ::chmod(public_folder.c_str(), 0777);
            if (kind == "a link") {
                fs::create_directory_symlink(public_folder, trash);
            } else {
                fs::create_directory(trash);
                ::chmod(trash.c_str(), 0777);
                // Another user's folder: as root the folder is given away; otherwise it stays
                // this user's, open to others, which is refused as well.
                if (kind == "another user's folder" && ::chown(trash.c_str(), 65534, 65534) != 0) {
                    ::chmod(trash.c_str(), 0755);
                }
            }
            test::WriteFile(dir / "vol/doc.txt", "document");
            const Result made =
                RunCli(dir.path(), {"encrypt", "--password-file", ".pw", "vol/doc.txt"});
            const Result r =
                RunCli(dir.path(), {"decrypt", "--password-file", ".pw", "vol/doc.gkg.nyx"});
            const bool ok =
                made.status == 0 && r.status == 0 && fs::exists(dir / "vol/doc.txt") &&
                fs::exists(dir / "vol/doc.gkg.nyx") &&
                r.err.find("could not be moved to the trash and was kept") != std::string::npos &&
                fs::is_empty(public_folder) && (fs::is_symlink(trash) || fs::is_empty(trash));
            if (!ok) {
                std::fprintf(stderr, "%s: %s\n", kind.c_str(), r.err.c_str());
                ++failures;
            }
            fs::remove_all(trash);
            fs::remove_all(public_folder);
            fs::remove(dir / "vol/doc.txt");
            fs::remove(dir / "vol/doc.gkg.nyx");
        }
        // Made by the program itself, the folder is the user's own and is used.
        test::WriteFile(dir / "vol/doc.txt", "document");
        RunCli(dir.path(), {"encrypt", "--password-file", ".pw", "vol/doc.txt"});
        const Result r =
            RunCli(dir.path(), {"decrypt", "--password-file", ".pw", "vol/doc.gkg.nyx"});
        struct stat made {};
        if (r.status != 0 || !fs::exists(trash + "/files/doc.gkg.nyx") ||
            ::lstat(trash.c_str(), &made) != 0 || (made.st_mode & 07777) != 0700) {
            std::fprintf(stderr, "the program's own trash: %s\n", r.err.c_str());
            ++failures;
        }
        return failures == 0;
    });
    if (status == 77) GTEST_SKIP() << "no private mount namespace here";
    EXPECT_EQ(status, 0);
}

// The same as an ordinary user: a .Trash-UID that root (another user) made on the volume, open to
// everyone or as a link to a public folder, is not used.
TEST_F(CliSafetyTest, DecryptionAsAUserTakesNoVolumeTrashOfAnotherUser) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to make another user's folder";
    const std::string trash = dir / "vol/.Trash-65534";
    const std::string public_folder = dir / "vol/public";
    ::chmod(dir.path().c_str(), 0755);
    ::chmod((dir / ".pw").c_str(), 0644);
    fs::create_directory(dir / ".data-nobody");
    ::chown((dir / ".data-nobody").c_str(), 65534, 65534);
    ::setenv("XDG_DATA_HOME", (dir / ".data-nobody").c_str(), 1);
    const int status = InPrivateVolume([&] {
        ::chmod((dir / "vol").c_str(), 01777);
        int failures = 0;
        for (const std::string kind : {"a link", "root's open folder"}) {
            fs::create_directory(public_folder);
            ::chmod(public_folder.c_str(), 0777);
            if (kind == "a link") {
                fs::create_directory_symlink(public_folder, trash);
            } else {
                fs::create_directory(trash);
                ::chmod(trash.c_str(), 0777);
            }
            test::WriteFile(dir / "vol/doc.txt", "document");
            ::chown((dir / "vol/doc.txt").c_str(), 65534, 65534);
            const Result made =
                RunCli(dir.path(), {"encrypt", "--password-file", ".pw", "vol/doc.txt"}, "",
                       nullptr, false, true);
            const Result r =
                RunCli(dir.path(), {"decrypt", "--password-file", ".pw", "vol/doc.gkg.nyx"}, "",
                       nullptr, false, true);
            const bool ok =
                made.status == 0 && r.status == 0 && fs::exists(dir / "vol/doc.txt") &&
                fs::exists(dir / "vol/doc.gkg.nyx") &&
                r.err.find("could not be moved to the trash and was kept") != std::string::npos &&
                fs::is_empty(public_folder) && (fs::is_symlink(trash) || fs::is_empty(trash));
            if (!ok) {
                std::fprintf(stderr, "%s: %d %d %s%s\n", kind.c_str(), made.status, r.status,
                             made.err.c_str(), r.err.c_str());
                ++failures;
            }
            fs::remove_all(trash);
            fs::remove_all(public_folder);
            fs::remove(dir / "vol/doc.txt");
            fs::remove(dir / "vol/doc.gkg.nyx");
        }
        return failures == 0;
    });
    if (status == 77) GTEST_SKIP() << "no private mount namespace here";
    EXPECT_EQ(status, 0);
}

// Where the file system keeps no permission bits (FAT through FUSE answers ENOSYS), files are
// encrypted and decrypted all the same, and the log says so once a batch.
TEST_F(CliSafetyTest, FileSystemsWithoutPermissionBitsStillTakeFiles) {
    if (std::string(NYX_CLI_EMULATOR).size() > 0) {
        GTEST_SKIP() << "a library preloaded into the emulator would be the target's";
    }
    test::WriteFile(dir / "a.txt", "first");
    test::WriteFile(dir / "b.txt", "second");
    const char* asan = std::getenv("ASAN_OPTIONS");
    const std::string asan_before = asan != nullptr ? asan : "";
    ::setenv("LD_PRELOAD", NYX_FCHMOD_UNSUPPORTED, 1);
    // GCC's sanitizer runtime would insist on coming first among the preloaded libraries.
    ::setenv("ASAN_OPTIONS", (asan_before + ":verify_asan_link_order=0").c_str(), 1);
    const Result encrypted =
        RunCli(dir.path(), {"encrypt", "--password-file", ".pw", "a.txt", "b.txt"});
    const Result decrypted =
        RunCli(dir.path(), {"decrypt", "--password-file", ".pw", "a.gkg.nyx", "b.gkg.nyx"});
    ::unsetenv("LD_PRELOAD");
    if (asan != nullptr) {
        ::setenv("ASAN_OPTIONS", asan_before.c_str(), 1);
    } else {
        ::unsetenv("ASAN_OPTIONS");
    }
    const std::string note = "keeps no permission bits; the new files there have its own.";
    for (const Result* r : {&encrypted, &decrypted}) {
        EXPECT_EQ(r->status, 0) << r->err;
        const std::size_t first = r->err.find(note);
        EXPECT_NE(first, std::string::npos) << r->err;
        EXPECT_EQ(r->err.find(note, first + 1), std::string::npos) << "said once: " << r->err;
    }
    EXPECT_EQ(Visible(), (std::vector<std::string>{"a.txt", "b.txt"}));
    EXPECT_EQ(Text("a.txt"), "first");
    EXPECT_EQ(Text("b.txt"), "second");
}

TEST_F(CliSafetyTest, StandardInputAndOutputOnOneFileIsRefused) {
    test::WriteFile(dir / "f", "the file");
    const pid_t child = ::fork();
    if (child == 0) {
        if (::chdir(dir.path().c_str()) != 0) ::_exit(127);
        ::dup2(::open("f", O_RDONLY), 0);
        ::dup2(::open("f", O_WRONLY | O_APPEND), 1);
        ::dup2(::open(".stderr", O_WRONLY | O_CREAT | O_TRUNC, 0600), 2);
        test::ExecCli({"encrypt", "--password-file", ".pw", "-o", "-", "-"});
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(Text("f"), "the file");
    EXPECT_NE(Text(".stderr").find("are the same file"), std::string::npos);
}

TEST_F(CliSafetyTest, SaveTakesOnlyUtf8Text) {
    ASSERT_EQ(RunCli(dir.path(), {"save", "--password-file", ".pw", "n.nyx"}, "kept").status, 0);
    const Bytes kept = test::ReadFile(dir / "n.nyx");
    const std::pair<std::string, int> cases[] = {
        {"caf\xe9", 3},
        {"an encoded surrogate \xed\xa0\x80", 21},
        {"\xc0\xaf overlong", 0},
        {"cut short \xe2\x82", 10},
        {"\xff", 0},
        {std::string(100000, 'a') + "\x80", 100000},  // past the first piece read
    };
    for (const auto& [input, offset] : cases) {
        const Result r = RunCli(dir.path(), {"save", "--password-file", ".pw", "n.nyx"}, input);
        EXPECT_EQ(r.status, 1) << offset;
        EXPECT_EQ(r.err,
                  "nyxpad-cli: standard input is not valid UTF-8 text (first bad byte at "
                  "offset " +
                      std::to_string(offset) + "); nothing was saved.\n");
        EXPECT_EQ(test::ReadFile(dir / "n.nyx"), kept) << "the note stays as it was";
        EXPECT_EQ(Visible(), std::vector<std::string>{"n.nyx"});
    }
}

// save over an existing note keeps the old one in the trash: a note opened with a wrong password
// and saved back loses nothing.
TEST_F(CliSafetyTest, SaveOverANoteKeepsTheOldOneInTheTrash) {
    ASSERT_EQ(RunCli(dir.path(), {"save", "--password-file", ".pw", "n.nyx"}, "first").status, 0);
    const Bytes first = test::ReadFile(dir / "n.nyx");
    EXPECT_FALSE(fs::exists(dir / ".data/Trash/files/n.nyx")) << "nothing was replaced";
    ASSERT_EQ(RunCli(dir.path(), {"save", "--password-file", ".pw", "n.nyx"}, "second").status, 0);
    EXPECT_EQ(test::ReadFile(dir / ".data/Trash/files/n.nyx"), first);
    EXPECT_NE(test::ReadFile(dir / "n.nyx"), first);
    const Result r = RunCli(dir.path(), {"open", "--password-file", ".pw", "n.nyx"});
    EXPECT_EQ(r.out, "second");
}

// open prints a text only when it decrypted cleanly, so `open n.nyx > n.txt && shred n.nyx`
// cannot destroy the only copy after a typo in the password.
TEST_F(CliSafetyTest, OpenSaysWhenTheTextDidNotDecryptCleanly) {
    const std::string text = std::string(2000, 'a') + " ünïcödé\n";
    ASSERT_EQ(RunCli(dir.path(), {"save", "--password-file", ".pw", "n.nyx"}, text).status, 0);
    test::WriteFile(dir / ".wrong", "not the password\n");
    test::WriteFile(dir / "empty.nyx", "");
    test::WriteFile(dir / "short.nyx", Bytes(50, 1));
    struct Case {
        std::vector<std::string> args;
        int status;
        bool prints;
        std::string err;
    };
    const Case cases[] = {
        {{"open", "--password-file", ".pw", "n.nyx"}, 0, true, ""},
        {{"open", "--password-file", ".wrong", "n.nyx"}, 1, false, "the password may be wrong"},
        {{"open", "--force", "--password-file", ".wrong", "n.nyx"}, 0, true, "password may be"},
        {{"open", "--password-file", ".pw", "empty.nyx"}, 1, false, "[empty.nyx] is too short"},
        {{"open", "--password-file", ".pw", "short.nyx"}, 1, false, "[short.nyx] is too short"},
    };
    for (const Case& c : cases) {
        const Result r = RunCli(dir.path(), c.args);
        EXPECT_EQ(r.status, c.status) << c.args[2] << " " << c.args.back();
        EXPECT_EQ(!r.out.empty(), c.prints) << c.args[2] << " " << c.args.back();
        if (c.status == 0 && c.args[1] != "--force") {
            EXPECT_EQ(r.out, text);
        }
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
    }
}

// Files a walk finds already as wanted (containers when encrypting, other files when
// decrypting) are no failure: a re-run from cron exits 0 and counts them once. A file the user
// named that could not be changed still gives 1.
TEST_F(CliSafetyTest, ReRunsOfWalksSucceed) {
    fs::create_directories(dir / "tree/sub");
    test::WriteFile(dir / "tree/a.txt", "a");
    test::WriteFile(dir / "tree/sub/b.txt", "b");
    Result r = RunCli(dir.path(), {"encrypt", "-r", "--password-file", ".pw", "tree"});
    EXPECT_EQ(r.status, 0) << r.err;
    r = RunCli(dir.path(), {"encrypt", "-r", "--password-file", ".pw", "tree"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find(" - 0 encrypted, 2 already encrypted, 0 skipped, 0 failed\n"),
              std::string::npos)
        << r.err;
    r = RunCli(dir.path(), {"encrypt", "--password-file", ".pw", "tree/a.gkg.nyx"});
    EXPECT_EQ(r.status, 1) << "named, and not encrypted";

    test::WriteFile(dir / "tree/plain.txt", "p");
    r = RunCli(dir.path(), {"decrypt", "-r", "--password-file", ".pw", "tree"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find(" - 2 decrypted, 1 not encrypted, 0 skipped, 0 failed\n"),
              std::string::npos)
        << r.err;
    r = RunCli(dir.path(), {"decrypt", "--password-file", ".pw", "tree/plain.txt"});
    EXPECT_EQ(r.status, 1) << "named, and not decrypted";
}

// A weak password is warned about (and used all the same) where new containers or notes are
// made; the generator's passphrases are not.
TEST_F(CliSafetyTest, WeakPasswordsAreWarnedAboutAndPassphrasesGenerated) {
    const Result generated = RunCli(dir.path(), {"passphrase"});
    EXPECT_EQ(generated.status, 0);
    // Six words, five hyphens between them (and one more in each of the list's few hyphenated
    // words, such as "yo-yo").
    EXPECT_GE(std::count(generated.out.begin(), generated.out.end(), '-'), 5) << generated.out;
    EXPECT_EQ(RunCli(dir.path(), {"passphrase", "--words", "3"}).out.size() > 5, true);
    EXPECT_EQ(RunCli(dir.path(), {"passphrase", "--words", "0"}).status, 2);
    test::WriteFile(dir / ".generated", generated.out);
    test::WriteFile(dir / ".weak", "hunter2\n");
    test::WriteFile(dir / "a.txt", "a");
    struct Case {
        std::vector<std::string> args;
        std::string warning;  // "" for none
    };
    const Case cases[] = {
        {{"encrypt", "-k", "--password-file", ".weak", "a.txt"},
         "WARNING: weak password: it could be guessed in "},
        {{"encrypt", "-k", "--hide-names", "--password-file", ".weak", "a.txt"},
         "Hidden names let a password be tried very fast"},
        {{"encrypt", "--password-file", ".weak", "-o", "-", "a.txt"}, "WARNING: weak password: "},
        {{"save", "--password-file", ".weak", "n.nyx"}, "WARNING: weak password: "},
        {{"encrypt", "-k", "--hide-names", "--password-file", ".generated", "a.txt"}, ""},
        {{"encrypt", "-k", "--password-file", ".weak", "a.txt"}, "WARNING: weak password: "},
        {{"decrypt", "-k", "--password-file", ".weak", "a.gkg.nyx"}, ""},  // no new container
    };
    for (const Case& c : cases) {
        for (const auto& n : Visible()) {
            if (n != "a.txt" && !(n == "a.gkg.nyx" && c.args[0] == "decrypt")) {
                fs::remove(dir / n);
            }
        }
        const Result r = RunCli(dir.path(), c.args, "text");
        EXPECT_EQ(r.status, 0) << c.args[0] << ": " << r.err;
        if (c.warning.empty()) {
            EXPECT_EQ(r.err.find("WARNING"), std::string::npos) << r.err;
        } else {
            EXPECT_NE(r.err.find(c.warning), std::string::npos) << r.err;
            EXPECT_EQ(r.err.find("WARNING: weak password"), 0u) << "a line of its own, first";
        }
    }
}

// A pseudo-terminal with a small "shell" on it: the shell leads the terminal's session and
// starts nyxpad-cli as the foreground job of its own process group, as a login shell does (a
// job whose group has no such parent would never be stopped by Ctrl+Z). The shell reports the
// job's pid and then every change of its state through a pipe.
struct TerminalJob {
    int master = -1;
    int reports = -1;
    pid_t shell = -1;
    pid_t job = -1;

    TerminalJob(const std::string& folder, const std::vector<std::string>& args) {
        master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) return;
        const std::string slave_name = ::ptsname(master);
        int pipe_fds[2];
        if (::pipe(pipe_fds) != 0) return;
        shell = ::fork();
        if (shell == 0) {
            ::close(pipe_fds[0]);
            ::setsid();
            const int slave = ::open(slave_name.c_str(), O_RDWR);
            ::ioctl(slave, TIOCSCTTY, 0);
            ::signal(SIGTTOU, SIG_IGN);
            const pid_t child = ::fork();
            if (child == 0) {
                ::setpgid(0, 0);
                if (::chdir(folder.c_str()) != 0) ::_exit(127);
                const int null = ::open("/dev/null", O_RDWR);
                ::dup2(null, 0);
                ::dup2(null, 1);
                ::dup2(null, 2);
                test::ExecCli(args);
            }
            ::setpgid(child, child);
            ::tcsetpgrp(slave, child);
            (void)!::write(pipe_fds[1], &child, sizeof child);
            for (;;) {
                int status = 0;
                if (::waitpid(child, &status, WUNTRACED | WCONTINUED) != child) ::_exit(1);
                (void)!::write(pipe_fds[1], &status, sizeof status);
                if (WIFEXITED(status) || WIFSIGNALED(status)) ::_exit(0);
            }
        }
        ::close(pipe_fds[1]);
        reports = pipe_fds[0];
        if (::read(reports, &job, sizeof job) != sizeof job) job = -1;
    }
    ~TerminalJob() {
        if (job > 0) ::kill(job, SIGKILL);
        if (shell > 0) ::waitpid(shell, nullptr, 0);
        if (reports >= 0) ::close(reports);
        if (master >= 0) ::close(master);
    }
    // Waits up to ten seconds for fd to have something to read: a program that hangs fails
    // the test instead of stopping it.
    static bool Readable(int fd) {
        pollfd p{fd, POLLIN, 0};
        return ::poll(&p, 1, 10000) == 1;
    }
    // The job's next change of state, as waitpid reported it.
    int NextState() const {
        int status = -1;
        if (!Readable(reports) || ::read(reports, &status, sizeof status) != sizeof status) {
            return -1;
        }
        return status;
    }
    // Reads from the terminal until text has appeared.
    bool Await(const std::string& text) const {
        std::string seen;
        char buffer[256];
        while (seen.find(text) == std::string::npos) {
            if (!Readable(master)) return false;
            const ssize_t n = ::read(master, buffer, sizeof buffer);
            if (n <= 0) return false;
            seen.append(buffer, static_cast<std::size_t>(n));
        }
        return true;
    }
    bool EchoOn() const {
        termios t{};
        ::tcgetattr(master, &t);
        return (t.c_lflag & ECHO) != 0;
    }
    void Type(const std::string& text) const { (void)!::write(master, text.data(), text.size()); }
};

// Ctrl+Z at the prompt stops the program with the terminal's echo back on; continued, it turns
// echo off again and asks anew, dropping what was typed before. Ctrl+\ ends it like Ctrl+C,
// echo restored.
TEST_F(CliSafetyTest, StopAndQuitAtThePasswordPrompt) {
    test::WriteFile(dir / "f.txt", "data");
    {
        TerminalJob t(dir.path(), {"encrypt", "f.txt"});
        ASSERT_GT(t.job, 0);
        ASSERT_TRUE(t.Await("Password: "));
        EXPECT_FALSE(t.EchoOn());
        t.Type("half typ");
        ::kill(t.job, SIGTSTP);
        const int stopped = t.NextState();
        ASSERT_TRUE(WIFSTOPPED(stopped)) << "stopped, not spinning";
        EXPECT_TRUE(t.EchoOn()) << "echo is back while stopped";
        ::kill(t.job, SIGCONT);
        EXPECT_TRUE(WIFCONTINUED(t.NextState()));
        ASSERT_TRUE(t.Await("Password: ")) << "the prompt is shown anew";
        EXPECT_FALSE(t.EchoOn());
        t.Type("pw\n");
        ASSERT_TRUE(t.Await("Password again: "));
        t.Type("pw\n");
        const int ended = t.NextState();
        EXPECT_TRUE(WIFEXITED(ended) && WEXITSTATUS(ended) == 0)
            << "the two passwords matched: what was typed before the stop was dropped";
    }
    EXPECT_EQ(Visible(), std::vector<std::string>{"f.gkg.nyx"});

    test::WriteFile(dir / "g.txt", "data");
    TerminalJob t(dir.path(), {"encrypt", "g.txt"});
    ASSERT_GT(t.job, 0);
    ASSERT_TRUE(t.Await("Password: "));
    ::kill(t.job, SIGQUIT);
    const int ended = t.NextState();
    EXPECT_TRUE(WIFSIGNALED(ended) && WTERMSIG(ended) == SIGQUIT);
    EXPECT_TRUE(t.EchoOn()) << "echo restored";
    EXPECT_TRUE(fs::exists(dir / "g.txt"));
}

// On XFS with reflink (mkfs.xfs's default) a kernel copy over the source would share the
// container's extents and free the source's blocks with the plaintext still in them. The
// source is overwritten with plain writes, so no line of it is left in the image.
TEST_F(CliSafetyTest, TheOverwriteReachesTheDeviceOnAReflinkFileSystem) {
    if (std::system("command -v mkfs.xfs > /dev/null 2>&1") != 0) {
        GTEST_SKIP() << "mkfs.xfs is not installed (xfsprogs)";
    }
    const std::string image = dir / "xfs.img", mnt = dir / "mnt";
    fs::create_directory(mnt);
    {
        std::ofstream(image).close();
        fs::resize_file(image, 300u << 20);
    }
    ASSERT_EQ(std::system(("mkfs.xfs -q -m reflink=1 '" + image + "'").c_str()), 0);
    std::string plaintext;
    for (int i = 0; i < 20000; ++i) plaintext += "PLAINTEXT-MARKER-" + std::to_string(i) + "\n";
    const pid_t child = ::fork();
    if (child == 0) {
        if (::unshare(CLONE_NEWNS) != 0 ||
            ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            std::system(("mount -o loop '" + image + "' '" + mnt + "' 2>/dev/null").c_str()) != 0) {
            ::_exit(77);
        }
        test::WriteFile(mnt + "/doc.txt", plaintext);
        ::sync();
        const Result r = RunCli(dir.path(), {"encrypt", "--password-file", ".pw", "mnt/doc.txt"});
        const bool encrypted = r.status == 0 && fs::exists(mnt + "/doc.gkg.nyx");
        const int unmounted = std::system(("umount '" + mnt + "'").c_str());
        ::_exit(encrypted && unmounted == 0 ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "loop images cannot be mounted here";
    ASSERT_EQ(WEXITSTATUS(status), 0);
    const Bytes bytes = test::ReadFile(image);
    const std::string marker = "PLAINTEXT-MARKER-";
    std::size_t found = 0;
    for (auto at = std::search(bytes.begin(), bytes.end(), marker.begin(), marker.end());
         at != bytes.end(); at = std::search(at + 1, bytes.end(), marker.begin(), marker.end())) {
        ++found;
    }
    EXPECT_EQ(found, 0u) << "lines of the plaintext left on the device";
}

// Under a locked-memory limit of nothing the password's pages cannot be locked, and the user is
// told so once. Root is not bound by the limit, so that run drops to an unprivileged user.
TEST_F(CliSafetyTest, SaysWhenThePasswordCannotBeLockedInMemory) {
    if (test::kUnderSanitizers)
        GTEST_SKIP() << "the sanitizers' mlock does nothing and always succeeds";
    const std::string warning =
        "WARNING: Could not lock the password's memory against swapping; it may reach the swap.\n";
    ::chmod(dir.path().c_str(), 0777);
    ::chmod((dir / ".pw").c_str(), 0644);
    test::WriteFile(dir / "a.txt", "a");
    ::chmod((dir / "a.txt").c_str(), 0666);
    const pid_t child = ::fork();
    if (child == 0) {
        const rlimit none{0, 0};
        if (::setrlimit(RLIMIT_MEMLOCK, &none) != 0) ::_exit(77);
        const Result r = RunCli(dir.path(), {"encrypt", "--password-file", ".pw", "a.txt"}, "",
                                nullptr, false, true);
        if (r.status == test::kCannotDropPrivileges) ::_exit(78);
        test::WriteFile(dir / ".report", Bytes(r.err.begin(), r.err.end()));
        ::_exit(r.status);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "the locked-memory limit cannot be set";
    if (WEXITSTATUS(status) == 78) GTEST_SKIP() << "cannot become nobody";
    const Bytes bytes = test::ReadFile(dir / ".report");
    const std::string err(bytes.begin(), bytes.end());
    EXPECT_EQ(WEXITSTATUS(status), 0) << err;
    std::size_t said = 0;
    for (auto at = err.find(warning); at != std::string::npos; at = err.find(warning, at + 1))
        ++said;
    EXPECT_EQ(said, 1u) << err;

    test::WriteFile(dir / "b.txt", "b");
    const Result locked = RunCli(dir.path(), {"encrypt", "--password-file", ".pw", "b.txt"});
    EXPECT_EQ(locked.status, 0);
    EXPECT_EQ(locked.err.find("WARNING: Could not lock"), std::string::npos) << locked.err;
}

// Without /proc (a chroot, a container that does not mount it) files are named the other way.
TEST_F(CliSafetyTest, WorksWithoutProc) {
    if (test::kUnderSanitizers) {
        GTEST_SKIP()
            << "the sanitizers' runtime reads its options and checks for leaks through /proc";
    }
    const Bytes original = test::RandomTestBytes(3000, 5);
    test::WriteFile(dir / "doc.bin", original);
    const pid_t child = ::fork();
    if (child == 0) {
        if (::unshare(CLONE_NEWNS) != 0 ||
            ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tmpfs", "/proc", "tmpfs", 0, nullptr) != 0) {
            ::_exit(77);
        }
        const Result e = RunCli(dir.path(), {"encrypt", "--password-file", ".pw", "doc.bin"});
        const Result d =
            RunCli(dir.path(), {"decrypt", "-k", "--password-file", ".pw", "doc.ova.nyx"});
        const std::string report = "encrypt: " + std::to_string(e.status) + " " + e.err +
                                   "decrypt: " + std::to_string(d.status) + " " + d.err;
        test::WriteFile(dir / ".report", Bytes(report.begin(), report.end()));
        ::_exit(e.status == 0 && d.status == 0 ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "no private mount namespace here";
    const Bytes report = test::ReadFile(dir / ".report");
    EXPECT_EQ(WEXITSTATUS(status), 0) << std::string(report.begin(), report.end());
    EXPECT_EQ(test::ReadFile(dir / "doc.bin"), original);
    EXPECT_EQ(Visible(), (std::vector<std::string>{"doc.bin", "doc.ova.nyx"}));
}

// A folder of the tree replaced by a link to a folder outside it, after the walk looked at it and
// while the batch works: nothing outside the tree is touched, and the files of the folder that
// was looked at are left as they are, reported.
TEST_F(CliSafetyTest, AFolderSwappedForALinkDuringABatchChangesNothingElsewhere) {
    for (const char* command : {"encrypt", "shred"}) {
        fs::remove_all(dir / "tree");
        fs::remove_all(dir / "outside");
        fs::remove_all(dir / "moved");
        fs::create_directories(dir / "tree/sub");
        fs::create_directories(dir / "outside");
        // The first file is large, so that the batch is still at work on it after the swap.
        test::WriteFile(dir / "tree/0-first.bin", Bytes(std::size_t{48} << 20, 1));
        test::WriteFile(dir / "tree/sub/a.txt", "checked file");
        test::WriteFile(dir / "outside/a.txt", "precious, outside the tree");
        // One file at a time, so that the moment (the first file's open) comes before the
        // subfolder's file is begun.
        const std::vector<std::string> args =
            std::string(command) == "shred"
                ? std::vector<std::string>{command, "--jobs=1", "--yes", "-r", "tree"}
                : std::vector<std::string>{command,           "--jobs=1", "-r",
                                           "--password-file", ".pw",      "tree"};
        const Result r = RunAndActWhenOpened(args, dir / "tree/0-first.bin", [&](pid_t) {
            fs::rename(dir / "tree/sub", dir / "moved");
            fs::create_directory_symlink(dir / "outside", dir / "tree/sub");
        });
        EXPECT_EQ(r.status, 1) << command << ": " << r.err;
        EXPECT_EQ(Visible("outside"), std::vector<std::string>{"a.txt"}) << command;
        EXPECT_EQ(Text("outside/a.txt"), "precious, outside the tree") << command;
        EXPECT_EQ(Text("moved/a.txt"), "checked file") << command;
        EXPECT_NE(r.err.find("[a.txt] was left as it is"), std::string::npos)
            << command << ": " << r.out << r.err;
        EXPECT_TRUE(fs::is_symlink(dir / "tree/sub")) << command;
    }
}

// Each of the four signals in the middle of a batch: the batch stops where no file is in two
// places, names what it left, and ends by that signal; a second signal ends it at once. Either
// way, the same command run again finishes the job and exits 0.
TEST_F(CliSafetyTest, InterruptedBatchesLeaveEachFileInOnePlaceAndARerunFinishes) {
    constexpr int kFiles = 40;
    const auto plain = [](int i) { return "tree/f" + std::to_string(100 + i) + ".txt"; };
    const auto container = [](int i) { return "tree/f" + std::to_string(100 + i) + ".gkg.nyx"; };
    // Every file either as its plaintext or as its container, never both, and no partial file.
    const auto each_in_one_place = [&](const std::string& when) {
        for (int i = 0; i < kFiles; ++i) {
            EXPECT_NE(fs::exists(dir / plain(i)), fs::exists(dir / container(i)))
                << when << " " << i;
        }
        for (const std::string& n : test::Listing(dir / "tree")) {
            EXPECT_NE(n.rfind(".nyxpad-partial-", 0), 0u) << when << ": " << n;
        }
    };
    struct Case {
        int signal;
        bool twice;
    };
    for (const Case c : {Case{SIGINT, false}, Case{SIGTERM, false}, Case{SIGHUP, false},
                         Case{SIGQUIT, false}, Case{SIGTERM, true}}) {
        const std::string what = std::string(strsignal(c.signal)) + (c.twice ? " twice" : "");
        fs::remove_all(dir / "tree");
        fs::create_directories(dir / "tree");
        for (int i = 0; i < kFiles; ++i) test::WriteFile(dir / plain(i), Bytes(300000, i));
        for (const char* command : {"encrypt", "decrypt"}) {
            const bool encrypting = std::string(command) == "encrypt";
            const std::vector<std::string> args = {command, "-r", "--password-file", ".pw", "tree"};
            // The moment a group's new files get their names, before its old ones go.
            const std::string named = encrypting ? ".gkg.nyx" : ".txt";
            const Result r =
                RunAndActOn(args, dir / "tree", IN_CREATE | IN_MOVED_TO, named, [&](pid_t child) {
                    ::kill(child, c.signal);
                    if (c.twice) ::kill(child, c.signal);
                });
            EXPECT_EQ(r.status, 128 + c.signal) << what << ", " << command << ": " << r.err;
            // After a second signal, sources may stand beside their new files: never a partial
            // file, and the rerun finishes them.
            if (!c.twice) each_in_one_place(what + ", " + command + ", interrupted");
            for (const std::string& n : test::Listing(dir / "tree")) {
                EXPECT_NE(n.rfind(".nyxpad-partial-", 0), 0u) << what << ": " << n;
            }
            const Result again = RunCli(dir.path(), args);
            EXPECT_EQ(again.status, 0) << what << ", " << command << " again: " << again.err;
            each_in_one_place(what + ", " + command + " again");
            for (int i = 0; i < kFiles; ++i) {
                EXPECT_EQ(fs::exists(dir / (encrypting ? container(i) : plain(i))), true)
                    << what << ", " << command << " again: " << i;
            }
        }
        for (int i = 0; i < kFiles; ++i) {
            EXPECT_EQ(test::ReadFile(dir / plain(i)), Bytes(300000, i)) << what << " " << i;
        }
    }
}

// Two runs of one command over one folder at once: each file is worked on by one of them, and
// ends in one place, with no second copy under a numbered name.
TEST_F(CliSafetyTest, TwoRunsOverOneFolderNeverDuplicateAFile) {
    constexpr int kFiles = 60;
    fs::create_directories(dir / "tree");
    for (int i = 0; i < kFiles; ++i) {
        test::WriteFile(dir / ("tree/f" + std::to_string(100 + i) + ".txt"), Bytes(200000, i));
    }
    for (const char* command : {"encrypt", "decrypt"}) {
        std::vector<pid_t> runs;
        for (int run = 0; run < 2; ++run) {
            const pid_t child = ::fork();
            if (child == 0) {
                ::setsid();
                if (::chdir(dir.path().c_str()) != 0) ::_exit(127);
                ::dup2(::open("/dev/null", O_RDWR), 0);
                ::dup2(::open("/dev/null", O_RDWR), 1);
                ::dup2(::open("/dev/null", O_RDWR), 2);
                test::ExecCli({command, "-q", "-r", "--password-file", ".pw", "tree"});
            }
            runs.push_back(child);
        }
        for (const pid_t child : runs) {
            int status = 0;
            ::waitpid(child, &status, 0);
            EXPECT_TRUE(WIFEXITED(status)) << command;
        }
        const std::vector<std::string> names = test::Listing(dir / "tree");
        EXPECT_EQ(names.size(), static_cast<std::size_t>(kFiles)) << command;
        for (int i = 0; i < kFiles; ++i) {
            const std::string stem = "tree/f" + std::to_string(100 + i);
            const bool encrypted = std::string(command) == "encrypt";
            EXPECT_TRUE(fs::exists(dir / (stem + (encrypted ? ".gkg.nyx" : ".txt"))))
                << command << " " << i;
        }
    }
    for (int i = 0; i < kFiles; ++i) {
        EXPECT_EQ(test::ReadFile(dir / ("tree/f" + std::to_string(100 + i) + ".txt")),
                  Bytes(200000, i));
    }
}

// A user's file that only has the name of a partial file is never deleted for it: named as an
// operand it is passed over; found in a walk, with no mark of ours and content in it, it stays.
TEST_F(CliSafetyTest, AUsersFileNamedLikeAPartialFileIsNeverDeleted) {
    fs::create_directories(dir / "tree");
    const std::string name = ".nyxpad-partial-0123abcd";
    test::WriteFile(dir / ("tree/" + name), "the user's own notes");
    test::WriteFile(dir / "tree/a.txt", "a");
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"encrypt", "--password-file", ".pw", "tree/" + name},
          std::vector<std::string>{"decrypt", "--password-file", ".pw", "tree/" + name},
          std::vector<std::string>{"encrypt", "-r", "--password-file", ".pw", "tree"}}) {
        const Result r = RunCli(dir.path(), args);
        EXPECT_EQ(Text("tree/" + name), "the user's own notes") << args[0] << ": " << r.err;
    }
    EXPECT_TRUE(fs::exists(dir / "tree/a.gkg.nyx"));
}

}  // namespace
}  // namespace nyx
