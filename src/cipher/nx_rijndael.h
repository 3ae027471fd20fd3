#pragma once

#include <cstdint>

#include "base/secret.h"
#include "cipher/aes_portable.h"
#include "cipher/nx_blockcipher128.h"

namespace nyx {

// Rijndael with a 128-bit block: exactly AES (FIPS 197) for 128-, 192- and 256-bit keys.
// Id 9, "Rijndael", MaxKeySize 256.
class TNX_rijndael final : public TNX_blockcipher128 {
  public:
    explicit TNX_rijndael(TComponent* owner = nullptr);
    ~TNX_rijndael() override;

    static int ClassId() { return 9; }
    static std::string ClassAlgorithm() { return "Rijndael"; }
    static int ClassMaxKeySize() { return 256; }
    static bool KnownAnswerTest();
    int Id() const override { return ClassId(); }
    std::string Algorithm() const override { return ClassAlgorithm(); }
    int MaxKeySize() const override { return ClassMaxKeySize(); }

    // Uses the whole bytes of the key (a trailing partial byte is ignored), zero-padded to the
    // next AES key size.
    void ExpandKey(const void* key, std::uint32_t key_bits) override;
    void EncryptBlock(const void* in, void* out) override;
    void DecryptBlock(const void* in, void* out) override;
    void Wipe() override;
    // Whole blocks go through the processor's AES instructions where it has them.
    void EncryptCBC(const void* in, void* out, std::uint32_t count) override;
    void DecryptCBC(const void* in, void* out, std::uint32_t count) override;

  protected:
    void EncryptBlocks(const std::uint8_t* in, std::uint8_t* out, std::size_t blocks) override;

  public:
    // Which code the block operations run on now: "portable", "vperm", "aes-ni", "vaes-512" or
    // "armv8-crypto".
    static const char* Implementation();

    // For tests of the wiping rules.
    std::uint32_t RoundCount() const noexcept { return rounds_; }
    bool KeyScheduleIsZero() const noexcept;

    // The two schedules, for the tests that look for their bytes elsewhere in memory.
    const aes::RoundKeys& EncryptionKeys() const noexcept { return enc(); }
    const aes::RoundKeys& DecryptionKeys() const noexcept { return dec(); }

  private:
    // Both schedules live in one locked, wiped buffer of their own (encryption keys, then
    // decryption keys), never in the object or on the stack.
    aes::RoundKeys& enc() noexcept {
        return reinterpret_cast<aes::RoundKeys*>(schedule_.data())[0];
    }
    aes::RoundKeys& dec() noexcept {
        return reinterpret_cast<aes::RoundKeys*>(schedule_.data())[1];
    }
    const aes::RoundKeys& enc() const noexcept {
        return reinterpret_cast<const aes::RoundKeys*>(schedule_.data())[0];
    }
    const aes::RoundKeys& dec() const noexcept {
        return reinterpret_cast<const aes::RoundKeys*>(schedule_.data())[1];
    }

    std::uint32_t rounds_ = 0;
    Secret schedule_;
};

}  // namespace nyx
