/*
 * Checks stream encryption and decryption against the buffer calls, for the bytes written, the
 * count returned and the errors let through. Reference bytes come from EncryptBuffer under the
 * same password text and hash class. A cipher carries its chain from one call to the next, so
 * ResetChain has to stand between two runs that should agree. Sources are rewound after filling,
 * because the stream calls work from the current positions.
 */
#include <gtest/gtest.h>

#include "base/memory_stream.h"
#include "cipher/nx_rijndael.h"
#include "cipher/nx_sha256.h"
#include "support/test_vectors.h"

namespace nyx {
namespace {

using test::Bytes;

// A source that hands out at most a few bytes per read, to show that the stream loop takes
// what it gets.
class TrickleStream final : public TStream {
  public:
    explicit TrickleStream(Bytes data) : data_(std::move(data)) {}
    std::size_t Read(void* buffer, std::size_t count) override {
        // The smallest of three limits wins: the room asked for, seven bytes, and what is left. A
        // request for 8192 gets 7, and once at_ reaches the end the result is 0.
        const std::size_t n = std::min({count, std::size_t{7}, data_.size() - at_});
        std::memcpy(buffer, data_.data() + at_, n);
        at_ += n;
        return n;
    }
    // Throws whatever it is given, which lets this class also serve as the failing target in
    // WriteErrorsPassOut.
    void Write(const void*, std::size_t) override { throw EWriteError(); }
    // Both arguments are ignored and the read position comes back unchanged, so this stream cannot
    // be rewound.
    std::int64_t Seek(std::int64_t, SeekOrigin) override { return static_cast<std::int64_t>(at_); }
    std::int64_t Size() override { return static_cast<std::int64_t>(data_.size()); }
    void SetSize(std::int64_t) override {}

  private:
    Bytes data_;
    std::size_t at_ = 0;
};

Bytes Contents(TMemoryStream& s) {
    return Bytes(s.Memory(), s.Memory() + s.Size());
}

TEST(StreamData, EqualsOneBufferCallForAnyLength) {
    // The lengths lie on and beside the 16-byte block and the 8192-byte piece, with the empty
    // input as well; 3 * 8192 + 5 gives three full pieces and a tail of 5.
    for (std::size_t len : {0u, 1u, 15u, 16u, 17u, 8191u, 8192u, 8193u, 3 * 8192u + 5u}) {
        const Bytes plain = test::RandomTestBytes(len, static_cast<std::uint32_t>(len));
        TNX_rijndael cipher;
        cipher.InitFromText("stream key", TNX_sha256::Class());
        Bytes want(len);
        cipher.EncryptBuffer(plain.data(), want.data(), static_cast<std::uint32_t>(len));
        // The buffer call has moved the chain on; the stream call must start where that call
        // started, or the two outputs could not be compared.
        cipher.ResetChain();

        TMemoryStream source, target;
        source.Write(plain.data(), len);
        source.SetPosition(0);
        EXPECT_EQ(cipher.EncryptStreamData(source, target, static_cast<std::uint32_t>(len)), len);
        EXPECT_EQ(Contents(target), want) << len;

        cipher.ResetChain();
        TMemoryStream back;
        target.SetPosition(0);
        EXPECT_EQ(cipher.DecryptStreamData(target, back, static_cast<std::uint32_t>(len)), len);
        EXPECT_EQ(Contents(back), plain) << len;
    }
}

TEST(StreamData, ReturnsWhatTheSourceHeld) {
    const Bytes plain = test::RandomTestBytes(100, 1);
    TNX_rijndael cipher;
    cipher.InitFromText("k", TNX_sha256::Class());
    Bytes want(100);
    cipher.EncryptBuffer(plain.data(), want.data(), 100);
    cipher.ResetChain();
    TMemoryStream source, target;
    source.Write(plain.data(), plain.size());
    source.SetPosition(0);
    // Asking for more than the source holds is no error. The 100 bytes are six blocks of 16 and 4
    // bytes over.
    EXPECT_EQ(cipher.EncryptStreamData(source, target, 20000), 100u);
    EXPECT_EQ(Contents(target), want) << "the last partial block is handled by the tail rule";
}

TEST(StreamData, StartsAtTheCurrentPositions) {
    TNX_rijndael cipher;
    cipher.InitFromText("k", TNX_sha256::Class());
    TMemoryStream source, target;
    const Bytes data = test::RandomTestBytes(64, 2);
    source.Write(data.data(), data.size());
    // Half of the 64 bytes lie ahead of this position, and the target already stands at 6, hence
    // the size of 6 + 32 = 38 below.
    source.SetPosition(32);
    target.Write("prefix", 6);
    EXPECT_EQ(cipher.EncryptStreamData(source, target, 32), 32u);
    EXPECT_EQ(target.Size(), 38);
    EXPECT_EQ(Bytes(target.Memory(), target.Memory() + 6), Bytes({'p', 'r', 'e', 'f', 'i', 'x'}));
}

TEST(StreamData, ShortReadsStillTransformEveryByteDelivered) {
    // With a source that delivers less than asked, pieces end off block boundaries; the
    // result still counts exactly the bytes read and decrypts with the same piece sizes.
    const Bytes plain = test::RandomTestBytes(20000, 3);
    TNX_rijndael cipher;
    cipher.InitFromText("k", TNX_sha256::Class());
    TrickleStream source(plain);
    TMemoryStream target;
    // Passes are counted by the bytes asked for, not by those delivered: 8192 + 8192 + 3616 =
    // 20000.
    const std::uint32_t n = cipher.EncryptStreamData(source, target, 20000);
    EXPECT_EQ(n, 3u * 7u) << "three passes (two of 8192, one of the rest), each got 7 bytes";
    ASSERT_EQ(target.Size(), 21);

    // The bytes are those of three 7-byte buffer calls on one chain, and decrypt the same way.
    TNX_rijndael reference;
    reference.InitFromText("k", TNX_sha256::Class());
    Bytes expected(plain.begin(), plain.begin() + 21);
    // The chain runs on through the three calls without a reset. One call over all 21 bytes would
    // not do as a reference, since it would hold a whole 16-byte block and these pieces hold none.
    for (int piece = 0; piece < 3; ++piece) {
        reference.EncryptBuffer(expected.data() + 7 * piece, expected.data() + 7 * piece, 7);
    }
    EXPECT_EQ(Contents(target), expected);
    reference.ResetChain();
    Bytes decrypted = Contents(target);
    for (int piece = 0; piece < 3; ++piece) {
        reference.DecryptBuffer(decrypted.data() + 7 * piece, decrypted.data() + 7 * piece, 7);
    }
    EXPECT_EQ(decrypted, Bytes(plain.begin(), plain.begin() + 21));
}

TEST(StreamData, WriteErrorsPassOut) {
    TNX_rijndael cipher;
    cipher.InitFromText("k", TNX_sha256::Class());
    TMemoryStream source;
    source.Write("abcdef", 6);
    source.SetPosition(0);
    TrickleStream refusing_target({});
    EXPECT_THROW(cipher.EncryptStreamData(source, refusing_target, 6), EWriteError);
    EXPECT_TRUE(cipher.Initialized()) << "the cipher keeps its key after a stream error";
}

}  // namespace
}  // namespace nyx
