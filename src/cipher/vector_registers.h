/*
 * Zeroes the SIMD registers with inline assembly, the platform macro deciding at build time which
 * functions exist. 64-bit x86 has one for each register width, and the caller picks the one
 * matching the widest registers it used; the other platforms have one each. With none of the
 * macros defined nothing is declared, so calls have to sit under the same conditions. A routine
 * calls its function last, after storing its results, as the ARMv8 SHA code does: a value still
 * needed afterwards would be spilled to the stack by the compiler to survive the clearing.
 */
#pragma once

// Clears the vector registers at the end of a routine that held round keys or a hash state in
// them. Wiping the routine's arrays is not enough: values left in the registers are saved onto
// the stack by whatever comes next (a signal frame, another routine's spills) and outlive it.
#include "cipher/cpu_features.h"

namespace nyx {

#if defined(NYX_X86_PATHS)
// xmm0-15: the SSE, AES-NI and SHA-NI routines.
inline void ClearVectorRegisters() noexcept {
    // XOR of a register with itself gives zero whatever it held. The statement has no outputs, and
    // volatile keeps the optimizer from dropping it as useless. The clobber list tells the
    // compiler that these registers change, so it keeps no live value in them across the
    // statement; a register cleared but not listed could corrupt the surrounding code. The doubled
    // percent signs are how extended asm writes a literal one.
    asm volatile(
        "pxor %%xmm0, %%xmm0\n\t"
        "pxor %%xmm1, %%xmm1\n\t"
        "pxor %%xmm2, %%xmm2\n\t"
        "pxor %%xmm3, %%xmm3\n\t"
        "pxor %%xmm4, %%xmm4\n\t"
        "pxor %%xmm5, %%xmm5\n\t"
        "pxor %%xmm6, %%xmm6\n\t"
        "pxor %%xmm7, %%xmm7\n\t"
        "pxor %%xmm8, %%xmm8\n\t"
        "pxor %%xmm9, %%xmm9\n\t"
        "pxor %%xmm10, %%xmm10\n\t"
        "pxor %%xmm11, %%xmm11\n\t"
        "pxor %%xmm12, %%xmm12\n\t"
        "pxor %%xmm13, %%xmm13\n\t"
        "pxor %%xmm14, %%xmm14\n\t"
        "pxor %%xmm15, %%xmm15\n\t"
        :
        :
        : "xmm0", "xmm1", "xmm2", "xmm3", "xmm4", "xmm5", "xmm6", "xmm7", "xmm8", "xmm9", "xmm10",
          "xmm11", "xmm12", "xmm13", "xmm14", "xmm15");
}

// ymm0-15: the AVX2 routines (the SSE clears above leave the upper halves alone).
__attribute__((target("avx"))) inline void ClearAvxRegisters() noexcept {
    // One instruction clears all 256 bits of the sixteen registers. The clobbers use the xmm names
    // because the compiler treats xmm and ymm of one number as the same register. The target
    // attribute only lets this compile without AVX enabled for the whole build; the processor must
    // have AVX when it runs.
    asm volatile("vzeroall"
                 :
                 :
                 : "xmm0", "xmm1", "xmm2", "xmm3", "xmm4", "xmm5", "xmm6", "xmm7", "xmm8", "xmm9",
                   "xmm10", "xmm11", "xmm12", "xmm13", "xmm14", "xmm15");
}

// zmm0-31: the AVX-512 routines (VZEROALL clears zmm0-15 whole).
__attribute__((target("avx512f"))) inline void ClearWideVectorRegisters() noexcept {
    // VZEROALL does not reach registers 16 to 31, so each of them is cleared by its own
    // instruction. The full 512-bit form of VPXORD needs only AVX512F, the feature named in the
    // target attribute, while its shorter forms would also need AVX512VL.
    asm volatile(
        "vzeroall\n\t"
        "vpxord %%zmm16, %%zmm16, %%zmm16\n\t"
        "vpxord %%zmm17, %%zmm17, %%zmm17\n\t"
        "vpxord %%zmm18, %%zmm18, %%zmm18\n\t"
        "vpxord %%zmm19, %%zmm19, %%zmm19\n\t"
        "vpxord %%zmm20, %%zmm20, %%zmm20\n\t"
        "vpxord %%zmm21, %%zmm21, %%zmm21\n\t"
        "vpxord %%zmm22, %%zmm22, %%zmm22\n\t"
        "vpxord %%zmm23, %%zmm23, %%zmm23\n\t"
        "vpxord %%zmm24, %%zmm24, %%zmm24\n\t"
        "vpxord %%zmm25, %%zmm25, %%zmm25\n\t"
        "vpxord %%zmm26, %%zmm26, %%zmm26\n\t"
        "vpxord %%zmm27, %%zmm27, %%zmm27\n\t"
        "vpxord %%zmm28, %%zmm28, %%zmm28\n\t"
        "vpxord %%zmm29, %%zmm29, %%zmm29\n\t"
        "vpxord %%zmm30, %%zmm30, %%zmm30\n\t"
        "vpxord %%zmm31, %%zmm31, %%zmm31\n\t"
        :
        :
        : "xmm0", "xmm1", "xmm2", "xmm3", "xmm4", "xmm5", "xmm6", "xmm7", "xmm8", "xmm9", "xmm10",
          "xmm11", "xmm12", "xmm13", "xmm14", "xmm15", "xmm16", "xmm17", "xmm18", "xmm19", "xmm20",
          "xmm21", "xmm22", "xmm23", "xmm24", "xmm25", "xmm26", "xmm27", "xmm28", "xmm29", "xmm30",
          "xmm31");
}
#elif defined(NYX_ARMV8_PATHS)
// v0-v31: the ARMv8 Cryptography Extensions routines.
inline void ClearVectorRegisters() noexcept {
    // Each MOVI sets all sixteen bytes of its register. The standard ARM64 calling convention
    // makes the low halves of v8 to v15 belong to the caller; since they are listed as clobbered,
    // the compiler saves and restores them around the enclosing function.
    asm volatile(
        "movi v0.16b, #0\n\t"
        "movi v1.16b, #0\n\t"
        "movi v2.16b, #0\n\t"
        "movi v3.16b, #0\n\t"
        "movi v4.16b, #0\n\t"
        "movi v5.16b, #0\n\t"
        "movi v6.16b, #0\n\t"
        "movi v7.16b, #0\n\t"
        "movi v8.16b, #0\n\t"
        "movi v9.16b, #0\n\t"
        "movi v10.16b, #0\n\t"
        "movi v11.16b, #0\n\t"
        "movi v12.16b, #0\n\t"
        "movi v13.16b, #0\n\t"
        "movi v14.16b, #0\n\t"
        "movi v15.16b, #0\n\t"
        "movi v16.16b, #0\n\t"
        "movi v17.16b, #0\n\t"
        "movi v18.16b, #0\n\t"
        "movi v19.16b, #0\n\t"
        "movi v20.16b, #0\n\t"
        "movi v21.16b, #0\n\t"
        "movi v22.16b, #0\n\t"
        "movi v23.16b, #0\n\t"
        "movi v24.16b, #0\n\t"
        "movi v25.16b, #0\n\t"
        "movi v26.16b, #0\n\t"
        "movi v27.16b, #0\n\t"
        "movi v28.16b, #0\n\t"
        "movi v29.16b, #0\n\t"
        "movi v30.16b, #0\n\t"
        "movi v31.16b, #0\n\t"
        :
        :
        : "v0", "v1", "v2", "v3", "v4", "v5", "v6", "v7", "v8", "v9", "v10", "v11", "v12", "v13",
          "v14", "v15", "v16", "v17", "v18", "v19", "v20", "v21", "v22", "v23", "v24", "v25", "v26",
          "v27", "v28", "v29", "v30", "v31");
}
#elif defined(NYX_X86_32_PATHS)
// xmm0-7: the SSSE3 routines of 32-bit x86.
__attribute__((target("sse2"))) inline void ClearSseRegisters() noexcept {
    // 32-bit mode has only these eight xmm registers, so the list is complete. PXOR on them is an
    // SSE2 instruction, hence the target attribute.
    asm volatile(
        "pxor %%xmm0, %%xmm0\n\t"
        "pxor %%xmm1, %%xmm1\n\t"
        "pxor %%xmm2, %%xmm2\n\t"
        "pxor %%xmm3, %%xmm3\n\t"
        "pxor %%xmm4, %%xmm4\n\t"
        "pxor %%xmm5, %%xmm5\n\t"
        "pxor %%xmm6, %%xmm6\n\t"
        "pxor %%xmm7, %%xmm7\n\t"
        :
        :
        : "xmm0", "xmm1", "xmm2", "xmm3", "xmm4", "xmm5", "xmm6", "xmm7");
}
#elif defined(NYX_ARM32_PATHS)
// q0-q15 (d0-d31): the NEON routines of 32-bit ARM.
NYX_NEON_TARGET inline void ClearNeonRegisters() noexcept {
    // Each q register overlays two d registers, q0 being d0 and d1 and q15 being d30 and d31, so
    // sixteen writes clear all thirty-two. The clobbers name the d halves; among them d8 to d15
    // belong to the caller under the ARM calling convention, and listing them makes the compiler
    // preserve them.
    asm volatile(
        "vmov.i8 q0, #0\n\t"
        "vmov.i8 q1, #0\n\t"
        "vmov.i8 q2, #0\n\t"
        "vmov.i8 q3, #0\n\t"
        "vmov.i8 q4, #0\n\t"
        "vmov.i8 q5, #0\n\t"
        "vmov.i8 q6, #0\n\t"
        "vmov.i8 q7, #0\n\t"
        "vmov.i8 q8, #0\n\t"
        "vmov.i8 q9, #0\n\t"
        "vmov.i8 q10, #0\n\t"
        "vmov.i8 q11, #0\n\t"
        "vmov.i8 q12, #0\n\t"
        "vmov.i8 q13, #0\n\t"
        "vmov.i8 q14, #0\n\t"
        "vmov.i8 q15, #0\n\t"
        :
        :
        : "d0", "d1", "d2", "d3", "d4", "d5", "d6", "d7", "d8", "d9", "d10", "d11", "d12", "d13",
          "d14", "d15", "d16", "d17", "d18", "d19", "d20", "d21", "d22", "d23", "d24", "d25", "d26",
          "d27", "d28", "d29", "d30", "d31");
}
#endif

}  // namespace nyx
