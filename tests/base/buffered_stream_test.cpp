/*
 * Checks the read-ahead reader and the buffered writer against memory streams, a real file and two
 * streams made to fail. Most tests use a buffer of 16 bytes and push a known pattern through it in
 * pieces of changing size, then compare the bytes that arrive. The failure tests check at which
 * call an error of the underlying stream comes out, since buffering can separate it from the call
 * that caused it.
 */
#include "base/buffered_stream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "base/file_stream.h"
#include "base/memory_stream.h"
#include "support/temp_dir.h"

namespace nyx {
namespace {

// i * 7 alone repeats every 256 bytes, which would hide a block delivered twice or out of place.
// The i / 251 term breaks that: byte 0 is 0, but byte 256 is 1792 + 1, which is 1 in eight bits.
std::vector<std::uint8_t> Counting(std::size_t n) {
    std::vector<std::uint8_t> bytes(n);
    for (std::size_t i = 0; i < n; ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + i / 251);
    return bytes;
}

// Piece sizes smaller than, equal to and larger than the buffer, so reads and writes cross
// its edges in every way.
const std::size_t kPieces[] = {1, 5, 16, 17, 64, 100, 3};
constexpr std::size_t kCapacity = 16;

TEST(BufferedStream, ReadAheadDeliversEveryByteFromItsStart) {
    const auto content = Counting(5000);
    // The last two starts leave one byte and none, so the end is met at once.
    for (const std::size_t start : {0u, 3u, 4999u, 5000u}) {
        TMemoryStream source;
        source.Write(content.data(), content.size());
        source.SetPosition(static_cast<std::int64_t>(start));
        ReadAheadReader reader(source, kCapacity);
        // The size is the whole source's, not what is left after start.
        EXPECT_EQ(reader.Size(), 5000);
        std::vector<std::uint8_t> got;
        for (std::size_t i = 0;; ++i) {
            std::uint8_t piece[100];
            const std::size_t want = kPieces[i % std::size(kPieces)];
            const std::size_t n = reader.Read(piece, want);
            got.insert(got.end(), piece, piece + n);
            if (n < want) break;  // a short read only at the end
            // The position counts the bytes handed out, not those already fetched into the buffer.
            EXPECT_EQ(reader.Position(), static_cast<std::int64_t>(start + got.size()));
        }
        EXPECT_EQ(got, std::vector<std::uint8_t>(content.begin() + static_cast<long>(start),
                                                 content.end()));
        // Reading again at the end gives 0 and does not throw.
        EXPECT_EQ(reader.Read(got.data(), 1), 0u);
        EXPECT_THROW(reader.SetPosition(0), EReadError) << "one pass only";
    }
}

TEST(BufferedStream, ReadAheadFailureReachesTheCallerAfterTheBytesBeforeIt) {
    // A source that gives 40 bytes and then fails, like a disk with a bad sector.
    class Failing final : public TStream {
      public:
        std::size_t Read(void* buffer, std::size_t count) override {
            if (given_ >= 40) throw EReadError();
            // Cut at 40, so the good bytes and the failure come from separate calls.
            const std::size_t n = std::min<std::size_t>(count, 40 - given_);
            std::memset(buffer, 'x', n);
            given_ += n;
            return n;
        }
        void Write(const void*, std::size_t) override {}
        std::int64_t Seek(std::int64_t, SeekOrigin) override { return 0; }
        std::int64_t Size() override { return 1000; }
        void SetSize(std::int64_t) override {}

      private:
        std::size_t given_ = 0;
    } failing;
    ReadAheadReader reader(failing, kCapacity);
    std::uint8_t piece[32];
    // The first 32 bytes are all good, and must arrive even if the reader has met the failure
    // while reading ahead. The second read has 8 good bytes left for the 32 it wants, and throws.
    EXPECT_EQ(reader.Read(piece, 32), 32u);
    EXPECT_THROW(reader.Read(piece, 32), EReadError);
}

TEST(BufferedStream, WriterPassesEverythingOnOnlyWhenFlushed) {
    const auto content = Counting(1000);
    TMemoryStream destination;
    {
        BufferedWriter writer(destination, kCapacity);
        std::size_t at = 0;
        for (std::size_t i = 0; at < content.size(); ++i) {
            const std::size_t n = std::min(kPieces[i % std::size(kPieces)], content.size() - at);
            writer.Write(content.data() + at, n);
            at += n;
        }
        EXPECT_EQ(writer.Size(), 1000) << "asking for the size flushes";
        writer.Write(content.data(), 10);
        writer.Flush();
        writer.Write(content.data(), 3);  // dropped: never flushed
    }
    // 1000 + 10, without the last 3: the writer is gone by now, so this also shows that its
    // destructor does not flush.
    ASSERT_EQ(destination.Size(), 1010);
    EXPECT_EQ(std::vector<std::uint8_t>(destination.Memory(), destination.Memory() + 1000),
              content);
    EXPECT_EQ(std::vector<std::uint8_t>(destination.Memory() + 1000, destination.Memory() + 1010),
              std::vector<std::uint8_t>(content.begin(), content.begin() + 10));
}

// Past the cache, full buffers go to the file directly and the rest the ordinary way; the file
// holds every byte in order, in pieces of every size, through lent buffers and copied ones.
TEST(BufferedStream, WriterPastTheCacheKeepsEveryByte) {
    test::TempDir dir;
    // Three whole buffers of 1 MiB and a tail of 5 bytes, which cannot fill one.
    const auto content = Counting((3 << 20) + 5);
    const std::string path = dir / "past";
    {
        TFileStream file(path, FileMode::CreateExclusive);
        BufferedWriter writer(file, 1 << 20, CacheUse::kPast);
        std::size_t at = 0;
        for (std::size_t i = 0; at < content.size(); ++i) {
            // 4099 is just over a page of 4096, so the pieces, from 4099 to 409900 bytes, do not
            // keep to page boundaries.
            std::size_t n = std::min(kPieces[i % std::size(kPieces)] * 4099, content.size() - at);
            // Seven sizes against two ways of writing: a size copied in one round is lent in the
            // next.
            if (i % 2 == 1) {
                writer.Write(content.data() + at, n);
            } else {
                const auto room = writer.Room(n);
                std::memcpy(room.data(), content.data() + at, room.size());
                writer.Commit(room.size());
                // The room lent, not the length asked for, says how far the content has been
                // taken; at must advance by what was committed.
                n = room.size();
            }
            at += n;
        }
        writer.Flush();
        file.Close();
    }
    TFileStream back(path, FileMode::Read);
    std::vector<std::uint8_t> got(content.size());
    back.ReadBuffer(got.data(), got.size());
    EXPECT_EQ(got, content);
    EXPECT_EQ(back.Size(), static_cast<std::int64_t>(content.size()));
}

TEST(BufferedStream, WriteFailureReachesTheCaller) {
    // A destination that refuses every write, like a full disk.
    class Refusing final : public TStream {
      public:
        std::size_t Read(void*, std::size_t) override { return 0; }
        void Write(const void*, std::size_t) override { throw EWriteError(); }
        std::int64_t Seek(std::int64_t, SeekOrigin) override { return 0; }
        std::int64_t Size() override { return 0; }
        void SetSize(std::int64_t) override {}
    } refusing;
    BufferedWriter writer(refusing, kCapacity);
    const auto content = Counting(10);
    // Ten bytes fit in the buffer of 16, so this succeeds and the refusal first shows in Flush.
    writer.Write(content.data(), content.size());
    EXPECT_THROW(writer.Flush(), EWriteError);
    // A full buffer's worth has to reach the destination, so after the failed flush this write
    // fails too.
    EXPECT_THROW(writer.Write(Counting(kCapacity).data(), kCapacity), EWriteError);
}

}  // namespace
}  // namespace nyx
