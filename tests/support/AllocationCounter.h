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

/** While alive, every allocation of at least `bytes` made by the calling thread fails (as when
    memory runs out), so that tests can reach the paths that answer a failed allocation. Not
    in a ThreadSanitizer build, whose runtime keeps its own operator new. */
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
