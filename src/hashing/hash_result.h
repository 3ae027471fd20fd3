#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "hashing/hash_types.h"

namespace nyx {

// A digest, shared by reference.
class THashResult {
  public:
    explicit THashResult(TBytes bytes) : bytes_(std::move(bytes)) {}
    // A digest may be key material (an HMAC value, a PBKDF2 block): it goes wiped.
    ~THashResult();
    THashResult(const THashResult&) = default;
    THashResult& operator=(const THashResult&) = default;

    const TBytes& Bytes() const noexcept { return bytes_; }
    std::uint8_t AsUInt8() const;
    std::uint16_t AsUInt16() const;
    std::uint32_t AsUInt32() const;
    std::int32_t AsInt32() const;
    std::uint64_t AsUInt64() const;
    std::string ToHex(bool group = false) const;
    // Equal length and bytes; the time taken does not depend on where a difference lies.
    bool SameAs(const THashResult& other) const;
    std::int32_t HashCode() const;

  private:
    std::uint64_t BigEndian(std::size_t size, const char* type) const;
    TBytes bytes_;
};

using IHashResult = std::shared_ptr<THashResult>;

}  // namespace nyx
