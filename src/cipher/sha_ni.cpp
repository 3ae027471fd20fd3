// SHA-256 and SHA-1 compression with the x86 SHA extensions (Intel, "New Instructions
// Supporting the Secure Hash Algorithm on Intel Architecture Processors", 2013). The message
// schedule lives in four registers; group g covers rounds 4g to 4g+3.
#include "cipher/cpu_features.h"

#if defined(NYX_X86_PATHS)
#include <immintrin.h>

#include <cstddef>
#include <cstdint>

#include "base/secure_wipe.h"
#include "cipher/sha_compress.h"
#include "cipher/vector_registers.h"

namespace nyx {
// Compresses 64-byte blocks with the SHA instructions, which want the state words in another order
// than the array. Both functions reorder the state once on entry, keep that order across blocks,
// and undo it before storing. Each pass of the inner loop does four rounds with one schedule
// register while preparing later ones in the same four-register ring. The schedule is wiped after
// the last block, and the vector registers are cleared once the state is stored. The caller must
// have checked that the processor has these instructions.
__attribute__((target("sha,sse4.1,ssse3"))) void Sha256CompressShaNi(std::uint32_t state[8],
                                                                     const std::uint8_t* blocks,
                                                                     std::size_t block_count) {
    // Reverses the bytes within each 32-bit lane but keeps the lanes in order, so W[0] stays
    // lowest.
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
                w[g & 3],
                _mm_load_si128(reinterpret_cast<const __m128i*>(kSha256RoundConstants + 4 * g)));
            // Two rounds use the low two words of msg. The result is the new ABEF, and the old
            // ABEF serves as the new CDGH, so the registers swap roles and are back in place after
            // the second call.
            state1 = _mm_sha256rnds2_epu32(state1, state0, msg);
            // Finishes the words of group g+1, so it stops at 14. For g=3 the alignr picks W[9] to
            // W[12], the words seven back from W[16] to W[19]. It needs w[(g + 3) & 3] unaltered,
            // so it must come before the msg1 step below.
            if (g >= 3 && g <= 14) {
                __m128i& next = w[(g + 1) & 3];
                next = _mm_add_epi32(next, _mm_alignr_epi8(w[g & 3], w[(g + 3) & 3], 4));
                next = _mm_sha256msg2_epu32(next, w[g & 3]);
            }
            // Brings the upper two words down for rounds three and four of the group.
            msg = _mm_shuffle_epi32(msg, 0x0E);
            state0 = _mm_sha256rnds2_epu32(state0, state1, msg);
            // Starts the words three groups ahead: at g=1, w[0] takes in the s0 terms, and g=3
            // completes it as W[16] to W[19].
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
    ClearVectorRegisters();
}

__attribute__((target("sha,sse4.1,ssse3"))) void Sha1CompressShaNi(std::uint32_t state[5],
                                                                   const std::uint8_t* blocks,
                                                                   std::size_t block_count) {
    // Reverses all 16 bytes, so unlike the SHA-256 mask it also puts the first word in the highest
    // lane, where the SHA-1 instructions expect it.
    const __m128i mask = _mm_set_epi64x(0x0001020304050607LL, 0x08090a0b0c0d0e0fLL);
    __m128i abcd =
        _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(state)), 0x1B);
    // E travels in the top lane, with zeros below it.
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
            // E is the A of four rounds earlier rotated left by 30, which sha1nexte derives from
            // the saved ABCD and adds to the message. Group 0 has no earlier group, so it adds E
            // directly.
            ea = g == 0 ? _mm_add_epi32(ea, w[0]) : _mm_sha1nexte_epu32(ea, w[g & 3]);
            eb = abcd;
            if (g >= 3 && g <= 18) w[(g + 1) & 3] = _mm_sha1msg2_epu32(w[(g + 1) & 3], w[g & 3]);
            // The round function number must be a compile-time constant, hence the switch. Five
            // groups make 20 rounds: g=7, rounds 28 to 31, takes case 1.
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
            // New words take three passes: msg1 at g=1, the XOR with W[8] to W[11] at g=2 and msg2
            // at g=3 turn w[0] into W[16] to W[19].
            if (g >= 1 && g <= 16) w[(g + 3) & 3] = _mm_sha1msg1_epu32(w[(g + 3) & 3], w[g & 3]);
            if (g >= 2 && g <= 17) w[(g + 2) & 3] = _mm_xor_si128(w[(g + 2) & 3], w[g & 3]);
        }
        // After group 19, e0 holds the ABCD from before that group, so this yields the final E and
        // adds the block's starting E in one step.
        e0 = _mm_sha1nexte_epu32(e0, e0_save);
        abcd = _mm_add_epi32(abcd, abcd_save);
    }
    SecureWipe(w, sizeof w);
    abcd = _mm_shuffle_epi32(abcd, 0x1B);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(state), abcd);
    state[4] = static_cast<std::uint32_t>(_mm_extract_epi32(e0, 3));
    ClearVectorRegisters();
}

}  // namespace nyx
#endif
