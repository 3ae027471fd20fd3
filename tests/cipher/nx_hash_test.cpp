/*
 * Checks the SHA-1 and SHA-256 classes, mostly through their common base, against published
 * digests and OpenSSL. A digest takes HashStart, then HashUpdate as often as needed, then
 * HashFinish, which also ends the session: updating or finishing again raises until the next
 * HashStart. The tests reuse one object for many messages, so they also show that nothing carries
 * over from one digest to the next.
 */
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <cstring>
#include <memory>
#include <random>

#include "cipher/nx_sha1.h"
#include "cipher/nx_sha256.h"
#include "support/openssl_reference.h"
#include "support/test_vectors.h"

namespace nyx {
namespace {

using test::Bytes;

// Any name other than "sha256" yields SHA-1, so a new algorithm in the vector file needs its own
// branch here.
std::unique_ptr<TNX_hash> MakeHash(const std::string& algorithm) {
    if (algorithm == "sha256") return std::make_unique<TNX_sha256>();
    return std::make_unique<TNX_sha1>();
}

Bytes Digest(TNX_hash& hash, const Bytes& message) {
    // HashSize counts bits: 256 gives a 32-byte buffer, 160 gives 20.
    Bytes out(static_cast<std::size_t>(hash.HashSize() / 8));
    hash.HashStart();
    hash.HashUpdate(message.data(), static_cast<std::uint32_t>(message.size()));
    hash.HashFinish(out.data());
    return out;
}

class NxHashVectors : public testing::TestWithParam<test::VectorRecord> {};

TEST_P(NxHashVectors, GivesThePublishedDigest) {
    const auto& v = GetParam();
    auto hash = MakeHash(v.Text("algorithm"));
    const Bytes piece = v.BytesOf("msg");
    // A vector may give a short piece and a repeat count instead of a long message. Without that
    // field the piece is hashed once.
    const int repeat = v.fields.count("repeat") ? std::stoi(v.Text("repeat")) : 1;
    Bytes out(static_cast<std::size_t>(hash->HashSize() / 8));
    hash->HashStart();
    for (int i = 0; i < repeat; ++i) {
        hash->HashUpdate(piece.data(), static_cast<std::uint32_t>(piece.size()));
    }
    hash->HashFinish(out.data());
    EXPECT_EQ(test::ToHex(out), v.Text("md"));
}

INSTANTIATE_TEST_SUITE_P(Fips180, NxHashVectors,
                         testing::ValuesIn(test::LoadVectors("sha_fips180.txt")),
                         test::VectorTestName);

// Any split of a message, empty pieces and pieces ending on block boundaries included, gives
// OpenSSL's digest; the lengths around 55/56/64 exercise one- and two-block padding.
TEST(NxHash, AnySplitMatchesOpenSsl) {
    // The fixed seed makes a failing split come back on the next run.
    std::mt19937 gen(7);
    for (const std::string algorithm : {"sha256", "sha1"}) {
        auto hash = MakeHash(algorithm);
        const std::string ossl = algorithm == "sha256" ? "SHA256" : "SHA1";
        // Padding needs at least nine bytes, a marker and the 8-byte bit count: 55 + 9 = 64 still
        // fits one block, while 56 spills into a second. 119 and 120 repeat that edge one block
        // later.
        for (std::size_t len : {0, 1, 55, 56, 63, 64, 65, 119, 120, 127, 128, 129, 1000, 4099}) {
            const Bytes msg = test::RandomTestBytes(len, static_cast<std::uint32_t>(len));
            const Bytes want = test::OsslDigest(ossl, msg);
            EXPECT_EQ(Digest(*hash, msg), want) << algorithm << " one piece, length " << len;
            Bytes out(want.size());
            hash->HashStart();
            for (std::size_t at = 0; at < len;) {
                std::size_t n = std::uniform_int_distribution<std::size_t>(0, 70)(gen);
                // At offset 100 this gives 64 - 36 = 28, ending at 128; on a boundary already, it
                // gives a full 64.
                if (gen() % 4 == 0) n = 64 - at % 64;  // end exactly on a block boundary
                // The last piece is clipped to what remains. A piece of 0 leaves the offset alone,
                // so the loop simply draws again.
                n = std::min(n, len - at);
                hash->HashUpdate(msg.data() + at, static_cast<std::uint32_t>(n));
                at += n;
            }
            hash->HashFinish(out.data());
            EXPECT_EQ(out, want) << algorithm << " pieces, length " << len;
        }
    }
}

TEST(NxHash, RefusesWorkOutsideStartAndFinish) {
    for (const std::string algorithm : {"sha256", "sha1"}) {
        auto hash = MakeHash(algorithm);
        std::uint8_t out[32] = {1, 2, 3};
        const std::uint8_t before[32] = {1, 2, 3};
        // The inner handler checks the message and rethrows, because EXPECT_THROW sees only the
        // exception's type.
        EXPECT_THROW(
            {
                try {
                    hash->HashUpdate("a", 1);
                } catch (const ENX_hash& e) {
                    EXPECT_STREQ(e.what(), "Hash not initialized");
                    throw;
                }
            },
            ENX_hash);
        // The refusal has to come before any output; the comparison below covers all 32 bytes,
        // more than SHA-1 would write.
        EXPECT_THROW(hash->HashFinish(out), ENX_hash);
        EXPECT_EQ(0, std::memcmp(out, before, sizeof out)) << "nothing written";
        hash->HashStart();
        hash->HashUpdateText("abc");
        hash->HashFinish(out);
        EXPECT_THROW(hash->HashUpdateText("x"), ENX_hash) << "after HashFinish";
        EXPECT_THROW(hash->HashFinish(out), ENX_hash);
    }
}

TEST(NxHash, FinishAndWipeLeaveEveryFieldZero) {
    TNX_sha256 sha256;
    TNX_sha1 sha1;
    std::uint8_t out[32];
    sha256.HashStart();
    // These 34 bytes are less than a 64-byte block, so they are still buffered when HashFinish
    // runs and must be cleared along with the rest.
    sha256.HashUpdateText("some text that stays in the buffer");
    sha256.HashFinish(out);
    EXPECT_TRUE(sha256.StateIsZero());
    sha1.HashStart();
    sha1.HashUpdateText("partial");
    // Wipe is called in mid-message here, so clearing does not depend on HashFinish.
    sha1.Wipe();
    EXPECT_TRUE(sha1.StateIsZero());
}

TEST(NxHash, ClassConstantsIgnoreStoredValues) {
    TNX_sha256 sha256;
    // The setters accept these values, but the getters go on answering with the constants of the
    // class.
    sha256.SetId(5);
    sha256.SetAlgorithm("MD5");
    sha256.SetHashSize(128);
    EXPECT_EQ(sha256.Id(), 28);
    EXPECT_EQ(sha256.Algorithm(), "SHA256");
    EXPECT_EQ(sha256.HashSize(), 256);
    TNX_sha1 sha1;
    EXPECT_EQ(sha1.Id(), 2);
    EXPECT_EQ(sha1.Algorithm(), "SHA1");
    EXPECT_EQ(sha1.HashSize(), 160);
    EXPECT_EQ(TNX_hash::Class().id, -1);
    EXPECT_EQ(TNX_hash::Class().hash_size, -1);
    EXPECT_TRUE(TNX_sha256::KnownAnswerTest());
    EXPECT_TRUE(TNX_sha1::KnownAnswerTest());
    // The base class has no digest to test and reports false instead of throwing.
    EXPECT_FALSE(TNX_hash::Class().known_answer_test());
}

TEST(NxHash, BitCountCarriesIntoTheHighHalf) {
    // 2^29 bytes are 2^32 bits: the low half of the count wraps. Feeding the same 64 KiB
    // block 8192 times keeps memory small.
    TNX_sha256 hash;
    const Bytes block(65536, 0x61);
    std::uint8_t out[32];
    hash.HashStart();
    for (int i = 0; i < 8192; ++i) hash.HashUpdate(block.data(), 65536);
    // The blocks give 8192 * 65536 = 2^29 bytes. This last byte brings the count to 2^32 + 8 bits,
    // a low half of 8 and a high half of 1, so a lost carry would change the padding and the
    // digest.
    hash.HashUpdate("b", 1);
    hash.HashFinish(out);
    // Reference: the same message through OpenSSL's streaming interface.
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    EVP_DigestInit_ex(ctx, EVP_sha256(), nullptr);
    for (int i = 0; i < 8192; ++i) EVP_DigestUpdate(ctx, block.data(), block.size());
    EVP_DigestUpdate(ctx, "b", 1);
    std::uint8_t want[32];
    EVP_DigestFinal_ex(ctx, want, nullptr);
    EVP_MD_CTX_free(ctx);
    EXPECT_EQ(test::ToHex(out, 32), test::ToHex(want, 32));
}

}  // namespace
}  // namespace nyx
