/*
 * Counts heap allocations and frees per thread, by replacing the global operator new and delete
 * or, under ThreadSanitizer, through its allocation hooks. ThreadAllocationCount reports
 * differences from a snapshot of the counters, while FailingLargeAllocations sets the size from
 * which the replaced operators throw. Counters and limit are thread-local, so other threads
 * neither disturb a count nor get refused.
 */
#include "tests/support/AllocationCounter.h"

#include <cstdlib>
#include <new>

// ThreadSanitizer's runtime brings an operator new of its own that a program cannot replace:
// there the counts come from the runtime's allocation hooks (every malloc and free), and large
// allocations cannot be made to fail.
#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define TONARO_COUNT_THROUGH_HOOKS 1
#include <sanitizer/allocator_interface.h>
#endif
#endif

namespace {
// Plain constant initial values matter, as operator new itself touches these and their setup must
// not allocate.
thread_local std::size_t tAllocations = 0;
thread_local std::size_t tDeallocations = 0;
thread_local std::size_t tFailingSize = 0; // 0: none fails

#if defined(TONARO_COUNT_THROUGH_HOOKS)
void allocated(const volatile void*, std::size_t) { ++tAllocations; }
void freed(const volatile void* p) {
    if (p) ++tDeallocations;
}
const bool hooksInstalled = __sanitizer_install_malloc_and_free_hooks(allocated, freed) != 0;
#else

void refuseWhenTooLarge(std::size_t size) {
    // The limit is inclusive: with 4096 set, a request for 4096 bytes throws and one for 4095
    // passes.
    if (tFailingSize != 0 && size >= tFailingSize) throw std::bad_alloc();
}

void* allocate(std::size_t size) {
    // Counted before anything can throw, so a refused request still shows up as an allocation.
    ++tAllocations;
    refuseWhenTooLarge(size);
    // malloc(0) may return null, which would be mistaken here for exhausted memory.
    if (size == 0) size = 1;
    if (void* p = std::malloc(size)) return p;
    throw std::bad_alloc();
}

void* allocateAligned(std::size_t size, std::align_val_t align) {
    ++tAllocations;
    refuseWhenTooLarge(size);
    const std::size_t a = static_cast<std::size_t>(align);
    // Rounds up to a multiple of the alignment, as aligned_alloc expects: at alignment 64, 100
    // bytes become 128 and 0 become 64.
    const std::size_t rounded = ((size ? size : 1) + a - 1) / a * a;
    if (void* p = std::aligned_alloc(a, rounded)) return p;
    throw std::bad_alloc();
}

// Serves the aligned deletes too, since free takes memory from both malloc and aligned_alloc. Null
// is not counted.
void release(void* p) {
    if (!p) return;
    ++tDeallocations;
    std::free(p);
}
#endif
} // namespace

#if !defined(TONARO_COUNT_THROUGH_HOOKS)

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
// A refused size reaches the nothrow forms as an exception and leaves them as null.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new(std::size_t size, std::align_val_t a) { return allocateAligned(size, a); }
void* operator new[](std::size_t size, std::align_val_t a) { return allocateAligned(size, a); }
void operator delete(void* p) noexcept { release(p); }
void operator delete[](void* p) noexcept { release(p); }
void operator delete(void* p, std::size_t) noexcept { release(p); }
void operator delete[](void* p, std::size_t) noexcept { release(p); }
void operator delete(void* p, std::align_val_t) noexcept { release(p); }
void operator delete[](void* p, std::align_val_t) noexcept { release(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { release(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { release(p); }
#endif

namespace tonaro::testing {

std::size_t threadAllocations() { return tAllocations; }
std::size_t threadDeallocations() { return tDeallocations; }

ThreadAllocationCount::ThreadAllocationCount()
    : startAllocations_(tAllocations), startDeallocations_(tDeallocations) {
#if defined(TONARO_COUNT_THROUGH_HOOKS)
    (void)hooksInstalled;
#endif
}
// Reads the calling thread's counter, so ask on the thread that made the object.
std::size_t ThreadAllocationCount::allocations() const { return tAllocations - startAllocations_; }
std::size_t ThreadAllocationCount::deallocations() const { return tDeallocations - startDeallocations_; }

// Saving the old limit lets scopes nest: a limit of 1000 inside one of 5000 gives back 5000 when
// it ends.
FailingLargeAllocations::FailingLargeAllocations(std::size_t bytes) : previous_(tFailingSize) { tFailingSize = bytes; }
FailingLargeAllocations::~FailingLargeAllocations() { tFailingSize = previous_; }

} // namespace tonaro::testing
