#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "cipher/nx_component.h"
#include "cipher/nx_exceptions.h"

namespace nyx {

class TNX_hash;

// What a hash class answers without an instance, and how to make one: the "class" argument of
// TNX_cipher::InitFromText.
struct TNX_hashclass {
    int id;
    const char* algorithm;
    int hash_size;  // bits
    TNX_hash* (*create)(TComponent* owner);
    bool (*known_answer_test)();
};

// Base of the cipher toolkit's hash components. The base does nothing; its descendants compute
// FIPS 180-4 digests.
class TNX_hash : public TComponent {
  public:
    explicit TNX_hash(TComponent* owner = nullptr) : TComponent(owner) {}

    static const TNX_hashclass& Class();

    // Published properties: reading gives the class value, writing is accepted and dropped.
    virtual const TNX_hashclass& HashClass() const { return Class(); }
    int Id() const { return HashClass().id; }
    std::string Algorithm() const { return HashClass().algorithm; }
    int HashSize() const { return HashClass().hash_size; }
    void SetId(int) {}
    void SetAlgorithm(const std::string&) {}
    void SetHashSize(int) {}

    virtual void HashStart() {}
    virtual void HashFinish(void* /*digest*/) {}
    virtual void Wipe() {}
    virtual void HashUpdate(const void* /*input*/, std::uint32_t /*count*/) {}
    // Feeds the bytes of an 8-bit text exactly as stored: no terminator, no length prefix.
    void HashUpdateText(std::string_view text);

    bool Initialized() const noexcept { return initialized_; }

  protected:
    void CheckInitialized() const;
    bool initialized_ = false;
};

}  // namespace nyx
