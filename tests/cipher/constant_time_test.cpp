// The portable AES under valgrind's memcheck, with the key and the data marked undefined: memcheck
// then reports every branch taken, and every memory address computed, from them. The portable
// code is constant-time when it reports nothing. Run with valgrind --error-exitcode=1; outside
// valgrind the marks do nothing and the test only checks the results.
#include <gtest/gtest.h>
#include <valgrind/memcheck.h>

#include <cstring>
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

class PortableAesConstantTime : public ::testing::Test {
  protected:
    void SetUp() override { cpu::SetHardwareAllowed(false); }
    void TearDown() override { cpu::SetHardwareAllowed(true); }
};

TEST_F(PortableAesConstantTime, KeyExpansionBlocksAndModes) {
    ASSERT_STREQ(aes::ActiveBackend().name, "portable");
    for (const int words : {4, 6, 8}) {
        Bytes key = test::RandomTestBytes(static_cast<std::size_t>(4 * words), 7);
        Bytes data = test::RandomTestBytes(16 * 9 + 5, 8);  // four-block groups and a partial one
        Bytes iv = test::RandomTestBytes(16, 9);
        const Bytes key_copy = key, data_copy = data, iv_copy = iv;
        Secret(key.data(), key.size());
        Secret(data.data(), data.size());
        Secret(iv.data(), iv.size());

        aes::RoundKeys enc, dec;
        const std::uint32_t rounds = aes::ActiveBackend().expand_key(key.data(), words, enc, dec);
        Bytes block(16), back(16), cbc(16 * 9), plain(16 * 9), stream(16 * 9);
        aes::EncryptBlockPortable(enc, rounds, data.data(), block.data());
        aes::DecryptBlockPortable(dec, rounds, block.data(), back.data());
        aes::EncryptBlocksPortable(enc, rounds, data.data(), stream.data(), 9);
        Bytes chain = iv;
        aes::EncryptCbcPortable(enc, rounds, chain.data(), data.data(), cbc.data(), 9);
        chain = iv;
        aes::DecryptCbcPortable(dec, rounds, chain.data(), cbc.data(), plain.data(), 9);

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
        const Bytes whole(data_copy.begin(), data_copy.begin() + 16 * 9);
        EXPECT_EQ(block, test::OsslAesBlock(key_copy, head)) << words;
        EXPECT_EQ(back, head) << words;
        EXPECT_EQ(cbc, test::OsslCipher("aes-" + std::to_string(32 * words) + "-cbc", key_copy,
                                        iv_copy, whole, true))
            << words;
        EXPECT_EQ(plain, whole) << words;
        EXPECT_EQ(modes, data_copy) << words;
    }
}

}  // namespace
}  // namespace nyx
