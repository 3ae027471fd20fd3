// The AES tables are computed at compile time from the definitions of FIPS 197 (sections 4.2,
// 5.1.1 and 5.3.3) instead of being written out, so no single entry can be mistyped.
#include "aes_table_reference_tables.h"

#include <array>

namespace nyx::table_aes {
namespace {

// Builds the lookup tables from arithmetic in GF(2^8). Xtime doubles a byte, Mul and Inverse build
// on it, and MakeSbox turns inverses into the S-box. The inverse S-box and the word tables are
// then derived from that S-box, so the order of the definitions matters.
constexpr std::uint8_t Xtime(std::uint8_t x) {
    return static_cast<std::uint8_t>((x << 1) ^ ((x & 0x80) ? 0x1b : 0));
}

// Shift and add: Mul(0x80, 3) takes 0x80, doubles it to 0x1b and XORs the two to 0x9b.
constexpr std::uint8_t Mul(std::uint8_t a, std::uint8_t b) {
    std::uint8_t r = 0;
    while (b != 0) {
        if (b & 1) r ^= a;
        a = Xtime(a);
        b = static_cast<std::uint8_t>(b >> 1);
    }
    return r;
}

// Square and multiply. Zero has no inverse and maps to 0, so S-box entry 0 is just the constant
// 0x63.
constexpr std::uint8_t Inverse(std::uint8_t x) {
    if (x == 0) return 0;
    // x^254 = x^-1 in GF(2^8).
    std::uint8_t result = 1, base = x;
    for (int e = 254; e > 0; e >>= 1) {
        if (e & 1) result = Mul(result, base);
        base = Mul(base, base);
    }
    return result;
}

constexpr std::uint8_t Rotl8(std::uint8_t x, int n) {
    return static_cast<std::uint8_t>((x << n) | (x >> (8 - n)));
}

constexpr std::array<std::uint8_t, 256> MakeSbox() {
    std::array<std::uint8_t, 256> s{};
    for (int i = 0; i < 256; ++i) {
        const std::uint8_t b = Inverse(static_cast<std::uint8_t>(i));
        // For i = 1 the inverse is 1, and 0x1f ^ 0x63 gives 0x7c.
        s[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(
            b ^ Rotl8(b, 1) ^ Rotl8(b, 2) ^ Rotl8(b, 3) ^ Rotl8(b, 4) ^ 0x63);
    }
    return s;
}

constexpr std::array<std::uint8_t, 256> kSboxArray = MakeSbox();

constexpr std::array<std::uint8_t, 256> MakeInvSbox() {
    std::array<std::uint8_t, 256> s{};
    for (int i = 0; i < 256; ++i)
        s[kSboxArray[static_cast<std::size_t>(i)]] = static_cast<std::uint8_t>(i);
    return s;
}

constexpr std::array<std::uint8_t, 256> kInvSboxArray = MakeInvSbox();

constexpr std::uint32_t Word(std::uint8_t b0, std::uint8_t b1, std::uint8_t b2, std::uint8_t b3) {
    return std::uint32_t{b0} | (std::uint32_t{b1} << 8) | (std::uint32_t{b2} << 16) |
           (std::uint32_t{b3} << 24);
}

constexpr std::uint32_t Rotl32(std::uint32_t x, int n) {
    // A shift by 32 bits is undefined, and MakeTables does pass n = 0 for its first table.
    return n == 0 ? x : (x << n) | (x >> (32 - n));
}

using Table4 = WordTables;

// kind 0: encryption, 1: decryption, 2: key InvMixColumns (no S-box).
constexpr Table4 MakeTables(int kind) {
    Table4 t{};
    for (int i = 0; i < 256; ++i) {
        const auto x = static_cast<std::uint8_t>(i);
        std::uint32_t w = 0;
        if (kind == 0) {
            const std::uint8_t s = kSboxArray[x];
            // For x = 0, s is 0x63 and the word is 0xa56363c6.
            w = Word(Mul(s, 2), s, s, Mul(s, 3));
        } else {
            const std::uint8_t s = kind == 1 ? kInvSboxArray[x] : x;
            w = Word(Mul(s, 14), Mul(s, 9), Mul(s, 13), Mul(s, 11));
        }
        for (int r = 0; r < 4; ++r) t[static_cast<std::size_t>(r)][x] = Rotl32(w, 8 * r);
    }
    return t;
}

}  // namespace

// The extern declarations in the header give these const objects external linkage.
const ByteTable kSbox = MakeSbox();
const ByteTable kInvSbox = MakeInvSbox();
const WordTables kTe = MakeTables(0);
const WordTables kTd = MakeTables(1);
const WordTables kTk = MakeTables(2);
// Ten entries suffice: a 4-word key reaches i = 40, which is index 9.
const std::array<std::uint8_t, 10> kRcon = {0x01, 0x02, 0x04, 0x08, 0x10,
                                            0x20, 0x40, 0x80, 0x1b, 0x36};

}  // namespace nyx::table_aes
