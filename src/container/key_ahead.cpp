#include "container/key_ahead.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "base/file_stream.h"
#include "container/container_codec.h"
#include "container/key_derivation.h"
#include "hashing/converters.h"
#include "os/path_helpers.h"
#include "os/random_bytes.h"

namespace nyx {

namespace {

const std::vector<std::string> kNoPaths;

// Byte by byte: GCC 12 at -O3 warns, falsely, about the library's memcmp in vector comparisons.
bool SameSalt(const TBytes& a, const TBytes& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i] != b[i]) return false;
    }
    return true;
}

}  // namespace

KeyAhead::KeyAhead(const Secret& password)
    : password_(password.Clone()), paths_(kNoPaths), worker_([this] { MakeFresh(); }) {}

KeyAhead::KeyAhead(const Secret& password, const std::vector<std::string>& paths)
    : password_(password.Clone()), paths_(paths), worker_([this] { ReadAhead(); }) {}

KeyAhead::~KeyAhead() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    worker_.join();
}

void KeyAhead::MakeFresh() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return stopping_ || fresh_.size() < kAhead; });
        if (stopping_) return;
        lock.unlock();
        std::optional<PreparedKey> made;
        try {
            PreparedKey key{RandomBytes(static_cast<std::int32_t>(kSaltSize)), {}};
            key.key_text = DeriveContainerKeyText(password_, key.salt);
            made = std::move(key);
        } catch (const std::exception&) {
            // The caller makes its own, and meets the failure itself.
        }
        lock.lock();
        if (!made) {
            failed_ = true;
            changed_.notify_all();
            return;
        }
        fresh_.push_back(std::move(*made));
        changed_.notify_all();
    }
}

void KeyAhead::ReadAhead() {
    std::unique_lock lock(mutex_);
    for (;;) {
        // The files after the batch's own: the batch derives the key of the file in hand
        // itself when it is not ready, so this thread never works on it in vain.
        changed_.wait(lock, [this] {
            next_ = std::max(next_, reached_ + 1);
            return stopping_ || (next_ < paths_.size() && next_ <= reached_ + kAhead);
        });
        if (stopping_) return;
        const std::string& path = paths_[next_++];
        lock.unlock();
        std::optional<TBytes> salt;
        try {
            TFileStream container(path, FileMode::Read,
                                  {.follow_symlinks = false, .regular_only = true});
            const std::optional<ContainerLayout> layout = ReadContainerLayout(
                container, password_, TrailerRule::kRecognise, FileNamePart(path));
            if (layout) salt = layout->salt;
        } catch (const std::exception&) {
            // Not a container, or gone: the batch says what it is.
        }
        lock.lock();
        if (!salt || Find(*salt) != by_salt_.end()) continue;
        deriving_ = *salt;
        lock.unlock();
        std::optional<Secret> key;
        try {
            key = DeriveContainerKeyText(password_, *salt);
        } catch (const std::exception&) {
        }
        lock.lock();
        deriving_.reset();
        if (key) by_salt_.push_back({std::move(*salt), std::move(*key)});
        changed_.notify_all();
    }
}

std::optional<PreparedKey> KeyAhead::Fresh() {
    // Never waits: while the thread is busy, the caller's own core derives a key as fast.
    std::lock_guard lock(mutex_);
    if (fresh_.empty()) return std::nullopt;
    PreparedKey key = std::move(fresh_.front());
    fresh_.pop_front();
    changed_.notify_all();
    return key;
}

std::vector<PreparedKey>::iterator KeyAhead::Find(const TBytes& salt) {
    return std::find_if(by_salt_.begin(), by_salt_.end(),
                        [&](const PreparedKey& key) { return SameSalt(key.salt, salt); });
}

std::optional<Secret> KeyAhead::ForSalt(const TBytes& salt) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return !deriving_ || !SameSalt(*deriving_, salt); });
    const auto found = Find(salt);
    if (found == by_salt_.end()) return std::nullopt;
    Secret key = std::move(found->key_text);
    by_salt_.erase(found);
    return key;
}

void KeyAhead::ReachedFile(std::size_t index) {
    {
        std::lock_guard lock(mutex_);
        reached_ = index;
        // Keys of files passed over (skipped, failed) are not kept.
        if (by_salt_.size() > 2 * kAhead) by_salt_.clear();
    }
    changed_.notify_all();
}

}  // namespace nyx
