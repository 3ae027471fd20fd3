#include "fileops/secure_delete.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "fileops/fileops_fixture.h"

namespace nyx {
namespace {

using test::Bytes;

class SecureDeleteTest : public test::FileOpsTest {
  protected:
    // Log lines other than the storage warning, which depends on the machine's disks.
    std::vector<std::string> Log() const {
        std::vector<std::string> lines;
        for (const auto& l : reporter.log) {
            if (l.rfind("WARNING: ", 0) != 0) lines.push_back(l);
        }
        return lines;
    }
};

// The sizes sit around the 1,000,000-byte block: a lone byte, exactly one block, and one block
// plus a byte. The empty file has its own message but still counts towards the four.
TEST_F(SecureDeleteTest, DeletesEveryFileAndCounts) {
    Put("a.txt", 1);
    Put("b.bin", 1000000);
    Put("c.bin", 1000001);
    test::WriteFile(In("empty"), "");
    Shred({"a.txt", "b.bin", "c.bin", "empty"});
    EXPECT_EQ(Log(), (std::vector<std::string>{"Securely Deleted a.txt", "Securely Deleted b.bin",
                                               "Securely Deleted c.bin", "Deleted empty file empty",
                                               "4 files deleted"}));
    EXPECT_TRUE(Files().empty()) << "no renamed leftovers";
}

TEST_F(SecureDeleteTest, ALockedFileFailsAloneAndIsKept) {
    Put("first", 10);
    const Bytes locked = Put("locked", 10);
    Put("after", 10);
    // A flock belongs to the open file description, so this one conflicts with a lock taken
    // through another open, even in the same process. It must stay open until Shred returns, since
    // closing it releases the lock.
    const int fd = ::open(In("locked").c_str(), O_RDONLY);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    const BatchResult r = Shred({"first", "locked", "after"});
    ::close(fd);
    EXPECT_EQ(r.done, 2);
    EXPECT_EQ(r.failed, 1);
    const std::vector<std::string> log = Log();
    ASSERT_EQ(log.size(), 5u) << testing::PrintToString(log);
    EXPECT_EQ(log[0], "Securely Deleted first");
    EXPECT_EQ(log[1].rfind("Error: [locked] could not be deleted: ", 0), 0u) << log[1];
    EXPECT_EQ(log[2], "Securely Deleted after");
    EXPECT_EQ(log[3], "2 files deleted");
    EXPECT_EQ(log[4], "2 deleted, 0 skipped, 1 failed") << "said when something stayed";
    EXPECT_EQ(Files(), std::vector<std::string>{"locked"});
    EXPECT_EQ(test::ReadFile(In("locked")), locked);
}

TEST_F(SecureDeleteTest, OverwritesTheWholeFileBeforeRemovingIt) {
    // A descriptor held open shows the file's bytes while the routine lets the event loop run
    // between blocks, and after it ended (a second name would make it refuse the file).
    const Bytes original = Put("big", 2500000);
    const int observer = ::open(In("big").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(observer, 0);
    const auto read_observed = [observer] {
        struct stat status {};
        ::fstat(observer, &status);
        Bytes bytes(static_cast<std::size_t>(status.st_size));
        const ssize_t n = ::pread(observer, bytes.data(), bytes.size(), 0);
        bytes.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
        return bytes;
    };
    std::vector<Bytes> seen;
    reporter.on_keep_responsive = [&] { seen.push_back(read_observed()); };
    Shred({"big"});
    // Once after the first full block (the second is followed by the tail), before the group's
    // flush; a slow flush lets the events run again while it waits, after the overwrite.
    ASSERT_GE(seen.size(), 1u) << "the events ran between the blocks";
    const Bytes& during = seen[0];
    ASSERT_EQ(during.size(), 2500000u);
    EXPECT_NE(Bytes(during.begin(), during.begin() + 1000000),
              Bytes(original.begin(), original.begin() + 1000000));
    EXPECT_EQ(Bytes(during.begin() + 1000000, during.end()),
              Bytes(original.begin() + 1000000, original.end()))
        << "not yet overwritten";
    EXPECT_EQ(std::count(during.begin(), during.begin() + 1000000, 0xFF), 0) << "no byte 255";
    struct stat after {};
    ASSERT_EQ(::fstat(observer, &after), 0);
    EXPECT_EQ(after.st_size, 0) << "truncated through the rename";
    EXPECT_EQ(after.st_nlink, 0u) << "removed";
    ::close(observer);
    EXPECT_TRUE(Files().empty());
}

TEST(RandomName, AlphabetAndLength) {
    const std::string a = RandomName(10), b = RandomName(10);
    EXPECT_EQ(a.size(), 10u);
    // With 62 characters there are 62^10, about 8 * 10^17, names of this length, so two equal
    // random ones are not a practical concern.
    EXPECT_NE(a, b);
    EXPECT_EQ(a.find_first_not_of("0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"),
              std::string::npos);
}

}  // namespace
}  // namespace nyx
