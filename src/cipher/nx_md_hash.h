/*
 * Cuts input of any length into 64-byte blocks for the compression function given as template
 * argument, then pads the last one. HashStart must come first; updates add to the bit count and
 * chain through current_hash_, and HashFinish writes the digest and wipes, so more input needs
 * another HashStart. Between calls buffer_index_ stays below 64 and the buffer is zero from there
 * on, which the padding relies on.
 */
#pragma once

#include <cstdint>
#include <cstring>

#include "base/secure_wipe.h"
#include "cipher/nx_hash.h"
#include "cipher/sha_compress.h"

namespace nyx {

// The state and the block buffering that SHA-256 and SHA-1 share: a 64-bit bit count in two
// halves, a 64-byte block buffer, and a current hash of Words big-endian words.
template <std::size_t Words, void (*Compress)(std::uint32_t*, const std::uint8_t*, std::size_t),
          const std::uint32_t* Initial>
class TNX_md_hash : public TNX_hash {
  public:
    explicit TNX_md_hash(TComponent* owner) : TNX_hash(owner) {}
    ~TNX_md_hash() override {
        if (initialized_) WipeState();
    }

    void HashStart() override {
        Wipe();
        for (std::size_t i = 0; i < Words; ++i) current_hash_[i] = Initial[i];
        initialized_ = true;
    }

    void HashUpdate(const void* input, std::uint32_t count) override {
        CheckInitialized();
        // The halves are joined for the addition so that a carry out of the low one reaches the
        // high one; 3 bytes add 24.
        const std::uint64_t bits =
            ((std::uint64_t{bit_count_hi_} << 32) | bit_count_lo_) + std::uint64_t{count} * 8;
        bit_count_hi_ = static_cast<std::uint32_t>(bits >> 32);
        bit_count_lo_ = static_cast<std::uint32_t>(bits);
        const auto* in = static_cast<const std::uint8_t*>(input);
        while (count > 0) {
            if (buffer_index_ == 0 && count >= 64) {
                // Whole blocks are compressed where they lie: no copy through the buffer.
                const std::uint32_t blocks = count / 64;
                Compress(current_hash_, in, blocks);
                in += 64 * std::size_t{blocks};
                count -= 64 * blocks;
                continue;
            }
            // With 60 bytes buffered and count 70, room is 4: the filled buffer is compressed, the
            // next 64 bytes go directly from the input, and the last 2 are buffered.
            const std::uint32_t room = 64 - buffer_index_;
            if (count < room) {
                std::memcpy(block_ + buffer_index_, in, count);
                buffer_index_ += count;
                return;
            }
            std::memcpy(block_ + buffer_index_, in, room);
            in += room;
            count -= room;
            CompressBuffer();
        }
    }

    void HashFinish(void* digest) override {
        CheckInitialized();
        block_[buffer_index_] = 0x80;
        // The length takes bytes 56 to 63. With 55 bytes buffered the 0x80 lands on byte 55 and
        // one block is enough; with 56 or more this block goes first and the length follows in a
        // zeroed one.
        if (buffer_index_ >= 56) CompressBuffer();
        StoreBigEndian32(block_ + 56, bit_count_hi_);
        StoreBigEndian32(block_ + 60, bit_count_lo_);
        CompressBuffer();
        auto* out = static_cast<std::uint8_t*>(digest);
        for (std::size_t i = 0; i < Words; ++i) StoreBigEndian32(out + 4 * i, current_hash_[i]);
        Wipe();
    }

    void Wipe() override { WipeState(); }

    // Read access for tests of the wiping rules.
    bool StateIsZero() const {
        std::uint32_t acc = bit_count_hi_ | bit_count_lo_ | buffer_index_;
        for (auto w : current_hash_) acc |= w;
        for (auto b : block_) acc |= b;
        return acc == 0 && !initialized_;
    }

  private:
    void CompressBuffer() {
        Compress(current_hash_, block_, 1);
        SecureWipe(block_, sizeof block_);
        buffer_index_ = 0;
    }

    void WipeState() {
        bit_count_hi_ = bit_count_lo_ = buffer_index_ = 0;
        SecureWipe(current_hash_, sizeof current_hash_);
        SecureWipe(block_, sizeof block_);
        initialized_ = false;
    }

    std::uint32_t bit_count_hi_ = 0;
    std::uint32_t bit_count_lo_ = 0;
    std::uint32_t buffer_index_ = 0;
    std::uint32_t current_hash_[static_cast<std::size_t>(Words)] = {};
    std::uint8_t block_[64] = {};
};

}  // namespace nyx
