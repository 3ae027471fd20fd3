#include "fileops/secure_delete.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include "fileops/fileops_fixture.h"

namespace nyx {
namespace {

using test::Bytes;

class SecureDeleteTest : public test::FileOpsTest {
  protected:
    void Shred(const std::vector<std::string>& names) {
        Run(names, &FileOperations::SecureDeleteBatch);
    }
    // Log lines other than the storage warning, which depends on the machine's disks.
    std::vector<std::string> Log() const {
        std::vector<std::string> lines;
        for (const auto& l : services.log) {
            if (l.rfind("WARNING: ", 0) != 0) lines.push_back(l);
        }
        return lines;
    }
};

TEST_F(SecureDeleteTest, DeletesEveryFileAndCounts) {
    Put("a.txt", 1);
    Put("b.bin", 1000000);
    Put("c.bin", 1000001);
    test::WriteFile(In("empty"), "");
    Shred({"a.txt", "b.bin", "c.bin", "empty"});
    EXPECT_EQ(chooser.questions,
              std::vector<std::string>{"Do you realy want to delete a.txt plus 3 other files"});
    EXPECT_EQ(Log(), (std::vector<std::string>{"Securely Deleted a.txt", "Securely Deleted b.bin",
                                               "Securely Deleted c.bin", "Deleted empty file empty",
                                               "4 files deleted"}));
    EXPECT_TRUE(Files().empty()) << "no renamed leftovers";
    EXPECT_FALSE(services.progress_visible);
    EXPECT_EQ(chooser.last_filter, "All Files (*.*)|*") << "* also shows files without a dot";
}

TEST_F(SecureDeleteTest, SingleFileQuestionAndNoAnswer) {
    const Bytes content = Put("only.txt", 10);
    chooser.answer_yes = false;
    Shred({"only.txt"});
    EXPECT_EQ(chooser.questions, std::vector<std::string>{"Do you realy want to delete only.txt"});
    EXPECT_EQ(services.log, std::vector<std::string>{"secure delete canceled"});
    EXPECT_EQ(test::ReadFile(In("only.txt")), content);
    EXPECT_TRUE(services.progress_visible) << "the bar stays visible after a No";
    chooser.answer_yes = true;
    services.log.clear();
    Shred({"only.txt"});
    EXPECT_EQ(Log(), (std::vector<std::string>{"Securely Deleted only.txt", "1 files deleted"}));
}

TEST_F(SecureDeleteTest, ALockedFileStopsTheBatchAndIsKept) {
    Put("first", 10);
    const Bytes locked = Put("locked", 10);
    const Bytes after = Put("after", 10);
    const int fd = ::open(In("locked").c_str(), O_RDONLY);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    EXPECT_THROW(Shred({"first", "locked", "after"}), EInOutError);
    ::close(fd);
    EXPECT_EQ(Log(), (std::vector<std::string>{"Securely Deleted first", "1 files deleted"}));
    EXPECT_EQ(test::ReadFile(In("locked")), locked);
    EXPECT_EQ(test::ReadFile(In("after")), after);
    EXPECT_FALSE(services.progress_visible);
}

TEST_F(SecureDeleteTest, OverwritesTheWholeFileBeforeRemovingIt) {
    // A second hard link shows the file's bytes while the routine lets the event loop run
    // between blocks, and after it ended.
    const Bytes original = Put("big", 2500000);
    ASSERT_EQ(::link(In("big").c_str(), (dir / "observer").c_str()), 0);
    std::vector<Bytes> seen;
    services.on_process_events = [&] { seen.push_back(test::ReadFile(dir / "observer")); };
    Shred({"big"});
    ASSERT_EQ(seen.size(), 1u)
        << "after the first full block only: the second is followed by the tail";
    const Bytes& during = seen[0];
    ASSERT_EQ(during.size(), 2500000u);
    EXPECT_NE(Bytes(during.begin(), during.begin() + 1000000),
              Bytes(original.begin(), original.begin() + 1000000));
    EXPECT_EQ(Bytes(during.begin() + 1000000, during.end()),
              Bytes(original.begin() + 1000000, original.end()))
        << "not yet overwritten";
    EXPECT_EQ(std::count(during.begin(), during.begin() + 1000000, 0xFF), 0) << "no byte 255";
    EXPECT_EQ(std::filesystem::file_size(dir / "observer"), 0u) << "truncated through the rename";
    EXPECT_TRUE(Files().empty());
}

TEST(RandomName, AlphabetAndLength) {
    const std::string a = RandomName(10), b = RandomName(10);
    EXPECT_EQ(a.size(), 10u);
    EXPECT_NE(a, b);
    EXPECT_EQ(a.find_first_not_of("0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"),
              std::string::npos);
}

}  // namespace
}  // namespace nyx
