#pragma once
// A store of fixed-size nodes carved from large blocks, taken and returned without a lock.

#include <atomic>
#include <cstdint>

#include "brimvale/base/LockFree/TaggedStack.h"

namespace LockFree {

/** Fixed-size elements carved from large blocks and handed out through a lock-free stack whose
    16-byte head (top element; modification tag and free count) changes by one double-width
    compare-and-swap. Blocks are never returned before exit, so an element stays readable while
    it is free. The audio thread only pops and pushes; growing is for the control side
    (`refill`, or `take` with Growth::whenEmpty when a control-side list finds the pool empty). */
class NodePool final {
public:
    static constexpr int32_t kBlockSize = 5000;
    /** The control side tops a pool up by one block while fewer than a fifth of a block is free. */
    static constexpr int32_t kLowWaterDivisor = 5;

    /** Whether a user that finds the pool empty may allocate a block: never on the audio thread,
        where the take fails and is counted instead. */
    enum class Growth { never, whenEmpty };

    /** Elements linked through their free links, to be returned with one swap. */
    struct Chain {
        void* first = nullptr;
        void* last = nullptr;
        int64_t count = 0;

        /** Audio thread. Links `element` behind the chain. */
        void append(void* element);
    };

    /** Empty: no block yet. `elementSize` of at least 8 bytes (the free link). */
    NodePool(int32_t elementSize, int32_t blockSize = kBlockSize);
    ~NodePool();
    NodePool(const NodePool&) = delete;
    NodePool& operator=(const NodePool&) = delete;

    /** Audio thread. A free element, or null when the pool is empty; never allocates. */
    void* pop();
    /** An element for a list of the given growth: with `whenEmpty` an empty pool first grows by
        one block (control side only); with `never` an empty pool answers null and counts the
        failed take (audio thread). */
    void* take(Growth growth);
    /** Audio thread. Returns an element taken from this pool. */
    void push(void* element);
    /** Audio thread. Returns a chain of elements taken from this pool. */
    void pushChain(const Chain& chain);

    /** Control side. Allocates one block; element 0 keeps the block, the rest become free.
        False when the memory could not be had. */
    bool addBlock();
    /** Control side. Adds blocks while fewer than lowWaterMark() elements are free. */
    void refill();
    /** At exit, once nothing uses the pool: frees every block; the pool is empty again. */
    void freeAllBlocks();

    int32_t elementSize() const { return elementSize_; }
    int32_t blockSize() const { return blockSize_; }
    int64_t lowWaterMark() const { return blockSize_ / kLowWaterDivisor; }
    /** Elements free at the moment. */
    int64_t freeCount();
    int64_t blockCount() const { return blockCount_.load(std::memory_order_relaxed); }

    /** Takes of Growth::never that found the pool empty (their change or event was dropped). */
    int64_t failedTakes() const { return failedTakes_.load(std::memory_order_relaxed); }

private:
    // The head's second word: modification tag in the high half, free count in the low half.
    static constexpr uint64_t kCountMask = 0xFFFFFFFFu;
    static constexpr uint64_t kTagStep = uint64_t(1) << 32;

    LockFree::TaggedPointer readHead();

    const int32_t elementSize_;
    const int32_t blockSize_;
    LockFree::TaggedPointer freeHead_;
    LockFree::TaggedStack blocks_;
    std::atomic<int64_t> blockCount_{0};
    std::atomic<int64_t> failedTakes_{0};
};

} // namespace LockFree
