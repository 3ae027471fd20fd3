/*
 * Compares the AES block cipher with standard vectors, with the portable key schedule and with
 * OpenSSL, then checks path selection, wiping and ownership. A cipher instance must be keyed with
 * InitKey before it handles a block, and again after Wipe, which makes block calls throw. The AES
 * path limit is different: it belongs to the process, not to an instance, so the test that moves
 * it has to put the old value back or later tests would run on another path. Random keys and
 * blocks come from fixed seeds, so a failure can be repeated.
 */
#include "cipher/nx_rijndael.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "cipher/aes_backend.h"
#include "cipher/cpu_features.h"
#include "cipher/sha_compress.h"
#include "support/openssl_reference.h"
#include "support/test_vectors.h"

namespace nyx {
namespace {

using test::Bytes;

class RijndaelVectors : public testing::TestWithParam<test::VectorRecord> {};

TEST_P(RijndaelVectors, EncryptsAndDecryptsTheStandardBlock) {
    const auto& v = GetParam();
    const Bytes key = v.BytesOf("key"), pt = v.BytesOf("pt"), ct = v.BytesOf("ct");
    TNX_rijndael cipher;
    // InitKey takes the key size in bits, so a 16-byte key is passed as 128.
    cipher.InitKey(key.data(), static_cast<std::uint32_t>(key.size() * 8), nullptr);
    std::uint8_t out[16];
    cipher.EncryptBlock(pt.data(), out);
    EXPECT_EQ(test::ToHex(out, 16), test::ToHex(ct));
    // Decryption starts from the vector's ciphertext rather than from the block just encrypted, so
    // matching errors in the two directions cannot cancel out.
    cipher.DecryptBlock(ct.data(), out);
    EXPECT_EQ(test::ToHex(out, 16), test::ToHex(pt));
    // In place gives the same bytes as separate buffers.
    std::uint8_t block[16];
    std::memcpy(block, pt.data(), 16);
    cipher.EncryptBlock(block, block);
    EXPECT_EQ(test::ToHex(block, 16), test::ToHex(ct));
    cipher.DecryptBlock(block, block);
    EXPECT_EQ(test::ToHex(block, 16), test::ToHex(pt));
}

INSTANTIATE_TEST_SUITE_P(Fips197, RijndaelVectors,
                         testing::ValuesIn(test::LoadVectors("aes_fips197.txt")),
                         test::VectorTestName);

// Key sizes between the AES sizes use their whole bytes, zero-padded to the next AES size.
// The name reports the code that actually runs: never an instruction path this build does not
// have (a 32-bit x86 build has none, whatever the processor offers), and "portable" once the
// hardware paths are switched off.
// Every path's key schedule (AESKEYGENASSIST on AES-NI) gives the portable schedule's words,
// for every key size and for keys whose bytes cover all values.
TEST(Rijndael, EveryKeyScheduleMatchesThePortableOne) {
    // Key lengths are counted in 32-bit words: 4, 6 and 8 are AES-128, AES-192 and AES-256.
    for (const int words : {4, 6, 8}) {
        for (int trial = 0; trial < 64; ++trial) {
            // The seeds run over 400 to 463, 600 to 663 and 800 to 863, so no two trials share
            // one.
            const Bytes key =
                test::RandomTestBytes(32, static_cast<std::uint32_t>(words * 100 + trial));
            // All four schedules start at zero because the comparisons below cover the whole
            // arrays: round keys that a shorter key leaves unwritten must still compare equal.
            aes::RoundKeys enc{}, dec{}, enc_portable{}, dec_portable{};
            const std::uint32_t rounds =
                aes::ActiveBackend().expand_key(key.data(), words, enc, dec);
            // This call also fills the portable schedules, so it has to come before the
            // comparisons.
            ASSERT_EQ(rounds,
                      aes::ExpandKeyPortable(key.data(), words, enc_portable, dec_portable));
            EXPECT_EQ(std::memcmp(enc, enc_portable, sizeof enc), 0)
                << words << " words, " << trial;
            EXPECT_EQ(std::memcmp(dec, dec_portable, sizeof dec), 0)
                << words << " words, " << trial;
        }
    }
}

TEST(Rijndael, ImplementationNamesThePathThatRuns) {
    const std::string aes = TNX_rijndael::Implementation();
    const std::string sha256 = Sha256Implementation(), sha1 = Sha1Implementation();
    if (!cpu::HardwareAllowed()) {
        EXPECT_EQ(aes, "portable");
        EXPECT_EQ(sha256, "portable");
        EXPECT_EQ(sha1, "portable");
    }
#if defined(NYX_X86_PATHS)
    // On x86 this rules out only the ARM name; which x86 path ran is left open here.
    for (const std::string& name : {aes, sha256, sha1}) EXPECT_NE(name, "armv8-crypto");
#elif defined(NYX_ARMV8_PATHS)
    if (aes != "vperm") {
        EXPECT_EQ(aes, cpu::UseArmAes() ? "armv8-crypto" : "portable");
    }
    EXPECT_EQ(sha256, cpu::UseArmSha2() ? "armv8-crypto" : "portable");
    EXPECT_EQ(sha1, cpu::UseArmSha1() ? "armv8-crypto" : "portable");
#elif defined(NYX_ARM32_PATHS) || defined(NYX_X86_32_PATHS)
    // Two conditions must hold for "vperm": the processor can run it, and the path limit has not
    // been set down to "portable".
    EXPECT_EQ(aes, cpu::UseVectorPermute() && std::string(aes::LimitedPath()) != "portable"
                       ? "vperm"
                       : "portable");
    for (const std::string& name : {sha256, sha1}) EXPECT_EQ(name, "portable");
#else
    for (const std::string& name : {aes, sha256, sha1}) EXPECT_EQ(name, "portable");
    EXPECT_FALSE(cpu::Detected().aes || cpu::Detected().sha || cpu::Detected().arm_aes);
#endif
}

// The path limit (NYXPAD_AES_PATH, the tests' --aes-path) lowers the AES code and never raises
// it above what the processor runs; a name it does not know changes nothing.
TEST(Rijndael, ThePathLimitOnlyLowers) {
    // Both values are kept for the end of the test: the limit to restore, and the name that must
    // come back with it.
    const std::string before = aes::LimitedPath(), running = TNX_rijndael::Implementation();
    // The last letter is an l, not an i, so this is a near miss of a real path name and must be
    // refused.
    EXPECT_FALSE(aes::LimitPath("aes-nl"));
    EXPECT_EQ(TNX_rijndael::Implementation(), running);
    ASSERT_TRUE(aes::LimitPath("portable"));
    EXPECT_STREQ(TNX_rijndael::Implementation(), "portable");
    // Each call replaces the previous limit rather than adding to it, so "vperm" can be reached
    // again after "portable".
    ASSERT_TRUE(aes::LimitPath("vperm"));
    EXPECT_STREQ(TNX_rijndael::Implementation(), cpu::UseVectorPermute() ? "vperm" : "portable");
    // An instruction path: itself where the processor has it, else the fastest below.
    for (const char* name : {"aes-ni", "armv8-crypto", "vaes-512"}) {
        // A known name is accepted even when it belongs to another processor family; only the path
        // that then runs differs.
        ASSERT_TRUE(aes::LimitPath(name));
        const std::string now = TNX_rijndael::Implementation();
        // Pairs the reported name with the processor check for that same path; "portable" needs
        // none.
        const bool has = (now == "aes-ni" && cpu::UseAesNi()) ||
                         (now == "armv8-crypto" && cpu::UseArmAes()) ||
                         (now == "vaes-512" && cpu::UseVaes512()) ||
                         (now == "vperm" && cpu::UseVectorPermute()) || now == "portable";
        EXPECT_TRUE(has) << name << " ran " << now;
        // Catches a path above the limit: with the limit at "aes-ni", a result of "vaes-512" could
        // pass the check above on a capable processor but fails here. With the limit at
        // "vaes-512", falling back to "aes-ni" is fine.
        if (now != name) {
            EXPECT_TRUE(now == "vperm" || now == "portable" || now == "aes-ni") << name;
        }
    }
    ASSERT_TRUE(aes::LimitPath(before));
    EXPECT_EQ(TNX_rijndael::Implementation(), running);
}

TEST(Rijndael, OddKeySizesArePaddedWithZeroBytes) {
    const Bytes key = test::RandomTestBytes(32, 1);
    const Bytes block = test::RandomTestBytes(16, 2);
    struct Case {
        std::uint32_t bits;
        std::size_t aes_bytes;
        std::size_t used_bytes;
    };
    // 160 bits give 20 key bytes and 4 zero bytes, run as AES-192. 132 bits give 16 whole bytes,
    // the 4 spare bits are dropped, and AES-128 runs.
    for (const Case c : {Case{160, 24, 20}, Case{132, 16, 16}, Case{4, 16, 0}, Case{200, 32, 25},
                         Case{128, 16, 16}, Case{256, 32, 32}}) {
        Bytes padded(c.aes_bytes, 0);
        std::copy_n(key.begin(), c.used_bytes, padded.begin());
        TNX_rijndael cipher;
        // The full 32-byte random key is passed each time, so reading past the used bytes would
        // bring in random data where the reference has zeros.
        cipher.InitKey(key.data(), c.bits, nullptr);
        std::uint8_t out[16];
        cipher.EncryptBlock(block.data(), out);
        EXPECT_EQ(test::ToHex(out, 16), test::ToHex(test::OsslAesBlock(padded, block)))
            << c.bits << " bits";
        // AES rounds are the key's words plus 6: 16 bytes give 10, 24 give 12 and 32 give 14.
        EXPECT_EQ(cipher.RoundCount(), c.aes_bytes / 4 + 6);
    }
}

TEST(Rijndael, WipeClearsTheScheduleAndBlocksWork) {
    const Bytes key = test::RandomTestBytes(32, 3);
    TNX_rijndael cipher;
    EXPECT_TRUE(cipher.KeyScheduleIsZero()) << "a new instance holds no key";
    cipher.InitKey(key.data(), 256, nullptr);
    EXPECT_FALSE(cipher.KeyScheduleIsZero());
    cipher.Wipe();
    EXPECT_TRUE(cipher.KeyScheduleIsZero());
    EXPECT_FALSE(cipher.Initialized());
    // The vectors are wiped to 0xFF, unlike the key schedule, which goes to zero.
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(cipher.InitVectorBytes()[i], 0xFF);
        EXPECT_EQ(cipher.ChainVectorBytes()[i], 0xFF);
    }
    std::uint8_t block[16] = {};
    // A try block instead of EXPECT_THROW, because the message text is checked as well as the
    // type.
    try {
        cipher.EncryptBlock(block, block);
        ADD_FAILURE() << "EncryptBlock after Wipe must raise";
    } catch (const ENX_blockcipher& e) {
        EXPECT_STREQ(e.what(), "Cipher not initialized");
    }
    EXPECT_THROW(cipher.DecryptBlock(block, block), ENX_blockcipher);
    // Wiping is not final: a new key makes the same instance usable again.
    cipher.InitKey(key.data(), 256, nullptr);
    EXPECT_NO_THROW(cipher.EncryptBlock(block, block));
}

TEST(Rijndael, ClassConstantsAndKnownAnswerTest) {
    TNX_rijndael cipher;
    // The setters are given values that differ from the cipher's own, and the getters below must
    // still return the fixed ones.
    cipher.SetId(1);
    cipher.SetAlgorithm("DES");
    cipher.SetMaxKeySize(64);
    cipher.SetBlockSize(64);
    EXPECT_EQ(cipher.Id(), 9);
    EXPECT_EQ(cipher.Algorithm(), "Rijndael");
    EXPECT_EQ(cipher.MaxKeySize(), 256);
    EXPECT_EQ(cipher.BlockSize(), 128);
    EXPECT_EQ(cipher.CipherMode(), TNX_ciphermode::cmCBC);
    // Called on the base classes by name, these give the defaults of a class without a concrete
    // cipher: -1 and a failed self-test.
    EXPECT_EQ(TNX_cipher::ClassId(), -1);
    EXPECT_EQ(TNX_blockcipher::ClassBlockSize(), -1);
    EXPECT_TRUE(TNX_rijndael::KnownAnswerTest());
    EXPECT_FALSE(TNX_cipher::KnownAnswerTest());
}

TEST(Rijndael, OwnerDestroysItsComponents) {
    auto* owner = new TComponent();
    // The owner takes over the cipher's lifetime, so the test must not delete it itself or use it
    // after the owner is gone.
    auto* cipher = new TNX_rijndael(owner);
    const Bytes key = test::RandomTestBytes(32, 4);
    cipher->InitKey(key.data(), 256, nullptr);
    EXPECT_EQ(owner->ComponentCount(), 1);
    delete owner;  // destroys (and wipes) the cipher; leak checkers would report otherwise
}

}  // namespace
}  // namespace nyx
