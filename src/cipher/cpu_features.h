#pragma once

namespace nyx::cpu {

// What this processor offers, read once with CPUID.
struct Features {
    bool aes = false;      // AES-NI
    bool sha = false;      // SHA extensions
    bool vaes512 = false;  // VAES on 512-bit registers (AVX-512F)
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
inline bool UseShaNi() {
    return HardwareAllowed() && Detected().sha;
}
inline bool UseVaes512() {
    return UseAesNi() && Detected().vaes512 && WideVectorsAllowed();
}

}  // namespace nyx::cpu
