/*
 * Chooses the AES routines from a table of the paths compiled in, ranked by index. A shared atomic
 * limit caps that index; the environment sets it once, then callers may replace it. The choice is
 * worked out afresh on each request, so a new limit affects later requests, while references
 * already handed out stay valid because the tables are constants.
 */
#include "cipher/aes_backend.h"

#include <atomic>
#include <cstdlib>
#include <string>

#include "cipher/aes_armv8.h"
#include "cipher/aes_ni.h"
#include "cipher/aes_vperm.h"
#include "cipher/cpu_features.h"

namespace nyx::aes {
namespace {

// Filled by position in Backend's field order; the two single-block routines share a signature, so
// swapping them would still compile.
constexpr Backend kPortable{"portable",           ExpandKeyPortable,     EncryptBlockPortable,
                            DecryptBlockPortable, EncryptBlocksPortable, EncryptCbcPortable,
                            DecryptCbcPortable};

#if defined(NYX_VPERM_PATHS)
constexpr Backend kVperm{"vperm",           ExpandKeyVperm,     EncryptBlockVperm,
                         DecryptBlockVperm, EncryptBlocksVperm, EncryptCbcVperm,
                         DecryptCbcVperm};
#endif
#if defined(NYX_X86_PATHS)
constexpr Backend kAesNi{"aes-ni",           ExpandKeyAesNi,  EncryptBlockAesNi, DecryptBlockAesNi,
                         EncryptBlocksAesNi, EncryptCbcAesNi, DecryptCbcAesNi};
// Only the independent-block and CBC decryption loops gain from wider registers; the rest stays
// with AES-NI.
constexpr Backend kVaes512{"vaes-512",        ExpandKeyAesNi,       EncryptBlockAesNi,
                           DecryptBlockAesNi, EncryptBlocksVaes512, EncryptCbcAesNi,
                           DecryptCbcVaes512};
#elif defined(NYX_ARMV8_PATHS)
constexpr Backend kArmv8{"armv8-crypto",    ExpandKeyPortable,  EncryptBlockArmv8,
                         DecryptBlockArmv8, EncryptBlocksArmv8, EncryptCbcArmv8,
                         DecryptCbcArmv8};
#endif

// The paths this build has, slowest first, each with whether this processor can run it.
struct Path {
    const Backend* backend;
    bool (*usable)();
};
// The order is the ranking the limit is compared against, and portable must stay at index 0, the
// fallback when nothing above it qualifies.
constexpr Path kPaths[] = {
    {&kPortable, [] { return true; }},
#if defined(NYX_VPERM_PATHS)
    {&kVperm, cpu::UseVectorPermute},
#endif
#if defined(NYX_X86_PATHS)
    {&kAesNi, cpu::UseAesNi},
    {&kVaes512, cpu::UseVaes512},
#elif defined(NYX_ARMV8_PATHS)
    {&kArmv8, cpu::UseArmAes},
#endif
};
constexpr int kPathCount = static_cast<int>(sizeof kPaths / sizeof kPaths[0]);

// The highest path that may be taken: all of them unless lowered.
std::atomic<int> g_limit{kPathCount - 1};

int PathIndex(std::string_view name) {
    for (int i = 0; i < kPathCount; ++i)
        if (name == kPaths[i].backend->name) return i;
    return -1;
}

bool SetLimit(std::string_view name) {
    // A known name may still be absent from this build's table, which is why the index is checked
    // separately below.
    if (!KnownPath(name)) return false;
    int index = PathIndex(name);
    // A path of another processor family lowers to the vector-permute code, the one below
    // every instruction path.
    if (index < 0) index = PathIndex("vperm") >= 0 ? PathIndex("vperm") : 0;
    // Replaces the old limit, so a later call can raise it again. Relaxed order is enough: the
    // index guards no other changing data.
    g_limit.store(index, std::memory_order_relaxed);
    return true;
}

// NYXPAD_AES_PATH, read once, before the first choice or the first LimitPath (which then
// overrides it).
void ReadEnvironmentOnce() {
    // The static's initialiser runs once even with concurrent callers. SetLimit must not call back
    // into this function, as that would re-enter the initialisation. An unknown name in the
    // variable is ignored.
    static const bool read = [] {
        const char* name = std::getenv(kPathVariable);
        if (name != nullptr) SetLimit(name);
        return true;
    }();
    (void)read;
}

}  // namespace

bool KnownPath(std::string_view name) {
    return name == "portable" || name == "vperm" || name == "aes-ni" || name == "vaes-512" ||
           name == "armv8-crypto";
}

bool LimitPath(std::string_view name) {
    // Must come first, or a later first read of the environment would overwrite the limit set
    // here.
    ReadEnvironmentOnce();
    return SetLimit(name);
}

const char* LimitedPath() {
    ReadEnvironmentOnce();
    return kPaths[g_limit.load(std::memory_order_relaxed)].backend->name;
}

const Backend& ActiveBackend() {
    ReadEnvironmentOnce();
    const int limit = g_limit.load(std::memory_order_relaxed);
    // With four paths and the limit at 3, a processor lacking VAES fails at 3 and gets aes-ni at 2
    // if usable.
    for (int i = kPathCount - 1; i > 0; --i)
        if (i <= limit && kPaths[i].usable()) return *kPaths[i].backend;
    return kPortable;
}

}  // namespace nyx::aes
