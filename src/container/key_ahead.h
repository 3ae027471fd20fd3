#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "base/secret.h"
#include "hashing/hash_types.h"

namespace nyx {

// A container's salt with the key text derived from it.
struct PreparedKey {
    TBytes salt;
    Secret key_text;
};

// Derives container keys ahead of their use on a thread of its own, so that a batch of many
// small files, where key derivation costs as much as the files' input and output, uses a second
// core, and derives them a batch at a time, side by side in the processor's vector lanes where
// it has them. For encryption it keeps fresh salts with their keys ready; for decryption it reads
// the salts of the next files of the batch and derives their keys. A key it did not make (or has
// not made yet) is simply derived by the caller; every key left over is wiped.
class KeyAhead {
  public:
    // Fresh keys, for encrypting.
    explicit KeyAhead(const Secret& password);
    // The keys of the containers at paths, for decrypting them in that order; paths must
    // outlive this object.
    KeyAhead(const Secret& password, const std::vector<std::string>& paths);
    ~KeyAhead();
    KeyAhead(const KeyAhead&) = delete;
    KeyAhead& operator=(const KeyAhead&) = delete;

    // A fresh salt and its key; nothing when none is ready.
    std::optional<PreparedKey> Fresh();
    // The key text for salt, when it was derived ahead (waiting while it is being derived).
    std::optional<Secret> ForSalt(const TBytes& salt);
    // The batch has come to paths[index]: the thread works on that far ahead, and keys of the
    // files before it (skipped, failed) are dropped.
    void ReachedFile(std::size_t index);

  private:
    struct AheadKey {
        std::size_t index;  // of the file in paths_
        PreparedKey key;
    };
    void MakeFresh();
    void ReadAhead();
    // Reads the salts of files next_ onwards, as many as one derivation takes (under the lock,
    // which it lets go while reading).
    std::vector<AheadKey> NextSalts(std::unique_lock<std::mutex>& lock);
    bool Known(const TBytes& salt) const;  // under the lock: ready or being derived

    const Secret password_;
    const std::vector<std::string>& paths_;
    const std::size_t batch_;  // keys derived at a time: the SHA-256 lanes, or one
    const std::size_t ahead_;  // keys kept ready, or files read ahead
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<PreparedKey> fresh_;  // encryption: ready to take
    std::vector<AheadKey> by_salt_;  // decryption: ready to take
    std::vector<TBytes> deriving_;   // the salts being derived right now
    std::size_t reached_ = 0;        // the batch's file
    std::size_t next_ = 0;           // the next file the thread reads
    bool failed_ = false;            // the random source failed: no more fresh keys
    bool stopping_ = false;
    std::thread worker_;
};

}  // namespace nyx
