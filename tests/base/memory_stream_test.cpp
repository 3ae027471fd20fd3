/*
 * Pins down the memory stream's rules for position, size, zero filling and errors, including how a
 * short Read differs from a failing ReadBuffer.
 */
#include "base/memory_stream.h"

#include <gtest/gtest.h>

#include <cstring>

namespace nyx {
namespace {

TEST(MemoryStream, ReadWriteSeekAndSize) {
    TMemoryStream s;
    s.Write("hello", 5);
    EXPECT_EQ(s.Size(), 5);
    EXPECT_EQ(s.Position(), 5);
    s.SetPosition(8);
    s.Write("!", 1);  // writing past the end fills the gap with zeros
    EXPECT_EQ(s.Size(), 9);
    EXPECT_EQ(0, std::memcmp(s.Memory(), "hello\0\0\0!", 9));
    char buf[16];
    s.SetPosition(3);
    // Six of the 9 bytes follow position 3; the next read at the end gives 0 and does not throw.
    EXPECT_EQ(s.Read(buf, 16), 6u);
    EXPECT_EQ(s.Read(buf, 16), 0u);
    s.SetPosition(0);
    EXPECT_THROW(s.ReadBuffer(buf, 10), EReadError);
    s.SetSize(2);
    // Shrinking must not leave the position outside the remaining data.
    EXPECT_EQ(s.Position(), 2);
    // These two places held "ll" before the shrink, so growing again has to clear them rather than
    // reveal old content.
    s.SetSize(4);
    EXPECT_EQ(0, std::memcmp(s.Memory(), "he\0\0", 4)) << "grown bytes are zero";
    s.Clear();
    EXPECT_EQ(s.Size(), 0);
    EXPECT_EQ(s.Position(), 0);
    EXPECT_THROW(s.Seek(-1, SeekOrigin::Begin), EStreamError);
}

TEST(MemoryStream, ReadBufferMessage) {
    TMemoryStream s;
    char buf[4];
    try {
        s.ReadBuffer(buf, 4);
        ADD_FAILURE();
    } catch (const EReadError& e) {
        EXPECT_STREQ(e.what(), "Stream read error");
    }
}

TEST(MemoryStream, CopyFromCopiesWhatIsLeft) {
    TMemoryStream a, b;
    const std::string text(3000000, 'x');
    a.Write(text.data(), text.size());
    a.SetPosition(10);
    // A count of -1 copies from the source's current position to its end: 3000000 less 10.
    EXPECT_EQ(b.CopyFrom(a, -1), 2999990);
    EXPECT_EQ(b.Size(), 2999990);
    a.SetPosition(0);
    // An explicit count is a demand: with 3000000 bytes available, asking for 4000000 throws.
    EXPECT_THROW(b.CopyFrom(a, 4000000), EReadError);
}

}  // namespace
}  // namespace nyx
