/*
 * Checks PBKDF2 with HMAC-SHA-256 through three routes: the stream object, the batch function for
 * many salts and the lane routines below it. Expected keys come from published vectors or from
 * OpenSSL. A hash class backed by OpenSSL pushes the stream object onto its general loop, so the
 * fast and general routes can also be compared with each other. The stream object keeps its
 * position between calls, so the tests make a new one wherever the output must begin at byte 0.
 */
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include "cipher/byte_order.h"
#include "cipher/sha256_lanes.h"
#include "hashing/hash.h"
#include "hashing/pbkdf2_hmac_adapter.h"
#include "hashing/pbkdf2_many.h"
#include "hashing/sha2_256.h"
#include "support/openssl_reference.h"
#include "support/test_vectors.h"

namespace nyx {
namespace {

using test::Bytes;

class Pbkdf2Vectors : public testing::TestWithParam<test::VectorRecord> {};

TEST_P(Pbkdf2Vectors, GivesThePublishedKey) {
    const auto& v = GetParam();
    const Bytes want = v.BytesOf("dk");
    IKDFPtr kdf = NewPBKDF2_HMAC(NewSHA2_256(), v.BytesOf("password"), v.BytesOf("salt"),
                                 static_cast<std::uint32_t>(std::stoul(v.Text("iterations"))));
    // The record's key length decides how much is asked for, so a key longer than 32 bytes also
    // covers the step to later blocks.
    EXPECT_EQ(kdf->GetBytes(static_cast<std::int32_t>(want.size())), want);
}

INSTANTIATE_TEST_SUITE_P(Rfc7914, Pbkdf2Vectors,
                         testing::ValuesIn(test::LoadVectors("pbkdf2_sha256_rfc7914.txt")),
                         test::VectorTestName);

// Joins the pieces in call order, so that several short reads can be compared with one long one.
Bytes Concat(const std::vector<Bytes>& parts) {
    Bytes all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

TEST(Pbkdf2, SuccessiveCallsContinueOneStream) {
    const Bytes password = {'p', 'w'}, salt = test::RandomTestBytes(16, 1);
    const Bytes stream = test::OsslPbkdf2Sha256(password, salt, 3, 100);
    // Each split needs its own object, since a used one would go on from where the previous split
    // stopped.
    auto fresh = [&] { return NewPBKDF2_HMAC(NewSHA2_256(), password, salt, 3); };
    // The stream is made of 32-byte blocks, and the splits end before, on and after their borders.
    // In {5, 5, 5, 30} the last call starts at byte 15 and ends at 45, so it takes 17 bytes from
    // the first block and 13 from the second. No split may total more than the 100 bytes of the
    // reference stream.
    const std::vector<std::vector<std::int32_t>> splits = {
        {32, 32}, {64}, {5, 5, 5, 30}, {10, 30}, {40}, {1, 31, 1, 67}, {100}};
    for (const auto& split : splits) {
        IKDFPtr kdf = fresh();
        std::vector<Bytes> parts;
        std::size_t total = 0;
        for (auto n : split) {
            parts.push_back(kdf->GetBytes(n));
            total += static_cast<std::size_t>(n);
        }
        EXPECT_EQ(Concat(parts),
                  Bytes(stream.begin(), stream.begin() + static_cast<std::ptrdiff_t>(total)));
    }
}

TEST(Pbkdf2, AgreesWithOpenSslAroundTheEdges) {
    struct Case {
        std::size_t password_length;
        std::size_t salt_length;
        std::uint32_t iterations;
    };
    // The cases take an empty password with an empty salt, passwords of 64 and 65 bytes on both
    // sides of HMAC's block size, and a salt of 256 bytes that spans several hash blocks.
    for (const Case c :
         {Case{0, 0, 1}, Case{64, 16, 2}, Case{65, 16, 2}, Case{8, 256, 1000}, Case{1, 1, 1}}) {
        const Bytes password = test::RandomTestBytes(c.password_length, 5);
        const Bytes salt = test::RandomTestBytes(c.salt_length, 6);
        IKDFPtr kdf = NewPBKDF2_HMAC(NewSHA2_256(), password, salt, c.iterations);
        EXPECT_EQ(kdf->GetBytes(32),
                  test::OsslPbkdf2Sha256(password, salt, static_cast<int>(c.iterations), 32))
            << c.password_length << "/" << c.salt_length << "/" << c.iterations;
    }
}

// PBKDF2 XORs the chain U1, U2 and so on, where U1 is the HMAC of the salt followed by the block
// number as four big-endian bytes. With one iteration nothing is XORed in, so the first 32 bytes
// must equal U1 for block 1, whose message here is 's', 0, 0, 0, 1.
TEST(Pbkdf2, IterationCountOneIsTheFirstHmacValue) {
    const Bytes password = {'k'}, salt = {'s'};
    IKDFPtr kdf = NewPBKDF2_HMAC(NewSHA2_256(), password, salt, 1);
    EXPECT_EQ(kdf->GetBytes(32), test::OsslHmacSha256(password, {'s', 0, 0, 0, 1}));
}

TEST(Pbkdf2, Refusals) {
    try {
        // ADD_FAILURE is reached only if the call returns normally. try and catch are used instead
        // of EXPECT_THROW because the message text is checked too.
        NewPBKDF2_HMAC(nullptr, {}, {}, 1);
        ADD_FAILURE();
    } catch (const EArgumentNilHashException& e) {
        EXPECT_STREQ(e.what(), "\"IHash\" instance is uninitialized");
    }
    try {
        NewPBKDF2_HMAC(NewSHA2_256(), {}, {}, 0);
        ADD_FAILURE();
    } catch (const EArgumentHashException& e) {
        EXPECT_STREQ(e.what(), "Iteration must be greater than zero.");
    }
    IKDFPtr kdf = NewPBKDF2_HMAC(NewSHA2_256(), {'a'}, {'b'}, 2);
    // Taking 10 bytes first puts the stream in the middle of a block, so a refused call that moved
    // or reset it would show in the next read.
    const Bytes first = kdf->GetBytes(10);
    for (std::int32_t bad : {0, -1}) {
        try {
            kdf->GetBytes(bad);
            ADD_FAILURE();
        } catch (const EArgumentHashException& e) {
            EXPECT_STREQ(e.what(), "\"(AByteCount)\" Argument must be a value greater than zero.");
        }
    }
    // The reference covers bytes 0 to 19, and its second half is what the read after the two
    // refusals must give.
    const Bytes stream = test::OsslPbkdf2Sha256({'a'}, {'b'}, 2, 20);
    EXPECT_EQ(kdf->GetBytes(10), Bytes(stream.begin() + 10, stream.end()))
        << "a refused call leaves the stream where it was";
}

// Any hash but the library's own SHA-256 takes PBKDF2's general loop; this one collects what
// it is fed and lets OpenSSL digest it, so the loop is checked against another implementation.
class OpenSslHash final : public THash {
  public:
    // The block length is fixed at 64, which is right for SHA-1 and SHA-256; a hash with another
    // block size would need its own value, or HMAC would pad its key wrongly. The digest size is
    // measured by digesting an empty message: 20 bytes for SHA1, 32 for SHA256.
    explicit OpenSslHash(std::string name)
        : THash(64, static_cast<std::int32_t>(test::OsslDigest(name, {}).size())),
          name_(std::move(name)) {}
    std::string Name() const override { return "OpenSSL " + name_; }
    void Start() override { fed_.clear(); }
    using THash::Feed;
    // Only collects the bytes from index up to index + length. The digest is computed in one go by
    // Finish.
    void Feed(const TBytes& data, std::int32_t index, std::int32_t length) override {
        fed_.insert(fed_.end(), data.begin() + index, data.begin() + index + length);
    }
    // Clearing the collected bytes after the digest lets the next message begin without a call to
    // Start, the behaviour the library's own hash is tested for as well.
    IHashResult Finish() override {
        auto result = std::make_shared<THashResult>(test::OsslDigest(name_, fed_));
        fed_.clear();
        return result;
    }
    // The copy constructor copies the collected bytes too, so a duplicate taken in mid-message
    // continues from the same point and then runs on independently.
    IHashPtr Duplicate() const override { return std::make_shared<OpenSslHash>(*this); }

  private:
    std::string name_;
    TBytes fed_;
};

// Reference for a digest given by its OpenSSL name. PKCS5_PBKDF2_HMAC returns 1 on success; on
// failure the expectation is recorded, but the function still returns its buffer.
Bytes OsslPbkdf2(const std::string& name, const Bytes& password, const Bytes& salt, int iterations,
                 int length) {
    Bytes out(static_cast<std::size_t>(length));
    EXPECT_EQ(PKCS5_PBKDF2_HMAC(reinterpret_cast<const char*>(password.data()),
                                static_cast<int>(password.size()), salt.data(),
                                static_cast<int>(salt.size()), iterations,
                                EVP_get_digestbyname(name.c_str()), length, out.data()),
              1);
    return out;
}

TEST(Pbkdf2, GeneralLoopAgreesWithOpenSslForOtherHashes) {
    struct Case {
        std::size_t password_length, salt_length;
        std::uint32_t iterations;
        std::int32_t length;
    };
    for (const std::string name : {"SHA1", "SHA256"}) {
        // The lengths matter because the two digests differ in size. 45 bytes take three SHA-1
        // blocks (20 + 20 + 5) but two SHA-256 blocks (32 + 13), so both end in a partly used
        // block, while 20 and 32 each fill exactly one block for one of the hashes.
        for (const Case c : {Case{0, 0, 1, 20}, Case{8, 16, 2, 45}, Case{65, 16, 3, 32},
                             Case{20, 128, 1000, 64}}) {
            const Bytes password = test::RandomTestBytes(c.password_length, 7);
            const Bytes salt = test::RandomTestBytes(c.salt_length, 8);
            IKDFPtr kdf =
                NewPBKDF2_HMAC(std::make_shared<OpenSslHash>(name), password, salt, c.iterations);
            EXPECT_EQ(kdf->GetBytes(c.length),
                      OsslPbkdf2(name, password, salt, static_cast<int>(c.iterations), c.length))
                << name << " " << c.password_length << "/" << c.salt_length << "/" << c.iterations;
        }
    }
}

TEST(Pbkdf2, FastSha256PathEqualsTheGeneralLoopInEveryState) {
    const Bytes password = {'s', 'e', 'c', 'r', 'e', 't'}, salt = {'s', 'a', 'l', 't'};
    for (const bool wiped : {false, true}) {
        IKDFPtr fast = NewPBKDF2_HMAC(NewSHA2_256(), password, salt, 3);
        IKDFPtr general =
            NewPBKDF2_HMAC(std::make_shared<OpenSslHash>("SHA256"), password, salt, 3);
        // Seven bytes leave 25 of the first block unread, so both objects hold a partly used block
        // when Wipe is called or skipped.
        const Bytes first_fast = fast->GetBytes(7), first_general = general->GetBytes(7);
        EXPECT_EQ(first_fast, first_general);
        if (wiped) {
            fast->Wipe();
            general->Wipe();
        }
        // Without a wipe, these 64 bytes are the 25 left over, the whole second block and 7 bytes
        // of the third.
        const Bytes fast_rest = fast->GetBytes(64), general_rest = general->GetBytes(64);
        EXPECT_EQ(fast_rest, general_rest) << (wiped ? "after Wipe()" : "");
    }
    IKDFPtr kdf = NewPBKDF2_HMAC(NewSHA2_256(), password, salt, 3);
    kdf->Wipe();
    // The loop above would also pass if both routes changed in the same way, so the first bytes
    // after a wipe are pinned to fixed values here.
    const Bytes after_wipe = kdf->GetBytes(32);
    EXPECT_EQ(Bytes(after_wipe.begin(), after_wipe.begin() + 4), (Bytes{0x51, 0x70, 0xd1, 0x51}))
        << "the key stays; the wiped salt is zeros of the same length";
}

// Many salts under one password: every count of salts around the lane widths (8 and 16), passwords
// around HMAC's block size, salts from empty to several blocks, each key checked against OpenSSL.
TEST(Pbkdf2ForSalts, AgreesWithOpenSslForEveryCountOfSalts) {
    struct Case {
        std::size_t password_size, salts;
        std::uint32_t iterations;
        std::size_t key_size;
    };
    // Fields are password size, number of salts, iterations and key size. Counts of 9, 17 and 33
    // leave one salt over after full groups of 8 or 16, and 8 and 16 leave none. No salts at all
    // must give no keys. Key sizes of 1, 16 and 31 check that a key is cut short from the 32-byte
    // block.
    const Case cases[] = {{0, 0, 1000, 32},  {5, 1, 1000, 32},   {20, 2, 1, 32},
                          {64, 9, 2, 32},    {65, 17, 1000, 32}, {200, 33, 3, 16},
                          {11, 16, 1000, 1}, {32, 8, 1000, 31}};
    for (const Case& c : cases) {
        const Bytes password =
            test::RandomTestBytes(c.password_size, static_cast<std::uint32_t>(c.salts));
        std::vector<Bytes> salts;
        for (std::size_t i = 0; i < c.salts; ++i) {
            // Salt lengths step by 37 and wrap at 300: 0, 37, 74, up to 296 for i = 8, then 33 for
            // i = 9. Neighbouring salts thus need different numbers of hash blocks within one
            // batch. Each salt has its own seed.
            salts.push_back(
                test::RandomTestBytes((i * 37) % 300, static_cast<std::uint32_t>(100 + i)));
        }
        const std::vector<Bytes> keys =
            Pbkdf2HmacSha256ForSalts(password, salts, c.iterations, c.key_size);
        // This must stop the test on a mismatch, since the loop below indexes keys by the position
        // of the salt.
        ASSERT_EQ(keys.size(), salts.size());
        for (std::size_t i = 0; i < salts.size(); ++i) {
            EXPECT_EQ(keys[i],
                      test::OsslPbkdf2Sha256(password, salts[i], static_cast<int>(c.iterations),
                                             static_cast<int>(c.key_size)))
                << c.salts << " salts, password of " << c.password_size << " bytes, salt " << i;
        }
    }
}

TEST(Pbkdf2ForSalts, GivesThePublishedKeysFirstBlock) {
    for (const test::VectorRecord& v : test::LoadVectors("pbkdf2_sha256_rfc7914.txt")) {
        const Bytes salt = v.BytesOf("salt"), dk = v.BytesOf("dk");
        // The key size is left to its default, which must give 32 bytes. The same salt is passed
        // twice to show that duplicates are not merged: both places get the key.
        const std::vector<Bytes> keys =
            Pbkdf2HmacSha256ForSalts(v.BytesOf("password"), {salt, salt},
                                     static_cast<std::uint32_t>(std::stoul(v.Text("iterations"))));
        ASSERT_EQ(keys.size(), 2u);
        for (const Bytes& key : keys) EXPECT_EQ(key, Bytes(dk.begin(), dk.begin() + 32));
    }
}

TEST(Pbkdf2ForSalts, Refusals) {
    EXPECT_THROW(Pbkdf2HmacSha256ForSalts({'p'}, {{'s'}}, 0), EArgumentHashException);
    // One SHA-256 block gives at most 32 bytes, so 33 is refused, as is 0. A bad key size is
    // expected as std::invalid_argument, a zero iteration count as the library's own exception
    // type.
    EXPECT_THROW(Pbkdf2HmacSha256ForSalts({'p'}, {{'s'}}, 1, 33), std::invalid_argument);
    EXPECT_THROW(Pbkdf2HmacSha256ForSalts({'p'}, {{'s'}}, 1, 0), std::invalid_argument);
}

// The lane routines themselves, at every width this processor has, whichever the batches use:
// each lane carries its own salt's chain, checked against OpenSSL's PBKDF2.
TEST(Sha256Lanes, EachLaneCarriesItsOwnChain) {
    const Bytes password = test::RandomTestBytes(23, 7);
    std::uint32_t inner[8], outer[8];
    // The two pad states depend only on the password, so one pair serves every lane and every
    // iteration count.
    Sha256HmacPadStates(password, inner, outer);
    int widths_run = 0;
    for (const std::size_t lanes : {std::size_t{8}, std::size_t{16}}) {
        // A width the processor lacks is passed over, because its instructions could not run
        // there; widths_run records whether anything was tested.
        if (!Sha256LanesAvailable(lanes)) continue;
        ++widths_run;
        for (const std::uint32_t iterations : {1u, 2u, 77u}) {
            // The words are interleaved: word w of a lane is at w * lanes + lane, so equal words
            // of all lanes lie side by side. With 8 lanes, word 2 of lane 3 is at index 19.
            std::vector<std::uint32_t> u(8 * lanes), t(8 * lanes);
            std::vector<Bytes> salts;
            for (std::size_t lane = 0; lane < lanes; ++lane) {
                // Salt lengths run from 1 to the number of lanes, so no two lanes share a salt and
                // a mix-up between lanes changes the result.
                salts.push_back(test::RandomTestBytes(lane + 1, static_cast<std::uint32_t>(lane)));
                Bytes message = salts.back();
                message.insert(message.end(), {0, 0, 0, 1});
                const Bytes u1 = test::OsslHmacSha256(password, message);
                for (std::size_t w = 0; w < 8; ++w) {
                    // u holds the latest value of the chain and t the running XOR, and both begin
                    // at U1. SHA-256 defines its words as big-endian, hence the conversion from
                    // bytes.
                    u[w * lanes + lane] = t[w * lanes + lane] = LoadBigEndian32(u1.data() + 4 * w);
                }
            }
            // U1 is already computed, so only iterations - 1 steps remain. For one iteration that
            // is 0, and t must come back unchanged.
            Sha256HmacChainLanes(lanes, inner, outer, u.data(), t.data(), iterations - 1);
            for (std::size_t lane = 0; lane < lanes; ++lane) {
                Bytes key(32);
                for (std::size_t w = 0; w < 8; ++w) {
                    StoreBigEndian32(key.data() + 4 * w, t[w * lanes + lane]);
                }
                EXPECT_EQ(key, test::OsslPbkdf2Sha256(password, salts[lane],
                                                      static_cast<int>(iterations), 32))
                    << lanes << " lanes, lane " << lane << ", " << iterations << " iterations";
            }
        }
    }
    // With no usable width nothing was compared, so the test reports itself as skipped instead of
    // passed.
    if (widths_run == 0) GTEST_SKIP() << "this processor has neither AVX2 nor AVX-512F";
}

}  // namespace
}  // namespace nyx
