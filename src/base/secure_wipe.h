#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace nyx {

// Fills memory that held secrets in a way the optimiser may not remove as a dead store.
void SecureFill(void* data, std::size_t size, std::uint8_t value) noexcept;
inline void SecureWipe(void* data, std::size_t size) noexcept {
    SecureFill(data, size, 0);
}

// Wipes the whole capacity-independent contents of common containers.
inline void SecureWipe(std::vector<std::uint8_t>& bytes) noexcept {
    SecureWipe(bytes.data(), bytes.size());
}
inline void SecureWipe(std::string& text) noexcept {
    SecureWipe(text.data(), text.size());
}
inline void SecureWipe(std::u16string& text) noexcept {
    SecureWipe(text.data(), text.size() * sizeof(char16_t));
}

// Constant-time comparison: the running time does not depend on where the first difference lies.
bool ConstantTimeEqual(const void* a, const void* b, std::size_t size) noexcept;

}  // namespace nyx
