// The table-driven AES the program used before its constant-time portable code, kept for the
// benchmark only: each inner round is sixteen table lookups (indexed by key and data, so its
// timing leaks through the cache) and XORs; decryption runs the equivalent inverse cipher with
// pre-mixed round keys.
#include "aes_table_reference.h"

#include "aes_table_reference_tables.h"
#include "base/secure_wipe.h"

namespace nyx::table_aes {
namespace {

// Expands a key into two schedules and runs single blocks through table lookups. ExpandKey must
// come first: its enc schedule and returned round count go to EncryptBlock, its dec schedule and
// the same count to DecryptBlock. The state is four 32-bit columns with byte 0 in the low bits,
// the layout the tables are built for. Both block functions add a first round key, run rounds - 1
// table rounds and finish with a plain S-box round that has no column mixing.
inline std::uint32_t Load32(const std::uint8_t* p) {
    return std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) |
           (std::uint32_t{p[3]} << 24);
}

inline void Store32(std::uint8_t* p, std::uint32_t v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
    p[2] = static_cast<std::uint8_t>(v >> 16);
    p[3] = static_cast<std::uint8_t>(v >> 24);
}

inline std::uint8_t B(std::uint32_t w, int n) {
    return static_cast<std::uint8_t>(w >> (8 * n));
}

inline std::uint32_t SubWord(std::uint32_t w) {
    return std::uint32_t{kSbox[B(w, 0)]} | (std::uint32_t{kSbox[B(w, 1)]} << 8) |
           (std::uint32_t{kSbox[B(w, 2)]} << 16) | (std::uint32_t{kSbox[B(w, 3)]} << 24);
}

// kTk has no S-box step in it, so four lookups and XORs give InvMixColumns of a key word directly.
inline std::uint32_t InvMixWord(std::uint32_t w) {
    return kTk[0][B(w, 0)] ^ kTk[1][B(w, 1)] ^ kTk[2][B(w, 2)] ^ kTk[3][B(w, 3)];
}

}  // namespace

// key_words is 4, 6 or 8, which gives 10, 12 or 14 rounds and 44, 52 or 60 schedule words. Both
// schedules are filled in the same ascending order; DecryptBlock walks dec backwards.
std::uint32_t ExpandKey(const std::uint8_t* key, int key_words, RoundKeys& enc, RoundKeys& dec) {
    const int nk = key_words;
    const std::uint32_t rounds = static_cast<std::uint32_t>(nk + 6);
    const int total = 4 * (nk + 7);
    // Sized for the longest key: 4 * (8 + 7) = 60 words.
    std::uint32_t w[60];
    for (int i = 0; i < nk; ++i) w[i] = Load32(key + 4 * i);
    for (int i = nk; i < total; ++i) {
        std::uint32_t t = w[i - 1];
        // For an 8-word key this holds at i = 8, 16, ... 56, which picks kRcon[0] to kRcon[6].
        if (i % nk == 0) {
            // RotWord moves byte 0 to the end: with byte 0 least significant, a right rotation.
            t = SubWord((t >> 8) | (t << 24)) ^ kRcon[static_cast<std::size_t>(i / nk - 1)];
        } else if (nk > 6 && i % nk == 4) {
            t = SubWord(t);
        }
        // Each word depends on the one nk places back, so the schedule can be built only in
        // ascending order.
        w[i] = w[i - nk] ^ t;
    }
    for (std::uint32_t r = 0; r <= rounds; ++r) {
        for (int c = 0; c < 4; ++c) {
            const std::uint32_t k = w[4 * r + static_cast<std::uint32_t>(c)];
            enc[r][c] = k;
            // Decryption applies InvMixColumns before adding the round key, so the inner keys must
            // be mixed the same way for the two steps to cancel. The first and last keys border no
            // mixing step and stay as they are.
            dec[r][c] = (r == 0 || r == rounds) ? k : InvMixWord(k);
        }
    }
    // The first nk words are the key itself and the rest derive from it, so the stack copy is
    // cleared before returning.
    SecureWipe(w, sizeof w);
    return rounds;
}

void EncryptBlock(const RoundKeys& rk, std::uint32_t rounds, const std::uint8_t* in,
                  std::uint8_t* out) {
    // All 16 input bytes are read before anything is stored, so in and out may be the same block.
    std::uint32_t s0 = Load32(in) ^ rk[0][0];
    std::uint32_t s1 = Load32(in + 4) ^ rk[0][1];
    std::uint32_t s2 = Load32(in + 8) ^ rk[0][2];
    std::uint32_t s3 = Load32(in + 12) ^ rk[0][3];
    for (std::uint32_t r = 1; r < rounds; ++r) {
        // ShiftRows is done by the choice of column: byte n of output column c comes from column
        // (c + n) mod 4. Column 3 therefore reads s3, s0, s1, s2. The new columns go to t0 to t3
        // because each old one is needed four times.
        const std::uint32_t t0 =
            kTe[0][B(s0, 0)] ^ kTe[1][B(s1, 1)] ^ kTe[2][B(s2, 2)] ^ kTe[3][B(s3, 3)] ^ rk[r][0];
        const std::uint32_t t1 =
            kTe[0][B(s1, 0)] ^ kTe[1][B(s2, 1)] ^ kTe[2][B(s3, 2)] ^ kTe[3][B(s0, 3)] ^ rk[r][1];
        const std::uint32_t t2 =
            kTe[0][B(s2, 0)] ^ kTe[1][B(s3, 1)] ^ kTe[2][B(s0, 2)] ^ kTe[3][B(s1, 3)] ^ rk[r][2];
        const std::uint32_t t3 =
            kTe[0][B(s3, 0)] ^ kTe[1][B(s0, 1)] ^ kTe[2][B(s1, 2)] ^ kTe[3][B(s2, 3)] ^ rk[r][3];
        s0 = t0;
        s1 = t1;
        s2 = t2;
        s3 = t3;
    }
    // The final round has no MixColumns, so it uses the bare S-box and assembles the bytes itself.
    auto last = [&](std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d,
                    std::uint32_t k) {
        return (std::uint32_t{kSbox[B(a, 0)]} | (std::uint32_t{kSbox[B(b, 1)]} << 8) |
                (std::uint32_t{kSbox[B(c, 2)]} << 16) | (std::uint32_t{kSbox[B(d, 3)]} << 24)) ^
               k;
    };
    const std::uint32_t o0 = last(s0, s1, s2, s3, rk[rounds][0]);
    const std::uint32_t o1 = last(s1, s2, s3, s0, rk[rounds][1]);
    const std::uint32_t o2 = last(s2, s3, s0, s1, rk[rounds][2]);
    const std::uint32_t o3 = last(s3, s0, s1, s2, rk[rounds][3]);
    Store32(out, o0);
    Store32(out + 4, o1);
    Store32(out + 8, o2);
    Store32(out + 12, o3);
}

void DecryptBlock(const RoundKeys& rk, std::uint32_t rounds, const std::uint8_t* in,
                  std::uint8_t* out) {
    std::uint32_t s0 = Load32(in) ^ rk[rounds][0];
    std::uint32_t s1 = Load32(in + 4) ^ rk[rounds][1];
    std::uint32_t s2 = Load32(in + 8) ^ rk[rounds][2];
    std::uint32_t s3 = Load32(in + 12) ^ rk[rounds][3];
    // The counter is unsigned: the loop ends when r falls to 0, and key 0 is left for the final
    // round.
    for (std::uint32_t r = rounds - 1; r >= 1; --r) {
        // InvShiftRows goes the other way: byte n of column c comes from column (c - n) mod 4, so
        // column 0 reads s0, s3, s2, s1.
        const std::uint32_t t0 =
            kTd[0][B(s0, 0)] ^ kTd[1][B(s3, 1)] ^ kTd[2][B(s2, 2)] ^ kTd[3][B(s1, 3)] ^ rk[r][0];
        const std::uint32_t t1 =
            kTd[0][B(s1, 0)] ^ kTd[1][B(s0, 1)] ^ kTd[2][B(s3, 2)] ^ kTd[3][B(s2, 3)] ^ rk[r][1];
        const std::uint32_t t2 =
            kTd[0][B(s2, 0)] ^ kTd[1][B(s1, 1)] ^ kTd[2][B(s0, 2)] ^ kTd[3][B(s3, 3)] ^ rk[r][2];
        const std::uint32_t t3 =
            kTd[0][B(s3, 0)] ^ kTd[1][B(s2, 1)] ^ kTd[2][B(s1, 2)] ^ kTd[3][B(s0, 3)] ^ rk[r][3];
        s0 = t0;
        s1 = t1;
        s2 = t2;
        s3 = t3;
    }
    auto last = [&](std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d,
                    std::uint32_t k) {
        return (std::uint32_t{kInvSbox[B(a, 0)]} | (std::uint32_t{kInvSbox[B(b, 1)]} << 8) |
                (std::uint32_t{kInvSbox[B(c, 2)]} << 16) |
                (std::uint32_t{kInvSbox[B(d, 3)]} << 24)) ^
               k;
    };
    const std::uint32_t o0 = last(s0, s3, s2, s1, rk[0][0]);
    const std::uint32_t o1 = last(s1, s0, s3, s2, rk[0][1]);
    const std::uint32_t o2 = last(s2, s1, s0, s3, rk[0][2]);
    const std::uint32_t o3 = last(s3, s2, s1, s0, rk[0][3]);
    Store32(out, o0);
    Store32(out + 4, o1);
    Store32(out + 8, o2);
    Store32(out + 12, o3);
}

}  // namespace nyx::table_aes
