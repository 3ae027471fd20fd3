#pragma once

#include "cipher/nx_md_hash.h"

namespace nyx {

// SHA-1 hash component (FIPS 180-4): Id 2, "SHA1", 160 bits.
class TNX_sha1 final : public TNX_md_hash<5, Sha1Compress, kSha1Initial> {
  public:
    explicit TNX_sha1(TComponent* owner = nullptr) : TNX_md_hash(owner) {}
    static const TNX_hashclass& Class();
    const TNX_hashclass& HashClass() const override { return Class(); }
    static bool KnownAnswerTest();
};

}  // namespace nyx
