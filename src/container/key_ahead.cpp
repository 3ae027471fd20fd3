/*
 * Runs one worker thread that derives container keys before the batch asks for them. The
 * constructor chooses its loop: one keeps a queue of fresh salts with keys, the other walks the
 * paths a limited distance past the file in hand. One mutex guards the shared queues and
 * positions, and the worker releases it for file reading and derivation so that callers are not
 * held up. One condition variable serves both sides, which is why changes are announced with
 * notify_all. Callers report their place with ReachedFile, then ask by salt.
 */
#include "container/key_ahead.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "base/file_stream.h"
#include "cipher/sha256_lanes.h"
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

// Derivations in lanes are worth waiting for as a batch; one at a time, a few ahead suffice.
std::size_t KeysAtATime() {
    return std::max<std::size_t>(1, Sha256Lanes());
}

}  // namespace

// With 8 lanes a batch is 8 keys and up to 16 are kept ready; with one lane it is 1 and 4. The
// thread starts in the last initialiser, and worker_ must stay the last member, so that everything
// the thread touches is already built.
KeyAhead::KeyAhead(const Secret& password)
    : password_(password.Clone()),
      paths_(kNoPaths),
      batch_(KeysAtATime()),
      ahead_(std::max<std::size_t>(4, 2 * batch_)),
      worker_([this] { MakeFresh(); }) {}

KeyAhead::KeyAhead(const Secret& password, const std::vector<std::string>& paths)
    : password_(password.Clone()),
      paths_(paths),
      batch_(KeysAtATime()),
      ahead_(std::max<std::size_t>(4, 2 * batch_)),
      worker_([this] { ReadAhead(); }) {}

KeyAhead::~KeyAhead() {
    {
        // Set under the lock, or the worker could test the flag, miss the notification and sleep
        // for good, leaving join waiting. A derivation already running is finished first.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    worker_.join();
}

void KeyAhead::MakeFresh() {
    std::unique_lock lock(mutex_);
    for (;;) {
        // Waits until a whole batch fits: with batches of 8 and a limit of 16, work resumes once 8
        // or fewer keys are left.
        changed_.wait(lock, [this] { return stopping_ || fresh_.size() + batch_ <= ahead_; });
        if (stopping_) return;
        lock.unlock();
        std::vector<TBytes> salts;
        std::vector<Secret> keys;
        try {
            for (std::size_t i = 0; i < batch_; ++i) {
                salts.push_back(RandomBytes(static_cast<std::int32_t>(kSaltSize)));
            }
            keys = DeriveContainerKeyTexts(password_, salts);
        } catch (const std::exception&) {
            // The caller makes its own, and meets the failure itself.
        }
        lock.lock();
        // An exception leaves keys empty, so the count differs and the thread ends. Keys already
        // queued can still be taken.
        if (keys.size() != batch_) {
            failed_ = true;
            changed_.notify_all();
            return;
        }
        for (std::size_t i = 0; i < batch_; ++i) {
            fresh_.push_back({std::move(salts[i]), std::move(keys[i])});
        }
        changed_.notify_all();
    }
}

bool KeyAhead::Known(const TBytes& salt) const {
    const auto same = [&](const TBytes& other) { return SameSalt(other, salt); };
    return std::any_of(by_salt_.begin(), by_salt_.end(),
                       [&](const AheadKey& ahead) { return same(ahead.key.salt); }) ||
           std::any_of(deriving_.begin(), deriving_.end(), same);
}

std::vector<KeyAhead::AheadKey> KeyAhead::NextSalts(std::unique_lock<std::mutex>& lock) {
    std::vector<AheadKey> found;
    // The files after the batch's own: the batch derives the key of the file in hand itself
    // when it is not ready, so this thread never works on it in vain.
    for (;;) {
        // The batch may have overtaken the reader. With reached_ at 7 and next_ at 5, reading goes
        // on at 8.
        next_ = std::max(next_, reached_ + 1);
        if (stopping_ || found.size() == batch_ || next_ >= paths_.size() ||
            next_ > reached_ + ahead_) {
            return found;
        }
        // Claimed before the lock is released, so a file that cannot be read is passed over and
        // not tried again.
        const std::size_t index = next_++;
        lock.unlock();
        std::optional<TBytes> salt;
        try {
            TFileStream container(paths_[index], FileMode::Read,
                                  {.follow_symlinks = false, .regular_only = true});
            const std::optional<ContainerLayout> layout = ReadContainerLayout(
                container, password_, TrailerRule::kRecognise, FileNamePart(paths_[index]));
            if (layout) salt = layout->salt;
        } catch (const std::exception&) {
            // Not a container, or gone: the batch says what it is.
        }
        lock.lock();
        // Copies of one container share a salt. Known does not see the salts gathered in this
        // call, so they are compared here as well.
        const bool twice = salt && std::any_of(found.begin(), found.end(), [&](const AheadKey& a) {
                               return SameSalt(a.key.salt, *salt);
                           });
        if (salt && !twice && !Known(*salt)) found.push_back({index, {std::move(*salt), {}}});
    }
}

void KeyAhead::ReadAhead() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] {
            next_ = std::max(next_, reached_ + 1);
            return stopping_ || (next_ < paths_.size() && next_ <= reached_ + ahead_);
        });
        if (stopping_) return;
        std::vector<AheadKey> batch = NextSalts(lock);
        if (stopping_) return;
        // The files read gave no new salt, but next_ has moved past them, so the loop goes back to
        // waiting and does not spin on them.
        if (batch.empty()) continue;
        std::vector<TBytes> salts;
        for (const AheadKey& ahead : batch) salts.push_back(ahead.key.salt);
        // Published before the lock is released, so that ForSalt finds the salt and waits for it
        // instead of deriving the same key again.
        deriving_ = salts;
        lock.unlock();
        std::vector<Secret> keys;
        try {
            keys = DeriveContainerKeyTexts(password_, salts);
        } catch (const std::exception&) {
        }
        lock.lock();
        // Cleared even when derivation failed: ForSalt waits for its salt to leave this list and
        // would otherwise never return.
        deriving_.clear();
        if (keys.size() == batch.size()) {
            for (std::size_t i = 0; i < batch.size(); ++i) {
                batch[i].key.key_text = std::move(keys[i]);
                // The batch may have moved on meanwhile. A key for the file in hand is kept, as
                // its caller may be waiting for it; keys for earlier files are dropped.
                if (batch[i].index >= reached_) by_salt_.push_back(std::move(batch[i]));
            }
        }
        changed_.notify_all();
    }
}

std::optional<PreparedKey> KeyAhead::Fresh() {
    // Never waits: while the thread is busy, the caller's own core derives a key as fast.
    std::lock_guard lock(mutex_);
    if (fresh_.empty()) return std::nullopt;
    PreparedKey key = std::move(fresh_.front());
    fresh_.pop_front();
    // Taking a key may make room for another batch, which the worker could be waiting for.
    changed_.notify_all();
    return key;
}

std::optional<Secret> KeyAhead::ForSalt(const TBytes& salt) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] {
        return std::none_of(deriving_.begin(), deriving_.end(),
                            [&](const TBytes& other) { return SameSalt(other, salt); });
    });
    const auto found = std::find_if(by_salt_.begin(), by_salt_.end(),
                                    [&](const AheadKey& a) { return SameSalt(a.key.salt, salt); });
    if (found == by_salt_.end()) return std::nullopt;
    Secret key = std::move(found->key.key_text);
    // A key is handed out once. A later file with the same salt gets nothing here unless its key
    // is derived again.
    by_salt_.erase(found);
    return key;
}

void KeyAhead::ReachedFile(std::size_t index) {
    {
        std::lock_guard lock(mutex_);
        // Moving this forward also moves the worker's reading window, so the notification below is
        // needed to wake it.
        reached_ = index;
        // Keys of files passed over (skipped, failed) are not kept.
        std::erase_if(by_salt_, [&](const AheadKey& ahead) { return ahead.index < index; });
    }
    changed_.notify_all();
}

}  // namespace nyx
