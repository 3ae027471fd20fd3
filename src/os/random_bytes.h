#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

#include "base/bytes.h"
#include "base/phrase.h"

namespace nyx {

// Without the kernel's random source no salt or name can be made safely: whatever was going on
// stops.
class ERandomSourceFailed : public std::runtime_error, public EPhrased {
  public:
    explicit ERandomSourceFailed(const Phrase& message)
        : std::runtime_error(message.English()), EPhrased(message) {}
};

// count bytes from the kernel's random source, each in 0..254 (the container format never
// holds the byte 0xFF in a salt), without bias.
TBytes RandomBytes(std::int32_t count);

// Fills a buffer from the kernel's random source (getrandom); raises when it cannot.
void SystemRandom(void* buffer, std::size_t size);

// 2 * count lower-case hex digits from the kernel's random source, for unique names.
std::string RandomHex(int count);

}  // namespace nyx
