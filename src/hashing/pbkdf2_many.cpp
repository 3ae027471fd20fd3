/*
 * Derives one key per salt from a single password, picking for each stretch of salts between
 * vector lanes and a plain PBKDF2 object. The public function checks the arguments, then walks the
 * salts in order and appends to one result vector, so key i belongs to salt i. A lane pass
 * computes the first HMAC of each chain the ordinary way, hands the remaining iterations to the
 * lane code, and cuts each result to the wanted size.
 */
#include "hashing/pbkdf2_many.h"

#include <algorithm>
#include <stdexcept>

#include "base/secure_wipe.h"
#include "cipher/byte_order.h"
#include "cipher/sha256_lanes.h"
#include "hashing/hmac_adapter.h"
#include "hashing/pbkdf2_hmac_adapter.h"
#include "hashing/sha2_256.h"

namespace nyx {
namespace {

// Lanes pay from two salts on: a pass costs about what two or three chains one by one do.
constexpr std::size_t kFewestForLanes = 2;

// T_1 for salts[first, first + lanes) (fewer at the end, the spare lanes idle), side by side.
void DeriveInLanes(const TBytes& password, const std::vector<TBytes>& salts, std::size_t first,
                   std::size_t lanes, std::uint32_t iterations, std::size_t key_size,
                   std::vector<TBytes>& keys) {
    const std::size_t used = std::min(lanes, salts.size() - first);
    std::uint32_t inner[8], outer[8];
    Sha256HmacPadStates(password, inner, outer);
    // Words are interleaved: word w of a lane sits at w * lanes + lane, so with 8 lanes word 2 of
    // lane 3 is at 19. Idle lanes stay zero and their results are never read.
    std::vector<std::uint32_t> u(8 * lanes, 0), t(8 * lanes, 0);
    const IHMACPtr hmac = NewHMAC(NewSHA2_256(), password);
    const TBytes index = {0, 0, 0, 1};  // the first (and only) block
    for (std::size_t lane = 0; lane < used; ++lane) {
        const TBytes& salt = salts[first + lane];
        hmac->Start();
        hmac->Feed(salt, 0, static_cast<std::int32_t>(salt.size()));
        hmac->Feed(index, 0, 4);
        TBytes u1 = hmac->Finish()->Bytes();
        for (std::size_t w = 0; w < 8; ++w) {
            u[w * lanes + lane] = t[w * lanes + lane] = LoadBigEndian32(u1.data() + 4 * w);
        }
        SecureWipe(u1);
    }
    // U_1 is already in both u and t, so one iteration fewer remains; an iteration count of 1
    // passes 0 here.
    Sha256HmacChainLanes(lanes, inner, outer, u.data(), t.data(), iterations - 1);
    for (std::size_t lane = 0; lane < used; ++lane) {
        std::uint8_t block[32];
        for (std::size_t w = 0; w < 8; ++w) StoreBigEndian32(block + 4 * w, t[w * lanes + lane]);
        keys.emplace_back(block, block + key_size);
        SecureWipe(block, sizeof block);
    }
    SecureWipe(u.data(), u.size() * sizeof u[0]);
    SecureWipe(t.data(), t.size() * sizeof t[0]);
    SecureWipe(inner, sizeof inner);
    SecureWipe(outer, sizeof outer);
}

}  // namespace

std::vector<TBytes> Pbkdf2HmacSha256ForSalts(const TBytes& password,
                                             const std::vector<TBytes>& salts,
                                             std::uint32_t iterations, std::size_t key_size) {
    if (iterations == 0) throw EArgumentHashException("Iteration must be greater than zero.");
    if (key_size == 0 || key_size > 32) {
        throw std::invalid_argument("one SHA-256 block per salt: 1 to 32 bytes");
    }
    std::vector<TBytes> keys;
    keys.reserve(salts.size());
    const std::size_t lanes = Sha256Lanes();
    std::size_t next = 0;
    while (next < salts.size()) {
        if (lanes > 0 && salts.size() - next >= kFewestForLanes) {
            DeriveInLanes(password, salts, next, lanes, iterations, key_size, keys);
            // With 8 lanes and 10 salts, two passes run, the second with two lanes used; with 9
            // salts, the last one takes the single path below.
            next = std::min(salts.size(), next + lanes);
            continue;
        }
        IKDFPtr kdf = NewPBKDF2_HMAC(NewSHA2_256(), password, salts[next], iterations);
        keys.push_back(kdf->GetBytes(static_cast<std::int32_t>(key_size)));
        kdf->Wipe();
        ++next;
    }
    return keys;
}

}  // namespace nyx
