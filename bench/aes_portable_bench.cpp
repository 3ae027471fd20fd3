// The constant-time AES without AES instructions (the bitsliced portable code and the
// vector-permute code) against the table-driven code the bitsliced one replaced and against
// OpenSSL without AES instructions (its own vector-permute code), all with 256-bit keys on
// 64 KiB, and at the end the table of both directions in MiB/s and cycles per byte:
//   cbc_encrypt   the container's direction (a chain: one block at a time)
//   cbc_decrypt   independent blocks (several at once)
//   key_setup     a key schedule with both directions
// OpenSSL decides its code path when it loads, so mask its AES instructions from outside, and
// keep to one core:
//   OPENSSL_ia32cap="~0x200000200000000" taskset -c 2 ./build/bench/aes_portable_bench
#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "aes_table_reference.h"
#include "cipher/aes_portable.h"
#include "cipher/aes_vperm.h"
#include "cipher/cpu_features.h"

namespace {

// Times AES-256 on one 64 KiB buffer through three implementations: the constant-time code, the
// table code and OpenSSL's EVP. Each function builds its own Data, expands the key before the
// timed loop unless the expansion is what it measures, and reports bytes so that results read as
// throughput. The registrations at the end place the rivals for one direction next to each other,
// so their rows can be compared directly.
constexpr std::size_t kSize = 64 << 10;

// Members are initialised in declaration order, so in must stay ahead of out, which starts as a
// copy of it. The two are separate buffers, which Table_CbcDecrypt relies on.
struct Data {
    std::vector<std::uint8_t> key = std::vector<std::uint8_t>(32, 0x2B);
    std::vector<std::uint8_t> in = std::vector<std::uint8_t>(kSize, 0x5A), out = in;
    std::uint8_t cv[16] = {};
};

void ConstantTime_CbcEncrypt(benchmark::State& state) {
    Data d;
    nyx::aes::RoundKeys enc, dec;
    // The key length is given in 32-bit words: 8 words are the 32 bytes of d.key.
    const auto rounds = nyx::aes::ExpandKeyPortable(d.key.data(), 8, enc, dec);
    for (auto _ : state) {
        // The last argument counts blocks, not bytes: 65536 / 16 = 4096.
        nyx::aes::EncryptCbcPortable(enc, rounds, d.cv, d.in.data(), d.out.data(), kSize / 16);
        benchmark::DoNotOptimize(d.out.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kSize));
}

void ConstantTime_CbcDecrypt(benchmark::State& state) {
    Data d;
    nyx::aes::RoundKeys enc, dec;
    const auto rounds = nyx::aes::ExpandKeyPortable(d.key.data(), 8, enc, dec);
    for (auto _ : state) {
        nyx::aes::DecryptCbcPortable(dec, rounds, d.cv, d.in.data(), d.out.data(), kSize / 16);
        benchmark::DoNotOptimize(d.out.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kSize));
}

void ConstantTime_KeySetup(benchmark::State& state) {
    Data d;
    nyx::aes::RoundKeys enc, dec;
    for (auto _ : state) {
        benchmark::DoNotOptimize(nyx::aes::ExpandKeyPortable(d.key.data(), 8, enc, dec));
    }
}

#if defined(NYX_VPERM_PATHS)
void VectorPermute_CbcEncrypt(benchmark::State& state) {
    Data d;
    nyx::aes::RoundKeys enc, dec;
    const auto rounds = nyx::aes::ExpandKeyVperm(d.key.data(), 8, enc, dec);
    for (auto _ : state) {
        nyx::aes::EncryptCbcVperm(enc, rounds, d.cv, d.in.data(), d.out.data(), kSize / 16);
        benchmark::DoNotOptimize(d.out.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kSize));
}

void VectorPermute_CbcDecrypt(benchmark::State& state) {
    Data d;
    nyx::aes::RoundKeys enc, dec;
    const auto rounds = nyx::aes::ExpandKeyVperm(d.key.data(), 8, enc, dec);
    for (auto _ : state) {
        nyx::aes::DecryptCbcVperm(dec, rounds, d.cv, d.in.data(), d.out.data(), kSize / 16);
        benchmark::DoNotOptimize(d.out.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kSize));
}

void VectorPermute_KeySetup(benchmark::State& state) {
    Data d;
    nyx::aes::RoundKeys enc, dec;
    for (auto _ : state) {
        benchmark::DoNotOptimize(nyx::aes::ExpandKeyVperm(d.key.data(), 8, enc, dec));
    }
}
#endif

// The table code's CBC, chained as the cipher's generic code chains any block function.
void Table_CbcEncrypt(benchmark::State& state) {
    Data d;
    nyx::aes::RoundKeys enc, dec;
    const auto rounds = nyx::table_aes::ExpandKey(d.key.data(), 8, enc, dec);
    for (auto _ : state) {
        for (std::size_t b = 0; b < kSize; b += 16) {
            for (int j = 0; j < 16; ++j) d.cv[j] ^= d.in[b + static_cast<std::size_t>(j)];
            // Encrypting d.cv in place works because EncryptBlock loads its whole input before it
            // stores. Afterwards d.cv holds the ciphertext block that the next plaintext block is
            // XORed into.
            nyx::table_aes::EncryptBlock(enc, rounds, d.cv, d.cv);
            std::copy(d.cv, d.cv + 16, d.out.begin() + static_cast<std::ptrdiff_t>(b));
        }
        benchmark::DoNotOptimize(d.out.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kSize));
}

void Table_CbcDecrypt(benchmark::State& state) {
    Data d;
    nyx::aes::RoundKeys enc, dec;
    const auto rounds = nyx::table_aes::ExpandKey(d.key.data(), 8, enc, dec);
    for (auto _ : state) {
        // The chain value is a pointer into the ciphertext rather than a copy. This needs d.in to
        // stay unchanged while d.out is written; decrypting in place would overwrite the block the
        // next step still has to XOR.
        const std::uint8_t* previous = d.cv;
        for (std::size_t b = 0; b < kSize; b += 16) {
            nyx::table_aes::DecryptBlock(dec, rounds, d.in.data() + b, d.out.data() + b);
            for (std::size_t j = 0; j < 16; ++j) d.out[b + j] ^= previous[j];
            previous = d.in.data() + b;
        }
        benchmark::DoNotOptimize(d.out.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kSize));
}

void Table_KeySetup(benchmark::State& state) {
    Data d;
    nyx::aes::RoundKeys enc, dec;
    for (auto _ : state) {
        benchmark::DoNotOptimize(nyx::table_aes::ExpandKey(d.key.data(), 8, enc, dec));
    }
}

void Ossl_Cbc(benchmark::State& state, bool encrypt) {
    Data d;
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    EVP_CipherInit_ex(ctx, EVP_aes_256_cbc(), nullptr, d.key.data(), d.cv, encrypt ? 1 : 0);
    // With padding on, a decrypting context holds back its last block. Turned off, each update of
    // whole blocks writes all 64 KiB in both directions.
    EVP_CIPHER_CTX_set_padding(ctx, 0);
    int n = 0;
    for (auto _ : state) {
        EVP_CipherUpdate(ctx, d.out.data(), &n, d.in.data(), static_cast<int>(kSize));
        benchmark::DoNotOptimize(d.out.data());
    }
    EVP_CIPHER_CTX_free(ctx);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kSize));
}

}  // namespace

BENCHMARK(ConstantTime_CbcEncrypt);
#if defined(NYX_VPERM_PATHS)
BENCHMARK(VectorPermute_CbcEncrypt);
BENCHMARK(VectorPermute_CbcDecrypt);
BENCHMARK(VectorPermute_KeySetup);
#endif
BENCHMARK(Table_CbcEncrypt);
BENCHMARK_CAPTURE(Ossl_Cbc, encrypt, true);
BENCHMARK(ConstantTime_CbcDecrypt);
BENCHMARK(Table_CbcDecrypt);
BENCHMARK_CAPTURE(Ossl_Cbc, decrypt, false);
BENCHMARK(ConstantTime_KeySetup);
BENCHMARK(Table_KeySetup);

namespace {

// The console's lines as usual, and each run's throughput kept for the table.
class TableReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            const auto it = run.counters.find("bytes_per_second");
            if (it != run.counters.end()) rates[run.benchmark_name()] = it->second.value;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> rates;
};

std::string Cell(const std::map<std::string, double>& rates, const std::string& name) {
    const auto it = rates.find(name);
    if (it == rates.end() || it->second <= 0) return "-";
    const double cycles = benchmark::CPUInfo::Get().cycles_per_second;
    char text[64];
    std::snprintf(text, sizeof text, "%.1f MiB/s (%.1f cycles/byte)", it->second / (1 << 20),
                  cycles / it->second);
    return text;
}

std::string Ratio(const std::map<std::string, double>& rates, const std::string& ours,
                  const std::string& theirs) {
    const auto a = rates.find(ours), b = rates.find(theirs);
    if (a == rates.end() || b == rates.end() || a->second <= 0) return "-";
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", b->second / a->second);
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    TableReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const auto& r = reporter.rates;
    const char* mask = std::getenv("OPENSSL_ia32cap");
    std::printf("\n| AES-256, 64 KiB | CBC encryption | CBC decryption |\n|---|---|---|\n");
    std::printf("| ours, bitsliced (before) | %s | %s |\n",
                Cell(r, "ConstantTime_CbcEncrypt").c_str(),
                Cell(r, "ConstantTime_CbcDecrypt").c_str());
    std::printf("| ours, vector-permute (now) | %s | %s |\n",
                Cell(r, "VectorPermute_CbcEncrypt").c_str(),
                Cell(r, "VectorPermute_CbcDecrypt").c_str());
    std::printf("| OpenSSL%s | %s | %s |\n",
                mask != nullptr ? " (OPENSSL_ia32cap set: vector-permute)" : " (its fastest path)",
                Cell(r, "Ossl_Cbc/encrypt").c_str(), Cell(r, "Ossl_Cbc/decrypt").c_str());
    std::printf("| our old table AES (not constant time) | %s | %s |\n",
                Cell(r, "Table_CbcEncrypt").c_str(), Cell(r, "Table_CbcDecrypt").c_str());
    std::printf("| time, vector-permute / OpenSSL | %s | %s |\n",
                Ratio(r, "VectorPermute_CbcEncrypt", "Ossl_Cbc/encrypt").c_str(),
                Ratio(r, "VectorPermute_CbcDecrypt", "Ossl_Cbc/decrypt").c_str());
    std::printf("| time, bitsliced / OpenSSL | %s | %s |\n",
                Ratio(r, "ConstantTime_CbcEncrypt", "Ossl_Cbc/encrypt").c_str(),
                Ratio(r, "ConstantTime_CbcDecrypt", "Ossl_Cbc/decrypt").c_str());
    return 0;
}
