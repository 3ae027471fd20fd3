/*
 * Checks that a file being written gets its final name only on Commit, never replaces an existing
 * entry, and leaves nothing behind when it is dropped or interrupted. Each test runs once for each
 * of the two ways of keeping the unfinished file, chosen by the parameter.
 */
#include "os/pending_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "support/temp_dir.h"

namespace nyx {
namespace {

namespace fs = std::filesystem;

// Keeps the permission bits and drops the file type. The struct starts zeroed, so a failed stat
// gives 0.
mode_t Mode(const std::string& path) {
    struct stat info {};
    ::stat(path.c_str(), &info);
    return info.st_mode & 07777;
}

// Both routes: an unnamed file, and the hidden partial name where unnamed files are missing.
class PendingFileTest : public testing::TestWithParam<bool> {
  protected:
    // The switch is static and outlives the test, so TearDown must set it back for the tests that
    // follow.
    void SetUp() override { PendingFile::UseNamedFilesOnly(GetParam()); }
    void TearDown() override { PendingFile::UseNamedFilesOnly(false); }
    test::TempDir dir;
};

TEST_P(PendingFileTest, NamedOnlyWhenCompleteAndNeverOverAnotherFile) {
    {
        PendingFile file(dir.path());
        file.Stream().Write("complete", 8);
        const auto listing = test::Listing(dir.path());
        if (GetParam()) {
            // An ASSERT, because the next line reads the first entry.
            ASSERT_EQ(listing.size(), 1u);
            EXPECT_TRUE(IsPartialFileName(listing[0])) << "recognisably partial while written";
            EXPECT_EQ(Mode(file.PartialName()), 0600u);
        } else {
            EXPECT_TRUE(listing.empty()) << "no name at all while written";
        }
        test::WriteFile(dir / "taken", "someone else's");
        // A refused Commit leaves the pending file intact, so the same data can still be committed
        // under another name below.
        EXPECT_FALSE(file.Commit(dir / "taken", 0640));
        EXPECT_EQ(test::ReadFile(dir / "taken"), test::Bytes({'s', 'o', 'm', 'e', 'o', 'n', 'e',
                                                              ' ', 'e', 'l', 's', 'e', '\'', 's'}));
        EXPECT_TRUE(file.Commit(dir / "done", 0640));
    }
    EXPECT_EQ(test::Listing(dir.path()), (std::vector<std::string>{"done", "taken"}));
    EXPECT_EQ(test::ReadFile(dir / "done"), test::Bytes({'c', 'o', 'm', 'p', 'l', 'e', 't', 'e'}));
    EXPECT_EQ(Mode(dir / "done"), 0640u);
}

TEST_P(PendingFileTest, AbandonedOrInterruptedFilesLeaveNothing) {
    {
        PendingFile file(dir.path());
        file.Stream().Write("partial", 7);
    }
    EXPECT_TRUE(test::Listing(dir.path()).empty()) << "never committed: gone";

    PendingFile file(dir.path());
    file.Stream().Write("partial", 7);
    // The object is still alive here, so the cleanup cannot be its destructor's work.
    RemovePendingFilesNow();  // what the interrupt handler does
    EXPECT_TRUE(test::Listing(dir.path()).empty());
}

INSTANTIATE_TEST_SUITE_P(Routes, PendingFileTest, testing::Values(false, true),
                         [](const auto& route) { return route.param ? "Named" : "Unnamed"; });

}  // namespace
}  // namespace nyx
