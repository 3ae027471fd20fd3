#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/phrase.h"

namespace nyx {

// A password, key text or derived key. Its bytes live in one buffer of whole pages of their
// own, locked against swapping where the system allows and left out of core dumps; the buffer
// is never copied behind the owner's back: growing moves the bytes to a new buffer and wipes
// the old one, and the bytes are wiped when the secret is cleared, moved from or destroyed.
// Secrets are not copyable; Clone() makes the one deliberate copy.
class Secret {
  public:
    Secret() = default;
    explicit Secret(std::string_view text) { Assign(text.data(), text.size()); }
    // String literals only (tests and fixed texts); a std::string must be converted explicitly.
    template <std::size_t N>
    Secret(const char (&literal)[N]) : Secret(std::string_view(literal, N - 1)) {}
    template <std::size_t N>
    Secret& operator=(const char (&literal)[N]) {
        Assign(literal, N - 1);
        return *this;
    }
    Secret(Secret&& other) noexcept;
    Secret& operator=(Secret&& other) noexcept;
    Secret(const Secret&) = delete;
    Secret& operator=(const Secret&) = delete;
    ~Secret();

    Secret Clone() const { return Secret(view()); }
    void Assign(const void* data, std::size_t size);
    void Append(const void* data, std::size_t size);
    void Append(char c) { Append(&c, 1); }
    // Drops the last byte (wiped).
    void PopBack();
    // Wipes the bytes; the buffer is kept for reuse.
    void Clear();

    const char* data() const { return data_; }
    char* data() { return data_; }
    const std::uint8_t* bytes() const { return reinterpret_cast<const std::uint8_t*>(data_); }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    std::string_view view() const { return {data_ == nullptr ? "" : data_, size_}; }

    friend bool operator==(const Secret& a, const Secret& b) noexcept;

  private:
    void Reserve(std::size_t capacity);
    void Release() noexcept;

    char* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

// True once locking a secret's pages has failed (a locked-memory limit, for instance): from then
// on a password may be written to the swap.
bool SecretMemoryLockFailed() noexcept;

// The warning the front ends give, once, when it has.
inline Phrase SecretMemoryNotLocked() {
    return Phrase("Could not lock the password's memory against swapping; it may reach the swap.");
}

}  // namespace nyx
