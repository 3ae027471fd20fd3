// No round key stays on the stack: after the cipher's routines return (key set-up, single
// blocks, CBC, CFB-8 and CTR both ways), the stack they ran on holds no 8-byte piece of either
// key schedule, nor of the forms the vector-permute code moves the round keys into. Each AES path
// this processor runs is checked; a round key copied to the stack on purpose is found, which shows
// the scan sees what it looks for.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "cipher/aes_backend.h"
#include "cipher/aes_vperm_tables.h"
#include "cipher/nx_rijndael.h"
#include "support/sanitizers.h"
#include "support/test_vectors.h"

namespace nyx {
namespace {

using test::Bytes;

// The frames below must be real calls, each on its own frame (GCC could also clone them).
#if defined(__clang__)
#define NYX_NOT_INLINED __attribute__((noinline))
#else
#define NYX_NOT_INLINED __attribute__((noinline, noclone))
#endif

// Deeper than any of the routines' frames go.
constexpr std::size_t kDepth = 64 << 10;

// The stack below the caller: zeroed first, so that only what the routines leave is found.
NYX_NOT_INLINED void ClearStack() {
    unsigned char region[kDepth];
    std::memset(region, 0, sizeof region);
    asm volatile("" : : "r"(region) : "memory");
}

// A copy of the same region after the routines have run there. The asm tells the compiler the
// bytes are whatever is in memory, so it reads them.
NYX_NOT_INLINED std::vector<std::uint8_t> CopyStack() {
    unsigned char region[kDepth];
    asm volatile("" : : "r"(region) : "memory");
    return std::vector<std::uint8_t>(region, region + kDepth);
}

// A round key in one of the forms the vector-permute code makes of it: each byte through a
// nibble table pair, plus a constant, the bytes moved by a shuffle (or in place).
Bytes Form(const std::uint8_t* row, const std::uint8_t (&lo)[16], const std::uint8_t (&hi)[16],
           std::uint8_t constant, const std::uint8_t* move) {
    Bytes out(16);
    for (std::size_t n = 0; n < 16; ++n) {
        const std::uint8_t x = row[move == nullptr ? n : move[n]];
        out[n] = static_cast<std::uint8_t>(lo[x & 15] ^ hi[x >> 4] ^ constant);
    }
    return out;
}

// The 8-byte pieces of both schedules' round keys, as they are and in the forms the
// vector-permute code gives them.
std::vector<Bytes> Pieces(const TNX_rijndael& cipher) {
    using namespace aes::vperm;
    static constexpr std::uint8_t kIdentityLo[16] = {0, 1, 2,  3,  4,  5,  6,  7,
                                                     8, 9, 10, 11, 12, 13, 14, 15};
    static constexpr std::uint8_t kIdentityHi[16] = {0x00, 0x10, 0x20, 0x30, 0x40, 0x50,
                                                     0x60, 0x70, 0x80, 0x90, 0xA0, 0xB0,
                                                     0xC0, 0xD0, 0xE0, 0xF0};
    std::vector<Bytes> pieces;
    for (const aes::RoundKeys* keys : {&cipher.EncryptionKeys(), &cipher.DecryptionKeys()}) {
        for (std::uint32_t r = 0; r <= cipher.RoundCount(); ++r) {
            const auto* row = reinterpret_cast<const std::uint8_t*>((*keys)[r]);
            for (const Bytes& form : {Form(row, kIdentityLo, kIdentityHi, 0, nullptr),
                                      Form(row, kIdentityLo, kIdentityHi, 0x63, nullptr),
                                      Form(row, kToTowerLo, kToTowerHi, 0, nullptr),
                                      Form(row, kToTowerLo, kToTowerHi, kTower63, kShiftRows),
                                      Form(row, kToDecStateLo, kToDecStateHi, kTower05, nullptr)}) {
                pieces.emplace_back(form.begin(), form.begin() + 8);
                pieces.emplace_back(form.begin() + 8, form.end());
            }
        }
    }
    return pieces;
}

std::size_t PiecesFound(const std::vector<std::uint8_t>& stack, const std::vector<Bytes>& pieces) {
    std::size_t found = 0;
    for (const Bytes& piece : pieces)
        if (::memmem(stack.data(), stack.size(), piece.data(), piece.size()) != nullptr) ++found;
    return found;
}

// Everything the program does with a key, on a cipher whose object is not on the stack either.
NYX_NOT_INLINED void RunRoutines(TNX_rijndael& cipher, const Bytes& key, Bytes& data) {
    cipher.InitKey(key.data(), 256, key.data() + 16);
    const auto size = static_cast<std::uint32_t>(data.size());
    cipher.EncryptCBC(data.data(), data.data(), size);
    cipher.ResetChain();
    cipher.DecryptCBC(data.data(), data.data(), size);
    cipher.ResetChain();
    cipher.EncryptCFB8bit(data.data(), data.data(), size);
    cipher.ResetChain();
    cipher.DecryptCFB8bit(data.data(), data.data(), size);
    cipher.ResetChain();
    cipher.EncryptCTR(data.data(), data.data(), size);
    cipher.ResetChain();
    cipher.DecryptCTR(data.data(), data.data(), size);
    cipher.EncryptBlock(data.data(), data.data());
    cipher.DecryptBlock(data.data(), data.data());
}

// Runs f a page below the caller's stack pointer, so that its frames lie inside the region
// CopyStack reads (whose own saved registers sit at the top, right below the caller).
template <class F>
__attribute__((noinline)) void BelowFirstPage(F f) {
    unsigned char pad[4096];
    asm volatile("" : : "r"(pad) : "memory");
    f();
    asm volatile("" : : "r"(pad) : "memory");
}

// The positive control: round key 13 copied into a frame, as a spilling compiler would.
NYX_NOT_INLINED void PlantRoundKey(const TNX_rijndael& cipher) {
    std::uint8_t copy[16];
    std::memcpy(copy, cipher.EncryptionKeys()[13], sizeof copy);
    asm volatile("" : : "r"(copy) : "memory");
}

class KeyOnStack : public testing::TestWithParam<const char*> {
  protected:
    void SetUp() override {
        if (test::kUnderSanitizers)
            GTEST_SKIP() << "AddressSanitizer moves stack arrays to its own frames";
        before_ = aes::LimitedPath();
        ASSERT_TRUE(aes::LimitPath(GetParam()));
        if (std::string(aes::ActiveBackend().name) != GetParam())
            GTEST_SKIP() << "this processor (or this run) has no " << GetParam();
    }
    void TearDown() override {
        if (!before_.empty()) aes::LimitPath(before_);
    }

  private:
    std::string before_;
};

TEST_P(KeyOnStack, NoRoundKeyIsLeftBehind) {
    const Bytes key = test::RandomTestBytes(32, 31);
    Bytes data = test::RandomTestBytes(16 * 37 + 9, 32);
    auto cipher = std::make_unique<TNX_rijndael>();
    ClearStack();
    BelowFirstPage([&] { RunRoutines(*cipher, key, data); });
    const std::vector<std::uint8_t> stack = CopyStack();
    EXPECT_EQ(PiecesFound(stack, Pieces(*cipher)), 0U) << aes::ActiveBackend().name;

    // A planted copy is found.
    ClearStack();
    BelowFirstPage([&] { PlantRoundKey(*cipher); });
    EXPECT_EQ(PiecesFound(CopyStack(), Pieces(*cipher)), 2U);
    cipher->Wipe();
}

INSTANTIATE_TEST_SUITE_P(Paths, KeyOnStack,
                         testing::Values("portable", "vperm", "aes-ni", "vaes-512", "armv8-crypto"),
                         test::PathTestName);

}  // namespace
}  // namespace nyx
