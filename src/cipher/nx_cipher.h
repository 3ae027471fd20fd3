#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/stream.h"
#include "cipher/nx_component.h"
#include "cipher/nx_exceptions.h"
#include "cipher/nx_hash.h"

namespace nyx {

// Base of every cipher component: the initialized flag, the key-size check, key set-up from a
// text key through a hash class, and stream encryption in 8192-byte pieces.
class TNX_cipher : public TComponent {
  public:
    explicit TNX_cipher(TComponent* owner = nullptr) : TComponent(owner) {}

    // Class constants; the virtual readers answer for the instance's own class, the setters
    // accept a stored value and drop it.
    static int ClassId() { return -1; }
    static std::string ClassAlgorithm() { return {}; }
    static int ClassMaxKeySize() { return -1; }
    static bool KnownAnswerTest() { return false; }
    virtual int Id() const { return ClassId(); }
    virtual std::string Algorithm() const { return ClassAlgorithm(); }
    virtual int MaxKeySize() const { return ClassMaxKeySize(); }
    void SetId(int) {}
    void SetAlgorithm(const std::string&) {}
    void SetMaxKeySize(int) {}

    // key_bits: 4..MaxKeySize in steps of 4. init_vector: 16 bytes, or null for the default.
    virtual void InitKey(const void* key, std::uint32_t key_bits, const void* init_vector);
    virtual void Wipe();
    virtual void ResetChain() {}
    virtual void EncryptBuffer(const void* /*in*/, void* /*out*/, std::uint32_t /*count*/) {}
    virtual void DecryptBuffer(const void* /*in*/, void* /*out*/, std::uint32_t /*count*/) {}
    virtual std::string EncryptTextBase64(std::string_view text);
    virtual std::string DecryptTextBase64(std::string_view text);

    // Keys the cipher with the digest of the text's bytes under the given hash class.
    void InitFromText(std::string_view text, const TNX_hashclass& hash_class);
    // Transform count bytes from source to destination in 8192-byte pieces, continuing the
    // chain; the result is the number of bytes read from the source.
    std::uint32_t EncryptStreamData(TStream& source, TStream& destination, std::uint32_t count);
    std::uint32_t DecryptStreamData(TStream& source, TStream& destination, std::uint32_t count);

    bool Initialized() const noexcept { return initialized_; }

  protected:
    bool initialized_ = false;

  private:
    template <bool Encrypt>
    std::uint32_t TransformStream(TStream& source, TStream& destination, std::uint32_t count);
};

}  // namespace nyx
