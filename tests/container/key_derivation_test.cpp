/*
 * Checks the random salts and the path from password and salt to a container's AES key. The salt
 * is turned into upper-case hex, PBKDF2 mixes it with the UTF-8 password, and SHA-256 of the
 * result becomes the key. Each stage is compared with OpenSSL. The key itself is not read from the
 * cipher, so the last stage is judged by the chain vector it leaves there.
 */
#include "container/key_derivation.h"

#include <gtest/gtest.h>

#include <array>

#include "hashing/converters.h"
#include "os/random_bytes.h"
#include "support/openssl_reference.h"
#include "support/test_vectors.h"

namespace nyx {
namespace {

using test::Bytes;

TEST(RandomBytes, NeverHoldsFFAndDiffersBetweenCalls) {
    std::array<int, 256> seen{};
    Bytes previous;
    for (int call = 0; call < 400; ++call) {
        const TBytes salt = RandomBytes(128);
        ASSERT_EQ(salt.size(), 128u);
        // Counts each byte value over all calls: 400 salts of 128 bytes give the 51200 draws
        // judged below.
        for (auto b : salt) ++seen[b];
        EXPECT_NE(salt, previous) << "two salts drawn one after another are equal";
        previous = salt;
    }
    EXPECT_EQ(seen[0xFF], 0);
    // 51200 draws over 255 values: about 200 each. A loose bound still catches a generator
    // that favours or never yields some values.
    for (int v = 0; v < 255; ++v) {
        EXPECT_GT(seen[v], 100) << v;
        EXPECT_LT(seen[v], 320) << v;
    }
    EXPECT_TRUE(RandomBytes(0).empty());
    // Twelve bytes is the length of a name's salt.
    EXPECT_NE(RandomBytes(12), RandomBytes(12));
}

TEST(KeyDerivation, DeriveKeyBytesIsPbkdf2OverUtf8) {
    const std::string password = "pässwörd ";
    // A 128-byte salt becomes 256 characters, and PBKDF2 receives these characters.
    const std::string salt_text = BytesToHexString(test::RandomTestBytes(128, 1), false);
    const Secret derived = DeriveKeyBytes(Secret(password), salt_text, 1000);
    EXPECT_EQ(Bytes(derived.bytes(), derived.bytes() + derived.size()),
              test::OsslPbkdf2Sha256(Bytes(password.begin(), password.end()),
                                     Bytes(salt_text.begin(), salt_text.end()), 1000, 32));
}

TEST(KeyDerivation, ContainerKeyIsSha256OfTheDerivedBytes) {
    const TBytes salt = {0x00, 0x0A, 0xFE};
    // Each byte gives two digits, so leading zeros stay and the text is always twice the salt's
    // length.
    EXPECT_EQ(BytesToHexString(salt, false), "000AFE");
    const TBytes full_salt = RandomBytes(128);
    const std::string salt_text = BytesToHexString(full_salt, false);
    EXPECT_EQ(salt_text.size(), 256u);
    EXPECT_EQ(salt_text.find_first_not_of("0123456789ABCDEF"), std::string::npos);

    TNX_rijndael cipher;
    SetUpContainerKey(cipher, "pw", full_salt);
    const Bytes derived =
        test::OsslPbkdf2Sha256({'p', 'w'}, Bytes(salt_text.begin(), salt_text.end()), 1000, 32);
    const Bytes key = test::OsslDigest("SHA256", derived);
    Bytes iv(16);
    cipher.GetChainVector(iv.data());
    // Setting the key also encrypts a zero block into the chain vector. Equal vectors show that
    // the cipher holds the expected key.
    EXPECT_EQ(iv, test::OsslAesBlock(key, Bytes(16, 0)));

    // Passwords that differ only in a trailing blank give different keys.
    TNX_rijndael other;
    SetUpContainerKey(other, "pw ", full_salt);
    Bytes other_iv(16);
    other.GetChainVector(other_iv.data());
    EXPECT_NE(iv, other_iv);
}

TEST(KeyDerivation, RawStringsKeepEveryByte) {
    // Zeros at the start and in the middle would cut the text short if it were handled as a C
    // string.
    const TBytes bytes = {0, 1, 0xFF, 0, 0x80};
    const std::string raw = BytesToRawString(bytes);
    EXPECT_EQ(raw.size(), 5u);
    EXPECT_EQ(RawStringToBytes(raw), bytes);
}

}  // namespace
}  // namespace nyx
