/*
 * Checks the library's SHA-256 against published digests and OpenSSL, whichever way the input
 * arrives: whole, in pieces, from memory, from a stream or from a file. Start, Feed and Finish
 * form one cycle, and the tests rely on Finish leaving the object ready for another. Duplicates
 * must go their own way once taken, and bad ranges, sizes and files must raise the library's
 * exceptions.
 */
#include "hashing/sha2_256.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>

#include "base/memory_stream.h"
#include "support/openssl_reference.h"
#include "support/temp_dir.h"
#include "support/test_vectors.h"

namespace nyx {
namespace {

using test::Bytes;

std::string Upper(std::string s) {
    // The parameter is unsigned char because std::toupper is undefined for negative values other
    // than EOF, which a plain char can hold.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::toupper(c); });
    return s;
}

class Sha2Vectors : public testing::TestWithParam<test::VectorRecord> {};

TEST_P(Sha2Vectors, GivesThePublishedDigest) {
    const auto& v = GetParam();
    const Bytes piece = v.BytesOf("msg");
    // A record may describe a long message as a short piece fed many times; without the field the
    // piece is the whole message.
    const int repeat = v.fields.count("repeat") ? std::stoi(v.Text("repeat")) : 1;
    IHashPtr hash = NewSHA2_256();
    hash->Start();
    for (int i = 0; i < repeat; ++i) hash->Feed(piece);
    EXPECT_EQ(hash->Finish()->ToHex(false), Upper(v.Text("md")));
    // DigestOf takes the whole message at once, so it can be compared only when the message is the
    // single piece. It also shows that the object can be used again after Finish.
    if (repeat == 1) {
        EXPECT_EQ(hash->DigestOf(piece)->ToHex(false), Upper(v.Text("md")));
    }
}

INSTANTIATE_TEST_SUITE_P(Fips180, Sha2Vectors,
                         testing::ValuesIn(test::LoadVectorsWhere("sha_fips180.txt", "algorithm",
                                                                  "sha256")),
                         test::VectorTestName);

TEST(Sha2_256, PiecesOfAnySizeGiveOpenSslsDigest) {
    std::mt19937 gen(3);
    // SHA-256 appends one marker byte and an 8-byte length. At 55 bytes these just fill the
    // 64-byte block (55 + 1 + 8), while 56 needs a second block; 119 is the same limit one block
    // later.
    for (std::size_t len : {0u, 1u, 55u, 56u, 63u, 64u, 119u, 128u, 129u, 1000u}) {
        const Bytes msg = test::RandomTestBytes(len, static_cast<std::uint32_t>(len + 1));
        const Bytes want = test::OsslDigest("SHA256", msg);
        // The first round feeds one byte at a time. The other three draw piece sizes from 0 to
        // 130, so empty pieces, pieces inside a block and pieces over several blocks all can
        // occur. The fixed generator seed keeps the sequence of draws repeatable.
        for (int split = 0; split < 4; ++split) {
            IHashPtr hash = NewSHA2_256();
            hash->Start();
            for (std::size_t at = 0; at < len;) {
                const std::size_t n = std::min<std::size_t>(
                    split == 0 ? 1 : std::uniform_int_distribution<std::size_t>(0, 130)(gen),
                    len - at);
                hash->Feed(msg, static_cast<std::int32_t>(at), static_cast<std::int32_t>(n));
                at += n;
            }
            EXPECT_EQ(hash->Finish()->Bytes(), want) << len;
        }
    }
}

TEST(Sha2_256, FinishStartsAgainAndDuplicateRunsOnIndependently) {
    IHashPtr hash = NewSHA2_256();
    EXPECT_EQ(hash->Name(), "TSHA2_256");
    EXPECT_EQ(hash->BlockLength(), 64);
    EXPECT_EQ(hash->DigestSize(), 32);
    hash->Start();
    // This result is dropped on purpose: the second Finish, with no Start before it, must give the
    // digest of an empty message.
    hash->Finish();
    EXPECT_EQ(hash->Finish()->Bytes(), test::OsslDigest("SHA256", {})) << "second Finish";

    const Bytes msg = test::RandomTestBytes(300, 4);
    hash->Start();
    hash->Feed(msg, 0, 100);
    hash->SetBufferSize(1234);
    IHashPtr copy = hash->Duplicate();
    EXPECT_EQ(copy->BufferSize(), 1234);
    hash->Feed(msg, 100, 200);
    EXPECT_EQ(hash->Finish()->Bytes(), test::OsslDigest("SHA256", msg));
    copy->Feed(msg, 100, 50);  // feeding the source did not move the copy
    EXPECT_EQ(copy->Finish()->Bytes(),
              test::OsslDigest("SHA256", Bytes(msg.begin(), msg.begin() + 150)));
}

TEST(Sha2_256, MemoryStreamAndFileFeeding) {
    const Bytes msg = test::RandomTestBytes(200000, 5);
    IHashPtr hash = NewSHA2_256();
    // The buffer is far smaller than the 200000-byte message, so reading with it takes many
    // rounds.
    hash->SetBufferSize(1000);
    EXPECT_EQ(hash->DigestOfMemory(msg.data(), static_cast<std::int64_t>(msg.size()))->Bytes(),
              test::OsslDigest("SHA256", msg));

    TMemoryStream stream;
    stream.Write(msg.data(), msg.size());
    // Digesting starts at the stream's current position, so a count of 5000 covers bytes 1000 to
    // 5999.
    stream.SetPosition(1000);
    EXPECT_EQ(hash->DigestOfStream(&stream, 5000)->Bytes(),
              test::OsslDigest("SHA256", Bytes(msg.begin() + 1000, msg.begin() + 6000)));
    stream.SetPosition(7);
    // A count of -1 means everything from the current position to the end.
    EXPECT_EQ(hash->DigestOfStream(&stream, -1)->Bytes(),
              test::OsslDigest("SHA256", Bytes(msg.begin() + 7, msg.end())));
    // Only one byte is left here, so asking for two must throw rather than digest a shorter range.
    stream.SetPosition(199999);
    EXPECT_THROW(hash->DigestOfStream(&stream, 2), EIndexOutOfRangeHashException);
    EXPECT_THROW(hash->FeedStream(nullptr, -1), EArgumentNilHashException);

    const test::TempDir dir;
    const std::string path = dir / "feedfile.bin";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before it is read.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(msg.data()), 5000);
    EXPECT_EQ(hash->DigestOfFile(path, 10, 100)->Bytes(),
              test::OsslDigest("SHA256", Bytes(msg.begin() + 10, msg.begin() + 110)));
    std::remove(path.c_str());
    try {
        hash->DigestOfFile(path, 0, -1);
        ADD_FAILURE();
    } catch (const EArgumentHashException& e) {
        EXPECT_STREQ(e.what(), "Specified File Not Found");
    }
}

TEST(Sha2_256, ArgumentErrors) {
    IHashPtr hash = NewSHA2_256();
    try {
        hash->SetBufferSize(0);
        ADD_FAILURE();
    } catch (const EArgumentHashException& e) {
        EXPECT_STREQ(e.what(), "\"BufferSize\" Must Be Greater Than Zero");
    }
    hash->Start();
    // The array has 4 bytes, and index 2 with length 3 would end at 5.
    EXPECT_THROW(hash->Feed(Bytes(4), 2, 3), EIndexOutOfRangeHashException)
        << "a range outside the array is refused instead of read";
}

}  // namespace
}  // namespace nyx
