#pragma once

#include <cstddef>
#include <cstdint>

#include "cipher/nx_blockcipher.h"

namespace nyx {

// Block ciphers with a 128-bit block: the initial vector, the chaining vector and the five
// chaining modes. A concrete cipher supplies ExpandKey, EncryptBlock and DecryptBlock.
//
// No mode pads: the output is as long as the input. CBC, CFB-block and OFB encrypt a trailing
// partial block of r bytes as one step of block CFB without feedback (CV := E(CV), then XOR with
// its first r bytes); CTR uses one more counter block and drops what it does not need.
class TNX_blockcipher128 : public TNX_blockcipher {
  public:
    explicit TNX_blockcipher128(TComponent* owner = nullptr);
    ~TNX_blockcipher128() override;

    static int ClassBlockSize() { return 128; }
    int BlockSize() const override { return ClassBlockSize(); }

    void InitKey(const void* key, std::uint32_t key_bits, const void* init_vector) override;
    void Wipe() override;
    void ResetChain() override;
    void SetInitVector(const void* iv) override;
    void GetChainVector(void* cv) override;

    void EncryptCBC(const void* in, void* out, std::uint32_t count) override;
    void DecryptCBC(const void* in, void* out, std::uint32_t count) override;
    void EncryptCFB8bit(const void* in, void* out, std::uint32_t count) override;
    void DecryptCFB8bit(const void* in, void* out, std::uint32_t count) override;
    void EncryptCFBblock(const void* in, void* out, std::uint32_t count) override;
    void DecryptCFBblock(const void* in, void* out, std::uint32_t count) override;
    void EncryptOFB(const void* in, void* out, std::uint32_t count) override;
    void DecryptOFB(const void* in, void* out, std::uint32_t count) override;
    void EncryptCTR(const void* in, void* out, std::uint32_t count) override;
    void DecryptCTR(const void* in, void* out, std::uint32_t count) override;

    // For tests of the wiping rules.
    const std::uint8_t* InitVectorBytes() const noexcept { return iv_; }
    const std::uint8_t* ChainVectorBytes() const noexcept { return cv_; }

  protected:
    void CheckInitialized() const;
    // Encrypts independent whole blocks (the keystream of CFB decryption and of CTR); a cipher
    // that can run several blocks at once overrides it. In place is allowed.
    virtual void EncryptBlocks(const std::uint8_t* in, std::uint8_t* out, std::size_t blocks);
    // CV := E(CV) and XOR the r trailing bytes with it.
    void EncryptTail(const std::uint8_t* in, std::uint8_t* out, std::uint32_t r);
    void CounterTransform(const void* in, void* out, std::uint32_t count);
    void OutputFeedback(const void* in, void* out, std::uint32_t count);

    std::uint8_t iv_[16];
    std::uint8_t cv_[16];
};

}  // namespace nyx
