#include "fileops/transform_file.h"

#include <algorithm>

#include "base/buffered_stream.h"
#include "fileops/progress_reader.h"

namespace nyx {

void TransformFile(TNX_cipher& cipher, Direction direction, TStream& source, TStream& destination,
                   std::int64_t length, IWindowServices& services) {
    // The cipher works in small pieces; the buffers turn them into large file operations.
    // A small file gets buffers its own size: no megabytes to map and fault in for 4 KiB.
    const auto capacity = static_cast<std::size_t>(
        std::clamp<std::int64_t>(length, 1, BufferedReader::kDefaultCapacity));
    BufferedReader buffered_source(source, capacity);
    ProgressReader reader(buffered_source, length, services);
    BufferedWriter writer(destination, capacity);
    TransformStreamData(cipher, direction, reader, writer, length);
    writer.Flush();
}

}  // namespace nyx
