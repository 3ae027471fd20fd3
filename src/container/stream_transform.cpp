#include "container/stream_transform.h"

#include <algorithm>

namespace nyx {

void TransformStreamData(TNX_cipher& cipher, Direction direction, TStream& source,
                         TStream& destination, std::int64_t length, std::int64_t run) {
    // The cipher counts in 32 bits; runs of whole 8192-byte pieces carry the chain on exactly
    // as one long call would, so any length goes through in runs.
    for (std::int64_t left = length; left > 0;) {
        const auto count = static_cast<std::uint32_t>(std::min(left, run));
        const std::uint32_t done = direction == Direction::Encrypt
                                       ? cipher.EncryptStreamData(source, destination, count)
                                       : cipher.DecryptStreamData(source, destination, count);
        if (done != count) throw EReadError();
        left -= count;
    }
}

}  // namespace nyx
