#pragma once
// Counts heap allocations and frees made by the calling thread, so that tests can show
// that audio-thread code allocates nothing.

#include <cstddef>

namespace tonaro::testing {

/** Allocations and frees (operator new/delete) of the calling thread since construction. */
class ThreadAllocationCount final {
public:
    ThreadAllocationCount();
    std::size_t allocations() const;
    std::size_t deallocations() const;
    /** allocations() + deallocations(). */
    std::size_t total() const { return allocations() + deallocations(); }

private:
    std::size_t startAllocations_;
    std::size_t startDeallocations_;
};

/** Whether FailingLargeAllocations refuses anything: not in a ThreadSanitizer build, whose
    runtime keeps its own operator new. Tests of refused allocations skip when it is false. */
#if defined(__SANITIZE_THREAD__)
#define TONARO_TESTING_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define TONARO_TESTING_THREAD_SANITIZER 1
#endif
#endif
#if defined(TONARO_TESTING_THREAD_SANITIZER)
inline constexpr bool kAllocationsCanBeRefused = false;
#else
inline constexpr bool kAllocationsCanBeRefused = true;
#endif
inline constexpr const char* kAllocationsCannotBeRefused =
    "ThreadSanitizer's runtime keeps its own operator new, which cannot be made to refuse";
/** Whether ThreadAllocationCount counts operator new alone. In a ThreadSanitizer build it counts
    every malloc through the runtime's hooks, also those of C libraries (the GL driver's, as a
    context is made current): tests that a frame allocates nothing skip when it is false. */
inline constexpr bool kCountsOnlyOperatorNew = kAllocationsCanBeRefused;
inline constexpr const char* kCountsCLibrariesToo =
    "ThreadSanitizer's allocation hooks count every malloc, also the GL driver's own";

/** While alive, every allocation of at least `bytes` made by the calling thread fails (as when
    memory runs out), so that tests can reach the paths that answer a failed allocation. Only
    where kAllocationsCanBeRefused. */
class FailingLargeAllocations final {
public:
    explicit FailingLargeAllocations(std::size_t bytes);
    ~FailingLargeAllocations();
    FailingLargeAllocations(const FailingLargeAllocations&) = delete;
    FailingLargeAllocations& operator=(const FailingLargeAllocations&) = delete;

private:
    std::size_t previous_;
};

/** Raw counters of the calling thread since it started. */
std::size_t threadAllocations();
std::size_t threadDeallocations();

} // namespace tonaro::testing
