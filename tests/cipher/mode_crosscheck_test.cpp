// Every chaining mode against OpenSSL on random keys, vectors and data. Full blocks must match
// OpenSSL's CBC, CFB-128, OFB, CTR and CFB-8 exactly; the partial-block tail follows our rule
// (CBC: input XOR E(CV); the others match OpenSSL's stream modes).
#include <gtest/gtest.h>

#include <random>

#include "cipher/nx_rijndael.h"
#include "support/openssl_reference.h"
#include "support/test_vectors.h"

namespace nyx {
namespace {

using test::Bytes;

struct ModeCase {
    TNX_ciphermode mode;
    const char* openssl_name;
};

const ModeCase kModes[] = {
    {TNX_ciphermode::cmCBC, "aes-256-cbc"},      {TNX_ciphermode::cmCFB8bit, "aes-256-cfb8"},
    {TNX_ciphermode::cmCFBblock, "aes-256-cfb"}, {TNX_ciphermode::cmOFB, "aes-256-ofb"},
    {TNX_ciphermode::cmCTR, "aes-256-ctr"},
};

std::vector<std::size_t> Lengths() {
    std::vector<std::size_t> lengths;
    for (std::size_t n = 0; n <= 100; ++n) lengths.push_back(n);
    for (std::size_t n : {255u, 4096u, 8191u, 8193u, 65536u + 7u, (1u << 20) + 5u}) {
        lengths.push_back(n);
    }
    return lengths;
}

// What OpenSSL says the ciphertext must be, with our CBC tail rule added.
Bytes Expected(const ModeCase& m, const Bytes& key, const Bytes& iv, const Bytes& plain) {
    if (m.mode != TNX_ciphermode::cmCBC)
        return test::OsslCipher(m.openssl_name, key, iv, plain, true);
    const std::size_t full = plain.size() / 16 * 16;
    Bytes out =
        test::OsslCipher(m.openssl_name, key, iv, Bytes(plain.begin(), plain.begin() + full), true);
    if (full < plain.size()) {
        const Bytes cv = full == 0 ? iv : Bytes(out.end() - 16, out.end());
        const Bytes pad = test::OsslAesBlock(key, cv);
        for (std::size_t i = full; i < plain.size(); ++i) out.push_back(plain[i] ^ pad[i - full]);
    }
    return out;
}

class ModeCrossCheck : public testing::TestWithParam<ModeCase> {};

TEST_P(ModeCrossCheck, MatchesOpenSslForEveryLength) {
    const ModeCase m = GetParam();
    std::uint32_t seed = 1;
    for (std::size_t len : Lengths()) {
        // CFB-8 runs the cipher once per byte: a megabyte adds nothing the 64 KiB case does not
        // already cover (several of the mode code's internal pieces) but minutes on the
        // constant-time portable AES under emulation or the sanitizers.
        if (m.mode == TNX_ciphermode::cmCFB8bit && len > (1u << 17)) continue;
        const Bytes key = test::RandomTestBytes(32, seed++);
        const Bytes iv = test::RandomTestBytes(16, seed++);
        const Bytes plain = test::RandomTestBytes(len, seed++);
        TNX_rijndael cipher;
        cipher.SetCipherMode(m.mode);
        cipher.InitKey(key.data(), 256, iv.data());

        Bytes ct(len);
        cipher.EncryptBuffer(plain.data(), ct.data(), static_cast<std::uint32_t>(len));
        ASSERT_EQ(ct, Expected(m, key, iv, plain)) << m.openssl_name << " length " << len;

        // Decryption gives the plaintext back, into a separate buffer and in place.
        cipher.ResetChain();
        Bytes separate(len);
        cipher.DecryptBuffer(ct.data(), separate.data(), static_cast<std::uint32_t>(len));
        ASSERT_EQ(separate, plain) << m.openssl_name << " decrypt length " << len;
        cipher.ResetChain();
        Bytes back = ct;
        cipher.DecryptBuffer(back.data(), back.data(), static_cast<std::uint32_t>(len));
        ASSERT_EQ(back, plain) << m.openssl_name << " in-place decrypt length " << len;

        // Full-block decryption also matches OpenSSL's own decryption.
        const std::size_t full = len / 16 * 16;
        if (m.mode != TNX_ciphermode::cmCFB8bit && full > 0) {
            const Bytes ossl_plain = test::OsslCipher(m.openssl_name, key, iv,
                                                      Bytes(ct.begin(), ct.begin() + full), false);
            ASSERT_EQ(ossl_plain, Bytes(plain.begin(), plain.begin() + full));
        }
    }
}

// A chain split over calls continues exactly when every piece but the last is whole blocks.
TEST_P(ModeCrossCheck, SplitCallsContinueTheChain) {
    const ModeCase m = GetParam();
    std::mt19937 gen(99);
    for (int round = 0; round < 40; ++round) {
        const std::size_t len = std::uniform_int_distribution<std::size_t>(0, 600)(gen);
        const Bytes key = test::RandomTestBytes(32, gen());
        const Bytes iv = test::RandomTestBytes(16, gen());
        const Bytes plain = test::RandomTestBytes(len, gen());
        TNX_rijndael cipher;
        cipher.SetCipherMode(m.mode);
        cipher.InitKey(key.data(), 256, iv.data());
        Bytes one(len), pieces(len);
        cipher.EncryptBuffer(plain.data(), one.data(), static_cast<std::uint32_t>(len));
        cipher.ResetChain();
        std::vector<std::size_t> sizes;
        for (std::size_t at = 0; at < len;) {
            std::size_t n = 16 * std::uniform_int_distribution<std::size_t>(0, 6)(gen);
            if (m.mode == TNX_ciphermode::cmCFB8bit) n += gen() % 16;  // byte-wise: any split
            n = std::min(n == 0 ? 16 : n, len - at);
            cipher.EncryptBuffer(plain.data() + at, pieces.data() + at,
                                 static_cast<std::uint32_t>(n));
            sizes.push_back(n);
            at += n;
        }
        ASSERT_EQ(pieces, one) << m.openssl_name << " length " << len;
        // Decrypting with the same sequence of call sizes gives the input back.
        cipher.ResetChain();
        std::size_t at = 0;
        Bytes back(len);
        for (std::size_t n : sizes) {
            cipher.DecryptBuffer(pieces.data() + at, back.data() + at,
                                 static_cast<std::uint32_t>(n));
            at += n;
        }
        ASSERT_EQ(back, plain);
    }
}

INSTANTIATE_TEST_SUITE_P(AllModes, ModeCrossCheck, testing::ValuesIn(kModes),
                         [](const auto& param_info) {
                             std::string name = param_info.param.openssl_name;
                             for (char& c : name) {
                                 if (c == '-') c = '_';
                             }
                             return name;
                         });

}  // namespace
}  // namespace nyx
