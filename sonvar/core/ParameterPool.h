#pragma once
// A process-wide store of fixed-size elements for the engine's parameter-change lists.

#include <atomic>
#include <cstdint>

#include "brimvale/base/LockFree/TaggedStack.h"

namespace Sonvar {

/** Fixed-size elements carved from large blocks and handed out through a lock-free stack whose
    16-byte head (top element; modification tag and free count) changes by one double-width
    compare-and-swap. Blocks are never returned before exit, so an element stays readable while
    it is free. The audio thread only pops and pushes; growing is for the control side
    (`refill`, or `take` with Growth::whenEmpty when a control-side list finds the pool empty). */
class ParameterPool final {
public:
    static constexpr int32_t kBlockSize = 5000;
    /** The control side tops a pool up by one block while fewer than a fifth of a block is free. */
    static constexpr int32_t kLowWaterDivisor = 5;
    /** Element sizes of the two process-wide pools. */
    static constexpr int32_t kPointElementSize = 32;
    static constexpr int32_t kQueueElementSize = 64;

    /** Whether a list that finds its pool empty may allocate a block: never on the audio thread,
        where the change is dropped and counted instead. */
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
    ParameterPool(int32_t elementSize, int32_t blockSize = kBlockSize);
    ~ParameterPool();
    ParameterPool(const ParameterPool&) = delete;
    ParameterPool& operator=(const ParameterPool&) = delete;

    /** The two process-wide pools: value-queue points and queues. */
    static ParameterPool& pointPool();
    static ParameterPool& queuePool();

    /** Audio thread. A free element, or null when the pool is empty; never allocates. */
    void* pop();
    /** An element for a list of the given growth: with `whenEmpty` an empty pool first grows by
        one block (control side only); with `never` an empty pool answers null and counts the
        dropped change (audio thread). */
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

    /** Changes dropped on the audio thread because a pool was empty, since start. */
    static int64_t droppedChanges();
    /** Audio thread. Counts one dropped change. */
    static void countDroppedChange();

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
};

} // namespace Sonvar
