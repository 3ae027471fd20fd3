/*
 * Declares the hash interface and the base class that implements its input-independent parts. A
 * caller runs Start, any number of Feed calls in message order, then Finish; the DigestOf methods
 * do all three in one call. THash inherits IHash virtually, so a class that also derives from
 * another IHash interface, as THMACAdapter does, holds a single IHash and THash's methods serve
 * both sides.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "base/stream.h"
#include "hashing/encoding.h"
#include "hashing/hash_result.h"
#include "hashing/hash_types.h"

namespace nyx {

// Declared ahead so that IHashPtr can be the return type of Duplicate inside the class.
class IHash;
using IHashPtr = std::shared_ptr<IHash>;

// A hash object behind shared ownership. Feed methods take byte arrays with an index and a
// length; memory, streams and files are fed in chunks of BufferSize.
class IHash {
  public:
    virtual ~IHash() = default;

    virtual std::int32_t BlockLength() const = 0;
    virtual std::int32_t DigestSize() const = 0;
    virtual std::int32_t BufferSize() const = 0;
    // Throws for zero or a negative size.
    virtual void SetBufferSize(std::int32_t size) = 0;
    virtual std::string Name() const = 0;
    virtual void Start() = 0;
    // A null encoding throws, also for empty text.
    virtual void FeedText(const std::string& text, const TEncoding* encoding) = 0;
    virtual void Feed(const TBytes& data) = 0;
    virtual void Feed(const TBytes& data, std::int32_t index) = 0;
    virtual void Feed(const TBytes& data, std::int32_t index, std::int32_t length) = 0;
    virtual void FeedMemory(const void* data, std::int64_t length) = 0;
    // Reads from the stream's current position; a count of -1 reads to the end.
    virtual void FeedStream(TStream* stream, std::int64_t count) = 0;
    // Starts at byte offset from; a length of -1 takes the rest of the file. A missing file or a
    // directory throws.
    virtual void FeedFile(const std::string& file_name, std::int64_t from, std::int64_t length) = 0;
    virtual IHashResult Finish() = 0;
    virtual IHashResult DigestOfText(const std::string& text, const TEncoding* encoding) = 0;
    virtual IHashResult DigestOf(const TBytes& data) = 0;
    virtual IHashResult DigestOfMemory(const void* data, std::int64_t length) = 0;
    virtual IHashResult DigestOfStream(TStream* stream, std::int64_t count) = 0;
    virtual IHashResult DigestOfFile(const std::string& file_name, std::int64_t from,
                                     std::int64_t length) = 0;
    // Throws ENotImplementedHashException unless the concrete hash overrides it.
    virtual IHashPtr Duplicate() const = 0;
};

// The generic part of every hash: sizes, the feeding of memory, streams and files, the
// one-shot digests. Descendants supply Start, Feed(data, index, length) and Finish.
class THash : public virtual IHash {
  public:
    // Both sizes are in bytes and stay fixed for the object's life.
    THash(std::int32_t block_length, std::int32_t digest_size)
        : block_length_(block_length), digest_size_(digest_size) {}

    std::int32_t BlockLength() const override { return block_length_; }
    std::int32_t DigestSize() const override { return digest_size_; }
    std::int32_t BufferSize() const override { return buffer_size_; }
    void SetBufferSize(std::int32_t size) override;
    std::string Name() const override = 0;

    void FeedText(const std::string& text, const TEncoding* encoding) override;
    void Feed(const TBytes& data) override;
    void Feed(const TBytes& data, std::int32_t index) override;
    // The one overload the others end in. Overriding it hides the other Feed overloads in the
    // descendant, which therefore needs "using THash::Feed".
    void Feed(const TBytes& data, std::int32_t index, std::int32_t length) override = 0;
    void FeedMemory(const void* data, std::int64_t length) override;
    void FeedStream(TStream* stream, std::int64_t count) override;
    void FeedFile(const std::string& file_name, std::int64_t from, std::int64_t length) override;

    IHashResult DigestOfText(const std::string& text, const TEncoding* encoding) override;
    IHashResult DigestOf(const TBytes& data) override;
    IHashResult DigestOfMemory(const void* data, std::int64_t length) override;
    IHashResult DigestOfStream(TStream* stream, std::int64_t count) override;
    IHashResult DigestOfFile(const std::string& file_name, std::int64_t from,
                             std::int64_t length) override;
    IHashPtr Duplicate() const override;

  protected:
    // Throws unless index and length lie within the array. A descendant calls it before touching
    // the data, since the overloads above do not check.
    static void CheckRange(const TBytes& data, std::int32_t index, std::int32_t length);

  private:
    // Affects only how input is cut into pieces, not the digest.
    std::int32_t buffer_size_ = 65536;
    std::int32_t block_length_;
    std::int32_t digest_size_;
};

}  // namespace nyx
