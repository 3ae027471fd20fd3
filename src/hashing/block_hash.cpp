/*
 * Cuts input of arbitrary piece sizes into fixed blocks for a descendant's compression function.
 * FeedRaw completes a partly filled buffer first, then compresses whole blocks, then keeps the
 * tail, so between calls the buffer holds less than one block. Finish runs FlushFinal, reads the
 * digest and calls Start, which leaves the object ready for the next message.
 */
#include "hashing/block_hash.h"

#include <algorithm>
#include <cstring>

#include "base/secure_wipe.h"

namespace nyx {

// ResetState is virtual and cannot reach a descendant from here, so the chaining state is not set
// until Start runs or the descendant sets it itself.
TBlockHash::TBlockHash(std::int32_t block_length, std::int32_t digest_size)
    : THash(block_length, digest_size), buffer_(block_length) {}

TBlockHash::~TBlockHash() {
    SecureWipe(buffer_.data);
}

void TBlockHash::Start() {
    ResetState();
    std::fill(buffer_.data.begin(), buffer_.data.end(), 0);
    buffer_.position = 0;
    processed_bytes_ = 0;
}

void TBlockHash::Feed(const TBytes& data, std::int32_t index, std::int32_t length) {
    CheckRange(data, index, length);
    if (length > 0) FeedRaw(data.data() + index, length);
}

void TBlockHash::FeedRaw(const std::uint8_t* data, std::int32_t length) {
    const auto block = static_cast<std::int32_t>(buffer_.data.size());
    // With a 64-byte block, 10 bytes buffered and 150 fed, 54 fill the buffer, 64 are compressed
    // directly and 32 stay buffered.
    if (buffer_.position > 0 && length > 0) {
        const std::int32_t n = std::min(block - buffer_.position, length);
        std::memcpy(buffer_.data.data() + buffer_.position, data, static_cast<std::size_t>(n));
        buffer_.position += n;
        data += n;
        length -= n;
        processed_bytes_ += static_cast<std::uint64_t>(n);
        if (buffer_.position == block) {
            buffer_.position = 0;
            CompressBlock(buffer_.data.data());
        }
    }
    if (length >= block) {
        const std::int32_t whole = length / block;
        processed_bytes_ += static_cast<std::uint64_t>(whole) * static_cast<std::uint64_t>(block);
        CompressBlocks(data, static_cast<std::size_t>(whole));
        data += whole * block;
        length -= whole * block;
    }
    if (length > 0) {
        std::memcpy(buffer_.data.data() + buffer_.position, data, static_cast<std::size_t>(length));
        buffer_.position += length;
        processed_bytes_ += static_cast<std::uint64_t>(length);
    }
}

void TBlockHash::CompressBlocks(const std::uint8_t* blocks, std::size_t count) {
    const auto block = buffer_.data.size();
    for (std::size_t i = 0; i < count; ++i) CompressBlock(blocks + i * block);
}

IHashResult TBlockHash::Finish() {
    FlushFinal();
    // The digest must be taken before Start, which resets the state it is read from.
    auto result = std::make_shared<THashResult>(StateToDigest());
    Start();
    return result;
}

}  // namespace nyx
