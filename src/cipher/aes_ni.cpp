// CBC is serial when encrypting, so encryption runs one block at a time, as short as the
// instruction latency allows; decryption and independent blocks have no such chain and run
// eight blocks at once (thirty-two with VAES on 512-bit registers).
#include "cipher/aes_ni.h"

#include "cipher/cpu_features.h"

#if defined(NYX_X86_PATHS)
// GCC 12's AVX-512 headers trip its own uninitialised-value warnings (an "undefined" vector).
// The warnings fire where the intrinsics are inlined, so they stay off for this file's code;
// clang has no -Wmaybe-uninitialized and needs none of this.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <immintrin.h>

#include "base/secure_wipe.h"
#include "cipher/vector_registers.h"

namespace nyx::aes {
namespace {

// The attribute enables the instructions for the marked functions alone, so the rest of the build
// needs no special flags. Such a function may run only where the processor has them, which
// ActiveBackend asks first.
#define NX_AES_TARGET __attribute__((target("aes,sse4.1")))
// Includes all of NX_AES_TARGET's features, so that Key can be inlined into the 512-bit functions.
#define NX_VAES_TARGET __attribute__((target("aes,sse4.1,avx512f,vaes")))

NX_AES_TARGET inline __m128i Key(const RoundKeys& k, std::uint32_t r) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(k[r]));
}

// Uses rounds + 1 keys: with 10 rounds, key 0 is the initial XOR, keys 1 to 9 drive the full
// rounds and key 10 the last one, which has no MixColumns.
NX_AES_TARGET inline __m128i Encrypt(const RoundKeys& k, std::uint32_t rounds, __m128i b) {
    b = _mm_xor_si128(b, Key(k, 0));
    for (std::uint32_t r = 1; r < rounds; ++r) b = _mm_aesenc_si128(b, Key(k, r));
    return _mm_aesenclast_si128(b, Key(k, rounds));
}

// Walks the keys from the top down. AESDEC applies InvMixColumns to the state before adding the
// key, so k must be the dec schedule; the enc keys would give wrong plaintext.
NX_AES_TARGET inline __m128i Decrypt(const RoundKeys& k, std::uint32_t rounds, __m128i b) {
    b = _mm_xor_si128(b, Key(k, rounds));
    for (std::uint32_t r = rounds - 1; r > 0; --r) b = _mm_aesdec_si128(b, Key(k, r));
    return _mm_aesdeclast_si128(b, Key(k, 0));
}

// One step of the schedule: prev's words folded left to right (w[i] ^= w[i-1] ^ ...) and then
// xored with the transformed word the assist instruction produced, broadcast to all four.
NX_AES_TARGET inline __m128i NextRoundKey(__m128i prev, __m128i assist) {
    // Two shifts do the work of three: words (a, b, c, d) become (a, a^b, b^c, c^d) here, and the
    // shift by 8 bytes makes them (a, a^b, a^b^c, a^b^c^d).
    prev = _mm_xor_si128(prev, _mm_slli_si128(prev, 4));
    prev = _mm_xor_si128(prev, _mm_slli_si128(prev, 8));
    return _mm_xor_si128(prev, assist);
}

// The round constant is a template argument because the instruction encodes it as an immediate and
// cannot take it from a register.
template <int Rcon>
NX_AES_TARGET inline __m128i RotSubWithRcon(__m128i k) {
    // The assist result holds the rotated, substituted and Rcon-mixed form of k's last word in its
    // word 3; 0xFF copies that word to all four.
    return _mm_shuffle_epi32(_mm_aeskeygenassist_si128(k, Rcon), 0xFF);  // RotWord, SubWord, Rcon
}

// Word 2 of the assist result is the last word of k substituted but not rotated, and 0xAA selects
// it. The zero Rcon plays no part, as it only enters words 1 and 3.
NX_AES_TARGET inline __m128i SubOnly(__m128i k) {
    return _mm_shuffle_epi32(_mm_aeskeygenassist_si128(k, 0), 0xAA);  // SubWord alone
}

}  // namespace

NX_AES_TARGET std::uint32_t ExpandKeyAesNi(const std::uint8_t* key, int key_words, RoundKeys& enc,
                                           RoundKeys& dec) {
    // With six key words a schedule step yields six words, which do not line up with four-word
    // registers. The portable code fills the same arrays, so callers see no difference.
    if (key_words != 4 && key_words != 8) return ExpandKeyPortable(key, key_words, enc, dec);
    const std::uint32_t rounds = key_words == 4 ? 10 : 14;
    __m128i k[15];
    if (key_words == 4) {
        k[0] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(key));
        // Each key comes from the one just before it, so the order of these lines is fixed.
        k[1] = NextRoundKey(k[0], RotSubWithRcon<0x01>(k[0]));
        k[2] = NextRoundKey(k[1], RotSubWithRcon<0x02>(k[1]));
        k[3] = NextRoundKey(k[2], RotSubWithRcon<0x04>(k[2]));
        k[4] = NextRoundKey(k[3], RotSubWithRcon<0x08>(k[3]));
        k[5] = NextRoundKey(k[4], RotSubWithRcon<0x10>(k[4]));
        k[6] = NextRoundKey(k[5], RotSubWithRcon<0x20>(k[5]));
        k[7] = NextRoundKey(k[6], RotSubWithRcon<0x40>(k[6]));
        k[8] = NextRoundKey(k[7], RotSubWithRcon<0x80>(k[7]));
        // Rcon doubles at every step in GF(2^8): after 0x80 it would be 0x100, which reduces to
        // 0x1B, and the next is 0x36.
        k[9] = NextRoundKey(k[8], RotSubWithRcon<0x1B>(k[8]));
        k[10] = NextRoundKey(k[9], RotSubWithRcon<0x36>(k[9]));
    } else {
        // 256-bit keys alternate: a step with RotWord and Rcon, then one with SubWord alone.
        k[0] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(key));
        k[1] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(key + 16));
        // The words folded are those two keys back, while the transformed word comes from the key
        // just before: w[8] = w[0] ^ f(w[7]), and w[7] is the last word of k[1].
        k[2] = NextRoundKey(k[0], RotSubWithRcon<0x01>(k[1]));
        k[3] = NextRoundKey(k[1], SubOnly(k[2]));
        k[4] = NextRoundKey(k[2], RotSubWithRcon<0x02>(k[3]));
        k[5] = NextRoundKey(k[3], SubOnly(k[4]));
        k[6] = NextRoundKey(k[4], RotSubWithRcon<0x04>(k[5]));
        k[7] = NextRoundKey(k[5], SubOnly(k[6]));
        k[8] = NextRoundKey(k[6], RotSubWithRcon<0x08>(k[7]));
        k[9] = NextRoundKey(k[7], SubOnly(k[8]));
        k[10] = NextRoundKey(k[8], RotSubWithRcon<0x10>(k[9]));
        k[11] = NextRoundKey(k[9], SubOnly(k[10]));
        k[12] = NextRoundKey(k[10], RotSubWithRcon<0x20>(k[11]));
        k[13] = NextRoundKey(k[11], SubOnly(k[12]));
        k[14] = NextRoundKey(k[12], RotSubWithRcon<0x40>(k[13]));
    }
    for (std::uint32_t r = 0; r <= rounds; ++r) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(enc[r]), k[r]);
        // The outermost keys stay unmixed, since the initial XOR and AESDECLAST involve no
        // InvMixColumns. For 10 rounds, keys 1 to 9 go through AESIMC. ExpandKeyPortable follows
        // the same rule, so either schedule fits either decryptor.
        const bool end = r == 0 || r == rounds;
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dec[r]), end ? k[r] : _mm_aesimc_si128(k[r]));
    }
    // Wipes all fifteen slots whatever the key size. The registers are cleared separately, because
    // the schedule steps also leave key words there.
    SecureWipe(k, sizeof k);
    ClearVectorRegisters();
    return rounds;
}

NX_AES_TARGET void EncryptBlockAesNi(const RoundKeys& enc, std::uint32_t rounds,
                                     const std::uint8_t* in, std::uint8_t* out) {
    // The block is read in full before the store, so in and out may be the same buffer.
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), Encrypt(enc, rounds, b));
    ClearVectorRegisters();
}

NX_AES_TARGET void DecryptBlockAesNi(const RoundKeys& dec, std::uint32_t rounds,
                                     const std::uint8_t* in, std::uint8_t* out) {
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), Decrypt(dec, rounds, b));
    ClearVectorRegisters();
}

// The eight-block loops read each round key from the schedule as its round starts: eight blocks
// and fifteen keys do not fit in sixteen registers, and a compiler keeping the keys would spill
// some to the stack. The empty asm hides from the compiler that the keys are the same in every
// iteration, so it loads them again rather than keeping them.
namespace {
NX_AES_TARGET inline const RoundKeys& Opaque(const RoundKeys& k) {
    const RoundKeys* p = &k;
    asm("" : "+r"(p));
    return *p;
}
}  // namespace

NX_AES_TARGET void EncryptBlocksAesNi(const RoundKeys& enc, std::uint32_t rounds,
                                      const std::uint8_t* in, std::uint8_t* out,
                                      std::size_t blocks) {
    std::size_t i = 0;
    for (; i + 8 <= blocks; i += 8) {
        const RoundKeys& k = Opaque(enc);
        __m128i b[8];
        const __m128i first = Key(k, 0);
#pragma GCC unroll 8
        for (std::size_t j = 0; j < 8; ++j) {
            b[j] = _mm_xor_si128(
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 16 * (i + j))), first);
        }
#pragma GCC unroll 14
        for (std::uint32_t r = 1; r < rounds; ++r) {
            const __m128i key = Key(k, r);
#pragma GCC unroll 8
            for (int j = 0; j < 8; ++j) b[j] = _mm_aesenc_si128(b[j], key);
        }
        const __m128i last = Key(k, rounds);
#pragma GCC unroll 8
        for (std::size_t j = 0; j < 8; ++j) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16 * (i + j)),
                             _mm_aesenclast_si128(b[j], last));
        }
    }
    for (; i < blocks; ++i) EncryptBlockAesNi(enc, rounds, in + 16 * i, out + 16 * i);
    ClearVectorRegisters();
}

namespace {

// CBC encryption with a 256-bit key: fourteen round keys, the chain and the block need one more
// register than x86-64 has, and a compiler then spills a round key to the stack, where nothing
// wipes it. Written out so that every round key stays in a register except round key 0, which is
// read again from the schedule itself for each block's output, off the chain's path. The chain
// is carried XORed with round key 0, which the last round adds for free (its key is folded with
// the first): each block waits for one XOR, not two, before its rounds start.
NX_AES_TARGET void EncryptCbc256(const RoundKeys& enc, std::uint8_t* cv, const std::uint8_t* in,
                                 std::uint8_t* out, std::size_t blocks) {
    const std::uint8_t* keys = reinterpret_cast<const std::uint8_t*>(enc);
    static_assert(sizeof enc[0] == 32, "a round key row is 32 bytes");
    asm volatile(
        "movdqu 32(%[k]), %%xmm1\n\t"
        "movdqu 64(%[k]), %%xmm2\n\t"
        "movdqu 96(%[k]), %%xmm3\n\t"
        "movdqu 128(%[k]), %%xmm4\n\t"
        "movdqu 160(%[k]), %%xmm5\n\t"
        "movdqu 192(%[k]), %%xmm6\n\t"
        "movdqu 224(%[k]), %%xmm7\n\t"
        "movdqu 256(%[k]), %%xmm8\n\t"
        "movdqu 288(%[k]), %%xmm9\n\t"
        "movdqu 320(%[k]), %%xmm10\n\t"
        "movdqu 352(%[k]), %%xmm11\n\t"
        "movdqu 384(%[k]), %%xmm12\n\t"
        "movdqu 416(%[k]), %%xmm13\n\t"
        "movdqu 448(%[k]), %%xmm14\n\t"  // last round key, folded with the first
        "movdqu (%[k]), %%xmm0\n\t"
        "pxor %%xmm0, %%xmm14\n\t"
        "movdqu (%[cv]), %%xmm15\n\t"  // the keyed chain
        "pxor %%xmm0, %%xmm15\n\t"
        "1:\n\t"
        "movdqu (%[in]), %%xmm0\n\t"
        "pxor %%xmm0, %%xmm15\n\t"
        "aesenc %%xmm1, %%xmm15\n\t"
        "aesenc %%xmm2, %%xmm15\n\t"
        "aesenc %%xmm3, %%xmm15\n\t"
        "aesenc %%xmm4, %%xmm15\n\t"
        "aesenc %%xmm5, %%xmm15\n\t"
        "aesenc %%xmm6, %%xmm15\n\t"
        "aesenc %%xmm7, %%xmm15\n\t"
        "aesenc %%xmm8, %%xmm15\n\t"
        "aesenc %%xmm9, %%xmm15\n\t"
        "aesenc %%xmm10, %%xmm15\n\t"
        "aesenc %%xmm11, %%xmm15\n\t"
        "aesenc %%xmm12, %%xmm15\n\t"
        "aesenc %%xmm13, %%xmm15\n\t"
        "aesenclast %%xmm14, %%xmm15\n\t"
        "movdqu (%[k]), %%xmm0\n\t"  // the ciphertext: the keyed chain without round key 0
        "pxor %%xmm15, %%xmm0\n\t"
        "movdqu %%xmm0, (%[out])\n\t"
        "add $16, %[in]\n\t"
        "add $16, %[out]\n\t"
        "sub $1, %[n]\n\t"
        "jnz 1b\n\t"
        "movdqu %%xmm0, (%[cv])\n\t"
        : [in] "+r"(in), [out] "+r"(out), [n] "+r"(blocks)
        : [k] "r"(keys), [cv] "r"(cv)
        : "xmm0", "xmm1", "xmm2", "xmm3", "xmm4", "xmm5", "xmm6", "xmm7", "xmm8", "xmm9", "xmm10",
          "xmm11", "xmm12", "xmm13", "xmm14", "xmm15", "memory", "cc");
}

}  // namespace

NX_AES_TARGET void EncryptCbcAesNi(const RoundKeys& enc, std::uint32_t rounds, std::uint8_t* cv,
                                   const std::uint8_t* in, std::uint8_t* out, std::size_t blocks) {
    if (blocks == 0) return;
    if (rounds == 14) {
        EncryptCbc256(enc, cv, in, out, blocks);
        ClearVectorRegisters();
        return;
    }
    // 128- and 192-bit keys: the round keys, the chain and the block fit in the registers.
    const __m128i first = Key(enc, 0);
    const __m128i last_and_first = _mm_xor_si128(Key(enc, rounds), first);
    __m128i keyed_chain =
        _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(cv)), first);
    const __m128i k1 = Key(enc, 1), k2 = Key(enc, 2), k3 = Key(enc, 3), k4 = Key(enc, 4),
                  k5 = Key(enc, 5), k6 = Key(enc, 6), k7 = Key(enc, 7), k8 = Key(enc, 8),
                  k9 = Key(enc, 9);
    const __m128i k10 = Key(enc, rounds > 10 ? 10 : 0), k11 = Key(enc, rounds > 10 ? 11 : 0);
    for (std::size_t i = 0; i < blocks; ++i) {
        __m128i b = _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 16 * i)),
                                  keyed_chain);
        b = _mm_aesenc_si128(b, k1);
        b = _mm_aesenc_si128(b, k2);
        b = _mm_aesenc_si128(b, k3);
        b = _mm_aesenc_si128(b, k4);
        b = _mm_aesenc_si128(b, k5);
        b = _mm_aesenc_si128(b, k6);
        b = _mm_aesenc_si128(b, k7);
        b = _mm_aesenc_si128(b, k8);
        b = _mm_aesenc_si128(b, k9);
        if (rounds > 10) {
            b = _mm_aesenc_si128(b, k10);
            b = _mm_aesenc_si128(b, k11);
        }
        keyed_chain = _mm_aesenclast_si128(b, last_and_first);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16 * i),
                         _mm_xor_si128(keyed_chain, first));
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(cv), _mm_xor_si128(keyed_chain, first));
    ClearVectorRegisters();
}

NX_AES_TARGET void DecryptCbcAesNi(const RoundKeys& dec, std::uint32_t rounds, std::uint8_t* cv,
                                   const std::uint8_t* in, std::uint8_t* out, std::size_t blocks) {
    __m128i chain = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cv));
    std::size_t i = 0;
    for (; i + 8 <= blocks; i += 8) {
        const RoundKeys& k = Opaque(dec);
        __m128i c[8], b[8];
#pragma GCC unroll 8
        for (std::size_t j = 0; j < 8; ++j)
            c[j] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 16 * (i + j)));
        const __m128i last = Key(k, rounds);
#pragma GCC unroll 8
        for (int j = 0; j < 8; ++j) b[j] = _mm_xor_si128(c[j], last);
#pragma GCC unroll 14
        for (std::uint32_t r = rounds - 1; r > 0; --r) {
            const __m128i key = Key(k, r);
#pragma GCC unroll 8
            for (int j = 0; j < 8; ++j) b[j] = _mm_aesdec_si128(b[j], key);
        }
        const __m128i first = Key(k, 0);
#pragma GCC unroll 8
        for (int j = 0; j < 8; ++j) b[j] = _mm_aesdeclast_si128(b[j], first);
        b[0] = _mm_xor_si128(b[0], chain);
#pragma GCC unroll 8
        for (int j = 1; j < 8; ++j) b[j] = _mm_xor_si128(b[j], c[j - 1]);
#pragma GCC unroll 8
        for (std::size_t j = 0; j < 8; ++j)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16 * (i + j)), b[j]);
        chain = c[7];
    }
    for (; i < blocks; ++i) {
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 16 * i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16 * i),
                         _mm_xor_si128(Decrypt(Opaque(dec), rounds, c), chain));
        chain = c;
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(cv), chain);
    ClearVectorRegisters();
}

NX_VAES_TARGET void DecryptCbcVaes512(const RoundKeys& dec, std::uint32_t rounds, std::uint8_t* cv,
                                      const std::uint8_t* in, std::uint8_t* out,
                                      std::size_t blocks) {
    __m512i keys[15];
    // The 512-bit instructions take a separate key for each 128-bit lane, so every round key is
    // repeated four times.
    for (std::uint32_t r = 0; r <= rounds; ++r) keys[r] = _mm512_broadcast_i32x4(Key(dec, r));
    // The chain value sits in the top lane, where the block before lane 0 is taken from.
    __m512i prev = _mm512_inserti32x4(_mm512_setzero_si512(),
                                      _mm_loadu_si128(reinterpret_cast<const __m128i*>(cv)), 3);
    // Eight registers of four blocks each keep the AES units busy.
    std::size_t i = 0;
    // Seventy blocks make two batches of 32 and leave six for DecryptCbcAesNi.
    for (; i + 32 <= blocks; i += 32) {
        __m512i c[8], b[8];
#pragma GCC unroll 8
        for (int j = 0; j < 8; ++j) c[j] = _mm512_loadu_si512(in + 16 * i + 64 * j);
#pragma GCC unroll 8
        for (int j = 0; j < 8; ++j) b[j] = _mm512_xor_si512(c[j], keys[rounds]);
#pragma GCC unroll 14
        for (std::uint32_t r = rounds - 1; r > 0; --r) {
#pragma GCC unroll 8
            for (int j = 0; j < 8; ++j) b[j] = _mm512_aesdec_epi128(b[j], keys[r]);
        }
#pragma GCC unroll 8
        for (int j = 0; j < 8; ++j) b[j] = _mm512_aesdeclast_epi128(b[j], keys[0]);
        // Each block is XORed with the ciphertext block before it.
        b[0] = _mm512_xor_si512(b[0], _mm512_alignr_epi64(c[0], prev, 6));
#pragma GCC unroll 8
        // The shift by six quadwords puts the top lane of c[j - 1] below the lower three lanes of
        // c[j]. For j = 1, blocks 4 to 7 thus meet blocks 3 to 6.
        for (int j = 1; j < 8; ++j)
            b[j] = _mm512_xor_si512(b[j], _mm512_alignr_epi64(c[j], c[j - 1], 6));
#pragma GCC unroll 8
        for (int j = 0; j < 8; ++j) _mm512_storeu_si512(out + 16 * i + 64 * j, b[j]);
        // Only the top lane, block 31 of the batch, is used from here on.
        prev = c[7];
    }
    // The chain goes through memory since the registers are cleared before the tail needs it. If
    // no batch ran, this is still the incoming cv.
    alignas(16) std::uint8_t chain[16];
    _mm_store_si128(reinterpret_cast<__m128i*>(chain), _mm512_extracti32x4_epi32(prev, 3));
    SecureWipe(keys, sizeof keys);
    ClearWideVectorRegisters();  // the rest runs on xmm0-15 only, which it clears
    // Finishes the 0 to 31 blocks left and advances chain past them; with none left, chain comes
    // back as it was.
    DecryptCbcAesNi(dec, rounds, chain, in + 16 * i, out + 16 * i, blocks - i);
#pragma GCC unroll 8
    for (int j = 0; j < 16; ++j) cv[j] = chain[j];
}

NX_VAES_TARGET void EncryptBlocksVaes512(const RoundKeys& enc, std::uint32_t rounds,
                                         const std::uint8_t* in, std::uint8_t* out,
                                         std::size_t blocks) {
    __m512i keys[15];
    for (std::uint32_t r = 0; r <= rounds; ++r) keys[r] = _mm512_broadcast_i32x4(Key(enc, r));
    std::size_t i = 0;
    for (; i + 32 <= blocks; i += 32) {
        __m512i b[8];
#pragma GCC unroll 8
        // Register j starts 64 * j bytes into the batch: with i = 32 and j = 1 that is byte 576,
        // block 36. All eight are loaded before any store, so in and out may be the same buffer.
        for (int j = 0; j < 8; ++j)
            b[j] = _mm512_xor_si512(_mm512_loadu_si512(in + 16 * i + 64 * j), keys[0]);
#pragma GCC unroll 14
        for (std::uint32_t r = 1; r < rounds; ++r) {
#pragma GCC unroll 8
            for (int j = 0; j < 8; ++j) b[j] = _mm512_aesenc_epi128(b[j], keys[r]);
        }
#pragma GCC unroll 8
        for (int j = 0; j < 8; ++j)
            _mm512_storeu_si512(out + 16 * i + 64 * j,
                                _mm512_aesenclast_epi128(b[j], keys[rounds]));
    }
    SecureWipe(keys, sizeof keys);
    ClearWideVectorRegisters();  // the rest runs on xmm0-15 only, which it clears
    // The tail reads its keys from enc again, so wiping the broadcast copies first does not affect
    // it. No chain value has to be handed over, as the blocks are independent.
    EncryptBlocksAesNi(enc, rounds, in + 16 * i, out + 16 * i, blocks - i);
}

}  // namespace nyx::aes

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
#endif
