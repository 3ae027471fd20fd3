/*
 * Builds exact-length reads and stream-to-stream copies on the virtual Read and Write, so they
 * work for every kind of stream.
 */
#include "base/stream.h"

#include <algorithm>
#include <memory>

#include "base/secure_wipe.h"

namespace nyx {

void TStream::ReadBuffer(void* buffer, std::size_t count) {
    auto* out = static_cast<std::uint8_t*>(buffer);
    std::size_t done = 0;
    while (done < count) {
        const std::size_t got = Read(out + done, count - done);
        // A short read is only retried; zero bytes means the end.
        if (got == 0) throw EReadError();
        done += got;
    }
}

std::int64_t TStream::CopyFrom(TStream& source, std::int64_t count) {
    // A source positioned past its end gives 0, not a negative count.
    if (count < 0) count = std::max<std::int64_t>(0, source.Size() - source.Position());
    constexpr std::size_t kPiece = 1 << 20;
    const std::size_t piece = static_cast<std::size_t>(std::min<std::int64_t>(count, kPiece));
    auto buffer = std::make_unique<std::uint8_t[]>(std::max<std::size_t>(piece, 1));
    std::int64_t left = count;
    try {
        while (left > 0) {
            const auto n = static_cast<std::size_t>(std::min<std::int64_t>(left, kPiece));
            source.ReadBuffer(buffer.get(), n);
            Write(buffer.get(), n);
            left -= static_cast<std::int64_t>(n);
        }
    } catch (...) {
        // No read exceeds the first piece, so wiping that much covers all the buffer held, also
        // when a read or write throws.
        SecureWipe(buffer.get(), piece);
        throw;
    }
    // The copy may have carried plaintext.
    SecureWipe(buffer.get(), piece);
    return count;
}

}  // namespace nyx
