/*
 * Tests TFileStream on real files, links, a pipe and a device: how it opens and locks, how it
 * copies in steps, and when it writes past the system's cache. Results are checked from outside
 * the stream where that matters, by reading the file afresh with the standard library or by asking
 * the system for the descriptor's flags. The direct-write tests depend on memory, length and file
 * position all being multiples of 4096, and break one of these at a time.
 */
#include "base/file_stream.h"

#include <fcntl.h>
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

// The test framework builds a new fixture for each test, so each has its own dir_ and names such
// as "link" can be used again.
class FileStreamTest : public testing::Test {
  protected:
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
    // Were the link followed, the open would create "missing" and succeed.
    fs::create_symlink(Path("missing"), Path("link"));
    EXPECT_THROW(TFileStream(Path("link"), FileMode::CreateExclusive), EInOutError)
        << "a dangling link is not followed";
    EXPECT_FALSE(fs::exists(Path("missing")));
    // The refused second open has not emptied the file either.
    EXPECT_EQ(fs::file_size(Path("a")), 3u);
}

TEST_F(FileStreamTest, ReadWriteSeekSize) {
    TFileStream f(Path("b"), FileMode::CreateOrTruncate);
    f.Write("0123456789", 10);
    EXPECT_EQ(f.Size(), 10);
    f.SetPosition(4);
    // Zeroed, so the 6 bytes read end in a terminator for the string comparison.
    char buf[16] = {};
    // From position 4 of 10, a request for 16 gives the 6 that are left. Read may fall short like
    // this, while ReadBuffer below throws when 3 bytes are there and 4 are wanted.
    EXPECT_EQ(f.Read(buf, 16), 6u);
    EXPECT_STREQ(buf, "456789");
    f.SetSize(3);
    EXPECT_EQ(f.Size(), 3);
    f.SetPosition(0);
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
    EXPECT_THROW(TFileStream(dir_.path(), FileMode::Read), EInOutError) << "a directory";
    std::ofstream(Path("target")) << "x";
    fs::create_symlink(Path("target"), Path("link"));
    // The link's target exists and could be opened, so the refusal comes from follow_symlinks
    // alone.
    EXPECT_THROW(TFileStream(Path("link"), FileMode::ReadWrite, {.follow_symlinks = false}),
                 EInOutError);
}

TEST_F(FileStreamTest, ExclusiveLockRefusesASecondHolder) {
    std::ofstream(Path("c")) << "data";
    TFileStream first(Path("c"), FileMode::Read, {.lock = FileLock::Exclusive});
    // Both holders are in one process, so the lock has to belong to the open file. Classic fcntl
    // record locks belong to the process and would let the second one in.
    EXPECT_THROW(TFileStream(Path("c"), FileMode::Read, {.lock = FileLock::Exclusive}),
                 EInOutError);
    EXPECT_THROW(TFileStream(Path("c"), FileMode::Read, {.lock = FileLock::Shared}), EInOutError);
    first.Close();
    EXPECT_NO_THROW(TFileStream(Path("c"), FileMode::Read, {.lock = FileLock::Exclusive}));
}

// The overwrite runs in steps, with the caller's work (the window's repaint) between them, and
// lands byte for byte, from the source's position on.
TEST_F(FileStreamTest, OverwriteRunsInStepsWithWorkBetween) {
    // Less the 3 bytes skipped below, this leaves one full step and 4096 bytes, hence the two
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
    // The copy has moved the source's position on, so it goes back to where the copy began before
    // the two are compared.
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

std::vector<std::uint8_t> FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool DirectIsSet(int fd) {
    return (::fcntl(fd, F_GETFL) & O_DIRECT) != 0;
}

// Moves forward to the next page boundary: an address 16 past one moves by 4080, and one already
// on a boundary by a whole 4096. The memory therefore needs a spare page, and the vector must not
// be resized while the pointer is in use.
std::uint8_t* PageAligned(std::vector<std::uint8_t>& memory) {
    constexpr std::uintptr_t kPage = 4096;
    return memory.data() + (kPage - reinterpret_cast<std::uintptr_t>(memory.data()) % kPage);
}

// Pieces go to the device directly where they line up with pages, and every other write goes
// through the cache (a direct write of a few bytes would fail): the file holds each byte in
// order either way, and the flag is off again after any other write.
TEST_F(FileStreamTest, PiecesGoDirectOnlyWhereTheyLineUp) {
    constexpr std::size_t kPage = 4096;
    // One page may go to the alignment, which leaves at least four. The tests use three, and the
    // piece starting at aligned + 1 still fits.
    std::vector<std::uint8_t> memory(5 * kPage);
    std::uint8_t* aligned = PageAligned(memory);
    for (std::size_t i = 0; i < 3 * kPage; ++i) aligned[i] = static_cast<std::uint8_t>(i * 13 + 1);
    std::vector<std::uint8_t> expected;
    // Keeps the expected content in step: each write to f is followed by an add of the same bytes.
    const auto add = [&](const void* from, std::size_t n) {
        const auto* bytes = static_cast<const std::uint8_t*>(from);
        expected.insert(expected.end(), bytes, bytes + n);
    };
    TFileStream f(Path("pieces"), FileMode::CreateExclusive);
    f.WritePiece(aligned, 2 * kPage);  // lines up
    add(aligned, 2 * kPage);
    f.Write("abc", 3);
    add("abc", 3);
    EXPECT_FALSE(DirectIsSet(f.Descriptor())) << "an ordinary write turns direct writes off";
    // The file now ends at 8192 + 3 = 8195, so good memory and a whole page are not enough.
    f.WritePiece(aligned, kPage);  // the file's end is no page boundary now
    add(aligned, kPage);
    f.WritePiece(aligned + 1, kPage);  // memory not on a page boundary
    add(aligned + 1, kPage);
    f.WritePiece(aligned, 100);  // not whole pages
    add(aligned, 100);
    EXPECT_FALSE(DirectIsSet(f.Descriptor()));
    // Back to an empty file at position 0, where three pages line up again after the odd lengths
    // above.
    f.SetSize(0);
    f.SetPosition(0);
    expected.clear();
    f.WritePiece(aligned, 3 * kPage);
    add(aligned, 3 * kPage);
    f.SetPosition(0);
    std::vector<std::uint8_t> back(expected.size());
    // The vector's memory need not lie on a page boundary, so this read could fail if direct mode
    // were still on.
    f.ReadBuffer(back.data(), back.size());  // a read of any size after a direct write
    EXPECT_EQ(back, expected) << "read through the same descriptor";
    f.Close();
    EXPECT_EQ(FileBytes(Path("pieces")), expected) << "read afresh";
}

// On a pipe O_DIRECT would mean packet mode, and on an appending descriptor the position does
// not say where data lands: both are written the ordinary way.
TEST_F(FileStreamTest, PiecesToAPipeOrAnAppendingFileAreOrdinaryWrites) {
    constexpr std::size_t kPage = 4096;
    std::vector<std::uint8_t> memory(4 * kPage, 7);
    std::uint8_t* aligned = PageAligned(memory);
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    {
        TFileStream out(ends[1], "pipe");
        // Nobody reads yet, but a Linux pipe holds 64 KiB by default, so two pages do not block.
        out.WritePiece(aligned, kPage);
        out.WritePiece(aligned, kPage);
        EXPECT_FALSE(DirectIsSet(ends[1]));
    }
    // One byte more than both pieces, so the read's count shows exactly what was waiting. In
    // packet mode a single read would return the first 4096 bytes and no more.
    std::vector<std::uint8_t> got(2 * kPage + 1);
    EXPECT_EQ(::read(ends[0], got.data(), got.size()), static_cast<ssize_t>(2 * kPage))
        << "one read takes both pieces: no packets";
    ::close(ends[0]);

    { std::ofstream(Path("log"), std::ios::binary) << "0123456789"; }
    // A newly opened descriptor stands at position 0, which looks like a page boundary although
    // the data will land at byte 10.
    const int fd = ::open(Path("log").c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    TFileStream log(fd, Path("log"));
    log.WritePiece(aligned, kPage);
    EXPECT_FALSE(DirectIsSet(fd));
    log.Close();
    const auto bytes = FileBytes(Path("log"));
    ASSERT_EQ(bytes.size(), 10 + kPage) << "appended after what was there";
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 10), "0123456789");
}

TEST_F(FileStreamTest, WriteErrorsAreReported) {
    // /dev/full fails every write with ENOSPC: a full disk.
    if (!fs::exists("/dev/full")) GTEST_SKIP();
    // Opening the device succeeds, so the error has to come from the write.
    TFileStream f("/dev/full", FileMode::Write);
    try {
        f.Write("x", 1);
        ADD_FAILURE();
    } catch (const EWriteError& e) {
        EXPECT_STREQ(e.what(), "Stream write error");
    }
}

}  // namespace
}  // namespace nyx
