/*
 * Describes SHA-1 as a hash class record and checks it against known digests. The self-test builds
 * its instance through that same record, so it covers creation as well as hashing.
 */
#include "cipher/nx_sha1.h"

#include "cipher/nx_hash_kat.h"

namespace nyx {

const TNX_hashclass& TNX_sha1::Class() {
    static const TNX_hashclass info{
        2, "SHA1", 160, [](TComponent* owner) -> TNX_hash* { return new TNX_sha1(owner); },
        &TNX_sha1::KnownAnswerTest};
    return info;
}

bool TNX_sha1::KnownAnswerTest() {
    // FIPS 180-2, Appendix A.1 and A.2.
    static const unsigned char kAbc[20] = {0xa9, 0x99, 0x3e, 0x36, 0x47, 0x06, 0x81,
                                           0x6a, 0xba, 0x3e, 0x25, 0x71, 0x78, 0x50,
                                           0xc2, 0x6c, 0x9c, 0xd0, 0xd8, 0x9d};
    // This digest belongs to a 56-byte message, whose padding no longer fits its first block.
    static const unsigned char kLong[20] = {0x84, 0x98, 0x3e, 0x44, 0x1c, 0x3b, 0xd2,
                                            0x6e, 0xba, 0xae, 0x4a, 0xa1, 0xf9, 0x51,
                                            0x29, 0xe5, 0xe5, 0x46, 0x70, 0xf1};
    return HashKnownAnswerTest(Class(), kAbc, kLong);
}

}  // namespace nyx
