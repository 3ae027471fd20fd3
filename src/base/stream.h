#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>

#include "base/phrase.h"

namespace nyx {

// Errors of the run-time's streams and files; the messages are shown to the user, in the
// window in the user's language.
class EStreamError : public std::runtime_error, public EPhrased {
  public:
    explicit EStreamError(const std::string& message)
        : std::runtime_error(message), EPhrased(Phrase::Plain(message)) {}
    explicit EStreamError(const Phrase& message)
        : std::runtime_error(message.English()), EPhrased(message) {}
};
class EReadError : public EStreamError {
  public:
    EReadError() : EStreamError(Phrase("Stream read error")) {}
};
// error_code is the system's reason (an errno value) when one is known, else 0.
class EWriteError : public EStreamError {
  public:
    explicit EWriteError(int error_code = 0)
        : EStreamError(Phrase("Stream write error")), error_code_(error_code) {}
    int ErrorCode() const noexcept { return error_code_; }

  private:
    int error_code_;
};
class EInOutError : public EStreamError {
  public:
    EInOutError(const std::string& message, int error_code)
        : EStreamError(message), error_code_(error_code) {}
    EInOutError(const Phrase& message, int error_code)
        : EStreamError(message), error_code_(error_code) {}
    int ErrorCode() const noexcept { return error_code_; }

  private:
    int error_code_;
};

enum class SeekOrigin { Begin, Current, End };

// A positioned byte stream. Read may deliver fewer bytes than asked (the end was reached);
// Write either writes every byte or raises, so no caller can miss a short write.
class TStream {
  public:
    virtual ~TStream() = default;
    TStream() = default;
    TStream(const TStream&) = delete;
    TStream& operator=(const TStream&) = delete;

    virtual std::size_t Read(void* buffer, std::size_t count) = 0;
    virtual void Write(const void* buffer, std::size_t count) = 0;
    // Writes a large piece that starts on a page boundary in memory. A file may send it to
    // the device directly, past the page cache.
    virtual void WritePiece(const void* buffer, std::size_t count) { Write(buffer, count); }
    virtual std::int64_t Seek(std::int64_t offset, SeekOrigin origin) = 0;
    virtual std::int64_t Size() = 0;
    virtual void SetSize(std::int64_t size) = 0;

    std::int64_t Position() { return Seek(0, SeekOrigin::Current); }
    void SetPosition(std::int64_t position) { Seek(position, SeekOrigin::Begin); }

    // Lending, for streams that hold their data in memory anyway, so that a transform can work
    // from one stream's buffer into another's without copying. Where Lends(), Peek shows up to
    // max of the bytes Read would give next (none at the end) and Consume(n) moves past the
    // first n of them; Room lends up to max bytes (at least one) to fill and Commit(n) writes
    // the first n. A stream that does not lend is read and written with Read and Write.
    virtual bool Lends() const { return false; }
    virtual std::span<const std::uint8_t> Peek(std::size_t max) {
        (void)max;
        return {};
    }
    virtual void Consume(std::size_t count) { (void)count; }
    virtual std::span<std::uint8_t> Room(std::size_t max) {
        (void)max;
        return {};
    }
    virtual void Commit(std::size_t count) { (void)count; }

    // Reads exactly count bytes or raises "Stream read error".
    void ReadBuffer(void* buffer, std::size_t count);
    // Copies count bytes from source (all that is left of it when count is negative), reading
    // from its current position; raises "Stream read error" when the source ends early.
    std::int64_t CopyFrom(TStream& source, std::int64_t count);
};

}  // namespace nyx
