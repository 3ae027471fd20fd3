// SHA-256 and SHA-1 compression with the x86 SHA extensions (Intel, "New Instructions
// Supporting the Secure Hash Algorithm on Intel Architecture Processors", 2013). The message
// schedule lives in four registers; group g covers rounds 4g to 4g+3.
#include "cipher/cpu_features.h"

#if defined(NYX_X86_PATHS)
#include <immintrin.h>

#include <cstddef>
#include <cstdint>

#include "base/secure_wipe.h"

namespace nyx {
namespace {

alignas(16) const std::uint32_t kK256[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

}  // namespace

__attribute__((target("sha,sse4.1,ssse3"))) void Sha256CompressShaNi(std::uint32_t state[8],
                                                                     const std::uint8_t* blocks,
                                                                     std::size_t block_count) {
    const __m128i mask = _mm_set_epi64x(0x0c0d0e0f08090a0bLL, 0x0405060700010203LL);
    __m128i tmp = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(state)), 0xB1);
    __m128i state1 =
        _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(state + 4)), 0x1B);
    __m128i state0 = _mm_alignr_epi8(tmp, state1, 8);  // ABEF
    state1 = _mm_blend_epi16(state1, tmp, 0xF0);       // CDGH
    __m128i w[4];  // the message schedule, wiped once the blocks are done
    for (; block_count > 0; --block_count, blocks += 64) {
        const __m128i abef = state0, cdgh = state1;
#pragma GCC unroll 16
        for (int g = 0; g < 16; ++g) {
            if (g < 4) {
                w[g] = _mm_shuffle_epi8(
                    _mm_loadu_si128(reinterpret_cast<const __m128i*>(blocks + 16 * g)), mask);
            }
            __m128i msg = _mm_add_epi32(
                w[g & 3], _mm_load_si128(reinterpret_cast<const __m128i*>(kK256 + 4 * g)));
            state1 = _mm_sha256rnds2_epu32(state1, state0, msg);
            if (g >= 3 && g <= 14) {
                __m128i& next = w[(g + 1) & 3];
                next = _mm_add_epi32(next, _mm_alignr_epi8(w[g & 3], w[(g + 3) & 3], 4));
                next = _mm_sha256msg2_epu32(next, w[g & 3]);
            }
            msg = _mm_shuffle_epi32(msg, 0x0E);
            state0 = _mm_sha256rnds2_epu32(state0, state1, msg);
            if (g >= 1 && g <= 12) w[(g + 3) & 3] = _mm_sha256msg1_epu32(w[(g + 3) & 3], w[g & 3]);
        }
        state0 = _mm_add_epi32(state0, abef);
        state1 = _mm_add_epi32(state1, cdgh);
    }
    SecureWipe(w, sizeof w);
    tmp = _mm_shuffle_epi32(state0, 0x1B);        // FEBA
    state1 = _mm_shuffle_epi32(state1, 0xB1);     // DCHG
    state0 = _mm_blend_epi16(tmp, state1, 0xF0);  // DCBA
    state1 = _mm_alignr_epi8(state1, tmp, 8);     // HGFE
    _mm_storeu_si128(reinterpret_cast<__m128i*>(state), state0);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(state + 4), state1);
}

__attribute__((target("sha,sse4.1,ssse3"))) void Sha1CompressShaNi(std::uint32_t state[5],
                                                                   const std::uint8_t* blocks,
                                                                   std::size_t block_count) {
    const __m128i mask = _mm_set_epi64x(0x0001020304050607LL, 0x08090a0b0c0d0e0fLL);
    __m128i abcd =
        _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(state)), 0x1B);
    __m128i e0 = _mm_set_epi32(static_cast<int>(state[4]), 0, 0, 0);
    __m128i w[4];  // the message schedule, wiped once the blocks are done
    for (; block_count > 0; --block_count, blocks += 64) {
        const __m128i abcd_save = abcd, e0_save = e0;
        __m128i e1 = _mm_setzero_si128();
#pragma GCC unroll 20
        for (int g = 0; g < 20; ++g) {
            if (g < 4) {
                w[g] = _mm_shuffle_epi8(
                    _mm_loadu_si128(reinterpret_cast<const __m128i*>(blocks + 16 * g)), mask);
            }
            __m128i& ea = (g & 1) ? e1 : e0;  // carries E into this group's rounds
            __m128i& eb = (g & 1) ? e0 : e1;  // keeps ABCD for the next group's E
            ea = g == 0 ? _mm_add_epi32(ea, w[0]) : _mm_sha1nexte_epu32(ea, w[g & 3]);
            eb = abcd;
            if (g >= 3 && g <= 18) w[(g + 1) & 3] = _mm_sha1msg2_epu32(w[(g + 1) & 3], w[g & 3]);
            switch (g / 5) {
                case 0:
                    abcd = _mm_sha1rnds4_epu32(abcd, ea, 0);
                    break;
                case 1:
                    abcd = _mm_sha1rnds4_epu32(abcd, ea, 1);
                    break;
                case 2:
                    abcd = _mm_sha1rnds4_epu32(abcd, ea, 2);
                    break;
                default:
                    abcd = _mm_sha1rnds4_epu32(abcd, ea, 3);
                    break;
            }
            if (g >= 1 && g <= 16) w[(g + 3) & 3] = _mm_sha1msg1_epu32(w[(g + 3) & 3], w[g & 3]);
            if (g >= 2 && g <= 17) w[(g + 2) & 3] = _mm_xor_si128(w[(g + 2) & 3], w[g & 3]);
        }
        e0 = _mm_sha1nexte_epu32(e0, e0_save);
        abcd = _mm_add_epi32(abcd, abcd_save);
    }
    SecureWipe(w, sizeof w);
    abcd = _mm_shuffle_epi32(abcd, 0x1B);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(state), abcd);
    state[4] = static_cast<std::uint32_t>(_mm_extract_epi32(e0, 3));
}

}  // namespace nyx
#endif
