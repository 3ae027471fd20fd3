/*
 * Checks the library's HMAC over SHA-256 against published vectors and against OpenSSL as a second
 * implementation. The vector suite covers known answers, while the plain tests compute the
 * expected MAC at run time from seeded test bytes. One object is reused across messages,
 * duplicated halfway and re-keyed, because the state it carries between calls is what could go
 * wrong.
 */
#include <gtest/gtest.h>

#include "hashing/hmac_adapter.h"
#include "hashing/sha2_256.h"
#include "support/openssl_reference.h"
#include "support/test_vectors.h"

namespace nyx {
namespace {

using test::Bytes;

class HmacVectors : public testing::TestWithParam<test::VectorRecord> {};

TEST_P(HmacVectors, GivesThePublishedMac) {
    const auto& v = GetParam();
    IHMACPtr hmac = NewHMAC(NewSHA2_256(), v.BytesOf("key"));
    const Bytes mac = hmac->DigestOf(v.BytesOf("data"))->Bytes();
    const Bytes want = v.BytesOf("mac");
    // The expected MAC in a record may be shorter than the full 32 bytes, so only its leading
    // want.size() bytes are compared.
    EXPECT_EQ(Bytes(mac.begin(), mac.begin() + static_cast<std::ptrdiff_t>(want.size())), want);
}

INSTANTIATE_TEST_SUITE_P(Rfc4231, HmacVectors,
                         testing::ValuesIn(test::LoadVectors("hmac_sha256_rfc4231.txt")),
                         test::VectorTestName);

TEST(Hmac, KeysAroundTheBlockLengthAgreeWithOpenSsl) {
    const Bytes data = test::RandomTestBytes(77, 1);
    // SHA-256 works on 64-byte blocks. HMAC pads a key of up to 64 bytes with zeros but hashes a
    // longer one first, so 64 and 65 fall on different sides of that choice.
    for (std::size_t len : {0u, 1u, 63u, 64u, 65u, 200u}) {
        const Bytes key = test::RandomTestBytes(len, static_cast<std::uint32_t>(len + 10));
        IHMACPtr hmac = NewHMAC(NewSHA2_256(), key);
        EXPECT_EQ(hmac->DigestOf(data)->Bytes(), test::OsslHmacSha256(key, data)) << len;
    }
}

TEST(Hmac, FinishLeavesItReadyForTheNextMessage) {
    const Bytes key = test::RandomTestBytes(20, 2);
    const Bytes m1 = test::RandomTestBytes(10, 3), m2 = test::RandomTestBytes(90, 4);
    IHMACPtr hmac = NewHMAC(NewSHA2_256(), key);
    EXPECT_EQ(hmac->Name(), "THMAC(TSHA2_256)");
    hmac->Start();
    hmac->Feed(m1);
    EXPECT_EQ(hmac->Finish()->Bytes(), test::OsslHmacSha256(key, m1));
    hmac->Feed(m2);  // no Start in between
    EXPECT_EQ(hmac->Finish()->Bytes(), test::OsslHmacSha256(key, m2));

    // A duplicate taken mid-message finishes alike; the key is its own copy.
    hmac->Feed(m1);
    IHashPtr copy = hmac->Duplicate();
    hmac->Feed(m2);
    copy->Feed(m2);
    Bytes both = m1;
    both.insert(both.end(), m2.begin(), m2.end());
    EXPECT_EQ(copy->Finish()->Bytes(), test::OsslHmacSha256(key, both));
    EXPECT_EQ(hmac->Finish()->Bytes(), test::OsslHmacSha256(key, both));
}

TEST(Hmac, KeyOperations) {
    IHMACPtr hmac = NewHMAC(NewSHA2_256(), {1, 2, 3});
    EXPECT_EQ(hmac->Key(), Bytes({1, 2, 3}));
    hmac->SetKey({9});
    EXPECT_EQ(hmac->DigestOf({})->Bytes(), test::OsslHmacSha256({9}, {})) << "SetKey at next Start";
    hmac->Wipe();
    // A wiped key reads back as one zero byte, not as an empty array.
    EXPECT_EQ(hmac->Key(), Bytes({0}));
    // An object that already is an HMAC is handed back as it is.
    IHMACPtr same = NewHMAC(hmac, {7, 7});
    EXPECT_EQ(same.get(), hmac.get());
}

}  // namespace
}  // namespace nyx
