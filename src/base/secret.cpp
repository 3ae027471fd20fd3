#include "base/secret.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>
#include <utility>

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
    // Pages of its own (a mapping, not the heap), so locking them and keeping them out of core
    // dumps touches nothing else, and unmapping undoes both.
    const std::size_t bytes = RoundToPages(capacity);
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
    char* grown = static_cast<char*>(memory);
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
    (void)::munlock(data_, capacity_);
    (void)::munmap(data_, capacity_);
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
