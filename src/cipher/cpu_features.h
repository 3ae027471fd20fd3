#pragma once

// Which instruction paths this build has: x86-64 (AES-NI, VAES, SHA-NI, and SSSE3 for the
// vector-permute AES), 64-bit little-endian ARM on Linux (the ARMv8 Cryptography Extensions, and
// NEON for the vector-permute AES), 32-bit little-endian ARM on Linux (NEON, where the kernel
// reports it) or 32-bit x86 on Linux (SSSE3, where CPUID reports it). Every other target runs the
// portable code.
#if defined(__x86_64__)
#define NYX_X86_PATHS 1
#elif defined(__aarch64__) && defined(__linux__) && !defined(__ARM_BIG_ENDIAN)
#define NYX_ARMV8_PATHS 1
#elif defined(__arm__) && defined(__linux__) && !defined(__ARMEB__)
#define NYX_ARM32_PATHS 1
#elif defined(__i386__) && defined(__linux__)
#define NYX_X86_32_PATHS 1
#endif
#if defined(NYX_X86_PATHS) || defined(NYX_ARMV8_PATHS) || defined(NYX_ARM32_PATHS) || \
    defined(NYX_X86_32_PATHS)
#define NYX_VPERM_PATHS 1
#endif

// NEON is part of every 64-bit ARM processor; on 32-bit ARM it is optional, so the routines
// that use it are compiled for it one function at a time and called only where it is reported.
#if defined(NYX_ARM32_PATHS)
#define NYX_NEON_TARGET __attribute__((target("fpu=neon")))
#else
#define NYX_NEON_TARGET
#endif

#if defined(NYX_ARMV8_PATHS)
// The routines that use the ARMv8 Cryptography Extensions are compiled for them one function at a
// time; everything else runs on any ARMv8 processor.
#if defined(__clang__)
#define NYX_ARMV8_CRYPTO __attribute__((target("aes,sha2")))
#else
#define NYX_ARMV8_CRYPTO __attribute__((target("+crypto")))
#endif
#endif

namespace nyx::cpu {

// What this processor offers of the instructions the program has code for, read once: with
// CPUID on x86-64, from the kernel's hardware capabilities (getauxval) on 64-bit ARM. Where no
// such code is built (s390x, ...) everything stays false.
struct Features {
    bool aes = false;       // x86-64: AES-NI
    bool sha = false;       // x86-64: SHA extensions
    bool vaes512 = false;   // x86-64: VAES on 512-bit registers (AVX-512F)
    bool avx2 = false;      // x86-64: AVX2, with the system saving the 256-bit registers
    bool avx512 = false;    // x86-64: AVX-512F, with the system saving the 512-bit registers
    bool ssse3 = false;     // x86-64 and 32-bit x86: SSSE3 (PSHUFB)
    bool neon = false;      // ARM: NEON (always on 64-bit ARM)
    bool arm_aes = false;   // ARMv8 Cryptography Extensions: AESE, AESD, AESMC, AESIMC
    bool arm_sha1 = false;  // SHA1C, SHA1P, SHA1M, SHA1H, SHA1SU0, SHA1SU1
    bool arm_sha2 = false;  // SHA256H, SHA256H2, SHA256SU0, SHA256SU1
};

const Features& Detected();

// The hardware paths are used only while this is true: tests turn it off to run every vector
// through the portable code as well.
bool HardwareAllowed();
void SetHardwareAllowed(bool allowed);

// Tests turn off the widest path alone, so the 128-bit AES-NI code is covered as well.
bool WideVectorsAllowed();
void SetWideVectorsAllowed(bool allowed);

inline bool UseAesNi() {
    return HardwareAllowed() && Detected().aes;
}
// The byte shuffles of the vector-permute AES.
inline bool UseVectorPermute() {
    return HardwareAllowed() && (Detected().ssse3 || Detected().neon);
}
inline bool UseShaNi() {
    return HardwareAllowed() && Detected().sha;
}
inline bool UseVaes512() {
    return UseAesNi() && Detected().vaes512 && WideVectorsAllowed();
}
inline bool UseArmAes() {
    return HardwareAllowed() && Detected().arm_aes;
}
inline bool UseArmSha1() {
    return HardwareAllowed() && Detected().arm_sha1;
}
inline bool UseArmSha2() {
    return HardwareAllowed() && Detected().arm_sha2;
}

}  // namespace nyx::cpu
