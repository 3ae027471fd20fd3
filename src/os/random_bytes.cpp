#include "os/random_bytes.h"

#include <sys/random.h>

#include <cerrno>
#include <cstring>

#include "base/hex.h"
#include "base/secure_wipe.h"

namespace nyx {

void SystemRandom(void* buffer, std::size_t size) {
    auto* out = static_cast<std::uint8_t*>(buffer);
    while (size > 0) {
        const ssize_t got = ::getrandom(out, size, 0);
        if (got < 0) {
            if (errno == EINTR) continue;
            throw ERandomSourceFailed(
                Phrase("The system's random source failed: %1", std::strerror(errno)));
        }
        out += got;
        size -= static_cast<std::size_t>(got);
    }
}

TBytes RandomBytes(std::int32_t count) {
    TBytes out(count > 0 ? static_cast<std::size_t>(count) : 0);
    // One request for all the bytes; each 0xFF is then drawn again until it is another value,
    // which leaves the other 255 values equally likely.
    SystemRandom(out.data(), out.size());
    // Starts out empty (at == available), so replacements are drawn only once a 0xFF turns up,
    // then 64 at a time. A replacement that is 0xFF is rejected too.
    std::uint8_t pool[64];
    std::size_t available = 0, at = 0;
    for (auto& b : out) {
        while (b == 0xFF) {
            if (at == available) {
                SystemRandom(pool, sizeof pool);
                available = sizeof pool;
                at = 0;
            }
            b = pool[at++];
        }
    }
    SecureWipe(pool, sizeof pool);
    return out;
}

std::string RandomHex(int count) {
    const TBytes bytes = RandomBytes(count);
    return HexOf(bytes.data(), bytes.size());
}

}  // namespace nyx
