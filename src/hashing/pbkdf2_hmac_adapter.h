#pragma once

#include <cstdint>

#include "hashing/hmac_adapter.h"
#include "hashing/kdf.h"

namespace nyx {

// PBKDF2 (RFC 8018, section 5.2) with HMAC over the given hash. Successive GetBytes calls
// continue the stream T_1 || T_2 || ...
class TPBKDF2_HMACAdapter final : public TKDF {
  public:
    TPBKDF2_HMACAdapter(const IHashPtr& hash, const TBytes& password, const TBytes& salt,
                        std::uint32_t iterations);
    ~TPBKDF2_HMACAdapter() override;

    void Wipe() override;
    TBytes GetBytes(std::int32_t count) override;

  private:
    TBytes NextBlock();
    void PrepareSha256Pads();
    void IterateSha256(TBytes& u, TBytes& t);

    IHashPtr hash_;
    IHMACPtr hmac_;
    TBytes password_;
    TBytes salt_;
    TBytes buffer_;
    std::uint32_t iterations_;
    std::uint32_t block_index_ = 1;
    std::int32_t block_size_;
    std::int32_t start_index_ = 0;
    std::int32_t end_index_ = 0;
    // With SHA-256, the HMAC's inner and outer pad states, computed once from the same key as
    // hmac_, so the fast loop gives exactly what the general one gives, also after Wipe().
    bool sha256_pads_ = false;
    std::uint32_t inner_[8] = {};
    std::uint32_t outer_[8] = {};
};

// The SHA-256 states after HMAC-SHA-256's inner (0x36) and outer (0x5C) pad blocks for a key.
void Sha256HmacPadStates(const TBytes& key, std::uint32_t inner[8], std::uint32_t outer[8]);

IKDFPtr NewPBKDF2_HMAC(const IHashPtr& hash, const TBytes& password, const TBytes& salt,
                       std::uint32_t iterations);

}  // namespace nyx
