/*
 * Reduces each kind of input to calls of Feed(data, index, length), which a descendant implements.
 * Text is encoded first, and memory and streams are copied piece by piece into a temporary array
 * that is wiped after the last piece. A file is opened as a stream and handed to FeedStream. The
 * one-shot digests run Start, one feeding method and Finish, so they discard any message still in
 * progress.
 */
#include "hashing/hash.h"

#include <sys/stat.h>

#include <algorithm>

#include "base/file_stream.h"
#include "base/secure_wipe.h"
#include "hashing/converters.h"

namespace nyx {

void THash::SetBufferSize(std::int32_t size) {
    if (size <= 0) throw EArgumentHashException("\"BufferSize\" Must Be Greater Than Zero");
    buffer_size_ = size;
}

// The sum is formed in std::size_t after the sign checks, so two large 32-bit values cannot
// overflow it. An index equal to the size is accepted when the length is 0.
void THash::CheckRange(const TBytes& data, std::int32_t index, std::int32_t length) {
    // Out-of-range arguments would read outside the array.
    if (index < 0 || length < 0 ||
        static_cast<std::size_t>(index) + static_cast<std::size_t>(length) > data.size()) {
        throw EIndexOutOfRangeHashException("Current Index Is Out Of Range");
    }
}

void THash::FeedText(const std::string& text, const TEncoding* encoding) {
    TBytes bytes = StringToBytes(text, encoding);
    Feed(bytes);
    SecureWipe(bytes);
}

void THash::Feed(const TBytes& data) {
    Feed(data, 0, static_cast<std::int32_t>(data.size()));
}

void THash::Feed(const TBytes& data, std::int32_t index) {
    // An index past the end makes the length negative, which CheckRange rejects in descendants
    // that call it.
    Feed(data, index, static_cast<std::int32_t>(data.size()) - index);
}

void THash::FeedMemory(const void* data, std::int64_t length) {
    // A buffer size larger than the input falls back to 65536, so a huge setting does not decide
    // the piece size for small data.
    const std::int64_t chunk = buffer_size_ > length ? 65536 : buffer_size_;
    const auto* p = static_cast<const std::uint8_t*>(data);
    TBytes piece;
    while (length > 0) {
        const std::int64_t n = std::min(chunk, length);
        // Feed takes an array, hence the copy. The first piece is the largest, so later ones reuse
        // its storage.
        piece.assign(p, p + n);
        Feed(piece);
        p += n;
        length -= n;
    }
    SecureWipe(piece);
}

void THash::FeedStream(TStream* stream, std::int64_t count) {
    if (stream == nullptr) throw EArgumentNilHashException("Input Stream Is Unassigned");
    const std::int64_t size = stream->Size();
    const std::int64_t position = stream->Position();
    // A count of -1 means up to the end of the stream and skips this test. Other counts are
    // measured from the current position, not from the start.
    if (count > -1 && position + count > size) {
        throw EIndexOutOfRangeHashException("Current Index Is Out Of Range");
    }
    // With nothing left to read the hash state stays as it was, and no array is allocated.
    if (position >= size) return;
    const std::int64_t chunk = buffer_size_ > size ? 65536 : buffer_size_;
    TBytes piece(static_cast<std::size_t>(chunk));
    if (count == -1) {
        for (;;) {
            const std::size_t got = stream->Read(piece.data(), piece.size());
            Feed(piece, 0, static_cast<std::int32_t>(got));
            // A short read is taken as the end of the stream. If the size is an exact multiple of
            // the piece, one more read returns 0 and feeds nothing.
            if (got < piece.size()) break;
        }
    } else {
        std::int64_t total = 0;
        while (total < count) {
            const std::size_t got = stream->Read(piece.data(), piece.size());
            // Limits the last piece to what is still wanted: for a count of 100000 and full reads
            // of 65536, the second pass feeds 34464 bytes.
            const std::int64_t use =
                std::min<std::int64_t>(static_cast<std::int64_t>(got), count - total);
            Feed(piece, 0, static_cast<std::int32_t>(use));
            total += use;
            if (got == 0) break;  // the stream ended early: nothing more can be read
        }
    }
    SecureWipe(piece);
}

void THash::FeedFile(const std::string& file_name, std::int64_t from, std::int64_t length) {
    struct stat info {};
    if (::stat(file_name.c_str(), &info) != 0 || S_ISDIR(info.st_mode)) {
        throw EArgumentHashException("Specified File Not Found");
    }
    // Others may read the file meanwhile, but a writer that honours locks must wait.
    TFileStream file(file_name, FileMode::Read, {.lock = FileLock::Shared});
    // The position is set first because FeedStream checks and counts the length from it.
    file.SetPosition(from);
    FeedStream(&file, length);
}

IHashResult THash::DigestOfText(const std::string& text, const TEncoding* encoding) {
    TBytes bytes = StringToBytes(text, encoding);
    IHashResult result = DigestOf(bytes);
    SecureWipe(bytes);
    return result;
}

IHashResult THash::DigestOf(const TBytes& data) {
    Start();
    Feed(data);
    return Finish();
}

IHashResult THash::DigestOfMemory(const void* data, std::int64_t length) {
    Start();
    FeedMemory(data, length);
    return Finish();
}

IHashResult THash::DigestOfStream(TStream* stream, std::int64_t count) {
    Start();
    FeedStream(stream, count);
    return Finish();
}

IHashResult THash::DigestOfFile(const std::string& file_name, std::int64_t from,
                                std::int64_t length) {
    Start();
    FeedFile(file_name, from, length);
    return Finish();
}

// The default for hashes without copy support; a descendant that can copy its running state
// overrides it, as THMACAdapter does.
IHashPtr THash::Duplicate() const {
    throw ENotImplementedHashException("Clone Not Yet Implemented For \"" + Name() + "\"");
}

}  // namespace nyx
