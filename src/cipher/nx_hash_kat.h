#pragma once

#include <cstring>
#include <memory>

#include "base/secure_wipe.h"
#include "cipher/nx_hash.h"

namespace nyx {

// Runs the two FIPS 180 examples ("abc" and the 448-bit message) through a fresh instance of a
// hash class and compares the digests.
inline bool HashKnownAnswerTest(const TNX_hashclass& hash_class, const unsigned char* abc_digest,
                                const unsigned char* long_digest) {
    std::unique_ptr<TNX_hash> hash(hash_class.create(nullptr));
    const std::size_t n = static_cast<std::size_t>(hash_class.hash_size / 8);
    unsigned char out[64];
    hash->HashStart();
    hash->HashUpdateText("abc");
    hash->HashFinish(out);
    bool ok = ConstantTimeEqual(out, abc_digest, n);
    hash->HashStart();
    hash->HashUpdateText("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq");
    hash->HashFinish(out);
    ok = ConstantTimeEqual(out, long_digest, n) && ok;
    return ok;
}

}  // namespace nyx
