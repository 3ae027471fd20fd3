#pragma once

#include <cstdint>
#include <memory>

#include "hashing/hash_types.h"

namespace nyx {

// A key-derivation function that hands out its derived bytes as one continuous stream.
class TKDF {
  public:
    virtual ~TKDF() = default;
    virtual void Wipe() = 0;
    virtual TBytes GetBytes(std::int32_t count) = 0;
};

using IKDFPtr = std::shared_ptr<TKDF>;

}  // namespace nyx
