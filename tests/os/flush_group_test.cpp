#include "os/flush_group.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

#include "base/stream.h"
#include "support/temp_dir.h"

namespace nyx {
namespace {

constexpr std::int64_t kMiB = std::int64_t{1} << 20;

TEST(FlushGroupTest, OwnFilesWhenFewOrWhenOthersHoldMuchUnwrittenData) {
    struct Case {
        std::size_t entries;
        std::int64_t own_bytes, dirty;
        bool own;
    };
    const Case cases[] = {
        {1, 4096, 4096, true},                  // one file, nothing else dirty
        {2000, 8 * kMiB, 8 * kMiB, false},      // a full group alone: one syncfs
        {1000, 4 * kMiB, 2052 * kMiB, true},    // beside 2 GiB of another program's data
        {2000, 100 * kMiB, 120 * kMiB, false},  // 20 MiB of others: syncfs is still cheaper
        {2000, 100 * kMiB, 2148 * kMiB, true},  // 2 GiB of others
        {5, 0, 0, true},                        // renames only
        {3000, 0, 0, false},
        {20, 500 * kMiB, 10 * kMiB, true},  // Dirty below the own bytes (written back)
        {100, 500 * kMiB, 10 * kMiB, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FlushGroup::OwnFilesCheaper(c.entries, c.own_bytes, c.dirty), c.own)
            << c.entries << " entries, " << c.own_bytes << " own bytes, " << c.dirty << " dirty";
    }
}

// Both ways flush what several threads add, also while a flush runs; a failed flush keeps
// what it did not flush for the next.
class FlushWayTest : public testing::TestWithParam<FlushGroup::Way> {
  protected:
    void SetUp() override { FlushGroup::UseWay(GetParam()); }
    void TearDown() override {
        FlushGroup::UseWay(FlushGroup::Way::ByRule);
        FlushGroup::FailAfterFlushes(-1);
    }
    test::TempDir dir;
};

TEST_P(FlushWayTest, FilesAddedFromSeveralThreadsAreFlushed) {
    FlushGroup flushes;
    std::vector<int> fds(64, -1);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int i = t; i < 64; i += 4) {
                const std::string path = dir / ("f" + std::to_string(i));
                fds[static_cast<std::size_t>(i)] =
                    ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
                ASSERT_EQ(::write(fds[static_cast<std::size_t>(i)], "data", 4), 4);
                flushes.AddFile(fds[static_cast<std::size_t>(i)]);
                if (i % 16 == 0) flushes.Flush();
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    flushes.AddFolder(dir.path());
    EXPECT_NO_THROW(flushes.Flush());

    flushes.AddFile(fds[0]);
    FlushGroup::FailAfterFlushes(0);
    EXPECT_THROW(flushes.Flush(), EInOutError);
    EXPECT_NO_THROW(flushes.Flush()) << "the next flush takes what the failed one left";
    for (const int fd : fds) ::close(fd);
}

INSTANTIATE_TEST_SUITE_P(Ways, FlushWayTest,
                         testing::Values(FlushGroup::Way::ByRule, FlushGroup::Way::WholeSystem,
                                         FlushGroup::Way::OwnFiles));

}  // namespace
}  // namespace nyx
