#pragma once

#include <cstdint>

#include "hashing/hash.h"

namespace nyx {

// A byte buffer of one block and its fill position (0 = empty).
struct THashBuffer {
    explicit THashBuffer(std::int32_t size) : data(static_cast<std::size_t>(size), 0) {}
    TBytes data;
    std::int32_t position = 0;
};

// A hash over fixed-size blocks: whole blocks are compressed straight from the caller's array,
// only a partial block at the start or the end goes through the buffer.
class TBlockHash : public THash {
  public:
    TBlockHash(std::int32_t block_length, std::int32_t digest_size);
    ~TBlockHash() override;

    using THash::Feed;
    void Start() override;
    void Feed(const TBytes& data, std::int32_t index, std::int32_t length) override;
    IHashResult Finish() override;

  protected:
    virtual void FlushFinal() = 0;
    virtual void CompressBlock(const std::uint8_t* block) = 0;
    // Several consecutive blocks; a family with a multi-block compression overrides it.
    virtual void CompressBlocks(const std::uint8_t* blocks, std::size_t count);
    virtual TBytes StateToDigest() = 0;
    virtual void ResetState() = 0;

    THashBuffer buffer_;
    std::uint64_t processed_bytes_ = 0;

  private:
    void FeedRaw(const std::uint8_t* data, std::int32_t length);
};

}  // namespace nyx
