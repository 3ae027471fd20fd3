/*
 * Gathers the AES routines of each path into a constant table of function pointers and hands one
 * out. The build's macros decide which tables exist, and the processor queries decide at each call
 * which is returned.
 */
#include "cipher/aes_backend.h"

#include "cipher/aes_armv8.h"
#include "cipher/aes_ni.h"
#include "cipher/cpu_features.h"

namespace nyx::aes {
namespace {

constexpr Backend kPortable{"portable",           ExpandKeyPortable,     EncryptBlockPortable,
                            DecryptBlockPortable, EncryptBlocksPortable, EncryptCbcPortable,
                            DecryptCbcPortable};

#if defined(NYX_X86_PATHS)
constexpr Backend kAesNi{"aes-ni",           ExpandKeyAesNi,  EncryptBlockAesNi, DecryptBlockAesNi,
                         EncryptBlocksAesNi, EncryptCbcAesNi, DecryptCbcAesNi};
// Only the two routines that work on many independent blocks differ from kAesNi.
constexpr Backend kVaes512{"vaes-512",        ExpandKeyAesNi,       EncryptBlockAesNi,
                           DecryptBlockAesNi, EncryptBlocksVaes512, EncryptCbcAesNi,
                           DecryptCbcVaes512};
#elif defined(NYX_ARMV8_PATHS)
constexpr Backend kArmv8{"armv8-crypto",    ExpandKeyPortable,  EncryptBlockArmv8,
                         DecryptBlockArmv8, EncryptBlocksArmv8, EncryptCbcArmv8,
                         DecryptCbcArmv8};
#endif

}  // namespace

const Backend& ActiveBackend() {
#if defined(NYX_X86_PATHS)
    // Asked before UseAesNi: a processor that passes both tests would otherwise never get the wide
    // path.
    if (cpu::UseVaes512()) return kVaes512;
    if (cpu::UseAesNi()) return kAesNi;
#elif defined(NYX_ARMV8_PATHS)
    if (cpu::UseArmAes()) return kArmv8;
#endif
    return kPortable;
}

}  // namespace nyx::aes
