#pragma once

#include <memory>

#include "hashing/hash.h"

namespace nyx {

// A message authentication code: a hash with a key.
class IMAC : public virtual IHash {
  public:
    virtual void Wipe() = 0;
    virtual TBytes Key() const = 0;
    virtual void SetKey(const TBytes& key) = 0;
};

class IHMAC : public IMAC {};
using IHMACPtr = std::shared_ptr<IHMAC>;

// HMAC (RFC 2104) over any IHash. The wrapped hash is shared, not copied; every Start rebuilds
// the pads from the stored key, so SetKey takes effect at the next Start.
class THMACAdapter final : public THash, public IHMAC {
  public:
    THMACAdapter(IHashPtr hash, const TBytes& key);
    ~THMACAdapter() override;

    std::string Name() const override;
    void Start() override;
    using THash::Feed;
    void Feed(const TBytes& data, std::int32_t index, std::int32_t length) override;
    IHashResult Finish() override;
    IHashPtr Duplicate() const override;

    void Wipe() override;
    TBytes Key() const override { return key_; }
    void SetKey(const TBytes& key) override { key_ = key; }

  private:
    void BuildPads();

    IHashPtr hash_;
    TBytes outer_pad_;
    TBytes inner_pad_;
    TBytes key_;
};

// The hash itself when it already is an HMAC (the key is then not used), else a new HMAC over it.
IHMACPtr NewHMAC(const IHashPtr& hash, const TBytes& key);

}  // namespace nyx
