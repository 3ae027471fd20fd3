#include "fileops/transform_file.h"

#include <algorithm>

#include "base/buffered_stream.h"
#include "fileops/progress_reader.h"

namespace nyx {
namespace {

// A small file gets a buffer its own size: no megabytes to map and fault in for 4 KiB.
std::size_t WriteBehindCapacity(std::int64_t length) {
    // A 4096-byte file gets a buffer of 4352 bytes.
    return static_cast<std::size_t>(
        std::clamp<std::int64_t>(length + 256, 1, BufferedWriter::kDefaultCapacity));
}

}  // namespace

void EncryptFileData(TStream& source, std::int64_t length, TStream& destination,
                     const Secret& password, IReporter& reporter, KeyAhead* keys) {
    if (length >= kReadAheadBytes) {
        // The cipher's chain runs on one core: reading and writing on helpers keep that core on
        // it, and it works from the read piece straight into the written one. The pieces stay
        // small, as several workers may each have a long file in hand.
        BufferedWriter writer(destination, BufferedWriter::kDefaultCapacity, CacheUse::kPast);
        ReadAheadReader ahead(source);
        ProgressReader reader(ahead, length, reporter);
        WriteContainer(reader, writer, password, length, keys);
        writer.Flush();
        return;
    }
    BufferedWriter writer(destination, WriteBehindCapacity(length));
    ProgressReader reader(source, length, reporter);
    WriteContainer(reader, writer, password, length, keys);
    writer.Flush();
}

void DecryptFileData(TStream& container, const ContainerLayout& layout, TStream& destination,
                     const Secret& password, IReporter& reporter, KeyAhead* keys) {
    container.SetPosition(0);
    ProgressReader reader(container, layout.CiphertextLength(), reporter);
    BufferedWriter writer(destination, WriteBehindCapacity(layout.CiphertextLength()));
    ReadContainer(reader, layout, writer, password, keys);
    writer.Flush();
}

}  // namespace nyx
