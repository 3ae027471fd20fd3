/*
 * Lets one pair of buffer calls serve five chaining modes. The mode is a stored value that the
 * buffer calls read to pick a virtual routine; derived classes give these routines their effect.
 * Changing the mode touches neither key nor chain.
 */
#pragma once

#include <cstdint>

#include "cipher/nx_cipher.h"

namespace nyx {

// A value outside 0 to 4, made by a cast, matches no case in the buffer calls and leaves the
// output unwritten.
enum class TNX_ciphermode : std::uint8_t {
    cmCBC = 0,
    cmCFB8bit = 1,
    cmCFBblock = 2,
    cmOFB = 3,
    cmCTR = 4,
};

// A block cipher: adds the chaining mode and the per-mode routines, which the buffer
// operations dispatch to.
class TNX_blockcipher : public TNX_cipher {
  public:
    explicit TNX_blockcipher(TComponent* owner = nullptr) : TNX_cipher(owner) {}

    // Static, so a derived class can only hide it. BlockSize must be overridden too, or calls
    // through a base pointer still give -1.
    static int ClassBlockSize() { return -1; }
    virtual int BlockSize() const { return ClassBlockSize(); }
    // The argument is ignored: the block size belongs to the class.
    void SetBlockSize(int) {}

    TNX_ciphermode CipherMode() const noexcept { return cipher_mode_; }
    void SetCipherMode(TNX_ciphermode mode) noexcept { cipher_mode_ = mode; }

    void EncryptBuffer(const void* in, void* out, std::uint32_t count) override;
    void DecryptBuffer(const void* in, void* out, std::uint32_t count) override;
    std::string EncryptTextBase64(std::string_view text) override;
    std::string DecryptTextBase64(std::string_view text) override;

    // The hooks have empty bodies instead of being pure, so a derived class overrides just what it
    // supports; a routine left as it is here does nothing and reports nothing.
    virtual void ExpandKey(const void* /*key*/, std::uint32_t /*key_bits*/) {}
    virtual void SetInitVector(const void* /*iv*/) {}
    virtual void GetChainVector(void* /*cv*/) {}
    virtual void EncryptBlock(const void* /*in*/, void* /*out*/) {}
    virtual void DecryptBlock(const void* /*in*/, void* /*out*/) {}

    virtual void EncryptCBC(const void*, void*, std::uint32_t) {}
    virtual void DecryptCBC(const void*, void*, std::uint32_t) {}
    virtual void EncryptCFB8bit(const void*, void*, std::uint32_t) {}
    virtual void DecryptCFB8bit(const void*, void*, std::uint32_t) {}
    virtual void EncryptCFBblock(const void*, void*, std::uint32_t) {}
    virtual void DecryptCFBblock(const void*, void*, std::uint32_t) {}
    virtual void EncryptOFB(const void*, void*, std::uint32_t) {}
    virtual void DecryptOFB(const void*, void*, std::uint32_t) {}
    virtual void EncryptCTR(const void*, void*, std::uint32_t) {}
    virtual void DecryptCTR(const void*, void*, std::uint32_t) {}

  private:
    TNX_ciphermode cipher_mode_ = TNX_ciphermode::cmCBC;
};

}  // namespace nyx
