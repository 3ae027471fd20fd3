// Throughput of our cipher and hashes beside OpenSSL's EVP on the same buffers.
#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "cipher/cpu_features.h"
#include "cipher/nx_rijndael.h"
#include "cipher/nx_sha1.h"
#include "cipher/nx_sha256.h"
#include "container/key_derivation.h"
#include "hashing/pbkdf2_hmac_adapter.h"
#include "hashing/pbkdf2_many.h"
#include "hashing/sha2_256.h"
#include "os/random_bytes.h"

namespace {

// Measures the program's AES, hashes and key derivation and, for most of them, OpenSSL's
// counterpart on equal input sizes. The buffer size comes from the registration's Arg through
// state.range(0), and setup stays outside the timed loops except where setup is the thing
// measured. Matching labels, such as cbc_encrypt, pair a row of ours with a row of OpenSSL's. The
// main function settles which processor features our code may use before any benchmark runs.
std::vector<std::uint8_t> Buffer(std::size_t n) {
    return std::vector<std::uint8_t>(n, 0x5a);
}

void Ours_Aes(benchmark::State& state, nyx::TNX_ciphermode mode, bool encrypt) {
    auto buf = Buffer(static_cast<std::size_t>(state.range(0)));
    nyx::TNX_rijndael cipher;
    // The key is derived from text once, before the loop, so its cost is not part of the
    // throughput.
    cipher.InitFromText("bench", nyx::TNX_sha256::Class());
    cipher.SetCipherMode(mode);
    for (auto _ : state) {
        const auto n = static_cast<std::uint32_t>(buf.size());
        // Source and destination are the same buffer, so each iteration works on the output of the
        // one before. Ossl_Aes does the same, which keeps the memory traffic comparable.
        encrypt ? cipher.EncryptBuffer(buf.data(), buf.data(), n)
                : cipher.DecryptBuffer(buf.data(), buf.data(), n);
        benchmark::DoNotOptimize(buf.data());
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

void Ossl_Aes(benchmark::State& state, const EVP_CIPHER* type, bool encrypt) {
    auto buf = Buffer(static_cast<std::size_t>(state.range(0)));
    std::uint8_t key[32] = {1}, iv[16] = {2};
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    EVP_CipherInit_ex(ctx, type, nullptr, key, iv, encrypt ? 1 : 0);
    // Without this a CBC decryption would hold back its last block. The sizes used are multiples
    // of 16, so no partial block is left over.
    EVP_CIPHER_CTX_set_padding(ctx, 0);
    int out = 0;
    for (auto _ : state) {
        EVP_CipherUpdate(ctx, buf.data(), &out, buf.data(), static_cast<int>(buf.size()));
        benchmark::DoNotOptimize(buf.data());
    }
    EVP_CIPHER_CTX_free(ctx);
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

template <typename Hash>
void Ours_HashComponent(benchmark::State& state) {
    auto buf = Buffer(static_cast<std::size_t>(state.range(0)));
    Hash hash;
    // Large enough for both instantiations: SHA-256 writes 32 bytes and SHA-1 writes 20.
    std::uint8_t out[32];
    for (auto _ : state) {
        // The object is reused, so each digest has to begin with HashStart; start and finish are
        // part of the measured time.
        hash.HashStart();
        hash.HashUpdate(buf.data(), static_cast<std::uint32_t>(buf.size()));
        hash.HashFinish(out);
        benchmark::DoNotOptimize(out);
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

void Ours_HashLibrarySha256(benchmark::State& state) {
    auto buf = Buffer(static_cast<std::size_t>(state.range(0)));
    nyx::IHashPtr hash = nyx::NewSHA2_256();
    for (auto _ : state) benchmark::DoNotOptimize(hash->DigestOf(buf));
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

void Ossl_Digest(benchmark::State& state, const EVP_MD* md) {
    auto buf = Buffer(static_cast<std::size_t>(state.range(0)));
    // 64 bytes is the longest digest EVP produces for its fixed-length hashes, so any md
    // registered here fits.
    std::uint8_t out[64];
    unsigned int n = 0;
    for (auto _ : state) {
        EVP_Digest(buf.data(), buf.size(), out, &n, md, nullptr);
        benchmark::DoNotOptimize(out);
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

// The container's key derivation: 1000 iterations over the 256-character salt text.
void Ours_Pbkdf2(benchmark::State& state) {
    const nyx::TBytes password = {'p', 'a', 's', 's', 'w', 'o', 'r', 'd'};
    const nyx::TBytes salt(256, 'A');
    for (auto _ : state) {
        // The object is built inside the loop, so its construction counts as part of one
        // derivation. The 32 bytes requested are exactly one SHA-256 output, so the 1000
        // iterations run for a single PBKDF2 block.
        auto kdf = nyx::NewPBKDF2_HMAC(nyx::NewSHA2_256(), password, salt, 1000);
        benchmark::DoNotOptimize(kdf->GetBytes(32));
    }
}

// The same derivation for 16 containers at once, one password and 16 salts (what a batch does):
// side by side in vector lanes where the processor has them (16 with AVX-512, 8 with
// --no-wide-vectors), one after another with --portable. Items are keys.
void Ours_Pbkdf2ForSalts(benchmark::State& state) {
    const nyx::TBytes password = {'p', 'a', 's', 's', 'w', 'o', 'r', 'd'};
    std::vector<nyx::TBytes> salts;
    // Sixteen different salts of 256 equal characters, from 'A' to 'P'.
    for (int i = 0; i < 16; ++i) salts.emplace_back(256, static_cast<std::uint8_t>('A' + i));
    for (auto _ : state) {
        benchmark::DoNotOptimize(nyx::Pbkdf2HmacSha256ForSalts(password, salts, 1000));
    }
    // One pass yields 16 keys. To compare with Ours_Pbkdf2, which makes one key per iteration, use
    // the items rate or divide the time by 16.
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(salts.size()));
}

void Ossl_Pbkdf2(benchmark::State& state) {
    const std::uint8_t salt[256] = {'A'};
    std::uint8_t out[32];
    for (auto _ : state) {
        // The password length 8 leaves out the terminating zero. Password length, salt length,
        // iteration count and output size equal those of Ours_Pbkdf2.
        PKCS5_PBKDF2_HMAC("password", 8, salt, 256, 1000, EVP_sha256(), 32, out);
        benchmark::DoNotOptimize(out);
    }
}

}  // namespace

using nyx::TNX_ciphermode;
BENCHMARK_CAPTURE(Ours_Aes, cbc_encrypt, TNX_ciphermode::cmCBC, true)->Arg(16 << 10)->Arg(16 << 20);
BENCHMARK_CAPTURE(Ossl_Aes, cbc_encrypt, EVP_aes_256_cbc(), true)->Arg(16 << 10)->Arg(16 << 20);
BENCHMARK_CAPTURE(Ours_Aes, cbc_decrypt, TNX_ciphermode::cmCBC, false)
    ->Arg(16 << 10)
    ->Arg(16 << 20);
BENCHMARK_CAPTURE(Ossl_Aes, cbc_decrypt, EVP_aes_256_cbc(), false)->Arg(16 << 10)->Arg(16 << 20);
BENCHMARK_CAPTURE(Ours_Aes, cfb_decrypt, TNX_ciphermode::cmCFBblock, false)->Arg(16 << 10);
BENCHMARK_CAPTURE(Ossl_Aes, cfb_decrypt, EVP_aes_256_cfb128(), false)->Arg(16 << 10);
BENCHMARK_CAPTURE(Ours_Aes, ctr, TNX_ciphermode::cmCTR, true)->Arg(16 << 10);
BENCHMARK_CAPTURE(Ossl_Aes, ctr, EVP_aes_256_ctr(), true)->Arg(16 << 10);
BENCHMARK_TEMPLATE(Ours_HashComponent, nyx::TNX_sha256)->Arg(16 << 10);
BENCHMARK(Ours_HashLibrarySha256)->Arg(16 << 10);
BENCHMARK_CAPTURE(Ossl_Digest, sha256, EVP_sha256())->Arg(16 << 10);
BENCHMARK_TEMPLATE(Ours_HashComponent, nyx::TNX_sha1)->Arg(16 << 10);
BENCHMARK_CAPTURE(Ossl_Digest, sha1, EVP_sha1())->Arg(16 << 10);
BENCHMARK(Ours_Pbkdf2);
BENCHMARK(Ours_Pbkdf2ForSalts);
BENCHMARK(Ossl_Pbkdf2);
// The whole container key set-up: salt text, PBKDF2, SHA-256 key, AES key schedule and IV.
void Ours_ContainerKeySetup(benchmark::State& state) {
    const nyx::TBytes salt = nyx::RandomBytes(128);
    nyx::TNX_rijndael cipher;
    for (auto _ : state) {
        nyx::SetUpContainerKey(cipher, "password", salt);
        benchmark::DoNotOptimize(&cipher);
        cipher.Wipe();
    }
}
BENCHMARK(Ours_ContainerKeySetup);

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        // These switches must be handled before the benchmarks run. They remain in argv after
        // Initialize, which removes just the flags it knows; adding the library's check for
        // unrecognised arguments would make the program refuse them.
        if (std::strcmp(argv[i], "--portable") == 0) nyx::cpu::SetHardwareAllowed(false);
        if (std::strcmp(argv[i], "--no-wide-vectors") == 0) nyx::cpu::SetWideVectorsAllowed(false);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
