// Small allocations of the lock-free heap against the general allocator.

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <memory>

#include "brimvale/base/LockFree/Heap.h"

namespace {

// Frees each block before asking for the next, on one thread, so the figure shows neither
// contention nor a heap with many live blocks.
void HeapSmallAllocateFree(benchmark::State& state) {
    std::unique_ptr<LockFree::Heap> heap(LockFree::Heap::create());
    const auto size = uint64_t(state.range(0));
    for (auto _ : state) {
        void* block = heap->allocate(size);
        benchmark::DoNotOptimize(block);
        heap->free(block);
    }
}
BENCHMARK(HeapSmallAllocateFree)->Arg(16)->Arg(128)->Arg(1000);

void MallocSmallAllocateFree(benchmark::State& state) {
    const auto size = size_t(state.range(0));
    for (auto _ : state) {
        void* block = std::malloc(size);
        // Without this use of the pointer the compiler may drop the malloc and free pair and time
        // an empty loop.
        benchmark::DoNotOptimize(block);
        std::free(block);
    }
}
BENCHMARK(MallocSmallAllocateFree)->Arg(16)->Arg(128)->Arg(1000);

} // namespace
