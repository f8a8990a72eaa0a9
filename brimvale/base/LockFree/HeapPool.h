#pragma once
// One size class of the lock-free heap.

#include <atomic>
#include <cstdint>

#include "brimvale/base/LockFree/TaggedStack.h"

namespace LockFree {

/** Slots of one size (the class size plus the 16-byte block header) carved from chunks of
    1,024 slots; slot 0 of a chunk links the chunk stack and is never handed out. The free slots
    form a lock-free stack, so taking and giving back a slot needs no lock while the pool has one. */
class HeapPool final {
public:
    static constexpr int32_t kBlocksPerChunk = 1024;

    /** Empty: no chunk yet. */
    explicit HeapPool(uint32_t classSize);
    HeapPool(const HeapPool&) = delete;
    HeapPool& operator=(const HeapPool&) = delete;
    /** Frees every chunk; slots still handed out become invalid. */
    ~HeapPool();

    /** The largest request the pool serves. */
    uint32_t classSize() const { return classSize_; }
    uint32_t slotSize() const { return classSize_ + 16; }

    /** Audio thread while slots are free; refills once (general allocator) when none is. A slot
        counted in use, or null when no memory can be obtained. */
    void* take();
    /** Audio thread. */
    void giveBack(void* slot);
    /** Adds one chunk; false when no memory can be obtained. Not real-time safe. */
    bool refill();
    /** Fewer than half a chunk of free slots left. */
    bool isRunningLow() const;

    /** Chunks × slots per chunk × slot size. */
    int64_t heldBytes() const;
    /** Slots in use plus one slot per chunk, in bytes. */
    int64_t usedBytes() const;

private:
    const uint32_t classSize_;
    TaggedStack freeSlots_;
    TaggedStack chunks_;
    std::atomic<int32_t> chunkCount_{0};
    std::atomic<int32_t> inUse_{0};
};

} // namespace LockFree
