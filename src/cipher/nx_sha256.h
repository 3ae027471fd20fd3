#pragma once

#include "cipher/nx_md_hash.h"

namespace nyx {

// SHA-256 hash component (FIPS 180-4): Id 28, "SHA256", 256 bits.
class TNX_sha256 final : public TNX_md_hash<8, Sha256Compress, kSha256Initial> {
  public:
    explicit TNX_sha256(TComponent* owner = nullptr) : TNX_md_hash(owner) {}
    static const TNX_hashclass& Class();
    const TNX_hashclass& HashClass() const override { return Class(); }
    static bool KnownAnswerTest();
};

}  // namespace nyx
