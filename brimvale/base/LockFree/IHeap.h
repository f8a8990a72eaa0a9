#pragma once
// The interface of the lock-free block heap.

#include <cstdint>

namespace LockFree {

/** A memory allocator whose small blocks come and go without locks. */
class IHeap {
public:
    virtual ~IHeap() = default;

    /** Audio thread while the pools hold blocks (see prefill). A block of at least `size` bytes,
        16-byte aligned; null when no memory can be obtained. */
    virtual void* allocate(uint64_t size) = 0;
    /** Audio thread for small blocks. Ignores null, freed blocks and blocks without a live mark. */
    virtual void free(void* block) = 0;
    /** A new block of `newSize` bytes holding the first bytes of `block`, which is freed. Null for
        `newSize` 0 (the block is freed); null and `block` kept when no memory can be obtained. */
    virtual void* reallocate(void* block, uint64_t oldSize, uint64_t newSize) = 0;
    /** reallocate with the block's own size. */
    virtual void* resize(void* block, uint64_t newSize) = 0;
    /** The size asked for when the block was allocated. */
    virtual uint64_t blockSize(void* block) = 0;
    /** Not on the audio thread. Adds a chunk to every pool, and to the large blocks, that is
        running low, so that allocation there rarely needs the general allocator. */
    virtual void prefill() = 0;
    /** With `inUse` false the bytes the heap holds; with true the bytes handed out and not freed
        (each chunk's bookkeeping slot included). */
    virtual int64_t usage(bool inUse) = 0;
    /** Audio thread. Hands a block to whichever thread calls freeDeferred next. */
    virtual void deferFree(void* block) = 0;
    /** Frees every block handed over by deferFree. */
    virtual void freeDeferred() = 0;
};

/** Audio thread. Passes `block` to the deferFree of `heap`. */
inline void deferFree(IHeap& heap, void* block) {
    heap.deferFree(block);
}

} // namespace LockFree
