/*
 * Tests the block cipher's key set-up, its chaining state and its text helpers, with OpenSSL
 * computing the expected bytes. InitKey or InitFromText has to come first, because every chain
 * operation raises an error without a key. From then on the cipher carries a chain vector (CV)
 * that each non-empty call moves on, and the tests read it through ChainVector to see exactly how
 * far it moved. ResetChain puts CV back to the init vector, so tests call it wherever two runs, or
 * a run and its reference, must start from the same point.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "cipher/base64.h"
#include "cipher/nx_blockcipher.h"
#include "cipher/nx_cipher.h"
#include "cipher/nx_rijndael.h"
#include "cipher/nx_sha256.h"
#include "support/openssl_reference.h"
#include "support/test_vectors.h"

namespace nyx {
namespace {

using test::Bytes;

// Thirty-two bytes, the largest key Rijndael takes. Tests that ask for fewer bits pass the same
// pointer with a smaller size.
const Bytes kKey =
    test::FromHex("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4");

// Returns a snapshot of CV, so a value taken before a call can be compared with the state after
// it. The cipher must hold a key, since GetChainVector raises without one.
Bytes ChainVector(TNX_rijndael& c) {
    Bytes cv(16);
    c.GetChainVector(cv.data());
    return cv;
}

// Runs f and passes only if it throws ENX_blockcipher with exactly this message. Another exception
// type is not caught here and fails the calling test; a normal return is recorded by ADD_FAILURE,
// and the test goes on.
template <typename F>
void ExpectNotInitialized(F&& f, const std::string& what) {
    try {
        f();
        ADD_FAILURE() << what << " did not raise";
    } catch (const ENX_blockcipher& e) {
        EXPECT_STREQ(e.what(), "Cipher not initialized") << what;
    }
}

TEST(BlockCipher128, InitKeyChecksTheSize) {
    TNX_rijndael cipher;
    // A size is accepted when it is a non-zero multiple of 4 up to 256, so 100 passes although it
    // is twelve and a half bytes.
    for (std::uint32_t bits : {4u, 128u, 192u, 256u, 100u}) {
        EXPECT_NO_THROW(cipher.InitKey(kKey.data(), bits, nullptr)) << bits;
        EXPECT_TRUE(cipher.Initialized());
    }
    // Each size breaks a rule: 0 is empty, 6 is no multiple of 4, 257 and 260 exceed 256.
    // 0xFFFFFFFC is a multiple of 4 that would read as -4 in a signed comparison and slip under
    // the limit.
    for (std::uint32_t bits : {0u, 6u, 257u, 260u, 0xFFFFFFFCu}) {
        // A good key goes in before every bad one; otherwise the checks below could pass merely
        // because the cipher was still empty from the round before.
        cipher.InitKey(kKey.data(), 256, nullptr);
        try {
            cipher.InitKey(kKey.data(), bits, nullptr);
            ADD_FAILURE() << bits << " bits accepted";
        } catch (const ENX_cipher& e) {
            EXPECT_STREQ(e.what(), "Invalid key size");
        }
        EXPECT_FALSE(cipher.Initialized()) << "a refused key leaves the cipher wiped";
        EXPECT_TRUE(cipher.KeyScheduleIsZero());
        EXPECT_EQ(cipher.InitVectorBytes()[0], 0xFF);
    }
}

TEST(Cipher, BareClassesCompareMaxKeySizeUnsigned) {
    // MaxKeySize -1, read unsigned, is the largest size: any non-zero multiple of 4 passes.
    TNX_cipher cipher;
    TNX_blockcipher block_cipher;
    // The braced list needs one element type, hence the cast of the second pointer to the base
    // class.
    for (TNX_cipher* c : {&cipher, static_cast<TNX_cipher*>(&block_cipher)}) {
        EXPECT_EQ(c->MaxKeySize(), -1);
        // The pointer covers only 32 bytes, so the sizes above 256 bits rely on the bare classes
        // not reading the key they are given.
        for (std::uint32_t bits : {4u, 256u, 512u, 0xFFFFFFFCu}) {
            EXPECT_NO_THROW(c->InitKey(kKey.data(), bits, nullptr)) << bits;
            EXPECT_TRUE(c->Initialized());
        }
        // 0xFFFFFFFF equals the limit itself and is refused only because it is not a multiple of
        // 4. The first refusal also has to clear the initialized state left by the loop above.
        for (std::uint32_t bits : {0u, 6u, 0xFFFFFFFFu}) {
            EXPECT_THROW(c->InitKey(kKey.data(), bits, nullptr), ENX_cipher) << bits;
            EXPECT_FALSE(c->Initialized());
        }
    }
}

TEST(BlockCipher128, EveryChainOperationNeedsAKey) {
    TNX_rijndael cipher;
    cipher.Wipe();  // allowed on a never-initialized cipher
    std::uint8_t in[32] = {}, out[32], before[32];
    // The fill pattern makes a stray write visible: the input is all zero, so copied input would
    // differ from 0xA5.
    std::memset(out, 0xA5, sizeof out);
    std::memcpy(before, out, sizeof out);
    using Mode = void (TNX_blockcipher::*)(const void*, void*, std::uint32_t);
    const std::pair<const char*, Mode> modes[] = {
        {"EncryptCBC", &TNX_blockcipher::EncryptCBC},
        {"DecryptCBC", &TNX_blockcipher::DecryptCBC},
        {"EncryptCFB8bit", &TNX_blockcipher::EncryptCFB8bit},
        {"DecryptCFB8bit", &TNX_blockcipher::DecryptCFB8bit},
        {"EncryptCFBblock", &TNX_blockcipher::EncryptCFBblock},
        {"DecryptCFBblock", &TNX_blockcipher::DecryptCFBblock},
        {"EncryptOFB", &TNX_blockcipher::EncryptOFB},
        {"DecryptOFB", &TNX_blockcipher::DecryptOFB},
        {"EncryptCTR", &TNX_blockcipher::EncryptCTR},
        {"DecryptCTR", &TNX_blockcipher::DecryptCTR},
    };
    for (const auto& entry : modes) {
        const auto mode = entry.second;  // a lambda cannot capture a structured binding in clang 14
        // The counts stand for no data, a partial block alone and two whole blocks. Count 0 shows
        // that the key check comes before the shortcut for empty input.
        for (std::uint32_t n : {0u, 5u, 32u}) {
            ExpectNotInitialized([&] { (cipher.*mode)(in, out, n); },
                                 std::string(entry.first) + " count " + std::to_string(n));
        }
    }
    ExpectNotInitialized([&] { cipher.EncryptBuffer(in, out, 16); }, "EncryptBuffer");
    ExpectNotInitialized([&] { cipher.ResetChain(); }, "ResetChain");
    ExpectNotInitialized([&] { cipher.SetInitVector(in); }, "SetInitVector");
    ExpectNotInitialized([&] { cipher.GetChainVector(out); }, "GetChainVector");
    EXPECT_EQ(0, std::memcmp(out, before, sizeof out)) << "nothing written";
}

TEST(BlockCipher128, DefaultInitVectorIsTheEncryptedZeroBlock) {
    TNX_rijndael cipher;
    cipher.InitKey(kKey.data(), 256, nullptr);
    // With a null vector, InitKey encrypts sixteen zero bytes under the new key and uses the
    // result, so equal keys start from equal vectors.
    const Bytes iv = test::OsslAesBlock(kKey, Bytes(16, 0));
    EXPECT_EQ(Bytes(cipher.InitVectorBytes(), cipher.InitVectorBytes() + 16), iv);
    EXPECT_EQ(ChainVector(cipher), iv) << "CV equals IV right after InitKey";

    const Bytes given = test::RandomTestBytes(16, 9);
    cipher.InitKey(kKey.data(), 256, given.data());
    EXPECT_EQ(ChainVector(cipher), given);
}

TEST(BlockCipher128, CbcChainRules) {
    TNX_rijndael cipher;
    cipher.InitKey(kKey.data(), 256, nullptr);
    const Bytes iv = ChainVector(cipher);
    // E(IV) serves as the pad for a tail with no whole block before it, because CV still equals IV
    // then.
    const Bytes e_iv = test::OsslAesBlock(kKey, iv);
    const Bytes data = test::RandomTestBytes(32, 11);

    // Five bytes after set-up: the tail rule alone.
    Bytes out(5);
    cipher.EncryptCBC(data.data(), out.data(), 5);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(out[i], data[i] ^ e_iv[i]);
    // After a tail CV holds the whole encrypted block, not the five ciphertext bytes, so a later
    // call continues from E(IV).
    EXPECT_EQ(ChainVector(cipher), e_iv);

    // One call of 32 equals two calls of 16; the chain vector is the last ciphertext block.
    Bytes one(32), two(32);
    cipher.ResetChain();
    cipher.EncryptCBC(data.data(), one.data(), 32);
    EXPECT_EQ(ChainVector(cipher), Bytes(one.begin() + 16, one.end()));
    cipher.ResetChain();
    cipher.EncryptCBC(data.data(), two.data(), 16);
    EXPECT_EQ(ChainVector(cipher), Bytes(two.begin(), two.begin() + 16));
    cipher.EncryptCBC(data.data() + 16, two.data() + 16, 16);
    EXPECT_EQ(one, two);

    // One call of 20 differs from 4 then 16: the 4-byte tail moves CV to E(IV).
    Bytes a(20), b(20);
    // In a, bytes 0 to 15 are a whole block chained to IV and bytes 16 to 19 are the tail. In b,
    // bytes 0 to 3 are the tail and bytes 4 to 19 a whole block chained to E(IV). Callers must
    // therefore split CBC data only at multiples of 16.
    cipher.ResetChain();
    cipher.EncryptCBC(data.data(), a.data(), 20);
    cipher.ResetChain();
    cipher.EncryptCBC(data.data(), b.data(), 4);
    cipher.EncryptCBC(data.data() + 4, b.data() + 4, 16);
    EXPECT_NE(a, b);

    // A count of 0 reads and writes nothing and leaves CV alone.
    const Bytes cv = ChainVector(cipher);
    cipher.EncryptCBC(nullptr, nullptr, 0);
    cipher.DecryptCBC(nullptr, nullptr, 0);
    EXPECT_EQ(ChainVector(cipher), cv);
}

TEST(BlockCipher128, CounterWrapsAround) {
    TNX_rijndael cipher;
    cipher.InitKey(kKey.data(), 256, nullptr);
    // SetInitVector moves CV as well, so the next call encrypts this very counter. The data is
    // zero, which makes the output the bare keystream; afterwards the increment carries through
    // all sixteen bytes and out of the top, leaving zero.
    cipher.SetInitVector(Bytes(16, 0xFF).data());
    Bytes data(16, 0), out(16);
    cipher.EncryptCTR(data.data(), out.data(), 16);
    EXPECT_EQ(ChainVector(cipher), Bytes(16, 0));
    EXPECT_EQ(out, test::OsslAesBlock(kKey, Bytes(16, 0xFF)));

    // A partial block uses up a whole counter value.
    const Bytes start = test::FromHex("000000000000000000000000000000ff");
    cipher.SetInitVector(start.data());
    // Three bytes use counter ...00ff, the other thirteen keystream bytes are dropped, and CV
    // becomes ...0100. The carry from the last byte into the one before it shows that the counter
    // is big-endian.
    cipher.EncryptCTR(data.data(), out.data(), 3);
    EXPECT_EQ(test::ToHex(ChainVector(cipher)), "00000000000000000000000000000100");
}

TEST(BlockCipher128, UnknownModeDoesNothing) {
    TNX_rijndael cipher;
    cipher.InitKey(kKey.data(), 256, nullptr);
    // The cast yields a value that selects no mode. The buffer calls then return without an
    // exception and without writing, so a caller gets no sign that nothing was processed.
    cipher.SetCipherMode(static_cast<TNX_ciphermode>(9));
    // Random input against a zeroed output means that even a plain copy would be noticed.
    Bytes data = test::RandomTestBytes(40, 5), out(40, 0);
    EXPECT_NO_THROW(cipher.EncryptBuffer(data.data(), out.data(), 40));
    EXPECT_NO_THROW(cipher.DecryptBuffer(data.data(), out.data(), 40));
    EXPECT_EQ(out, Bytes(40, 0));
}

TEST(BlockCipher128, InitFromTextKeysWithTheDigestOfTheText) {
    // The third text is built with its length, 9, because construction from the bare literal would
    // stop at the zero byte and hash only "with".
    for (const std::string& text :
         {std::string(), std::string("password"), std::string("with\0zero", 9)}) {
        const Bytes key = test::OsslDigest("SHA256", Bytes(text.begin(), text.end()));
        TNX_rijndael from_text, from_key;
        from_text.InitFromText(text, TNX_sha256::Class());
        from_key.InitKey(key.data(), 256, nullptr);
        // The 32-byte digest becomes a 256-bit key and no vector is given, so CV starts as the
        // encrypted zero block, just as after InitKey with null.
        EXPECT_EQ(ChainVector(from_text), test::OsslAesBlock(key, Bytes(16, 0)));
        EXPECT_EQ(ChainVector(from_text), ChainVector(from_key));
        const Bytes block = test::RandomTestBytes(16, 1);
        std::uint8_t a[16], b[16];
        from_text.EncryptBlock(block.data(), a);
        from_key.EncryptBlock(block.data(), b);
        EXPECT_EQ(0, std::memcmp(a, b, 16));
        EXPECT_EQ(from_text.ComponentCount(), 0) << "the hash component is gone";
        // A second set-up from the same text wipes first and ends in the same state.
        from_text.EncryptCBC(block.data(), a, 16);
        from_text.InitFromText(text, TNX_sha256::Class());
        EXPECT_EQ(ChainVector(from_text), ChainVector(from_key));
    }
}

TEST(BlockCipher128, InitFromTextReportsAnyFailureAsOneMessage) {
    TNX_rijndael cipher;
    // A working key is set first so that the last check proves the failed set-up removed it.
    cipher.InitFromText("key", TNX_sha256::Class());
    try {
        cipher.InitFromText("key", TNX_hash::Class());  // a class without a digest
        ADD_FAILURE() << "must raise";
    } catch (const ENX_cipher& e) {
        // The message is about memory although the cause here is a class with no digest, so its
        // text does not tell callers what went wrong.
        EXPECT_STREQ(e.what(), "Unable to allocate sufficient memory for hash digest");
    }
    EXPECT_FALSE(cipher.Initialized());
}

TEST(BlockCipher128, Base64TextRoundTrip) {
    TNX_rijndael cipher;
    cipher.InitFromText("key", TNX_sha256::Class());
    for (const std::string text : {"", "a", "ab", "abc", "Grüße, 世界!"}) {
        cipher.ResetChain();
        const std::string encoded = cipher.EncryptTextBase64(text);
        // Base64 turns every started group of three bytes into four characters: 1 byte gives (1 +
        // 2) / 3 * 4 = 4, and 4 bytes give 8.
        EXPECT_EQ(encoded.size(), (text.size() + 2) / 3 * 4);
        const std::string raw = Base64Decode(encoded);
        const Bytes iv = ChainVector(cipher);
        cipher.ResetChain();
        // The text helpers work in CFB-8 even though the cipher mode was left at its default, CBC.
        // The reference starts from the init vector because the chain was reset just before
        // encrypting.
        const Bytes want =
            test::OsslCipher("aes-256-cfb8", test::OsslDigest("SHA256", {'k', 'e', 'y'}),
                             Bytes(cipher.InitVectorBytes(), cipher.InitVectorBytes() + 16),
                             Bytes(text.begin(), text.end()), true);
        EXPECT_EQ(Bytes(raw.begin(), raw.end()), want);
        cipher.ResetChain();
        EXPECT_EQ(cipher.DecryptTextBase64(encoded), text);
    }
    EXPECT_EQ(Base64Encode("foobar", 6), "Zm9vYmFy");
    EXPECT_EQ(Base64Encode("fo", 2), "Zm8=");
    // The decoder skips the line break, and the single "=" cuts the second group to two bytes,
    // giving five in all.
    EXPECT_EQ(Base64Decode("Zm9v\nYmE="), "fooba");
}

}  // namespace
}  // namespace nyx
