/*
 * Asks the processor or the kernel which instruction extensions can be used, and holds two
 * switches that can veto them at run time. The first call to Detected() runs Probe(), and later
 * calls return the same stored result. The switches leave that result alone: the inline Use
 * functions in the header combine both at each call, so a change takes effect at the next query.
 */
#include "cipher/cpu_features.h"

#include <atomic>

#if defined(NYX_X86_PATHS) || defined(NYX_X86_32_PATHS)
#include <cpuid.h>
#elif defined(NYX_ARMV8_PATHS) || defined(NYX_ARM32_PATHS)
#include <asm/hwcap.h>
#include <sys/auxv.h>
#endif

namespace nyx::cpu {
namespace {

std::atomic<bool> g_hardware_allowed{true};
std::atomic<bool> g_wide_vectors_allowed{true};

Features Probe() {
    Features f;
#if defined(NYX_ARMV8_PATHS)
    const unsigned long capabilities = ::getauxval(AT_HWCAP);
    f.arm_aes = (capabilities & HWCAP_AES) != 0;
    f.arm_sha1 = (capabilities & HWCAP_SHA1) != 0;
    f.arm_sha2 = (capabilities & HWCAP_SHA2) != 0;
    f.neon = true;
#endif
#if defined(NYX_ARM32_PATHS)
    f.neon = (::getauxval(AT_HWCAP) & HWCAP_NEON) != 0;
#endif
#if defined(NYX_X86_32_PATHS)
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (__get_cpuid(1, &a, &b, &c, &d)) f.ssse3 = (c & bit_SSSE3) != 0;
#endif
#if defined(NYX_X86_PATHS)
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (__get_cpuid(1, &a, &b, &c, &d)) {
        // Copied out now because the leaf 7 query below overwrites a, b, c and d.
        const bool sse41 = (c & bit_SSE4_1) != 0, ssse3 = (c & bit_SSSE3) != 0;
        const bool osxsave = (c & bit_OSXSAVE) != 0;
        f.aes = (c & bit_AES) != 0 && sse41;
        f.ssse3 = ssse3;
        if (__get_cpuid_count(7, 0, &a, &b, &c, &d)) {
            f.sha = (b & bit_SHA) != 0 && sse41 && ssse3;
            bool ymm_enabled = false, zmm_enabled = false;
            // XGETBV raises an invalid-opcode fault unless the system has set OSXSAVE.
            if (osxsave) {
                unsigned lo = 0, hi = 0;
                __asm__("xgetbv" : "=a"(lo), "=d"(hi) : "c"(0));
                ymm_enabled = (lo & 0x06) == 0x06;  // XMM and YMM states
                // With lo = 0x07, the AVX test passes, but 0x07 & 0xE6 gives 0x06, so AVX-512
                // stays off.
                zmm_enabled = (lo & 0xE6) == 0xE6;  // and the three AVX-512 states
            }
            f.avx2 = ymm_enabled && (b & bit_AVX2) != 0;
            f.avx512 = zmm_enabled && (b & bit_AVX512F) != 0;
            f.vaes512 = f.avx512 && (c & bit_VAES) != 0;
        }
    }
#endif
    return f;
}

}  // namespace

const Features& Detected() {
    // Initialization of a local static is thread-safe, so concurrent first callers still probe
    // once.
    static const Features features = Probe();
    return features;
}

bool HardwareAllowed() {
    // Relaxed order is enough because the flag publishes no other data.
    return g_hardware_allowed.load(std::memory_order_relaxed);
}
void SetHardwareAllowed(bool allowed) {
    g_hardware_allowed.store(allowed, std::memory_order_relaxed);
}
bool WideVectorsAllowed() {
    return g_wide_vectors_allowed.load(std::memory_order_relaxed);
}
void SetWideVectorsAllowed(bool allowed) {
    g_wide_vectors_allowed.store(allowed, std::memory_order_relaxed);
}

}  // namespace nyx::cpu
