// How fast a password can be guessed on one CPU core, with OpenSSL's optimised code standing
// in for an attacker's: against a container (PBKDF2-HMAC-SHA-256 with 1000 iterations over the
// salt text, SHA-256 of the result as the AES key, the IV and one block) and against a hidden
// name's trailer (SHA-1 of the UTF-16LE password, SHA-256 of its hex and the name salt, the IV
// and one block). Items per second are guesses per second. The README's table comes from here.
#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <array>
#include <cstring>
#include <string>

namespace {

const std::string kGuess = "correct horse battery";

void AesBlocks(const unsigned char* key, unsigned char* block) {
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    int n = 0;
    unsigned char iv[16] = {};
    EVP_EncryptInit_ex(ctx, EVP_aes_256_ecb(), nullptr, key, nullptr);
    EVP_CIPHER_CTX_set_padding(ctx, 0);
    EVP_EncryptUpdate(ctx, iv, &n, iv, 16);        // the IV: AES(key, 0)
    EVP_EncryptUpdate(ctx, block, &n, block, 16);  // one block of the name or the data
    EVP_CIPHER_CTX_free(ctx);
    benchmark::DoNotOptimize(iv);
}

void Guess_Container(benchmark::State& state) {
    const std::string salt_text(256, 'A');
    std::array<unsigned char, 16> block{};
    for (auto _ : state) {
        unsigned char derived[32], key[32];
        PKCS5_PBKDF2_HMAC(kGuess.data(), static_cast<int>(kGuess.size()),
                          reinterpret_cast<const unsigned char*>(salt_text.data()),
                          static_cast<int>(salt_text.size()), 1000, EVP_sha256(), 32, derived);
        unsigned int n = 0;
        EVP_Digest(derived, 32, key, &n, EVP_sha256(), nullptr);
        AesBlocks(key, block.data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(Guess_Container)->Unit(benchmark::kMicrosecond);

void Guess_HiddenName(benchmark::State& state) {
    std::string utf16;
    for (const char c : kGuess) utf16 += std::string{c, '\0'};
    std::array<unsigned char, 16> block{};
    for (auto _ : state) {
        unsigned char sha1[20], key[32];
        unsigned int n = 0;
        EVP_Digest(utf16.data(), utf16.size(), sha1, &n, EVP_sha1(), nullptr);
        static constexpr char kHex[] = "0123456789abcdef";
        char text[52];
        for (int i = 0; i < 20; ++i) {
            text[2 * i] = kHex[sha1[i] >> 4];
            text[2 * i + 1] = kHex[sha1[i] & 15];
        }
        std::memset(text + 40, 7, 12);  // the name salt
        EVP_Digest(text, sizeof text, key, &n, EVP_sha256(), nullptr);
        AesBlocks(key, block.data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(Guess_HiddenName)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
