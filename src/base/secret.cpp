#include "base/secret.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

#include "base/secure_wipe.h"

namespace nyx {
namespace {

std::size_t PageSize() {
    static const std::size_t size = [] {
        const long page = ::sysconf(_SC_PAGESIZE);
        return page > 0 ? static_cast<std::size_t>(page) : std::size_t{4096};
    }();
    return size;
}

std::atomic<bool> g_lock_failed{false};

std::size_t RoundToPages(std::size_t size) {
    const std::size_t page = PageSize();
    return (size + page - 1) / page * page;
}

// Pages of their own (a mapping, not the heap), so locking them and keeping them out of core
// dumps touches nothing else, and unmapping undoes both.
char* MapLockedPages(std::size_t bytes) {
    void* memory =
        ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) throw std::bad_alloc();
    // All best effort: a locked-memory limit or an old kernel must not stop the program, but a
    // failed lock is remembered so the front ends can say the password may reach the swap.
    if (::mlock(memory, bytes) != 0) g_lock_failed.store(true);
#ifdef MADV_DONTDUMP
    (void)::madvise(memory, bytes, MADV_DONTDUMP);
#endif
#ifdef MADV_WIPEONFORK
    (void)::madvise(memory, bytes, MADV_WIPEONFORK);  // a child process gets zeros, not copies
#endif
    return static_cast<char*>(memory);
}

void UnmapLockedPages(char* memory, std::size_t bytes) noexcept {
    (void)::munlock(memory, bytes);
    (void)::munmap(memory, bytes);
}

// Small secrets (keys, key texts, most passwords) share locked pages, 64 slots of 64 bytes a
// page, so a batch of thousands of files does not map, lock, unlock and unmap a page for every
// key it derives. A page is given back when its last slot is, unless it is the only one.
class SmallSecretPages {
  public:
    static constexpr std::size_t kSlot = 64;

    char* Take() {
        std::lock_guard lock(mutex_);
        for (Page& page : pages_) {
            if (page.used != kFull) return Occupy(page);
        }
        pages_.reserve(pages_.size() + 1);  // so that nothing throws once the page is mapped
        pages_.push_back({MapLockedPages(PageSize()), 0});
        return Occupy(pages_.back());
    }

    void Give(char* slot) noexcept {
        std::lock_guard lock(mutex_);
        for (auto page = pages_.begin(); page != pages_.end(); ++page) {
            if (slot < page->base || slot >= page->base + kSlots * kSlot) continue;
            const auto index = static_cast<std::size_t>(slot - page->base) / kSlot;
            page->used &= ~(std::uint64_t{1} << index);
            if (page->used == 0 && pages_.size() > 1) {
                UnmapLockedPages(page->base, PageSize());
                pages_.erase(page);
            }
            return;
        }
    }

  private:
    static constexpr std::size_t kSlots = 64;  // 4 KiB, the smallest page there is
    static constexpr std::uint64_t kFull = ~std::uint64_t{0};
    struct Page {
        char* base;
        std::uint64_t used;  // a bit per slot
    };

    static char* Occupy(Page& page) {
        const int free = std::countr_one(page.used);
        page.used |= std::uint64_t{1} << free;
        return page.base + static_cast<std::size_t>(free) * kSlot;
    }

    std::mutex mutex_;
    std::vector<Page> pages_;
};

SmallSecretPages& SmallPages() {
    // Never destroyed: secrets with static storage may be released after it would have been.
    static SmallSecretPages* const pages = new SmallSecretPages;
    return *pages;
}

// Secrets of one page (a cipher's key schedule, made again for every file of a batch) go back
// to a few kept pages, wiped and still locked, so that workers do not map, lock, unlock and
// unmap a page per file, each time taking the process's memory-map lock from one another.
class SparePages {
  public:
    char* Take() noexcept {
        std::lock_guard lock(mutex_);
        if (count_ == 0) return nullptr;
        return pages_[--count_];
    }

    bool Keep(char* page) noexcept {
        std::lock_guard lock(mutex_);
        if (count_ == kMost) return false;
        pages_[count_++] = page;
        return true;
    }

  private:
    static constexpr std::size_t kMost = 16;
    std::mutex mutex_;
    char* pages_[kMost] = {};
    std::size_t count_ = 0;
};

SparePages& Spares() {
    static SparePages* const spares = new SparePages;  // never destroyed, as SmallPages()
    return *spares;
}

char* TakePages(std::size_t bytes) {
    if (bytes == PageSize()) {
        if (char* page = Spares().Take()) return page;
    }
    return MapLockedPages(bytes);
}

void GivePages(char* memory, std::size_t bytes) noexcept {
    if (bytes == PageSize() && Spares().Keep(memory)) return;
    UnmapLockedPages(memory, bytes);
}

}  // namespace

bool SecretMemoryLockFailed() noexcept {
    return g_lock_failed.load();
}

Secret::Secret(Secret&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      capacity_(std::exchange(other.capacity_, 0)) {}

Secret& Secret::operator=(Secret&& other) noexcept {
    if (this != &other) {
        Release();
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
        capacity_ = std::exchange(other.capacity_, 0);
    }
    return *this;
}

Secret::~Secret() {
    Release();
}

void Secret::Reserve(std::size_t capacity) {
    if (capacity <= capacity_) return;
    const bool small = capacity <= SmallSecretPages::kSlot;
    const std::size_t bytes = small ? SmallSecretPages::kSlot : RoundToPages(capacity);
    char* grown = small ? SmallPages().Take() : TakePages(bytes);
    if (size_ > 0) std::memcpy(grown, data_, size_);
    const std::size_t size = size_;
    Release();
    data_ = grown;
    size_ = size;
    capacity_ = bytes;
}

void Secret::Release() noexcept {
    if (data_ == nullptr) return;
    SecureWipe(data_, capacity_);
    // Slots are smaller than any page, so the capacity says which kind of buffer this is.
    if (capacity_ == SmallSecretPages::kSlot) {
        SmallPages().Give(data_);
    } else {
        GivePages(data_, capacity_);
    }
    data_ = nullptr;
    size_ = 0;
    capacity_ = 0;
}

void Secret::Assign(const void* data, std::size_t size) {
    Clear();
    Append(data, size);
}

void Secret::Append(const void* data, std::size_t size) {
    if (size == 0) return;
    if (size_ + size > capacity_) Reserve(std::max(size_ + size, capacity_ * 2));
    std::memcpy(data_ + size_, data, size);
    size_ += size;
}

void Secret::PopBack() {
    if (size_ == 0) return;
    --size_;
    SecureWipe(data_ + size_, 1);
}

void Secret::Clear() {
    if (data_ != nullptr) SecureWipe(data_, size_);
    size_ = 0;
}

bool operator==(const Secret& a, const Secret& b) noexcept {
    return a.size_ == b.size_ && (a.size_ == 0 || ConstantTimeEqual(a.data_, b.data_, a.size_));
}

}  // namespace nyx
