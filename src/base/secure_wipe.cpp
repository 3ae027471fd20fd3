#include "base/secure_wipe.h"

#include <cstring>

namespace nyx {

void SecureFill(void* data, std::size_t size, std::uint8_t value) noexcept {
    if (size == 0) return;
    std::memset(data, value, size);
    // The empty asm with a memory clobber makes the stores observable, so they are kept.
    asm volatile("" : : "r"(data) : "memory");
}

bool ConstantTimeEqual(const void* a, const void* b, std::size_t size) noexcept {
    const auto* x = static_cast<const volatile std::uint8_t*>(a);
    const auto* y = static_cast<const volatile std::uint8_t*>(b);
    std::uint8_t diff = 0;
    for (std::size_t i = 0; i < size; ++i) diff = static_cast<std::uint8_t>(diff | (x[i] ^ y[i]));
    return diff == 0;
}

}  // namespace nyx
