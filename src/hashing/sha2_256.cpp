/*
 * Feeds whole 64-byte blocks from the block buffer to the SHA-256 compression function and turns
 * the eight state words into a digest. Finishing appends the padding through the ordinary Feed
 * path, so the last blocks are compressed like any others before the state is read out.
 */
#include "hashing/sha2_256.h"

#include <cstring>

#include "base/secure_wipe.h"
#include "cipher/sha_compress.h"

namespace nyx {

TSHA2_256Base::~TSHA2_256Base() {
    SecureWipe(state_, sizeof state_);
}

void TSHA2_256Base::ResetState() {
    SecureWipe(state_, sizeof state_);
}

void TSHA2_256Base::CompressBlock(const std::uint8_t* block) {
    Sha256Compress(state_, block, 1);
}

void TSHA2_256Base::CompressBlocks(const std::uint8_t* blocks, std::size_t count) {
    Sha256Compress(state_, blocks, count);
}

void TSHA2_256Base::FlushFinal() {
    const std::uint64_t bits = processed_bytes_ * 8;
    const std::int32_t position = buffer_.position;
    // Pads up to byte 56 of a block, leaving 8 for the length. Position 55 gives pad 1 and ends at
    // 64; position 56 has no room left, so pad is 64 and the end is 128.
    const std::int32_t pad = position < 56 ? 56 - position : 120 - position;
    TBytes tail(static_cast<std::size_t>(pad + 8), 0);
    tail[0] = 0x80;
    for (int i = 0; i < 8; ++i) {
        tail[static_cast<std::size_t>(pad + i)] = static_cast<std::uint8_t>(bits >> (56 - 8 * i));
    }
    Feed(tail, 0, pad + 8);
}

void TSHA2_256::ResetState() {
    std::memcpy(state_, kSha256Initial, sizeof state_);
}

TBytes TSHA2_256::StateToDigest() {
    TBytes digest(32);
    for (int i = 0; i < 8; ++i) StoreBigEndian32(digest.data() + 4 * i, state_[i]);
    return digest;
}

IHashPtr TSHA2_256::Duplicate() const {
    auto copy = std::make_shared<TSHA2_256>();
    std::memcpy(copy->state_, state_, sizeof state_);
    copy->buffer_ = buffer_;
    copy->processed_bytes_ = processed_bytes_;
    copy->SetBufferSize(BufferSize());
    return copy;
}

IHashPtr NewSHA2_256() {
    return std::make_shared<TSHA2_256>();
}

}  // namespace nyx
