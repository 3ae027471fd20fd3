// SHA-256 and SHA-1 compression with the ARMv8 Cryptography Extensions: each instruction does
// four rounds, and the message schedule is computed four words at a time beside them. Each
// function is compiled for the crypto extension; they are called only when the kernel reports
// the instructions (SHA-1 and SHA-256 are reported separately).
#include "cipher/cpu_features.h"
#include "cipher/sha_compress.h"

#if defined(NYX_ARMV8_PATHS)
#include <arm_neon.h>

#include "base/secure_wipe.h"
#include "cipher/vector_registers.h"

namespace nyx {
namespace {

// Sixteen big-endian message words of one block.
NYX_ARMV8_CRYPTO void LoadBlock(const std::uint8_t* block, uint32x4_t w[4]) {
    for (int i = 0; i < 4; ++i) w[i] = vreinterpretq_u32_u8(vrev32q_u8(vld1q_u8(block + 16 * i)));
}

}  // namespace

NYX_ARMV8_CRYPTO void Sha256CompressArmv8(std::uint32_t state[8], const std::uint8_t* blocks,
                                          std::size_t block_count) {
    uint32x4_t abcd = vld1q_u32(state), efgh = vld1q_u32(state + 4);
    uint32x4_t w[4];
    for (; block_count > 0; --block_count, blocks += 64) {
        LoadBlock(blocks, w);
        const uint32x4_t abcd_before = abcd, efgh_before = efgh;
        for (int group = 0; group < 16; ++group) {
            const uint32x4_t wk = vaddq_u32(w[0], vld1q_u32(kSha256RoundConstants + 4 * group));
            const uint32x4_t abcd_now = abcd;
            abcd = vsha256hq_u32(abcd, efgh, wk);
            efgh = vsha256h2q_u32(efgh, abcd_now, wk);
            // The words four groups ahead: W[t] from W[t-16], W[t-15], W[t-7] and W[t-2].
            const uint32x4_t ahead =
                group < 12 ? vsha256su1q_u32(vsha256su0q_u32(w[0], w[1]), w[2], w[3]) : w[0];
            w[0] = w[1];
            w[1] = w[2];
            w[2] = w[3];
            w[3] = ahead;
        }
        abcd = vaddq_u32(abcd, abcd_before);
        efgh = vaddq_u32(efgh, efgh_before);
    }
    vst1q_u32(state, abcd);
    vst1q_u32(state + 4, efgh);
    SecureWipe(w, sizeof w);
    ClearVectorRegisters();
}

NYX_ARMV8_CRYPTO void Sha1CompressArmv8(std::uint32_t state[5], const std::uint8_t* blocks,
                                        std::size_t block_count) {
    static const std::uint32_t kConstants[4] = {0x5a827999, 0x6ed9eba1, 0x8f1bbcdc, 0xca62c1d6};
    uint32x4_t abcd = vld1q_u32(state);
    std::uint32_t e = state[4];
    uint32x4_t w[4];
    for (; block_count > 0; --block_count, blocks += 64) {
        LoadBlock(blocks, w);
        const uint32x4_t abcd_before = abcd;
        const std::uint32_t e_before = e;
        for (int group = 0; group < 20; ++group) {
            const uint32x4_t wk = vaddq_u32(w[0], vdupq_n_u32(kConstants[group / 5]));
            // e four rounds on is a of now, rotated left by 30.
            const std::uint32_t e_next = vsha1h_u32(vgetq_lane_u32(abcd, 0));
            if (group < 5) {
                abcd = vsha1cq_u32(abcd, e, wk);  // rounds 0-19: choose
            } else if (group >= 10 && group < 15) {
                abcd = vsha1mq_u32(abcd, e, wk);  // rounds 40-59: majority
            } else {
                abcd = vsha1pq_u32(abcd, e, wk);  // rounds 20-39 and 60-79: parity
            }
            e = e_next;
            const uint32x4_t ahead =
                group < 16 ? vsha1su1q_u32(vsha1su0q_u32(w[0], w[1], w[2]), w[3]) : w[0];
            w[0] = w[1];
            w[1] = w[2];
            w[2] = w[3];
            w[3] = ahead;
        }
        abcd = vaddq_u32(abcd, abcd_before);
        e += e_before;
    }
    vst1q_u32(state, abcd);
    state[4] = e;
    SecureWipe(w, sizeof w);
    ClearVectorRegisters();
}

}  // namespace nyx
#endif
