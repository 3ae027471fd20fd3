/*
 * Computes an HMAC by driving a wrapped hash through an inner and an outer pass. Start must run
 * before the first Feed, because the constructor only stores the key and sizes the pads. While a
 * message is open its state lives in the wrapped hash, so nothing else may feed that hash
 * meanwhile.
 */
#include "hashing/hmac_adapter.h"

#include "base/secure_wipe.h"

namespace nyx {

THMACAdapter::THMACAdapter(IHashPtr hash, const TBytes& key)
    : THash(hash->BlockLength(), hash->DigestSize()), hash_(std::move(hash)) {
    SetKey(key);
    inner_pad_.resize(static_cast<std::size_t>(hash_->BlockLength()));
    outer_pad_.resize(static_cast<std::size_t>(hash_->BlockLength()));
}

THMACAdapter::~THMACAdapter() {
    Wipe();
    SecureWipe(inner_pad_);
    SecureWipe(outer_pad_);
}

std::string THMACAdapter::Name() const {
    return "THMAC(" + hash_->Name() + ")";
}

void THMACAdapter::BuildPads() {
    const auto block = static_cast<std::size_t>(hash_->BlockLength());
    TBytes k = key_;
    if (k.size() > block) {
        // A key longer than a block is replaced by its digest. This runs the wrapped hash itself,
        // so it must happen before the inner pad is fed.
        SecureWipe(k);
        k = hash_->DigestOf(key_)->Bytes();
    }
    inner_pad_.assign(block, 0x36);
    outer_pad_.assign(block, 0x5C);
    for (std::size_t i = 0; i < k.size() && i < block; ++i) {
        inner_pad_[i] ^= k[i];
        outer_pad_[i] ^= k[i];
    }
    SecureWipe(k);
}

void THMACAdapter::Start() {
    hash_->Start();
    BuildPads();
    hash_->Feed(inner_pad_);
}

void THMACAdapter::Feed(const TBytes& data, std::int32_t index, std::int32_t length) {
    hash_->Feed(data, index, length);
}

IHashResult THMACAdapter::Finish() {
    IHashResult inner = hash_->Finish();
    // Needs the wrapped hash to be restarted by its own Finish, as TBlockHash does.
    hash_->Feed(outer_pad_);
    hash_->Feed(inner->Bytes());
    IHashResult result = hash_->Finish();
    Start();
    return result;
}

IHashPtr THMACAdapter::Duplicate() const {
    auto copy = std::make_shared<THMACAdapter>(hash_->Duplicate(), key_);
    // The pads are copied, not rebuilt by Start, which would drop the message already fed to the
    // duplicated hash.
    copy->inner_pad_ = inner_pad_;
    copy->outer_pad_ = outer_pad_;
    copy->SetBufferSize(BufferSize());
    return copy;
}

void THMACAdapter::Wipe() {
    SecureWipe(key_);
}

IHMACPtr NewHMAC(const IHashPtr& hash, const TBytes& key) {
    if (auto existing = std::dynamic_pointer_cast<IHMAC>(hash)) return existing;
    return std::make_shared<THMACAdapter>(hash, key);
}

}  // namespace nyx
