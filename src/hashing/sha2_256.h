#pragma once

#include <cstdint>

#include "hashing/block_hash.h"

namespace nyx {

// The SHA-256 family: FIPS 180-4 padding and compression over eight chaining words.
class TSHA2_256Base : public TBlockHash {
  public:
    TSHA2_256Base(std::int32_t digest_size) : TBlockHash(64, digest_size) {}
    ~TSHA2_256Base() override;

  protected:
    void FlushFinal() override;
    void CompressBlock(const std::uint8_t* block) override;
    void CompressBlocks(const std::uint8_t* blocks, std::size_t count) override;
    void ResetState() override;

    std::uint32_t state_[8] = {};
};

// SHA-256 (FIPS 180-4): digest 32 bytes, block 64 bytes, named "TSHA2_256".
class TSHA2_256 final : public TSHA2_256Base {
  public:
    TSHA2_256() : TSHA2_256Base(32) {}
    std::string Name() const override { return "TSHA2_256"; }
    IHashPtr Duplicate() const override;

  protected:
    TBytes StateToDigest() override;
    void ResetState() override;
};

IHashPtr NewSHA2_256();

}  // namespace nyx
