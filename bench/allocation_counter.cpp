/*
 * Replaces every global operator new and delete with malloc, aligned_alloc and free, sending each
 * allocation through Taken and each release through Release so that the counters here see all heap
 * traffic. The allocation count only grows, while bytes and peakBytes move only while
 * countingBytes is set. StartCountingBytes zeroes both before setting the flag, and
 * StopCountingBytes clears it. The throwing forms go through Allocate, which throws bad_alloc
 * where TryAllocate returns null. Relaxed atomics keep each update indivisible without ordering
 * anything else.
 */
#include "allocation_counter.h"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// Never reset, so the difference of two AllocationCount readings gives the allocations made
// between them.
std::atomic<long> allocations{0};
std::atomic<bool> countingBytes{false};
// Can fall below 0 when blocks taken before StartCountingBytes are freed while counting.
std::atomic<long long> bytes{0};
std::atomic<long long> peakBytes{0};

// Usable sizes rather than requested ones: delete without a size must take
// back what new added, and the allocator holds that much in any case.
long long UsableSize(void* block) {
    return static_cast<long long>(malloc_usable_size(block));
}

void Taken(void* block) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (!countingBytes.load(std::memory_order_relaxed)) {
        return;
    }
    const long long size = UsableSize(block);
    // fetch_add returns the old total, so adding size again gives the total with this block in it.
    const long long now = bytes.fetch_add(size, std::memory_order_relaxed) + size;
    long long peak = peakBytes.load(std::memory_order_relaxed);
    // On failure compare_exchange_weak reloads peak, so the loop ends once this thread stores now
    // or another thread has stored a peak at least as large; spurious failures just retry.
    while (now > peak && !peakBytes.compare_exchange_weak(peak, now, std::memory_order_relaxed)) {
    }
}

void Release(void* block) noexcept {
    // Any block freed while counting subtracts its full usable size, wherever it was taken.
    if (block != nullptr && countingBytes.load(std::memory_order_relaxed)) {
        bytes.fetch_sub(UsableSize(block), std::memory_order_relaxed);
    }
    std::free(block);
}

void* TryAllocate(std::size_t size) noexcept {
    // A zero request asks for one byte, so a null result means failure and Allocate throws rather
    // than handing back null.
    void* block = std::malloc(size == 0 ? 1 : size);
    if (block != nullptr) {
        Taken(block);
    }
    return block;
}

void* TryAllocate(std::size_t size, std::align_val_t alignment) noexcept {
    const auto align = static_cast<std::size_t>(alignment);
    // aligned_alloc wants a whole number of alignments.
    const std::size_t rounded = size == 0 ? align : (size + align - 1) / align * align;
    void* block = std::aligned_alloc(align, rounded);
    if (block != nullptr) {
        Taken(block);
    }
    return block;
}

void* Allocate(std::size_t size) {
    if (void* block = TryAllocate(size)) {
        return block;
    }
    throw std::bad_alloc();
}

void* Allocate(std::size_t size, std::align_val_t alignment) {
    if (void* block = TryAllocate(size, alignment)) {
        return block;
    }
    throw std::bad_alloc();
}

}  // namespace

namespace bench {

long AllocationCount() {
    return allocations.load(std::memory_order_relaxed);
}

void StartCountingBytes() {
    // Zeroing before enabling keeps the reset from wiping an allocation already counted under the
    // new start.
    bytes.store(0, std::memory_order_relaxed);
    peakBytes.store(0, std::memory_order_relaxed);
    countingBytes.store(true, std::memory_order_relaxed);
}

void StopCountingBytes() {
    countingBytes.store(false, std::memory_order_relaxed);
}

long long BytesSinceStart() {
    return bytes.load(std::memory_order_relaxed);
}

long long PeakBytesSinceStart() {
    return peakBytes.load(std::memory_order_relaxed);
}

}  // namespace bench

// Every form, so that none reaches the library's own allocation and leaves a
// block uncounted or counted twice.
void* operator new(std::size_t size) {
    return Allocate(size);
}
void* operator new[](std::size_t size) {
    return Allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return TryAllocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return TryAllocate(size);
}
void* operator new(std::size_t size, std::align_val_t alignment) {
    return Allocate(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
    return Allocate(size, alignment);
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return TryAllocate(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return TryAllocate(size, alignment);
}

void operator delete(void* block) noexcept {
    Release(block);
}
void operator delete[](void* block) noexcept {
    Release(block);
}
void operator delete(void* block, std::size_t) noexcept {
    Release(block);
}
void operator delete[](void* block, std::size_t) noexcept {
    Release(block);
}
void operator delete(void* block, const std::nothrow_t&) noexcept {
    Release(block);
}
void operator delete[](void* block, const std::nothrow_t&) noexcept {
    Release(block);
}
void operator delete(void* block, std::align_val_t) noexcept {
    Release(block);
}
void operator delete[](void* block, std::align_val_t) noexcept {
    Release(block);
}
void operator delete(void* block, std::size_t, std::align_val_t) noexcept {
    Release(block);
}
void operator delete[](void* block, std::size_t, std::align_val_t) noexcept {
    Release(block);
}
void operator delete(void* block, std::align_val_t, const std::nothrow_t&) noexcept {
    Release(block);
}
void operator delete[](void* block, std::align_val_t, const std::nothrow_t&) noexcept {
    Release(block);
}
