// SHA-256 and SHA-1 compression (FIPS 180-4, sections 6.2.2 and 6.1.2), written out round by
// round with the constants inline, so the compiler keeps the working variables in registers.
#include "cipher/sha_compress.h"

#include "base/secure_wipe.h"
#include "cipher/cpu_features.h"

namespace nyx {

// Folds whole 64-byte blocks into a running SHA-256 or SHA-1 state. Sha256Compress and
// Sha1Compress ask ActiveSha256 or ActiveSha1 for a path, a name paired with a function, and call
// through it; the two Implementation functions take the name from that same choice. The portable
// functions load a block into a 16-word window, run the rounds while the window is rewritten in
// place, then add the result to the state, which feeds the next block. Padding is left to the
// caller, who starts from the initial values here.
const std::uint32_t kSha256Initial[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                         0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
// Sha256CompressShaNi reads this table four words at a time with an aligned load, which faults if
// the 16-byte alignment is lost. Sha256CompressPortable repeats the same values inline, so the two
// copies must stay equal.
alignas(16) const std::uint32_t kSha256RoundConstants[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

const std::uint32_t kSha1Initial[5] = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476, 0xc3d2e1f0};

namespace {

// n must lie in 1 to 31: at 0 the left shift would be by 32, which is undefined for a 32-bit
// value. Rotr(1, 2) gives 0x40000000.
constexpr std::uint32_t Rotr(std::uint32_t x, int n) {
    return (x >> n) | (x << (32 - n));
}
constexpr std::uint32_t Rotl(std::uint32_t x, int n) {
    return (x << n) | (x >> (32 - n));
}

}  // namespace

// The names differ only by case: the S forms mix the working variables a and e, while the s forms
// expand the message and end in a plain shift, which drops bits, where the S forms rotate.
#define NX_S0(x) (Rotr(x, 2) ^ Rotr(x, 13) ^ Rotr(x, 22))
#define NX_S1(x) (Rotr(x, 6) ^ Rotr(x, 11) ^ Rotr(x, 25))
#define NX_s0(x) (Rotr(x, 7) ^ Rotr(x, 18) ^ ((x) >> 3))
#define NX_s1(x) (Rotr(x, 17) ^ Rotr(x, 19) ^ ((x) >> 10))
// Each bit of x picks the bit of y where it is 1 and of z where it is 0: x=1100, y=1010, z=0110
// gives 1010.
#define NX_CH(x, y, z) (((x) & (y)) ^ (~(x) & (z)))
// Each result bit is the majority of the three: 1100, 1010 and 0110 give 1110.
#define NX_MAJ(x, y, z) (((x) & (y)) ^ ((x) & (z)) ^ ((y) & (z)))
// Message word i, expanded in place in a 16-word window.
#define NX_W(i)           \
    ((i) < 16 ? w[(i)&15] \
              : (w[(i)&15] += NX_s1(w[((i)-2) & 15]) + w[((i)-7) & 15] + NX_s0(w[((i)-15) & 15])))
// NX_W changes the window from round 16 on, so it must be expanded exactly once per round, with i
// rising by one. Round 16 adds to w[0], still W[0], terms from w[14], w[9] and w[1]. Only d and h
// are written; the other six values just change roles in the next round.
#define NX_R256(a, b, c, d, e, f, g, h, i, k)                                   \
    do {                                                                        \
        const std::uint32_t t1 = h + NX_S1(e) + NX_CH(e, f, g) + (k) + NX_W(i); \
        const std::uint32_t t2 = NX_S0(a) + NX_MAJ(a, b, c);                    \
        d += t1;                                                                \
        h = t1 + t2;                                                            \
    } while (0)
// The argument names rotate by one place per round, which saves moving eight variables. After
// eight rounds each letter is back in its own role, so the next group can start from a again.
#define NX_R256x8(i, k0, k1, k2, k3, k4, k5, k6, k7) \
    NX_R256(a, b, c, d, e, f, g, h, (i) + 0, k0);    \
    NX_R256(h, a, b, c, d, e, f, g, (i) + 1, k1);    \
    NX_R256(g, h, a, b, c, d, e, f, (i) + 2, k2);    \
    NX_R256(f, g, h, a, b, c, d, e, (i) + 3, k3);    \
    NX_R256(e, f, g, h, a, b, c, d, (i) + 4, k4);    \
    NX_R256(d, e, f, g, h, a, b, c, (i) + 5, k5);    \
    NX_R256(c, d, e, f, g, h, a, b, (i) + 6, k6);    \
    NX_R256(b, c, d, e, f, g, h, a, (i) + 7, k7)

// A block_count of zero leaves the state as it was.
void Sha256CompressPortable(std::uint32_t state[8], const std::uint8_t* blocks,
                            std::size_t block_count) {
    std::uint32_t w[16];
    for (; block_count > 0; --block_count, blocks += 64) {
        // Rounds 16 to 63 overwrite the window, so it is filled afresh for each block.
        for (int i = 0; i < 16; ++i) w[i] = LoadBigEndian32(blocks + 4 * i);
        std::uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
        std::uint32_t e = state[4], f = state[5], g = state[6], h = state[7];
        NX_R256x8(0, 0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1,
                  0x923f82a4, 0xab1c5ed5);
        NX_R256x8(8, 0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe,
                  0x9bdc06a7, 0xc19bf174);
        // From here on each round replaces the oldest word of the window, the one 16 rounds back,
        // before using it.
        NX_R256x8(16, 0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa,
                  0x5cb0a9dc, 0x76f988da);
        NX_R256x8(24, 0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147,
                  0x06ca6351, 0x14292967);
        NX_R256x8(32, 0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb,
                  0x81c2c92e, 0x92722c85);
        NX_R256x8(40, 0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624,
                  0xf40e3585, 0x106aa070);
        NX_R256x8(48, 0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a,
                  0x5b9cca4f, 0x682e6ff3);
        NX_R256x8(56, 0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb,
                  0xbef9a3f7, 0xc67178f2);
        // Adding the block's starting state, modulo 2^32, keeps the compression from being run
        // backwards from its output.
        state[0] += a;
        state[1] += b;
        state[2] += c;
        state[3] += d;
        state[4] += e;
        state[5] += f;
        state[6] += g;
        state[7] += h;
    }
    // The window still holds W[48] to W[63] of the last block, from which the expansion can be run
    // back to the message itself.
    SecureWipe(w, sizeof w);
}

#undef NX_R256x8
#undef NX_R256
#undef NX_W
#undef NX_MAJ
#undef NX_CH
#undef NX_s1
#undef NX_s0
#undef NX_S1
#undef NX_S0

// SHA-1: step t uses the schedule word W[t], expanded in place in a 16-word window.
#define NX_W1(t)             \
    ((t) < 16 ? w[(t)&15]    \
              : (w[(t)&15] = \
                     Rotl(w[((t)-3) & 15] ^ w[((t)-8) & 15] ^ w[((t)-14) & 15] ^ w[(t)&15], 1)))
// The two halves never have a bit in common, so the OR gives the same choice as the XOR in
// SHA-256.
#define NX_F1(b, c, d) (((b) & (c)) | (~(b) & (d)))
#define NX_F2(b, c, d) ((b) ^ (c) ^ (d))
#define NX_F3(b, c, d) (((b) & (c)) | ((b) & (d)) | ((c) & (d)))
// f must see b before it is rotated. e becomes the next step's a, and the rotated b its c. NX_W1
// stores into the window, so it too is expanded once per step: step 16 rotates w[13] ^ w[8] ^ w[2]
// ^ w[0] by one into w[0].
#define NX_STEP(f, k, a, b, c, d, e, t)                \
    do {                                               \
        e += Rotl(a, 5) + f(b, c, d) + (k) + NX_W1(t); \
        b = Rotl(b, 30);                               \
    } while (0)
// With five variables the roles come round after five steps, so sixteen of these groups make the
// 80 steps.
#define NX_STEP5(f, k, t)                  \
    NX_STEP(f, k, a, b, c, d, e, (t) + 0); \
    NX_STEP(f, k, e, a, b, c, d, (t) + 1); \
    NX_STEP(f, k, d, e, a, b, c, (t) + 2); \
    NX_STEP(f, k, c, d, e, a, b, (t) + 3); \
    NX_STEP(f, k, b, c, d, e, a, (t) + 4)

void Sha1CompressPortable(std::uint32_t state[5], const std::uint8_t* blocks,
                          std::size_t block_count) {
    std::uint32_t w[16];
    for (; block_count > 0; --block_count, blocks += 64) {
        for (int i = 0; i < 16; ++i) w[i] = LoadBigEndian32(blocks + 4 * i);
        std::uint32_t a = state[0], b = state[1], c = state[2], d = state[3], e = state[4];
        NX_STEP5(NX_F1, 0x5a827999, 0);
        NX_STEP5(NX_F1, 0x5a827999, 5);
        NX_STEP5(NX_F1, 0x5a827999, 10);
        // This group crosses from loaded to expanded words: step 15 uses w[15] as read, step 16
        // the first computed one.
        NX_STEP5(NX_F1, 0x5a827999, 15);
        NX_STEP5(NX_F2, 0x6ed9eba1, 20);
        NX_STEP5(NX_F2, 0x6ed9eba1, 25);
        NX_STEP5(NX_F2, 0x6ed9eba1, 30);
        NX_STEP5(NX_F2, 0x6ed9eba1, 35);
        NX_STEP5(NX_F3, 0x8f1bbcdc, 40);
        NX_STEP5(NX_F3, 0x8f1bbcdc, 45);
        NX_STEP5(NX_F3, 0x8f1bbcdc, 50);
        NX_STEP5(NX_F3, 0x8f1bbcdc, 55);
        // The last 20 steps share their function with steps 20 to 39 and differ in the constant.
        NX_STEP5(NX_F2, 0xca62c1d6, 60);
        NX_STEP5(NX_F2, 0xca62c1d6, 65);
        NX_STEP5(NX_F2, 0xca62c1d6, 70);
        NX_STEP5(NX_F2, 0xca62c1d6, 75);
        state[0] += a;
        state[1] += b;
        state[2] += c;
        state[3] += d;
        state[4] += e;
    }
    SecureWipe(w, sizeof w);
}

#if defined(NYX_X86_PATHS)
// The defining file does not see this declaration, so a parameter list changed in one place shows
// up as a link error. On a processor without these instructions a call would fault, hence the test
// in ActiveSha256.
void Sha256CompressShaNi(std::uint32_t state[8], const std::uint8_t* blocks,
                         std::size_t block_count);
void Sha1CompressShaNi(std::uint32_t state[5], const std::uint8_t* blocks, std::size_t block_count);
#elif defined(NYX_ARMV8_PATHS)
void Sha256CompressArmv8(std::uint32_t state[8], const std::uint8_t* blocks,
                         std::size_t block_count);
void Sha1CompressArmv8(std::uint32_t state[5], const std::uint8_t* blocks, std::size_t block_count);
#endif

namespace {

// Words keeps the two hashes' paths apart as types, so ActiveSha256 cannot return a SHA-1 path.
template <std::size_t Words>
struct ShaPath {
    const char* name;
    // An array parameter is really a pointer, so this type is the same for 8 and 5 words; the
    // compiler does not check that a function suits its path.
    void (*compress)(std::uint32_t state[Words], const std::uint8_t*, std::size_t);
};

constexpr ShaPath<8> kSha256Portable{"portable", Sha256CompressPortable};
constexpr ShaPath<5> kSha1Portable{"portable", Sha1CompressPortable};
#if defined(NYX_X86_PATHS)
// Both platforms use the same constant names, so the functions below differ only in the processor
// test.
constexpr ShaPath<8> kSha256Fast{"sha-ni", Sha256CompressShaNi};
constexpr ShaPath<5> kSha1Fast{"sha-ni", Sha1CompressShaNi};
#elif defined(NYX_ARMV8_PATHS)
constexpr ShaPath<8> kSha256Fast{"armv8-crypto", Sha256CompressArmv8};
constexpr ShaPath<5> kSha1Fast{"armv8-crypto", Sha1CompressArmv8};
#endif

// The one place the hash code is chosen: the processor's SHA instructions where this build has
// code for them and the processor offers them (on ARM, SHA-1 and SHA-256 separately).
const ShaPath<8>& ActiveSha256() {
#if defined(NYX_X86_PATHS)
    if (cpu::UseShaNi()) return kSha256Fast;
#elif defined(NYX_ARMV8_PATHS)
    if (cpu::UseArmSha2()) return kSha256Fast;
#endif
    // Reached when the processor test says no, and in builds with neither instruction path.
    return kSha256Portable;
}

const ShaPath<5>& ActiveSha1() {
#if defined(NYX_X86_PATHS)
    if (cpu::UseShaNi()) return kSha1Fast;
#elif defined(NYX_ARMV8_PATHS)
    if (cpu::UseArmSha1()) return kSha1Fast;
#endif
    return kSha1Portable;
}

}  // namespace

// The path is chosen anew on each call, so passing many blocks at once costs one choice for them
// all.
void Sha256Compress(std::uint32_t state[8], const std::uint8_t* blocks, std::size_t block_count) {
    ActiveSha256().compress(state, blocks, block_count);
}

void Sha1Compress(std::uint32_t state[5], const std::uint8_t* blocks, std::size_t block_count) {
    ActiveSha1().compress(state, blocks, block_count);
}

// The name is a string literal, so the pointer stays valid and must not be freed.
const char* Sha256Implementation() {
    return ActiveSha256().name;
}

const char* Sha1Implementation() {
    return ActiveSha1().name;
}

}  // namespace nyx
