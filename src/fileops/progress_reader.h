#pragma once

#include <cstdint>

#include "base/stream.h"
#include "fileops/reporter.h"

namespace nyx {

// Files at least this long report how far their encryption or decryption has come.
constexpr std::int64_t kLongFileBytes = 8 << 20;

// Reads through to another stream and tells the reporter, in whole percent, how much of a long
// file has been read each time the figure changes, and lets their events run at least every
// kEventInterval bytes. Shorter files report nothing. When a stop is asked for, the read
// raises EOperationStopped.
class ProgressReader final : public TStream {
  public:
    ProgressReader(TStream& source, std::int64_t total, IReporter& reporter);

    std::size_t Read(void* buffer, std::size_t count) override;
    // Lends what the source lends, in steps as Read reads.
    bool Lends() const override { return source_.Lends(); }
    std::span<const std::uint8_t> Peek(std::size_t max) override;
    void Consume(std::size_t count) override;
    void Write(const void*, std::size_t) override { throw EWriteError(); }
    std::int64_t Seek(std::int64_t offset, SeekOrigin origin) override {
        return source_.Seek(offset, origin);
    }
    std::int64_t Size() override { return source_.Size(); }
    void SetSize(std::int64_t) override { throw EWriteError(); }

  private:
    void Advance(std::int64_t n);

    static constexpr std::size_t kStep = 64 << 10;
    TStream& source_;
    IReporter& reporter_;
    const std::int64_t total_;
    std::int64_t read_ = 0;
    static constexpr std::int64_t kEventInterval = 4 << 20;
    std::int64_t events_at_ = 0;
    int shown_ = -1;
};

}  // namespace nyx
