/*
 * Exercises the file stream on real files: creation, opening, locking, stepwise overwriting and
 * write errors. Each test gets a fresh fixture and with it its own temporary directory, so the
 * short file names can recur between tests. Refusals are checked together with their side effects
 * where those matter, since a failed open must not create or shorten anything.
 */
#include "base/file_stream.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <vector>

#include "support/temp_dir.h"

namespace nyx {
namespace {

namespace fs = std::filesystem;

class FileStreamTest : public testing::Test {
  protected:
    // Gives the full path of a name in the test's directory; it does not create the file.
    std::string Path(const std::string& name) const { return dir_ / name; }
    test::TempDir dir_;
};

TEST_F(FileStreamTest, CreateExclusiveNeverReplacesAnEntry) {
    {
        TFileStream f(Path("a"), FileMode::CreateExclusive);
        f.Write("abc", 3);
        f.Sync();
        f.Close();
    }
    EXPECT_THROW(TFileStream(Path("a"), FileMode::CreateExclusive), EInOutError);
    // The link exists while its target does not. An exclusive create has to count the link itself
    // as an entry, or the file would appear at the place it points to.
    fs::create_symlink(Path("missing"), Path("link"));
    EXPECT_THROW(TFileStream(Path("link"), FileMode::CreateExclusive), EInOutError)
        << "a dangling link is not followed";
    EXPECT_FALSE(fs::exists(Path("missing")));
    // Still 3 bytes: the refused second create did not truncate the file.
    EXPECT_EQ(fs::file_size(Path("a")), 3u);
}

TEST_F(FileStreamTest, ReadWriteSeekSize) {
    TFileStream f(Path("b"), FileMode::CreateOrTruncate);
    f.Write("0123456789", 10);
    EXPECT_EQ(f.Size(), 10);
    f.SetPosition(4);
    char buf[16] = {};
    // From position 4 of 10 six bytes are left, so Read returns fewer than asked without an error.
    // The zeroed buffer supplies the terminator for the string comparison.
    EXPECT_EQ(f.Read(buf, 16), 6u);
    EXPECT_STREQ(buf, "456789");
    f.SetSize(3);
    EXPECT_EQ(f.Size(), 3);
    f.SetPosition(0);
    // ReadBuffer is all or nothing: 4 bytes wanted with 3 in the file is an error, where Read
    // would return 3.
    EXPECT_THROW(f.ReadBuffer(buf, 4), EReadError);
}

TEST_F(FileStreamTest, OpenErrorsNameTheFile) {
    try {
        TFileStream f(Path("none"), FileMode::Read);
        ADD_FAILURE();
    } catch (const EInOutError& e) {
        EXPECT_NE(std::string(e.what()).find("Cannot open file \"" + Path("none") + "\""),
                  std::string::npos);
    }
    // Linux lets a directory be opened for reading, so the stream has to refuse it itself rather
    // than wait for open() to fail.
    EXPECT_THROW(TFileStream(dir_.path(), FileMode::Read), EInOutError) << "a directory";
    std::ofstream(Path("target")) << "x";
    fs::create_symlink(Path("target"), Path("link"));
    // The target exists and could be opened; it is the link that must cause the refusal.
    EXPECT_THROW(TFileStream(Path("link"), FileMode::ReadWrite, {.follow_symlinks = false}),
                 EInOutError);
}

TEST_F(FileStreamTest, ExclusiveLockRefusesASecondHolder) {
    std::ofstream(Path("c")) << "data";
    TFileStream first(Path("c"), FileMode::Read, {.lock = FileLock::Exclusive});
    // Both holders are in one process. Locks owned by the process, such as those of fcntl's
    // F_SETLK, would not conflict here.
    EXPECT_THROW(TFileStream(Path("c"), FileMode::Read, {.lock = FileLock::Exclusive}),
                 EInOutError);
    EXPECT_THROW(TFileStream(Path("c"), FileMode::Read, {.lock = FileLock::Shared}), EInOutError);
    first.Close();
    // Closing releases the lock, so a new exclusive holder is accepted at once.
    EXPECT_NO_THROW(TFileStream(Path("c"), FileMode::Read, {.lock = FileLock::Exclusive}));
}

// The overwrite runs in steps, with the caller's work (the window's repaint) between them, and
// lands byte for byte, from the source's position on.
TEST_F(FileStreamTest, OverwriteRunsInStepsWithWorkBetween) {
    // Less the 3 bytes skipped below, this is one full step and one of 4096 bytes, hence the two
    // steps expected.
    const std::int64_t size = TFileStream::kCopyStep + 4099;
    {
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
        for (std::size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<std::uint8_t>(i * 131 + (i >> 16));
        TFileStream source(Path("source"), FileMode::CreateExclusive);
        source.Write(bytes.data(), bytes.size());
    }
    TFileStream source(Path("source"), FileMode::Read);
    source.SetPosition(3);
    TFileStream target(Path("target"), FileMode::CreateExclusive);
    int steps = 0;
    target.OverwriteWith(source, size - 3, [&] { ++steps; });
    EXPECT_EQ(steps, 2);
    EXPECT_EQ(target.Size(), size - 3);
    target.Close();
    // Back to where the overwrite began, so that both files are compared from the same byte.
    source.SetPosition(3);
    TFileStream copy(Path("target"), FileMode::Read);
    std::vector<std::uint8_t> a(1 << 20), b(1 << 20);
    for (std::int64_t left = size - 3; left > 0;) {
        const auto n = static_cast<std::size_t>(std::min<std::int64_t>(left, 1 << 20));
        source.ReadBuffer(a.data(), n);
        copy.ReadBuffer(b.data(), n);
        ASSERT_TRUE(std::equal(a.begin(), a.begin() + static_cast<std::ptrdiff_t>(n), b.begin()));
        left -= static_cast<std::int64_t>(n);
    }
}

TEST_F(FileStreamTest, WriteErrorsAreReported) {
    // /dev/full fails every write with ENOSPC: a full disk.
    if (!fs::exists("/dev/full")) GTEST_SKIP();
    TFileStream f("/dev/full", FileMode::Write);
    try {
        // The error must come from Write itself, not from a later sync or close.
        f.Write("x", 1);
        ADD_FAILURE();
    } catch (const EWriteError& e) {
        EXPECT_STREQ(e.what(), "Stream write error");
    }
}

}  // namespace
}  // namespace nyx
