/*
 * Supplies the base hash's class record, whose create makes a hash that does nothing, and feeds
 * texts to the virtual HashUpdate.
 */
#include "cipher/nx_hash.h"

#include <limits>

namespace nyx {

const TNX_hashclass& TNX_hash::Class() {
    static const TNX_hashclass info{
        -1, "", -1, [](TComponent* owner) -> TNX_hash* { return new TNX_hash(owner); },
        [] { return false; }};
    return info;
}

void TNX_hash::HashUpdateText(std::string_view text) {
    // One update takes at most 2^32 - 1 bytes; longer texts go in several.
    constexpr std::size_t kMax = std::numeric_limits<std::uint32_t>::max();
    // The body runs at least once, so even an empty text reaches HashUpdate, with count 0.
    do {
        const std::size_t n = text.size() < kMax ? text.size() : kMax;
        HashUpdate(text.data(), static_cast<std::uint32_t>(n));
        text.remove_prefix(n);
    } while (!text.empty());
}

void TNX_hash::CheckInitialized() const {
    if (!initialized_) throw ENX_hash("Hash not initialized");
}

}  // namespace nyx
