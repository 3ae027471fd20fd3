// What the batches must never do to the user's files: destroy anything but the file they
// encrypted, leave partial files under real names, open up permissions, or lose a file to a
// wrong password.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <regex>
#include <set>

#include "container/file_names.h"
#include "fileops/fileops_fixture.h"
#include "fileops/secure_delete.h"
#include "os/pending_file.h"
#include "support/unprivileged.h"
#include "support/walked_folders.h"

namespace nyx {
namespace {

using test::Bytes;
namespace fs = std::filesystem;

class DataSafetyTest : public test::FileOpsTest {
  protected:
    bool Logged(const std::string& start) const {
        return std::any_of(reporter.log.begin(), reporter.log.end(),
                           [&](const std::string& line) { return line.rfind(start, 0) == 0; });
    }
    static mode_t Mode(const std::string& path) {
        struct stat info {};
        ::lstat(path.c_str(), &info);
        return info.st_mode & 07777;
    }
};

// Another program changes the source while a long file is encrypted: the source is kept as it
// now is and no container is left.
TEST_F(DataSafetyTest, SourceChangedDuringEncryptionIsKept) {
    struct Case {
        const char* what;
        std::function<void(const std::string&)> change;
    };
    const Case cases[] = {
        {"appended to",
         [](const std::string& p) { std::ofstream(p, std::ios::app) << "appended"; }},
        {"replaced by rename",
         [](const std::string& p) {
             test::WriteFile(p + ".new", "the editor's new version");
             fs::rename(p + ".new", p);
         }},
        {"rewritten in place",
         [](const std::string& p) {
             std::fstream f(p, std::ios::in | std::ios::out | std::ios::binary);
             f.write("X", 1);
             f.close();
             const timespec later[2] = {{0, UTIME_OMIT}, {::time(nullptr) + 10, 0}};
             ::utimensat(AT_FDCWD, p.c_str(), later, 0);
         }},
        {"rewritten in place, its time put back",
         [](const std::string& p) {
             struct stat old {};
             ::stat(p.c_str(), &old);
             std::fstream f(p, std::ios::in | std::ios::out | std::ios::binary);
             f.write("X", 1);
             f.close();
             const timespec kept[2] = {{0, UTIME_OMIT}, old.st_mtim};
             ::utimensat(AT_FDCWD, p.c_str(), kept, 0);
         }},
    };
    for (const Case& c : cases) {
        for (const auto& n : Files()) fs::remove(In(n));
        reporter.log.clear();
        Put("big.bin", 9 << 20, 5);
        bool changed = false;
        reporter.on_file_progress = [&](int) {
            if (!changed) c.change(In("big.bin"));
            changed = true;
        };
        Encrypt({"big.bin"});
        reporter.on_file_progress = nullptr;
        ASSERT_TRUE(changed) << c.what;
        EXPECT_EQ(Files(), std::vector<std::string>{"big.bin"}) << c.what << ": no container";
        EXPECT_TRUE(Logged("Error: [big.bin] changed while it was being encrypted")) << c.what;
        const Bytes now = test::ReadFile(In("big.bin"));
        EXPECT_NE(now.size(), 0u);
        EXPECT_TRUE(now.size() == (9u << 20) + 8 || now.size() == 24 || now[0] == 'X') << c.what;
    }
}

// A run ended between naming its containers and removing their sources leaves each source
// beside its complete container (and decryption, each decrypted file beside its container): the
// next run finishes those files instead of refusing them or making copies. What does not match
// to the byte is left as it is, as before.
TEST_F(DataSafetyTest, ARerunFinishesWhatAnInterruptedRunLeft) {
    const Bytes a = Put("a.txt", 70000, 1);
    const Bytes b = Put("b.txt", 500, 2);
    settings.keep_originals = true;  // the state an interruption leaves
    Encrypt({"a.txt", "b.txt"});
    settings.keep_originals = false;
    ASSERT_EQ(Files(), (std::vector<std::string>{"a.gkg.nyx", "a.txt", "b.gkg.nyx", "b.txt"}));
    const Bytes a_container = test::ReadFile(In("a.gkg.nyx"));
    // Rewritten at its size: no longer what its container holds.
    test::WriteFile(In("b.txt"), test::RandomTestBytes(500, 9));
    reporter.log.clear();
    BatchResult r = Encrypt({"a.txt", "b.txt"});
    EXPECT_EQ(r.done, 1);
    EXPECT_EQ(r.failed, 1);
    EXPECT_TRUE(
        Logged("Note: [a.gkg.nyx] is the complete container of [a.txt], left by an "
               "interrupted run; the source is removed now."));
    EXPECT_TRUE(Logged("Error: [b.gkg.nyx] already exists; [b.txt] was not encrypted."));
    EXPECT_EQ(Files(), (std::vector<std::string>{"a.gkg.nyx", "b.gkg.nyx", "b.txt"}));
    EXPECT_EQ(test::ReadFile(In("a.gkg.nyx")), a_container) << "the container is kept";

    // The same for decryption: the decrypted file beside its container.
    fs::remove(In("b.txt"));
    settings.keep_originals = true;
    Decrypt({"a.gkg.nyx", "b.gkg.nyx"});
    settings.keep_originals = false;
    test::WriteFile(In("b.txt"), test::RandomTestBytes(500, 9));
    reporter.log.clear();
    r = Decrypt({"a.gkg.nyx", "b.gkg.nyx"});
    EXPECT_EQ(r.done, 2);
    EXPECT_TRUE(
        Logged("Note: [a.txt] is the decrypted file of [a.gkg.nyx], left by an "
               "interrupted run; the container goes to the trash now."));
    EXPECT_EQ(Files(), (std::vector<std::string>{"a.txt", "b-001.txt", "b.txt"}))
        << "no copy of a; b, which differs, gets a numbered name as before";
    EXPECT_EQ(test::ReadFile(In("a.txt")), a);
    EXPECT_EQ(test::ReadFile(In("b-001.txt")), b);
    EXPECT_EQ(Trash(), (std::vector<std::string>{"a.gkg.nyx", "b.gkg.nyx"}));
}

// Another file put at the container's name while it is decrypted stays where it is: only the
// container that was decrypted goes to the trash.
TEST_F(DataSafetyTest, OnlyTheDecryptedContainerGoesToTheTrash) {
    const Bytes original = Put("big.bin", 9 << 20, 6);
    Encrypt({"big.bin"});
    ASSERT_EQ(Files(), std::vector<std::string>{"big.ova.nyx"});
    reporter.log.clear();
    bool swapped = false;
    reporter.on_file_progress = [&](int) {
        if (swapped) return;
        test::WriteFile(In("other.new"), "another container put here meanwhile");
        fs::rename(In("other.new"), In("big.ova.nyx"));
        swapped = true;
    };
    Decrypt({"big.ova.nyx"});
    reporter.on_file_progress = nullptr;
    ASSERT_TRUE(swapped);
    EXPECT_EQ(test::ReadFile(In("big.bin")), original);
    EXPECT_EQ(test::ReadFile(In("big.ova.nyx")).size(), 36u) << "the file put there stays";
    EXPECT_TRUE(Trash().empty());
    EXPECT_TRUE(Logged("Note: [big.ova.nyx] was replaced while it was decrypted"));
}

TEST_F(DataSafetyTest, LinksAndOddFilesAreRefusedAndLeftAlone) {
    const Bytes content = Put("target.txt", 1000);
    fs::create_symlink(In("target.txt"), In("link.txt"));
    Put("shared.txt", 500);
    fs::create_hard_link(In("shared.txt"), In("other-name.txt"));
    ASSERT_EQ(::mkfifo(In("pipe.txt").c_str(), 0600), 0);

    const BatchResult r = Encrypt({"link.txt", "shared.txt", "pipe.txt"});
    EXPECT_EQ(r.done, 0);
    EXPECT_EQ(r.failed + r.skipped, 3);
    EXPECT_TRUE(Logged("Error: [link.txt] is a symbolic link"));
    EXPECT_TRUE(
        Logged("Error: [shared.txt] has 1 other name (a hard link) that would be destroyed "
               "with it; it was not encrypted."));
    EXPECT_TRUE(Logged("Error: [pipe.txt] is not a regular file"));
    EXPECT_TRUE(fs::is_symlink(In("link.txt")));
    EXPECT_EQ(test::ReadFile(In("target.txt")), content);
    EXPECT_EQ(test::ReadFile(In("other-name.txt")), test::ReadFile(In("shared.txt")));
    EXPECT_EQ(Files().size(), 5u) << "no container for any of them";
}

// A name that cannot be examined (here a loop of links; on 32-bit builds without large-file
// support, any file of 2 GiB or more) is an error of that file, never "no such file".
TEST_F(DataSafetyTest, NamesThatCannotBeExaminedAreReportedNotSkipped) {
    fs::create_symlink(In("loop.txt"), In("loop.txt"));
    for (const bool encrypt : {true, false}) {
        reporter.log.clear();
        const BatchResult r = encrypt ? Encrypt({"loop.txt"}) : Decrypt({"loop.txt"});
        EXPECT_EQ(r.failed, 1);
        EXPECT_TRUE(
            Logged("Error: [loop.txt] cannot be examined: Too many levels of symbolic links"))
            << (reporter.log.empty() ? "" : reporter.log.front());
    }
    EXPECT_TRUE(fs::is_symlink(In("loop.txt")));
}

TEST_F(DataSafetyTest, PermissionsTravelWithTheFile) {
    const mode_t old_umask = ::umask(022);
    for (const mode_t mode : {0600, 0640, 0664}) {
        for (const auto& n : Files()) fs::remove(In(n));
        Put("p.bin", 300);
        ::chmod(In("p.bin").c_str(), mode);
        Encrypt({"p.bin"});
        EXPECT_EQ(Mode(In("p.ova.nyx")), mode) << "the container takes the source's bits";
        Decrypt({"p.ova.nyx"});
        EXPECT_EQ(Mode(In("p.bin")), mode) << "the decrypted file takes the container's bits";
    }
    ::umask(old_umask);
}

TEST_F(DataSafetyTest, WrongPasswordWithHiddenNamesRenamesNothing) {
    settings.hide_names = true;
    std::vector<Bytes> originals;
    for (const char* n : {"a.pdf", "b.txt", "c"})
        originals.push_back(Put(n, 100 + originals.size()));
    Encrypt({"a.pdf", "b.txt", "c"});
    const std::vector<std::string> hidden = Files();
    ASSERT_EQ(hidden.size(), 3u);

    password = "wrong password";
    reporter.log.clear();
    const BatchResult wrong = Decrypt(hidden);
    EXPECT_EQ(wrong.done, 0);
    EXPECT_EQ(Files(), hidden) << "every GUID name stays";
    EXPECT_EQ(
        std::count_if(reporter.log.begin(), reporter.log.end(),
                      [](const std::string& l) { return l.rfind("WARNING: Either ", 0) == 0; }),
        3);

    password = "correct horse";
    Decrypt(hidden);
    EXPECT_EQ(Files(), (std::vector<std::string>{"a.pdf", "b.txt", "c"}));
    EXPECT_EQ(test::ReadFile(In("c")), originals[2]);
}

TEST_F(DataSafetyTest, TrailerUnderANumberedVisibleNameIsRecognised) {
    // The stored name was taken when an earlier run restored it, so it got a number.
    settings.hide_names = true;
    const Bytes original = Put("report.pdf", 2000);
    Encrypt({"report.pdf"});
    const std::string hidden = Files().at(0);
    test::WriteFile(In("report.cqs.nyx"), "someone else's file");
    const NameRestore restore = DecryptFileNameAt(*HeldFolder::Open(work), hidden, password);
    ASSERT_EQ(restore.NewPath, In("report-001.cqs.nyx"));
    settings.hide_names = false;
    Decrypt({"report-001.cqs.nyx"});
    EXPECT_EQ(test::ReadFile(In("report-001.pdf")), original) << "no trailer bytes decrypted";
}

TEST_F(DataSafetyTest, BackslashIsPartOfTheName) {
    fs::create_directory(In("a\\"));
    const Bytes content = Put("a\\b.txt", 700);
    Encrypt({"a\\b.txt"});
    EXPECT_TRUE(fs::exists(In("a\\b.gkg.nyx")));
    Decrypt({"a\\b.gkg.nyx"});
    EXPECT_EQ(test::ReadFile(In("a\\b.txt")), content);
    EXPECT_TRUE(fs::is_empty(In("a\\"))) << "nothing written into the folder named a\\";
}

TEST_F(DataSafetyTest, FoldersAndDanglingLinksAtTheTargetNameCountAsTaken) {
    const Bytes one = Put("one.txt", 100, 1), two = Put("two.txt", 100, 2);
    Encrypt({"one.txt", "two.txt"});
    fs::create_directory(In("one.txt"));
    fs::create_symlink(In("nowhere"), In("two.txt"));
    const BatchResult r = Decrypt({"one.gkg.nyx", "two.gkg.nyx"});
    EXPECT_EQ(r.done, 2);
    EXPECT_EQ(test::ReadFile(In("one-001.txt")), one);
    EXPECT_EQ(test::ReadFile(In("two-001.txt")), two);
    EXPECT_TRUE(fs::is_symlink(In("two.txt")));
}

TEST_F(DataSafetyTest, CrowdedTrashStillTakesTheContainer) {
    const std::string trash = dir / "data/Trash";
    fs::create_directories(trash + "/files");
    fs::create_directories(trash + "/info");
    for (int i = 0; i < 1000; ++i) {
        const std::string n = i == 0 ? "x.gkg.nyx" : "x.gkg.nyx." + std::to_string(i);
        test::WriteFile(trash + "/info/" + n + ".trashinfo", "[Trash Info]\n");
    }
    Put("x.txt", 100);
    Encrypt({"x.txt"});
    Decrypt({"x.gkg.nyx"});
    const std::vector<std::string> trashed = test::Listing(trash + "/files");
    ASSERT_EQ(trashed.size(), 1u) << "in the home trash";
    EXPECT_TRUE(std::regex_match(trashed[0], std::regex(R"(x\.gkg\.nyx\.[0-9a-f]{16})")))
        << trashed[0] << ": after the numbered names, a random one";
    EXPECT_TRUE(Logged("Finished Decrypting"));
    // Nothing was made elsewhere for want of room: the work folder holds the decrypted file only,
    // and no other trash lies beside it.
    EXPECT_EQ(Files(), std::vector<std::string>{"x.txt"});
    EXPECT_EQ(test::Listing(dir.path()), (std::vector<std::string>{"data", "tmp", "work"}));
}

// A container whose name leaves no room for ".trashinfo" goes to the trash under a shortened
// name, its record keeping the whole path; a record whose file never arrived (a kill between
// the two) gives its name back to the next container of that name.
TEST_F(DataSafetyTest, LongNamesAndRecordsLeftByAKillStillTakeTheTrash) {
    const std::string trash = dir / "data/Trash";
    const std::string long_source = std::string(238, 'x') + ".txt";  // container: 246 bytes
    Put(long_source, 100);
    Encrypt({long_source});
    const std::string long_container = std::string(238, 'x') + ".gkg.nyx";
    ASSERT_EQ(Files(), std::vector<std::string>{long_container});
    Decrypt({long_container});
    EXPECT_EQ(Files(), std::vector<std::string>{long_source});
    const std::vector<std::string> trashed = test::Listing(trash + "/files");
    ASSERT_EQ(trashed.size(), 1u) << "the container went to the trash";
    EXPECT_EQ(trashed[0].rfind(std::string(200, 'x'), 0), 0u) << trashed[0];
    EXPECT_LE(trashed[0].size() + std::strlen(".trashinfo"), 255u);
    const Bytes record = test::ReadFile(trash + "/info/" + trashed[0] + ".trashinfo");
    EXPECT_NE(std::string(record.begin(), record.end()).find("/" + long_container + "\n"),
              std::string::npos);

    // A record an hour old with no file beside it.
    const std::string stale = trash + "/info/r.gkg.nyx.trashinfo";
    test::WriteFile(stale, "[Trash Info]\nPath=/elsewhere/r.gkg.nyx\n");
    const timespec hour_ago[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, stale.c_str(), hour_ago, 0), 0);
    Put("r.txt", 100);
    Encrypt({"r.txt"});
    Decrypt({"r.gkg.nyx"});
    EXPECT_TRUE(fs::exists(trash + "/files/r.gkg.nyx")) << "the name is taken again";
    const Bytes now = test::ReadFile(stale);
    EXPECT_NE(std::string(now.begin(), now.end()).find("Path=" + In("r.gkg.nyx")),
              std::string::npos)
        << "with a record of its own";
}

// Many containers of one name (as every package's "copyright") go to the trash in one batch; each
// gets its own numbered name and a record that leads back to its folder, after the names a crowded
// trash already holds, and a second batch carries on after the first.
TEST_F(DataSafetyTest, ManyContainersOfOneNameEachGetTheirOwnTrashName) {
    const std::string trash = dir / "data/Trash";
    fs::create_directories(trash + "/info");
    test::WriteFile(trash + "/info/copyright.gkg.nyx.trashinfo", "[Trash Info]\n");
    std::vector<std::string> batches[2];
    for (int i = 0; i < 60; ++i) {
        const std::string folder = "p" + std::to_string(i);
        fs::create_directory(In(folder));
        Put(folder + "/copyright.txt", 10, static_cast<std::uint32_t>(i));
        batches[i % 2].push_back(folder + "/copyright.gkg.nyx");
    }
    std::vector<std::string> plain;
    for (int i = 0; i < 60; ++i) plain.push_back("p" + std::to_string(i) + "/copyright.txt");
    ASSERT_EQ(Encrypt(plain).done, 60);
    for (const auto& batch : batches) ASSERT_EQ(Decrypt(batch).done, 30);
    const std::vector<std::string> trashed = Trash();
    ASSERT_EQ(trashed.size(), 60u);
    std::set<std::string> folders;
    for (const std::string& name : trashed) {
        EXPECT_NE(name, "copyright.gkg.nyx") << "that name's record was there before";
        const Bytes bytes = test::ReadFile(trash + "/info/" + name + ".trashinfo");
        const std::string record(bytes.begin(), bytes.end());
        const std::size_t at = record.find("/work/p");
        ASSERT_NE(at, std::string::npos) << record;
        folders.insert(record.substr(at, record.find('/', at + 7) - at));
    }
    EXPECT_EQ(folders.size(), 60u) << "one record for each folder's container";
}

// Where a file system has no unnamed files, a writer killed before it finished leaves a named
// partial file. A later run removes it (its writer's lock is gone), says so and counts nothing;
// one whose writer still lives is passed over. Neither is ever taken for the user's file.
TEST_F(DataSafetyTest, PartialFilesOfKilledWritersAreRemovedAndNeverCounted) {
    PendingFile::UseNamedFilesOnly(true);
    const pid_t child = ::fork();
    if (child == 0) {
        PendingFile killed(work);
        killed.Stream().Write("plaintext of a killed run", 25);
        ::_exit(0);  // no cleanup: as after SIGKILL
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_EQ(Files().size(), 1u);
    const std::string orphan = Files()[0];
    PendingFile living(work);
    living.Stream().Write("still being written", 19);
    PendingFile::UseNamedFilesOnly(false);
    const std::string busy = fs::path(living.PartialName()).filename().string();
    // Named by the user, a file is the user's whatever its name: passed over, never removed.
    Encrypt({orphan});
    EXPECT_EQ(Files().size(), 2u);
    EXPECT_TRUE(Logged("Passing over [" + orphan + "]: its name is that of a partial file"));
    // Found in a walk, the orphan goes; the one still being written stays.
    ops.UseFolders(test::AsFoundInWalk({In(orphan)}));
    for (const bool encrypt : {true, false}) {
        const BatchResult r = encrypt ? Encrypt({orphan, busy}) : Decrypt({busy});
        EXPECT_EQ(r.done + r.skipped + r.failed + r.already_done, 0) << encrypt;
    }
    ops.UseFolders(nullptr);
    EXPECT_EQ(Files(), std::vector<std::string>{busy});
    EXPECT_TRUE(Logged("Removed [" + orphan + "], a partial file left by an interrupted run"));
    EXPECT_TRUE(Logged("Passing over [" + busy + "], a partial file another run is writing"));
}

TEST_F(DataSafetyTest, FilesNamedLikePartialFilesAreOnlyRemovedWhenProvablyOurs) {
    // A user's file of that name in a walked folder: not locked by anyone, but without the mark
    // our partial files carry (where the file system keeps marks), or with another name.
    const std::string unmarked = std::string(kPartialFilePrefix) + "0123abcd";
    const std::string linked = std::string(kPartialFilePrefix) + "4567cdef";
    Put(unmarked, 40);
    Put(linked, 40);
    fs::create_hard_link(In(linked), In("backup-of-it"));
    const bool marks_kept = ::setxattr(In("backup-of-it").c_str(), "user.probe", "1", 1, 0) == 0;
    ops.UseFolders(test::AsFoundInWalk({In(unmarked)}));
    Encrypt({unmarked, linked});
    ops.UseFolders(nullptr);
    if (marks_kept) {
        EXPECT_TRUE(fs::exists(In(unmarked))) << "no mark: not ours";
    }
    EXPECT_TRUE(fs::exists(In(linked))) << "another name: not ours";
    EXPECT_EQ(test::ReadFile(In("backup-of-it")).size(), 40u);
}

// A run with hidden names that ended between naming a container and removing its source left
// the source beside a GUID container of it (-k leaves the same): the next run finishes that
// file instead of making a second container.
TEST_F(DataSafetyTest, AHiddenNameContainerLeftBesideItsSourceIsFinishedNotMadeAgain) {
    settings.hide_names = true;
    const Bytes original = Put("a.txt", 1000);
    Put("b.txt", 1000, 2);
    settings.keep_originals = true;
    Encrypt({"a.txt"});
    settings.keep_originals = false;
    ASSERT_EQ(Files().size(), 3u);
    // b.txt's own container is not a.txt's, though of the same size.
    const BatchResult r = Encrypt({"a.txt", "b.txt"});
    EXPECT_EQ(r.done, 2);
    const std::vector<std::string> left = Files();
    ASSERT_EQ(left.size(), 2u) << "one container each";
    EXPECT_TRUE(IsBracedName(left[0]) && IsBracedName(left[1]));
    EXPECT_TRUE(std::any_of(reporter.log.begin(), reporter.log.end(), [](const std::string& l) {
        return l.find("is the complete container of [a.txt], left by an interrupted run") !=
               std::string::npos;
    }));
    Decrypt(left);
    EXPECT_EQ(test::ReadFile(In("a.txt")), original);
}

TEST_F(DataSafetyTest, SecureDeleteRefusesWhatIsNotARegularFile) {
    Put("target.txt", 100);
    fs::create_symlink(In("target.txt"), In("link"));
    ASSERT_EQ(::mkfifo(In("fifo").c_str(), 0600), 0);
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socket_path = In("sock");
    ASSERT_LT(socket_path.size(), sizeof address.sun_path);
    std::strcpy(address.sun_path, socket_path.c_str());
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    EXPECT_EQ(ops.SecureDeleteFiles({In("link"), In("fifo"), In("sock")}).failed, 3);
    ::close(sock);
    EXPECT_EQ(Files(), (std::vector<std::string>{"fifo", "link", "sock", "target.txt"}));
    EXPECT_TRUE(Logged("Error: [link] is a symbolic link and was not deleted."));
    EXPECT_TRUE(Logged("Error: [fifo] is not a regular file and was not deleted."));
}

TEST_F(DataSafetyTest, SecureDeleteThatCannotRemoveTheFileSaysSo) {
    // A folder the user may not change, with a file the user may write: as root that takes an
    // unprivileged child.
    const std::string folder = In("locked");
    fs::create_directory(folder);
    test::WriteFile(folder + "/f.txt", Bytes(5000, 7));
    ::chmod(folder.c_str(), 0555);
    ::chmod((folder + "/f.txt").c_str(), 0666);
    ::chmod(dir.path().c_str(), 0755);
    ::chmod(work.c_str(), 0755);
    const int status = test::RunUnprivileged([&] {
        test::RecordingReporter child;
        FileOperations child_ops(child);
        const BatchResult result = child_ops.SecureDeleteFiles({folder + "/f.txt"});
        const bool said = std::any_of(child.log.begin(), child.log.end(), [](const auto& line) {
            return line.rfind("Error: [f.txt] was overwritten but could not be renamed", 0) == 0;
        });
        return result.failed == 1 && result.done == 0 && said ? 0 : 1;
    });
    ::chmod(folder.c_str(), 0755);
    if (status == test::kCannotDropPrivileges) GTEST_SKIP() << "cannot switch to user nobody";
    EXPECT_EQ(status, 0) << "an Error line and no success";
    EXPECT_TRUE(fs::exists(folder + "/f.txt"));
}

}  // namespace
}  // namespace nyx
