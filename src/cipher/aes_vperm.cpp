// AES through byte shuffles, after M. Hamburg, "Accelerating AES with Vector Permute
// Instructions" (CHES 2009). A byte of the encryption state holds the tower field element
// i + k psi (i the high nibble, k the low one; see scripts/generate_aes_vperm.py), and the
// inverse in GF(2^8) takes five shuffles of 16-entry tables; two more give any linear map of it,
// so SubBytes comes out already doubled for MixColumns, or times 9, 11, 13 and 14 for
// InvMixColumns, and already in the basis the next round needs. ShiftRows and the rotations of
// MixColumns are shuffles with fixed indices. Each round key is moved into the state's basis
// as its round starts (the S-box's constants folded in), off the blocks' path.
//
// CBC encryption is a chain and runs one block at a time; decryption and independent blocks
// interleave four, which hides the shuffles' latency.
#include "cipher/aes_vperm.h"

#include "cipher/cpu_features.h"

#if defined(NYX_VPERM_PATHS)
#include "base/secure_wipe.h"
#include "cipher/aes_vperm_tables.h"
#include "cipher/vector_registers.h"

#if defined(NYX_X86_PATHS) || defined(NYX_X86_32_PATHS)
#include <immintrin.h>
#define NYX_VPERM_TARGET __attribute__((target("ssse3")))
#else
#include <arm_neon.h>
#define NYX_VPERM_TARGET NYX_NEON_TARGET
#endif

namespace nyx::aes {
namespace {

using namespace vperm;

// --- The few vector operations, per instruction set ----------------------------------------

#if defined(NYX_X86_PATHS) || defined(NYX_X86_32_PATHS)
using V = __m128i;
NYX_VPERM_TARGET inline V Load(const std::uint8_t* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}
NYX_VPERM_TARGET inline void Store(std::uint8_t* p, V v) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
}
NYX_VPERM_TARGET inline V Table(const std::uint8_t (&t)[16]) {
    return _mm_load_si128(reinterpret_cast<const __m128i*>(t));
}
NYX_VPERM_TARGET inline V Xor(V a, V b) {
    return _mm_xor_si128(a, b);
}
NYX_VPERM_TARGET inline V Splat(std::uint8_t b) {
    return _mm_set1_epi8(static_cast<char>(b));
}
// out[n] = table[index[n]], and 0 where index[n] has its top bit set.
NYX_VPERM_TARGET inline V Shuffle(V table, V index) {
    return _mm_shuffle_epi8(table, index);
}
NYX_VPERM_TARGET inline V LowNibbles(V x) {
    return _mm_and_si128(x, _mm_set1_epi8(0x0F));
}
NYX_VPERM_TARGET inline V HighNibbles(V x) {
    return _mm_and_si128(_mm_srli_epi16(x, 4), _mm_set1_epi8(0x0F));
}
#else
using V = uint8x16_t;
NYX_VPERM_TARGET inline V Load(const std::uint8_t* p) {
    return vld1q_u8(p);
}
NYX_VPERM_TARGET inline void Store(std::uint8_t* p, V v) {
    vst1q_u8(p, v);
}
NYX_VPERM_TARGET inline V Table(const std::uint8_t (&t)[16]) {
    return vld1q_u8(t);
}
NYX_VPERM_TARGET inline V Xor(V a, V b) {
    return veorq_u8(a, b);
}
NYX_VPERM_TARGET inline V Splat(std::uint8_t b) {
    return vdupq_n_u8(b);
}
// out[n] = table[index[n]], and 0 where index[n] is above 15 (every index used is below 16 or
// has its top bit set, where x86 gives 0 too).
NYX_VPERM_TARGET inline V Shuffle(V table, V index) {
#if defined(__aarch64__)
    return vqtbl1q_u8(table, index);
#else
    // VTBL with the table's two halves as its register pair. Through the intrinsics, GCC builds
    // the pair (uint8x8x2_t) on the stack, which would leave round keys there.
    V out;
    asm("vtbl.8 %e0, {%e1, %f1}, %e2\n\t"
        "vtbl.8 %f0, {%e1, %f1}, %f2"
        : "=&w"(out)
        : "w"(table), "w"(index));
    return out;
#endif
}
NYX_VPERM_TARGET inline V LowNibbles(V x) {
    return vandq_u8(x, vdupq_n_u8(0x0F));
}
NYX_VPERM_TARGET inline V HighNibbles(V x) {
    return vshrq_n_u8(x, 4);
}
#endif

NYX_VPERM_TARGET inline void ClearRegisters() {
#if defined(NYX_X86_PATHS) || defined(NYX_ARMV8_PATHS)
    ClearVectorRegisters();
#elif defined(NYX_X86_32_PATHS)
    ClearSseRegisters();
#else
    ClearNeonRegisters();
#endif
}

// --- The field ------------------------------------------------------------------------------

// A linear map of a byte through its two nibbles: lo[x & 15] ^ hi[x >> 4].
NYX_VPERM_TARGET inline V Map(V x, const std::uint8_t (&lo)[16], const std::uint8_t (&hi)[16]) {
    return Xor(Shuffle(Table(lo), LowNibbles(x)), Shuffle(Table(hi), HighNibbles(x)));
}

// The inverse of each byte (in the tower's basis) as two nibbles whose tables give any linear
// map of it; 1/0 is infinity (0x80), which the shuffles read as 0.
struct Inverse {
    V io, jo;
};

NYX_VPERM_TARGET inline Inverse Invert(V x) {
    const V inv = Table(kInv);
    const V k = LowNibbles(x), i = HighNibbles(x), j = Xor(i, k);
    const V ak = Shuffle(Table(kInvA), k);
    const V iak = Xor(Shuffle(inv, i), ak), jak = Xor(Shuffle(inv, j), ak);
    return {Xor(Shuffle(inv, iak), j), Xor(Shuffle(inv, jak), i)};
}

NYX_VPERM_TARGET inline V Out(const Inverse& v, const std::uint8_t (&lo)[16],
                              const std::uint8_t (&hi)[16]) {
    return Xor(Shuffle(Table(lo), v.io), Shuffle(Table(hi), v.jo));
}

NYX_VPERM_TARGET inline V Move(V x, const std::uint8_t (&index)[16]) {
    return Shuffle(x, Table(index));
}

// SubBytes in AES's own basis: the key schedule.
NYX_VPERM_TARGET inline V SubBytes(V x) {
    return Xor(Out(Invert(Map(x, kToTowerLo, kToTowerHi)), kSboxOutLo, kSboxOutHi), Splat(0x63));
}

// InvMixColumns in AES's own basis: 14 a_r + 11 a_r+1 + 13 a_r+2 + 9 a_r+3, as
// 14a + up(11a + up(13a + up(9a))).
NYX_VPERM_TARGET inline V InvMixColumns(V x) {
    const V n = Map(x, kTimes9Lo, kTimes9Hi), d = Map(x, kTimes13Lo, kTimes13Hi);
    const V b = Map(x, kTimes11Lo, kTimes11Hi), e = Map(x, kTimes14Lo, kTimes14Hi);
    return Xor(e, Move(Xor(b, Move(Xor(d, Move(n, kRowsUp1)), kRowsUp1)), kRowsUp1));
}

// --- Round keys in the states' bases --------------------------------------------------------
// Each round key is moved into the state's basis as its round starts, from the schedule itself:
// the blocks and the tables fill the registers, and a compiler keeping fifteen keys as well
// would spill some to the stack. The empty asm hides from the compiler that the keys are the
// same for every block, so it computes them again rather than keeping them.

NYX_VPERM_TARGET inline const std::uint8_t* Opaque(const RoundKeys& k) {
    const std::uint8_t* p = reinterpret_cast<const std::uint8_t*>(k);
    asm("" : "+r"(p));
    return p;
}

NYX_VPERM_TARGET inline V Row(const std::uint8_t* keys, std::uint32_t r) {
    return Load(keys + sizeof(RoundKeys{}[0]) * r);
}

// Encryption: round key 0 in the tower's basis; the middle ones there with the S-box's 0x63
// added (MixColumns maps a column of equal bytes to itself); the last in AES's basis with 0x63.
NYX_VPERM_TARGET inline V FirstKey(const std::uint8_t* keys) {
    return Map(Row(keys, 0), kToTowerLo, kToTowerHi);
}
// The middle ones with ShiftRows applied too, as the state is carried (see EncryptRound).
NYX_VPERM_TARGET inline V MiddleKey(const std::uint8_t* keys, std::uint32_t r) {
    return Xor(Move(Map(Row(keys, r), kToTowerLo, kToTowerHi), kShiftRows), Splat(kTower63));
}
NYX_VPERM_TARGET inline V LastKey(const std::uint8_t* keys, std::uint32_t r) {
    return Xor(Row(keys, r), Splat(0x63));
}

// Decryption: the state holds the inverse affine map's linear part of each byte, in the tower's
// basis, so that with 0x05 added it is the input of the inverse; keys Nr to 1 in that basis with
// the 0x05 folded in, key 0 as it is.
NYX_VPERM_TARGET inline V DecryptionKey(const std::uint8_t* keys, std::uint32_t r) {
    return Xor(Map(Row(keys, r), kToDecStateLo, kToDecStateHi), Splat(kTower05));
}

// --- The ciphers, on N blocks at once -------------------------------------------------------

// One middle round on a state carried with its ShiftRows already applied: SubBytes (a, and
// b = 2a), MixColumns as b + up(a + b) + up2(a) + up3(a), which is 2a_r + 3a_r+1 + a_r+2 + a_r+3,
// and the next round's ShiftRows folded into those moves (and into the key), which takes a
// shuffle off the chain's path.
NYX_VPERM_TARGET inline V EncryptRound(V s, V key) {
    const Inverse v = Invert(s);
    const V a = Out(v, kSboxLo, kSboxHi), b = Out(v, kSbox2Lo, kSbox2Hi);
    const V outer = Xor(Xor(Move(b, kShiftRows), Move(a, kRowsUp2ShiftRows)),
                        Xor(Move(a, kRowsUp3ShiftRows), key));
    return Xor(outer, Move(Xor(a, b), kRowsUp1ShiftRows));
}

NYX_VPERM_TARGET inline V EncryptLastRound(V s, V key) {
    return Xor(Out(Invert(s), kSboxOutLo, kSboxOutHi), key);
}

template <std::size_t N>
NYX_VPERM_TARGET inline void Encrypt(const RoundKeys& enc, std::uint32_t rounds, V (&s)[N]) {
    // Each lane computes its own copy of the round key right where it adds it (the compiler
    // cannot see the copies are equal), so no key is held across the lanes, where the
    // registers run out and it would be spilled.
#pragma GCC unroll 4
    for (std::size_t n = 0; n < N; ++n) {
        s[n] = Move(Xor(Map(s[n], kToTowerLo, kToTowerHi), FirstKey(Opaque(enc))), kShiftRows);
    }
    for (std::uint32_t r = 1; r < rounds; ++r) {
#pragma GCC unroll 4
        for (std::size_t n = 0; n < N; ++n) s[n] = EncryptRound(s[n], MiddleKey(Opaque(enc), r));
    }
#pragma GCC unroll 4
    for (std::size_t n = 0; n < N; ++n) s[n] = EncryptLastRound(s[n], LastKey(Opaque(enc), rounds));
}

// One middle round of the equivalent inverse cipher: InvShiftRows, InvSubBytes with its
// multiples, InvMixColumns as 14z + up(11z + up(13z + up(9z))).
NYX_VPERM_TARGET inline V DecryptRound(V s, V key) {
    const Inverse v = Invert(Move(s, kInvShiftRows));
    const V n = Out(v, kInvSbox9Lo, kInvSbox9Hi), d = Out(v, kInvSbox13Lo, kInvSbox13Hi);
    const V b = Out(v, kInvSbox11Lo, kInvSbox11Hi), e = Out(v, kInvSbox14Lo, kInvSbox14Hi);
    const V mixed = Xor(e, Move(Xor(b, Move(Xor(d, Move(n, kRowsUp1)), kRowsUp1)), kRowsUp1));
    return Xor(mixed, key);
}

template <std::size_t N>
NYX_VPERM_TARGET inline void Decrypt(const RoundKeys& dec, std::uint32_t rounds, V (&s)[N]) {
    // Each lane computes its own copy of the round key, as in Encrypt.
#pragma GCC unroll 4
    for (std::size_t n = 0; n < N; ++n) {
        s[n] = Xor(Map(s[n], kToDecStateLo, kToDecStateHi), DecryptionKey(Opaque(dec), rounds));
    }
    for (std::uint32_t r = rounds - 1; r > 0; --r) {
#pragma GCC unroll 4
        for (std::size_t n = 0; n < N; ++n)
            s[n] = DecryptRound(s[n], DecryptionKey(Opaque(dec), r));
    }
#pragma GCC unroll 4
    for (std::size_t n = 0; n < N; ++n) {
        const V z = Out(Invert(Move(s[n], kInvShiftRows)), kInvSboxOutLo, kInvSboxOutHi);
        s[n] = Xor(z, Row(Opaque(dec), 0));
    }
}

constexpr std::size_t kLanes = 4;

// --- The key schedule -----------------------------------------------------------------------

// prev's words folded left to right (w[i] ^= w[i-1] ^ ...), then XORed with step's word.
NYX_VPERM_TARGET inline V NextRoundKey(V prev, V step) {
    prev = Xor(prev, Move(prev, kWordsUp1));
    prev = Xor(prev, Move(prev, kWordsUp2));
    return Xor(prev, step);
}

NYX_VPERM_TARGET inline V Rcon(std::uint8_t rc) {
    alignas(16) const std::uint8_t bytes[16] = {rc, 0, 0, 0, rc, 0, 0, 0, rc, 0, 0, 0, rc, 0, 0, 0};
    return Load(bytes);
}

}  // namespace

NYX_VPERM_TARGET std::uint32_t ExpandKeyVperm(const std::uint8_t* key, int key_words,
                                              RoundKeys& enc, RoundKeys& dec) {
    if (key_words != 4 && key_words != 8) return ExpandKeyPortable(key, key_words, enc, dec);
    const std::uint32_t rounds = key_words == 4 ? 10 : 14;
    V k[15];
    std::uint8_t rc = 1;
    const auto next_rcon = [&rc] {
        const std::uint8_t now = rc;
        rc = static_cast<std::uint8_t>((rc << 1) ^ ((rc >> 7) * 0x1B));
        return now;
    };
    k[0] = Load(key);
    if (key_words == 4) {
        for (std::uint32_t r = 1; r <= 10; ++r)
            k[r] =
                NextRoundKey(k[r - 1], Xor(Move(SubBytes(k[r - 1]), kRotWord3), Rcon(next_rcon())));
    } else {
        // 256-bit keys alternate: a step with RotWord and Rcon, then one with SubWord alone.
        k[1] = Load(key + 16);
        for (std::uint32_t r = 2; r <= 14; ++r) {
            const V sub = SubBytes(k[r - 1]);
            const V step =
                r % 2 == 0 ? Xor(Move(sub, kRotWord3), Rcon(next_rcon())) : Move(sub, kWord3);
            k[r] = NextRoundKey(k[r - 2], step);
        }
    }
    for (std::uint32_t r = 0; r <= rounds; ++r) {
        Store(reinterpret_cast<std::uint8_t*>(enc[r]), k[r]);
        const bool end = r == 0 || r == rounds;
        Store(reinterpret_cast<std::uint8_t*>(dec[r]), end ? k[r] : InvMixColumns(k[r]));
    }
    SecureWipe(k, sizeof k);
    ClearRegisters();
    return rounds;
}

NYX_VPERM_TARGET void EncryptBlockVperm(const RoundKeys& enc, std::uint32_t rounds,
                                        const std::uint8_t* in, std::uint8_t* out) {
    {
        V s[1] = {Load(in)};
        Encrypt(enc, rounds, s);
        Store(out, s[0]);
    }
    ClearRegisters();
}

NYX_VPERM_TARGET void DecryptBlockVperm(const RoundKeys& dec, std::uint32_t rounds,
                                        const std::uint8_t* in, std::uint8_t* out) {
    {
        V s[1] = {Load(in)};
        Decrypt(dec, rounds, s);
        Store(out, s[0]);
    }
    ClearRegisters();
}

NYX_VPERM_TARGET void EncryptBlocksVperm(const RoundKeys& enc, std::uint32_t rounds,
                                         const std::uint8_t* in, std::uint8_t* out,
                                         std::size_t blocks) {
    {
        std::size_t i = 0;
        for (; i + kLanes <= blocks; i += kLanes) {
            V s[kLanes];
#pragma GCC unroll 4
            for (std::size_t n = 0; n < kLanes; ++n) s[n] = Load(in + 16 * (i + n));
            Encrypt(enc, rounds, s);
#pragma GCC unroll 4
            for (std::size_t n = 0; n < kLanes; ++n) Store(out + 16 * (i + n), s[n]);
        }
        for (; i < blocks; ++i) {
            V s[1] = {Load(in + 16 * i)};
            Encrypt(enc, rounds, s);
            Store(out + 16 * i, s[0]);
        }
    }
    ClearRegisters();
}

NYX_VPERM_TARGET void EncryptCbcVperm(const RoundKeys& enc, std::uint32_t rounds, std::uint8_t* cv,
                                      const std::uint8_t* in, std::uint8_t* out,
                                      std::size_t blocks) {
    {
        V chain = Load(cv);
        for (std::size_t i = 0; i < blocks; ++i) {
            V s[1] = {Xor(Load(in + 16 * i), chain)};
            Encrypt(enc, rounds, s);
            chain = s[0];
            Store(out + 16 * i, chain);
        }
        Store(cv, chain);
    }
    ClearRegisters();
}

NYX_VPERM_TARGET void DecryptCbcVperm(const RoundKeys& dec, std::uint32_t rounds, std::uint8_t* cv,
                                      const std::uint8_t* in, std::uint8_t* out,
                                      std::size_t blocks) {
    {
        V chain = Load(cv);
        std::size_t i = 0;
        for (; i + kLanes <= blocks; i += kLanes) {
            // Every ciphertext block is read before any is written: in place is allowed.
            V c[kLanes], s[kLanes];
#pragma GCC unroll 4
            for (std::size_t n = 0; n < kLanes; ++n) s[n] = c[n] = Load(in + 16 * (i + n));
            Decrypt(dec, rounds, s);
            Store(out + 16 * i, Xor(s[0], chain));
#pragma GCC unroll 4
            for (std::size_t n = 1; n < kLanes; ++n) Store(out + 16 * (i + n), Xor(s[n], c[n - 1]));
            chain = c[kLanes - 1];
        }
        for (; i < blocks; ++i) {
            const V c = Load(in + 16 * i);
            V s[1] = {c};
            Decrypt(dec, rounds, s);
            Store(out + 16 * i, Xor(s[0], chain));
            chain = c;
        }
        Store(cv, chain);
    }
    ClearRegisters();
}

}  // namespace nyx::aes
#endif
