#pragma once
// The instrument engine's block heap.

#include <array>
#include <memory>

#include "brimvale/base/LockFree/IHeap.h"
#include "brimvale/base/LockFree/TaggedStack.h"

namespace LockFree {

class HeapPool;
class LargeBlockAllocator;

/** Blocks up to 128 bytes come from six size-class pools (16, 32, 48, 64, 80 and 128 bytes) whose
    free lists are lock-free stacks; blocks up to 65,520 bytes from runs in 64 KiB chunks (behind
    a lock); larger ones from the general allocator. Every block carries a 16-byte header with its
    size and a mark, which makes a second free of a block harmless. */
class Heap final : public IHeap {
public:
    static constexpr int32_t kPoolCount = 6;
    static constexpr uint64_t kLargestSmallBlock = 128;

    /** A new heap, or null when no memory can be obtained. */
    static Heap* create();

    /** Each pool and the large blocks start with one chunk. */
    Heap();
    Heap(const Heap&) = delete;
    Heap& operator=(const Heap&) = delete;
    /** Frees every chunk; blocks still handed out, and those waiting in deferFree, go with them. */
    ~Heap() override;

    void* allocate(uint64_t size) override;
    void free(void* block) override;
    void* reallocate(void* block, uint64_t oldSize, uint64_t newSize) override;
    void* resize(void* block, uint64_t newSize) override;
    uint64_t blockSize(void* block) override;
    void prefill() override;
    int64_t usage(bool inUse) override;
    void deferFree(void* block) override;
    void freeDeferred() override;

private:
    /** The pool of the smallest class that holds `size` (at most kLargestSmallBlock). */
    HeapPool& poolFor(uint64_t size);

    std::array<std::unique_ptr<HeapPool>, kPoolCount> pools_;
    std::unique_ptr<LargeBlockAllocator> largeBlocks_;
    TaggedStack deferred_; // blocks linked through their first 8 bytes
};

} // namespace LockFree
