// Constant-time AES (FIPS 197) for processors without AES instructions. It is bitsliced: no
// table is indexed and no branch is taken by a key or data byte, so neither the cache nor the
// branch predictor learns anything about them.
//
// Four blocks travel together in eight 64-bit words ("planes"): plane i holds bit i of every
// byte. Block b owns bits 16b..16b+15 (a lane), and byte j of a block (column j / 4, row j % 4)
// is bit 16b + j. Then
//   SubBytes     is the inverse in GF(2^8), computed as x^254 with four multiplications and
//                seven squarings of whole planes, followed by the affine map;
//   ShiftRows    rotates each row's bits within its lane;
//   MixColumns   rotates rows within each column's four bits and doubles with plane moves.
// CBC encryption is a chain and runs one block at a time (three lanes idle); decryption and
// independent blocks fill all four lanes.
#include "cipher/aes_portable.h"

#include <cstring>

#include "base/secure_wipe.h"

namespace nyx::aes {
namespace {

using Planes = std::uint64_t[8];
constexpr std::size_t kLanes = 4;

constexpr std::uint64_t Lanes(std::uint64_t pattern) {
    return pattern * 0x0001000100010001ULL;
}

constexpr std::uint8_t kRcon[10] = {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80, 0x1B, 0x36};

// --- Moving bits --------------------------------------------------------------------------

// Rotates each 16-bit lane right by k (0 < k < 16).
inline std::uint64_t RotateLanes(std::uint64_t x, int k) {
    const std::uint64_t low = Lanes((std::uint64_t{1} << (16 - k)) - 1);
    return ((x >> k) & low) | ((x << (16 - k)) & ~low);
}

constexpr std::uint64_t kRow0 = Lanes(0x1111), kRow1 = Lanes(0x2222), kRow2 = Lanes(0x4444),
                        kRow3 = Lanes(0x8888);

// Row r moves left by r columns: its bits go down by 4r within the lane.
inline std::uint64_t ShiftRows(std::uint64_t x) {
    return (x & kRow0) | RotateLanes(x & kRow1, 4) | RotateLanes(x & kRow2, 8) |
           RotateLanes(x & kRow3, 12);
}

inline std::uint64_t InvShiftRows(std::uint64_t x) {
    return (x & kRow0) | RotateLanes(x & kRow1, 12) | RotateLanes(x & kRow2, 8) |
           RotateLanes(x & kRow3, 4);
}

// Each row of a column takes the value of the row n below it (wrapping within the column).
inline std::uint64_t RowsUp1(std::uint64_t x) {
    return ((x >> 1) & Lanes(0x7777)) | ((x << 3) & Lanes(0x8888));
}
inline std::uint64_t RowsUp2(std::uint64_t x) {
    return ((x >> 2) & Lanes(0x3333)) | ((x << 2) & Lanes(0xCCCC));
}
inline std::uint64_t RowsUp3(std::uint64_t x) {
    return ((x >> 3) & Lanes(0x1111)) | ((x << 1) & Lanes(0xEEEE));
}

// --- GF(2^8) on planes, modulo x^8 + x^4 + x^3 + x + 1 ------------------------------------

// Multiplication by x: x^8 folds back as 0x1B (bits 0, 1, 3 and 4).
inline void Double(const Planes& a, Planes& y) {
    const std::uint64_t top = a[7];
    y[7] = a[6];
    y[6] = a[5];
    y[5] = a[4];
    y[4] = a[3] ^ top;
    y[3] = a[2] ^ top;
    y[2] = a[1];
    y[1] = a[0] ^ top;
    y[0] = top;
}

// Folds a product of degree up to 14 into eight planes: x^k = x^(k-4) + x^(k-5) + x^(k-7) +
// x^(k-8) for k >= 8, highest first.
inline void Reduce(std::uint64_t (&c)[15], Planes& out) {
#pragma GCC unroll 8
    for (int k = 14; k >= 8; --k) {
        c[k - 4] ^= c[k];
        c[k - 5] ^= c[k];
        c[k - 7] ^= c[k];
        c[k - 8] ^= c[k];
    }
#pragma GCC unroll 8
    for (int i = 0; i < 8; ++i) out[i] = c[i];
}

inline void Multiply(const Planes& a, const Planes& b, Planes& out) {
    std::uint64_t c[15] = {};
#pragma GCC unroll 8
    for (int i = 0; i < 8; ++i) {
#pragma GCC unroll 8
        for (int j = 0; j < 8; ++j) c[i + j] ^= a[i] & b[j];
    }
    Reduce(c, out);
}

// Squaring is linear: bit i goes to x^(2i).
inline void Square(const Planes& a, Planes& out) {
    std::uint64_t c[15] = {};
#pragma GCC unroll 8
    for (int i = 0; i < 8; ++i) c[2 * i] = a[i];
    Reduce(c, out);
}

// x^254, which is the inverse of x (and 0 for 0).
inline void Invert(const Planes& x, Planes& out) {
    Planes x2, x3, x12, x14, x15, t;
    Square(x, x2);
    Multiply(x2, x, x3);
    Square(x3, t);
    Square(t, x12);
    Multiply(x12, x3, x15);
    Multiply(x12, x2, x14);
    Square(x15, t);  // x^30
    Square(t, t);    // x^60
    Square(t, t);    // x^120
    Square(t, t);    // x^240
    Multiply(t, x14, out);
}

// --- The round steps ----------------------------------------------------------------------

void SubBytes(Planes& s) {
    Planes b;
    Invert(s, b);
#pragma GCC unroll 8
    for (int i = 0; i < 8; ++i) {
        s[i] = b[i] ^ b[(i + 4) % 8] ^ b[(i + 5) % 8] ^ b[(i + 6) % 8] ^ b[(i + 7) % 8];
    }
    // Plus 0x63.
    s[0] = ~s[0];
    s[1] = ~s[1];
    s[5] = ~s[5];
    s[6] = ~s[6];
}

void InvSubBytes(Planes& s) {
    Planes b;
#pragma GCC unroll 8
    for (int i = 0; i < 8; ++i) b[i] = s[(i + 2) % 8] ^ s[(i + 5) % 8] ^ s[(i + 7) % 8];
    // Plus 0x05.
    b[0] = ~b[0];
    b[2] = ~b[2];
    Invert(b, s);
}

// b_r = 2 (a_r + a_r+1) + a_r+1 + a_r+2 + a_r+3.
void MixColumns(Planes& s) {
    Planes t, doubled;
#pragma GCC unroll 8
    for (int i = 0; i < 8; ++i) t[i] = s[i] ^ RowsUp1(s[i]);
    Double(t, doubled);
#pragma GCC unroll 8
    for (int i = 0; i < 8; ++i) s[i] = doubled[i] ^ RowsUp1(s[i]) ^ RowsUp2(s[i]) ^ RowsUp3(s[i]);
}

// InvMixColumns is MixColumns after adding 4 (a_r + a_r+2) to every row.
void InvMixColumns(Planes& s) {
    Planes t, u;
#pragma GCC unroll 8
    for (int i = 0; i < 8; ++i) t[i] = s[i] ^ RowsUp2(s[i]);
    Double(t, u);
    Double(u, t);
#pragma GCC unroll 8
    for (int i = 0; i < 8; ++i) s[i] ^= t[i];
    MixColumns(s);
}

// --- Into and out of planes ---------------------------------------------------------------

// The round keys in planes, every lane alike; wiped when they go.
struct SlicedKeys {
    std::uint64_t k[15][8];
    SlicedKeys(const RoundKeys& keys, std::uint32_t rounds) {
        for (std::uint32_t r = 0; r <= rounds; ++r) {
            for (auto& plane : k[r]) plane = 0;
            for (int j = 0; j < 16; ++j) {
                const std::uint32_t byte = keys[r][j / 4] >> (8 * (j % 4));
#pragma GCC unroll 8
                for (int i = 0; i < 8; ++i) k[r][i] |= std::uint64_t{(byte >> i) & 1} << j;
            }
            for (auto& plane : k[r]) plane = Lanes(plane);
        }
    }
    ~SlicedKeys() {
        SecureWipe(k, sizeof k);
    }
    SlicedKeys(const SlicedKeys&) = delete;
    SlicedKeys& operator=(const SlicedKeys&) = delete;
};

// Blocks into lanes 0..blocks-1; the other lanes are zero.
void Load(const std::uint8_t* in, std::size_t blocks, Planes& s) {
#pragma GCC unroll 8
    for (auto& plane : s) plane = 0;
    for (std::size_t n = 0; n < 16 * blocks; ++n) {
        const std::uint64_t byte = in[n];
#pragma GCC unroll 8
        for (int i = 0; i < 8; ++i) s[i] |= ((byte >> i) & 1) << n;
    }
}

void Store(const Planes& s, std::size_t blocks, std::uint8_t* out) {
    for (std::size_t n = 0; n < 16 * blocks; ++n) {
        std::uint32_t byte = 0;
#pragma GCC unroll 8
        for (int i = 0; i < 8; ++i) byte |= static_cast<std::uint32_t>((s[i] >> n) & 1) << i;
        out[n] = static_cast<std::uint8_t>(byte);
    }
}

inline void AddRoundKey(Planes& s, const std::uint64_t (&k)[8]) {
#pragma GCC unroll 8
    for (int i = 0; i < 8; ++i) s[i] ^= k[i];
}

void EncryptPlanes(const SlicedKeys& keys, std::uint32_t rounds, Planes& s) {
    AddRoundKey(s, keys.k[0]);
    for (std::uint32_t r = 1; r <= rounds; ++r) {
        SubBytes(s);
#pragma GCC unroll 8
        for (auto& plane : s) plane = ShiftRows(plane);
        if (r != rounds) MixColumns(s);
        AddRoundKey(s, keys.k[r]);
    }
}

// The equivalent inverse cipher, with the InvMixColumns-mixed decryption keys.
void DecryptPlanes(const SlicedKeys& keys, std::uint32_t rounds, Planes& s) {
    AddRoundKey(s, keys.k[rounds]);
    for (std::uint32_t r = rounds; r-- > 0;) {
        InvSubBytes(s);
#pragma GCC unroll 8
        for (auto& plane : s) plane = InvShiftRows(plane);
        if (r != 0) InvMixColumns(s);
        AddRoundKey(s, keys.k[r]);
    }
}

// --- The key schedule ---------------------------------------------------------------------

inline std::uint32_t Load32(const std::uint8_t* p) {
    return std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) |
           (std::uint32_t{p[3]} << 24);
}

// SubBytes on the four bytes of a word, through the same planes.
std::uint32_t SubWord(std::uint32_t w) {
    std::uint8_t bytes[16] = {static_cast<std::uint8_t>(w), static_cast<std::uint8_t>(w >> 8),
                              static_cast<std::uint8_t>(w >> 16),
                              static_cast<std::uint8_t>(w >> 24)};
    Planes s;
    Load(bytes, 1, s);
    SubBytes(s);
    Store(s, 1, bytes);
    const std::uint32_t out = Load32(bytes);
    SecureWipe(bytes, sizeof bytes);
    SecureWipe(s, sizeof s);
    return out;
}

// Multiplication by x of the four bytes of a word at once.
inline std::uint32_t DoubleBytes(std::uint32_t w) {
    return ((w & 0x7F7F7F7FU) << 1) ^ (((w >> 7) & 0x01010101U) * 0x1BU);
}

inline std::uint32_t RotateRight(std::uint32_t w, int bits) {
    return (w >> bits) | (w << (32 - bits));
}

// InvMixColumns of one column (byte 0 is row 0): 14 a_r + 11 a_r+1 + 13 a_r+2 + 9 a_r+3.
std::uint32_t InvMixWord(std::uint32_t a) {
    const std::uint32_t a2 = DoubleBytes(a), a4 = DoubleBytes(a2), a8 = DoubleBytes(a4);
    const std::uint32_t times9 = a8 ^ a, times11 = a8 ^ a2 ^ a, times13 = a8 ^ a4 ^ a,
                        times14 = a8 ^ a4 ^ a2;
    return times14 ^ RotateRight(times11, 8) ^ RotateRight(times13, 16) ^ RotateRight(times9, 24);
}

}  // namespace

std::uint32_t ExpandKeyPortable(const std::uint8_t* key, int key_words, RoundKeys& enc,
                                RoundKeys& dec) {
    const int nk = key_words;
    const std::uint32_t rounds = static_cast<std::uint32_t>(nk + 6);
    const int total = 4 * (nk + 7);
    std::uint32_t w[60];
    for (int i = 0; i < nk; ++i) w[i] = Load32(key + 4 * i);
    for (int i = nk; i < total; ++i) {
        std::uint32_t t = w[i - 1];
        if (i % nk == 0) {
            // RotWord moves byte 0 to the end: with byte 0 least significant, a right rotation.
            t = SubWord(RotateRight(t, 8)) ^ kRcon[static_cast<std::size_t>(i / nk - 1)];
        } else if (nk > 6 && i % nk == 4) {
            t = SubWord(t);
        }
        w[i] = w[i - nk] ^ t;
    }
    for (std::uint32_t r = 0; r <= rounds; ++r) {
        for (int c = 0; c < 4; ++c) {
            const std::uint32_t k = w[4 * r + static_cast<std::uint32_t>(c)];
            enc[r][c] = k;
            dec[r][c] = (r == 0 || r == rounds) ? k : InvMixWord(k);
        }
    }
    SecureWipe(w, sizeof w);
    return rounds;
}

void EncryptBlockPortable(const RoundKeys& enc, std::uint32_t rounds, const std::uint8_t* in,
                          std::uint8_t* out) {
    EncryptBlocksPortable(enc, rounds, in, out, 1);
}

void DecryptBlockPortable(const RoundKeys& dec, std::uint32_t rounds, const std::uint8_t* in,
                          std::uint8_t* out) {
    const SlicedKeys keys(dec, rounds);
    Planes s;
    Load(in, 1, s);
    DecryptPlanes(keys, rounds, s);
    Store(s, 1, out);
    SecureWipe(s, sizeof s);
}

void EncryptBlocksPortable(const RoundKeys& enc, std::uint32_t rounds, const std::uint8_t* in,
                           std::uint8_t* out, std::size_t blocks) {
    const SlicedKeys keys(enc, rounds);
    Planes s;
    for (std::size_t done = 0; done < blocks;) {
        const std::size_t now = blocks - done < kLanes ? blocks - done : kLanes;
        Load(in + 16 * done, now, s);
        EncryptPlanes(keys, rounds, s);
        Store(s, now, out + 16 * done);
        done += now;
    }
    SecureWipe(s, sizeof s);
}

void EncryptCbcPortable(const RoundKeys& enc, std::uint32_t rounds, std::uint8_t* cv,
                        const std::uint8_t* in, std::uint8_t* out, std::size_t blocks) {
    const SlicedKeys keys(enc, rounds);
    Planes s;
    std::uint8_t block[16];
    for (std::size_t n = 0; n < blocks; ++n) {
        for (std::size_t j = 0; j < 16; ++j) block[j] = in[16 * n + j] ^ cv[j];
        Load(block, 1, s);
        EncryptPlanes(keys, rounds, s);
        Store(s, 1, cv);
        std::memcpy(out + 16 * n, cv, 16);
    }
    SecureWipe(s, sizeof s);
    SecureWipe(block, sizeof block);
}

void DecryptCbcPortable(const RoundKeys& dec, std::uint32_t rounds, std::uint8_t* cv,
                        const std::uint8_t* in, std::uint8_t* out, std::size_t blocks) {
    const SlicedKeys keys(dec, rounds);
    Planes s;
    std::uint8_t ciphertext[16 * kLanes], plain[16 * kLanes];
    for (std::size_t done = 0; done < blocks;) {
        const std::size_t now = blocks - done < kLanes ? blocks - done : kLanes;
        // Every ciphertext block is kept before any is written: in place is allowed.
        std::memcpy(ciphertext, in + 16 * done, 16 * now);
        Load(ciphertext, now, s);
        DecryptPlanes(keys, rounds, s);
        Store(s, now, plain);
        for (std::size_t n = 0; n < now; ++n) {
            const std::uint8_t* previous = n == 0 ? cv : ciphertext + 16 * (n - 1);
            for (std::size_t j = 0; j < 16; ++j)
                out[16 * (done + n) + j] = plain[16 * n + j] ^ previous[j];
        }
        std::memcpy(cv, ciphertext + 16 * (now - 1), 16);
        done += now;
    }
    SecureWipe(s, sizeof s);
    SecureWipe(plain, sizeof plain);
}

}  // namespace nyx::aes
