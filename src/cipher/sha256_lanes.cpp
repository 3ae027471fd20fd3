// SHA-256 in vector lanes (FIPS 180-4, section 6.2.2, once per lane). The body is written once
// with the compilers' vector types and inlined into one routine per width, each compiled for its
// instructions, so the rest of the program runs on any x86-64 processor.
#include "cipher/sha256_lanes.h"

#include <stdexcept>
#include <string>

#include "cipher/cpu_features.h"

#if defined(NYX_X86_PATHS)
#include <cstring>

#include "base/secure_wipe.h"
#include "cipher/sha_compress.h"
#include "cipher/vector_registers.h"
#endif

namespace nyx {

#if defined(NYX_X86_PATHS)
namespace {

// Operators on these types act on each 32-bit lane separately and wrap modulo 2^32, as SHA-256
// needs.
typedef std::uint32_t Lanes8 __attribute__((vector_size(32)));
typedef std::uint32_t Lanes16 __attribute__((vector_size(64)));

// Evaluates x twice, and n must be 1 to 31 because a shift by 32 is undefined.
#define NYX_ROTR(x, n) (((x) >> (n)) | ((x) << (32 - (n))))

// The message after a 64-byte pad block is 32 bytes: then 0x80, zeros and the length, 768 bits.
template <class V>
[[gnu::always_inline]] inline void Chain(const std::uint32_t inner[8], const std::uint32_t outer[8],
                                         std::uint32_t* u_words, std::uint32_t* t_words,
                                         std::uint32_t count) {
    // Adding a scalar to a vector adds it in every lane, so zero + x is x in each one.
    const V zero = {};
    V m[8], t[8], w[64];
    // The callers' layout keeps one word of all lanes together, so a plain copy suffices: with 8
    // lanes, m[1] receives u_words[8] to u_words[15]. memcpy also spares the callers the vector
    // types' alignment.
    std::memcpy(m, u_words, sizeof m);
    std::memcpy(t, t_words, sizeof t);
    for (std::uint32_t k = 0; k < count; ++k) {
        // One HMAC takes two compressions. The inner pass leaves its digest in m, which is then
        // the message of the outer pass; both messages are 64 + 32 bytes long, so the same padding
        // serves both.
        for (const std::uint32_t* pad : {inner, outer}) {
            for (int i = 0; i < 8; ++i) w[i] = m[i];
            w[8] = zero + 0x80000000u;
            for (int i = 9; i < 15; ++i) w[i] = zero;
            w[15] = zero + 768u;
            // Each word needs the one two places before it, so the parallel work lies across lanes
            // and not along the schedule.
            for (int i = 16; i < 64; ++i) {
                const V s0 = NYX_ROTR(w[i - 15], 7) ^ NYX_ROTR(w[i - 15], 18) ^ (w[i - 15] >> 3);
                const V s1 = NYX_ROTR(w[i - 2], 17) ^ NYX_ROTR(w[i - 2], 19) ^ (w[i - 2] >> 10);
                w[i] = w[i - 16] + s0 + w[i - 7] + s1;
            }
            V a = zero + pad[0], b = zero + pad[1], c = zero + pad[2], d = zero + pad[3];
            V e = zero + pad[4], f = zero + pad[5], g = zero + pad[6], h = zero + pad[7];
            for (int i = 0; i < 64; ++i) {
                const V s1 = NYX_ROTR(e, 6) ^ NYX_ROTR(e, 11) ^ NYX_ROTR(e, 25);
                const V choice = (e & f) ^ (~e & g);
                const V t1 = h + s1 + choice + kSha256RoundConstants[i] + w[i];
                const V s0 = NYX_ROTR(a, 2) ^ NYX_ROTR(a, 13) ^ NYX_ROTR(a, 22);
                const V majority = (a & b) ^ (a & c) ^ (b & c);
                // The order matters: each variable is read before it is overwritten, so e takes
                // the old d and b the old a.
                h = g;
                g = f;
                f = e;
                e = d + t1;
                d = c;
                c = b;
                b = a;
                a = t1 + s0 + majority;
            }
            // The state added back is the pad state, since each pass starts from it and not from
            // the previous digest.
            m[0] = a + pad[0];
            m[1] = b + pad[1];
            m[2] = c + pad[2];
            m[3] = d + pad[3];
            m[4] = e + pad[4];
            m[5] = f + pad[5];
            m[6] = g + pad[6];
            m[7] = h + pad[7];
        }
        // Only the outer digest enters t; a count of 0 leaves u and t as they were.
        for (int i = 0; i < 8; ++i) t[i] ^= m[i];
    }
    // Writing u back lets a later call carry the chain on: two calls of 500 give the same as one
    // of 1000.
    std::memcpy(u_words, m, sizeof m);
    std::memcpy(t_words, t, sizeof t);
    SecureWipe(m, sizeof m);
    SecureWipe(t, sizeof t);
    SecureWipe(w, sizeof w);
}

#undef NYX_ROTR

// Needs a processor with AVX2, where its instructions would otherwise fault, so availability is
// checked before the call.
__attribute__((target("avx2"))) void ChainAvx2(const std::uint32_t inner[8],
                                               const std::uint32_t outer[8], std::uint32_t* u,
                                               std::uint32_t* t, std::uint32_t count) {
    Chain<Lanes8>(inner, outer, u, t, count);
    ClearAvxRegisters();
}

__attribute__((target("avx512f"))) void ChainAvx512(const std::uint32_t inner[8],
                                                    const std::uint32_t outer[8], std::uint32_t* u,
                                                    std::uint32_t* t, std::uint32_t count) {
    Chain<Lanes16>(inner, outer, u, t, count);
    ClearWideVectorRegisters();
}

}  // namespace
#endif

std::size_t Sha256Lanes() {
#if defined(NYX_X86_PATHS)
    if (!cpu::HardwareAllowed() || cpu::UseShaNi()) return 0;
    // The wider routine is preferred; if wide vectors are not allowed, the choice falls to 8 lanes
    // where AVX2 is present.
    if (cpu::WideVectorsAllowed() && Sha256LanesAvailable(16)) return 16;
    if (Sha256LanesAvailable(8)) return 8;
#endif
    return 0;
}

bool Sha256LanesAvailable(std::size_t lanes) {
#if defined(NYX_X86_PATHS)
    // Asks only what was detected, so a width can be available while Sha256Lanes returns 0.
    if (lanes == 16) return cpu::Detected().avx512;
    if (lanes == 8) return cpu::Detected().avx2;
#endif
    (void)lanes;
    return false;
}

void Sha256HmacChainLanes(std::size_t lanes, const std::uint32_t inner[8],
                          const std::uint32_t outer[8], std::uint32_t* u, std::uint32_t* t,
                          std::uint32_t count) {
    // Throws before u or t is touched. Past this point lanes is 8 or 16, so the else branch below
    // means 8.
    if (!Sha256LanesAvailable(lanes)) {
        throw std::logic_error("no SHA-256 routine for " + std::to_string(lanes) + " lanes here");
    }
#if defined(NYX_X86_PATHS)
    if (lanes == 16) {
        ChainAvx512(inner, outer, u, t, count);
    } else {
        ChainAvx2(inner, outer, u, t, count);
    }
#else
    (void)inner;
    (void)outer;
    (void)u;
    (void)t;
    (void)count;
#endif
}

}  // namespace nyx
