// The constant-time AES paths under valgrind's memcheck, with the key, the IV and the data marked
// undefined: memcheck then reports every branch taken, and every memory address computed, from
// them. A path is constant-time when it reports nothing. Each path runs its own routines (key
// expansion, single blocks, several blocks at once, CBC both ways) and the modes the program
// uses through the cipher (CBC with a partial last block, CFB-8, CTR). The portable code and
// the vector-permute code (whose table lookups are byte shuffles inside registers) are the ones
// this proves; the AES instruction path runs too where valgrind offers it. Run with valgrind
// --error-exitcode=1; outside valgrind the marks do nothing and the test only checks the results.
#include <gtest/gtest.h>
#include <valgrind/memcheck.h>

#include <cstring>
#include <string>
#include <vector>

#include "cipher/aes_backend.h"
#include "cipher/cpu_features.h"
#include "cipher/nx_rijndael.h"
#include "support/openssl_reference.h"
#include "support/test_vectors.h"

namespace nyx {
namespace {

using test::Bytes;

// Marks bytes as secret (undefined to memcheck) and, once a result is to be checked, as public.
void Secret(void* data, std::size_t size) {
    (void)VALGRIND_MAKE_MEM_UNDEFINED(data, size);
}
void Public(void* data, std::size_t size) {
    (void)VALGRIND_MAKE_MEM_DEFINED(data, size);
}

class AesConstantTime : public testing::TestWithParam<const char*> {
  protected:
    void SetUp() override {
        before_ = aes::LimitedPath();
        ASSERT_TRUE(aes::LimitPath(GetParam()));
        if (std::string(aes::ActiveBackend().name) != GetParam())
            GTEST_SKIP() << "this processor (as valgrind shows it) has no " << GetParam();
    }
    void TearDown() override { aes::LimitPath(before_); }

  private:
    std::string before_;
};

TEST_P(AesConstantTime, KeyExpansionBlocksAndModes) {
    const aes::Backend& path = aes::ActiveBackend();
    ASSERT_STREQ(path.name, GetParam());
    for (const int words : {4, 6, 8}) {
        Bytes key = test::RandomTestBytes(static_cast<std::size_t>(4 * words), 7);
        // Four- and eight-block groups, single blocks after them and a partial one.
        Bytes data = test::RandomTestBytes(16 * 11 + 5, 8);
        Bytes iv = test::RandomTestBytes(16, 9);
        const Bytes key_copy = key, data_copy = data, iv_copy = iv;
        Secret(key.data(), key.size());
        Secret(data.data(), data.size());
        Secret(iv.data(), iv.size());

        aes::RoundKeys enc, dec;
        const std::uint32_t rounds = path.expand_key(key.data(), words, enc, dec);
        Bytes block(16), back(16), cbc(16 * 11), plain(16 * 11), stream(16 * 11);
        path.encrypt_block(enc, rounds, data.data(), block.data());
        path.decrypt_block(dec, rounds, block.data(), back.data());
        path.encrypt_blocks(enc, rounds, data.data(), stream.data(), 11);
        Bytes chain = iv;
        path.encrypt_cbc(enc, rounds, chain.data(), data.data(), cbc.data(), 11);
        chain = iv;
        path.decrypt_cbc(dec, rounds, chain.data(), cbc.data(), plain.data(), 11);

        // The modes the program uses, through the cipher: CBC with its partial last block (the
        // container), CFB-8 and CTR over whole and partial blocks.
        TNX_rijndael cipher;
        cipher.InitKey(key.data(), static_cast<std::uint32_t>(32 * words), iv.data());
        Bytes modes = data;
        cipher.EncryptCBC(modes.data(), modes.data(), static_cast<std::uint32_t>(modes.size()));
        cipher.ResetChain();
        cipher.DecryptCBC(modes.data(), modes.data(), static_cast<std::uint32_t>(modes.size()));
        cipher.ResetChain();
        cipher.EncryptCFB8bit(modes.data(), modes.data(), static_cast<std::uint32_t>(modes.size()));
        cipher.ResetChain();
        cipher.DecryptCFB8bit(modes.data(), modes.data(), static_cast<std::uint32_t>(modes.size()));
        cipher.ResetChain();
        cipher.EncryptCTR(modes.data(), modes.data(), static_cast<std::uint32_t>(modes.size()));
        cipher.ResetChain();
        cipher.DecryptCTR(modes.data(), modes.data(), static_cast<std::uint32_t>(modes.size()));
        cipher.Wipe();

        for (Bytes* out : {&block, &back, &stream, &cbc, &plain, &modes})
            Public(out->data(), out->size());
        const Bytes head(data_copy.begin(), data_copy.begin() + 16);
        const Bytes whole(data_copy.begin(), data_copy.begin() + 16 * 11);
        const std::string bits = std::to_string(32 * words);
        EXPECT_EQ(block, test::OsslAesBlock(key_copy, head)) << words;
        EXPECT_EQ(back, head) << words;
        EXPECT_EQ(stream, test::OsslCipher("aes-" + bits + "-ecb", key_copy, {}, whole, true))
            << words;
        EXPECT_EQ(cbc, test::OsslCipher("aes-" + bits + "-cbc", key_copy, iv_copy, whole, true))
            << words;
        EXPECT_EQ(plain, whole) << words;
        EXPECT_EQ(modes, data_copy) << words;
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, AesConstantTime,
                         testing::Values("portable", "vperm", "aes-ni", "armv8-crypto"),
                         test::PathTestName);

}  // namespace
}  // namespace nyx
