/*
 * Hands out fixed-size elements without a lock and grows by whole blocks under a mutex. Free
 * elements lie on two shared stacks, single ones behind `head_` and runs behind `runs_`, or are
 * held by a Cache or a thread's stock. Takes try such a private holding first, then the shared
 * stacks, and allocate only where growth allows. Both stack words pair a 32-bit index with a tag
 * that every swap advances, so a swap based on an outdated view fails. `stacked_` follows the
 * stacks in separate steps and may briefly disagree with them.
 */
#include "sonvar/core/NodePool.h"

#include <pthread.h>

#include <algorithm>
#include <bit>
#include <new>

namespace LockFree {

namespace {

/** glibc keeps the values of a thread's first 32 keys in the thread itself: setting one never
    allocates. */
constexpr pthread_key_t kKeysKeptInThread = 32;

// Indexed by the same slot as Record::stocks. A pool enters itself when built and clears its entry
// when destroyed, so an ending thread finds only pools that still exist.
std::atomic<NodePool*> stockPools[NodePoolStocks::kPools];
std::atomic<int32_t> stockPoolCount{0};

/** The key whose destructor gives an ending thread's record back, made at load time. */
struct StockKey {
    StockKey() {
        // A key of 32 or above is treated like a failed creation: threads get no record and pools
        // work from their shared stacks.
        usable = pthread_key_create(&key, NodePoolStocks::release) == 0 && key < kKeysKeptInThread;
        ready.store(true, std::memory_order_release);
    }
    pthread_key_t key{};
    bool usable = false;
    std::atomic<bool> ready{false};
};
StockKey stockKey;

int32_t roundedElementSize(int32_t elementSize) {
    // Rounds up to a multiple of 8: 20 becomes 27 & ~7 = 24, and 3 becomes 8.
    return elementSize < 8 ? 8 : (elementSize + 7) & ~7;
}

uintptr_t blockAlignmentOf(int32_t elementSize, int32_t blockSize) {
    // A power of two lets indexOf find a block's start by masking an element's address.
    return std::bit_ceil(uintptr_t(elementSize) * uintptr_t(blockSize));
}

uint32_t offsetBitsOf(uintptr_t blockAlignment) {
    return uint32_t(std::countr_zero(blockAlignment)) - 3;
}

int32_t maxBlocksOf(uint32_t offsetBits) {
    // The index bits left over by the offset number the blocks: 24 offset bits leave 8, so 256
    // blocks, while 12 or more bits reach the cap of kMaxBlocks.
    const uint32_t blockBits = offsetBits >= 32 ? 0 : 32 - offsetBits;
    return blockBits >= 12 ? NodePool::kMaxBlocks : int32_t(1) << blockBits;
}

int32_t reserveStockSlot(NodePool::ThreadStocks stocks) {
    if (stocks != NodePool::ThreadStocks::kept) return -1;
    // The count only rises, so a destroyed pool's slot is not handed out again.
    const int32_t slot = stockPoolCount.fetch_add(1, std::memory_order_relaxed);
    return slot < NodePoolStocks::kPools ? slot : -1;
}

} // namespace

NodePoolStocks::Record NodePoolStocks::records_[NodePoolStocks::kRecords];
constinit thread_local NodePoolStocks::Record* NodePoolStocks::threadRecord_ = nullptr;
constinit thread_local bool NodePoolStocks::refused_ = false;

NodePoolStocks::Record* NodePoolStocks::claim() {
    // Until the key has been made a thread goes without a record but is not marked as refused, so
    // its next call tries again. The acquire makes `key` and `usable` visible.
    if (!stockKey.ready.load(std::memory_order_acquire)) return nullptr;
    refused_ = true; // unless a record is had below
    if (!stockKey.usable) return nullptr;
    for (Record& record : records_) {
        bool expected = false;
        // The plain load skips taken records without writing to them. The acquire in the swap
        // pairs with the release store that freed the record, so the new owner sees its stocks
        // emptied.
        if (record.claimed.load(std::memory_order_relaxed) ||
            !record.claimed.compare_exchange_strong(expected, true, std::memory_order_acquire))
            continue;
        // The stored pointer is what makes the key's destructor run when the thread ends. If
        // storing fails, the record must go back, as nothing would ever release it.
        if (pthread_setspecific(stockKey.key, &record) != 0) {
            record.claimed.store(false, std::memory_order_release);
            return nullptr;
        }
        refused_ = false;
        threadRecord_ = &record;
        return &record;
    }
    return nullptr;
}

void NodePoolStocks::release(void* value) {
    auto* record = static_cast<Record*>(value);
    for (int32_t slot = 0; slot < kPools; ++slot) {
        if (NodePool* pool = stockPools[slot].load(std::memory_order_acquire))
            pool->returnStock(record->stocks[slot]);
    }
    // The ending thread takes no record again.
    threadRecord_ = nullptr;
    refused_ = true;
    // Comes last: once this is visible another thread may claim the record, so its stocks must
    // already be empty.
    record->claimed.store(false, std::memory_order_release);
}

void NodePool::Chain::returnRun() {
    if (first_ == 0) return;
    if (pool_.keepsRuns_) {
        // The last element's link has not been written yet, and a run must end in 0. In the other
        // branch pushLinked writes that link itself.
        setLink(last_, 0);
        pool_.pushRun(first_, runCount_);
    } else {
        pool_.pushLinked(first_, last_, runCount_);
    }
    // Only the run being built is reset; `count_` keeps the total appended over the chain's life.
    first_ = 0;
    last_ = nullptr;
    runCount_ = 0;
}

// Each value is derived from earlier ones, so the declaration order of the members matters. With
// 24-byte elements and 5000 per block, a block is 120000 bytes, aligned to 131072, which gives 14
// offset bits, a mask of 0x3FFF and 15000 block words. Two elements are the minimum because
// element 0 is never handed out.
NodePool::NodePool(int32_t elementSize, int32_t blockSize, ThreadStocks stocks)
    : elementSize_(roundedElementSize(elementSize)), blockSize_(blockSize < 2 ? 2 : blockSize),
      blockAlignment_(blockAlignmentOf(elementSize_, blockSize_)), offsetBits_(offsetBitsOf(blockAlignment_)),
      offsetMask_(offsetBits_ >= 32 ? ~uint32_t(0) : (uint32_t(1) << offsetBits_) - 1),
      maxBlocks_(maxBlocksOf(offsetBits_)), blockWords_(uint32_t((int64_t(elementSize_) * blockSize_) >> 3)),
      keepsRuns_(elementSize_ >= 16), stockSlot_(reserveStockSlot(stocks)),
      blocks_(new uint8_t*[size_t(maxBlocks_)]()) {
    if (stockSlot_ >= 0) stockPools[stockSlot_].store(this, std::memory_order_release);
}

void NodePool::Chain::appendLinkedRuns(uint32_t first, void* last, int64_t count) {
    // The run being built goes back first, so the new piece is cut from its own start. A piece of
    // 150 gives two runs of 64 and leaves 22 for link().
    returnRun();
    // A longer piece goes back in runs of kBatch, cut where its links say.
    while (count > Cache::kBatch) {
        uint8_t* cut = pool_.elementAt(first);
        for (int32_t i = 1; i < Cache::kBatch; ++i)
            cut = pool_.elementAt(linkOf(cut));
        // Must be read before the cut overwrites the link with 0, or the rest of the piece would
        // be lost.
        const uint32_t rest = linkOf(cut);
        setLink(cut, 0);
        pool_.pushRun(first, Cache::kBatch);
        first = rest;
        count -= Cache::kBatch;
        // link() adds only the final remainder to the total, so full runs are counted here.
        count_ += Cache::kBatch;
    }
    link(first, last, count);
}

NodePool::Cache::Cache(NodePool& pool, Growth growth) : pool_(pool), growth_(growth) {
    // The list shares its mutex with block growth, so making a cache may wait for addBlock.
    const std::lock_guard<std::mutex> listing(pool_.growthMutex_);
    listed_ = pool_.caches_;
    if (listed_ != nullptr) listed_->listedBefore_ = this;
    pool_.caches_ = this;
}

NodePool::Cache::~Cache() {
    // The held elements go back through `pool_`, so the pool must outlive its caches.
    flush();
    // Unlinked where it stands, however many caches the pool lists.
    const std::lock_guard<std::mutex> listing(pool_.growthMutex_);
    (listedBefore_ != nullptr ? listedBefore_->listed_ : pool_.caches_) = listed_;
    if (listed_ != nullptr) listed_->listedBefore_ = listedBefore_;
}

void* NodePool::Cache::takeWhenEmpty(uint32_t& index) {
    if (!pool_.popBatch(*this)) {
        // What the calling thread's stock holds comes last.
        if (pool_.stockSlot_ >= 0) {
            if (void* element = pool_.pop()) {
                index = pool_.indexOf(element);
                return element;
            }
        }
        if (growth_ == Growth::never) return pool_.takeFromEmpty(growth_);
        // Other threads may empty the new block before this cache gets a batch; the take then
        // answers null although the pool grew.
        if (!pool_.addBlock() || !pool_.popBatch(*this)) return nullptr;
    }
    return take(index);
}

void NodePool::Cache::flush() {
    if (remaining_ == 0) return;
    if (pool_.keepsRuns_) {
        // A nonzero `last_` means the batch was cut off the stack and its last link still leads
        // into it. Without the 0, whoever takes this run would follow it into elements owned by
        // others.
        if (last_ != 0) setLink(pool_.elementAt(last_), 0);
        pool_.pushRun(next_, remaining_);
    } else {
        pool_.pushLinked(next_, pool_.elementAt(last_), remaining_);
    }
    next_ = last_ = 0;
    remaining_ = 0;
    count_.store(0, std::memory_order_relaxed);
}

void NodePool::pushRun(uint32_t first, int64_t count) {
    uint8_t* element = elementAt(first);
    setRunWord(element, 2, uint32_t(count));
    uint64_t seen = runs_.load(std::memory_order_relaxed);
    do {
        // Written again on every retry, since a failed swap loads a new top run into `seen`. The
        // release in the swap publishes both run words and the links.
        setRunWord(element, 1, uint32_t(seen));
    } while (!runs_.compare_exchange_weak(seen, nextTag(seen) | first, std::memory_order_release,
                                          std::memory_order_relaxed));
    // Another thread may take this run and subtract before this addition, so the counter can dip
    // below zero, from 0 to -64 for a run of 64.
    stacked_.fetch_add(count, std::memory_order_relaxed);
}

bool NodePool::popRun(uint32_t& first, int32_t& count) {
    // Smaller elements have no room for the two run words.
    if (!keepsRuns_) return false;
    uint64_t seen = runs_.load(std::memory_order_acquire);
    for (;;) {
        const uint32_t top = uint32_t(seen);
        if (top == 0) return false;
        // As for the stack: words read from a run taken meanwhile fail the swap.
        const uint8_t* element = elementAt(top);
        const uint32_t below = runWord(element, 1);
        const uint32_t length = runWord(element, 2);
        // Success means the tag has not moved since `seen` was loaded, so `below` and `length`
        // belong to this run.
        if (runs_.compare_exchange_weak(seen, nextTag(seen) | below, std::memory_order_acquire,
                                        std::memory_order_acquire)) {
            stacked_.fetch_sub(length, std::memory_order_relaxed);
            first = top;
            count = int32_t(length);
            return true;
        }
    }
}

bool NodePool::stockRun(NodePoolStocks::Stock& stock) {
    uint32_t first = 0;
    int32_t count = 0;
    if (!popRun(first, count)) return false;
    // The stock's published count is left to pop(), which removes one element right after this and
    // then updates it.
    stock.runNext = first;
    stock.runCount = count;
    return true;
}

void NodePool::returnStock(NodePoolStocks::Stock& stock) {
    if (stock.singleCount > 0) {
        // The latest pushed ends on top.
        for (int32_t i = stock.singleCount - 1; i > 0; --i)
            setLink(elementAt(stock.singles[i]), stock.singles[i - 1]);
        pushLinked(stock.singles[stock.singleCount - 1], elementAt(stock.singles[0]), stock.singleCount);
    }
    // What remains of a run still ends in its 0 link, so it can be pushed as it stands.
    if (stock.runCount > 0) pushRun(stock.runNext, stock.runCount);
    stock.singleCount = 0;
    stock.runCount = 0;
    stock.counted();
}

void* NodePool::popFromRuns() {
    uint32_t first = 0;
    int32_t count = 0;
    if (!popRun(first, count)) return nullptr;
    uint8_t* element = elementAt(first);
    if (count > 1) {
        // Read while the element is still this thread's; the caller may overwrite the link once it
        // has the element.
        const uint32_t rest = linkOf(element);
        uint64_t seen = head_.load(std::memory_order_relaxed);
        for (;;) {
            // Putting the rest on a filled stack would mean walking to its last element to link it
            // to the top. Pushing it as a shorter run needs no walk.
            if (uint32_t(seen) != 0) {
                pushRun(rest, count - 1);
                break;
            }
            // The run ends in a 0 link, as the empty stack does.
            if (head_.compare_exchange_weak(seen, nextTag(seen) | rest, std::memory_order_release,
                                            std::memory_order_relaxed)) {
                // popRun subtracted the whole run, so the remainder is added back: 64 off and 63
                // on leaves one taken.
                stacked_.fetch_add(count - 1, std::memory_order_relaxed);
                break;
            }
        }
    }
    return element;
}

bool NodePool::popBatch(Cache& cache) {
    uint32_t first = 0;
    int32_t count = 0;
    if (popRun(first, count)) {
        cache.next_ = first;
        cache.nextElement_ = elementAt(first);
        // Zero marks a whole run that already ends in a 0 link, so flush() has nothing to cut.
        cache.last_ = 0;
        cache.remaining_ = count;
        cache.count_.store(count, std::memory_order_relaxed);
        return true;
    }
    uint64_t seen = head_.load(std::memory_order_acquire);
    for (;;) {
        const uint32_t top = uint32_t(seen);
        if (top == 0) return false;
        // Links below the top may be rewritten meanwhile by threads that took those elements:
        // each is checked before it is followed, and the swap fails when the head moved.
        uint32_t last = top;
        uint32_t below = linkOf(elementAt(top));
        int32_t taken = 1;
        bool intact = true;
        while (taken < Cache::kBatch && below != 0) {
            // A taken element's first bytes may hold its user's data instead of a link. Following
            // such a value unchecked could lead outside the allocated blocks.
            if (!isInBlock(below)) {
                intact = false;
                break;
            }
            last = below;
            ++taken;
            below = linkOf(elementAt(below));
        }
        if (!intact) {
            seen = head_.load(std::memory_order_acquire);
            continue;
        }
        // One swap removes all the elements walked. It succeeds only if the head and its tag are
        // unchanged, which also confirms that the links read on the way were the stack's own.
        if (head_.compare_exchange_weak(seen, nextTag(seen) | below, std::memory_order_acquire,
                                        std::memory_order_acquire)) {
            stacked_.fetch_sub(taken, std::memory_order_relaxed);
            cache.next_ = top;
            cache.nextElement_ = elementAt(top);
            cache.last_ = last;
            cache.remaining_ = taken;
            cache.count_.store(taken, std::memory_order_relaxed);
            return true;
        }
    }
}

NodePool::~NodePool() {
    // Cleared before the blocks go, so threads ending later skip this pool.
    if (stockSlot_ >= 0) stockPools[stockSlot_].store(nullptr, std::memory_order_release);
    freeAllBlocks();
}

void* NodePool::takeFromEmpty(Growth growth) {
    if (growth == Growth::never) {
        // Counts only refused takes; a failed allocation below also answers null but is not
        // counted.
        failedTakes_.fetch_add(1, std::memory_order_relaxed);
        return nullptr;
    }
    return addBlock() ? pop() : nullptr;
}

bool NodePool::addBlock() {
    const std::lock_guard<std::mutex> growing(growthMutex_);
    const int64_t number = blockCount_.load(std::memory_order_relaxed);
    if (number >= maxBlocks_) return false;
    const size_t bytes = size_t(elementSize_) * size_t(blockSize_);
    uint8_t* block = nullptr;
    try {
        // The alignment exceeds the block's size unless that is a power of two, and indexOf
        // depends on it to reach the number in element 0.
        block = static_cast<uint8_t*>(::operator new(bytes, std::align_val_t(blockAlignment_)));
    } catch (const std::bad_alloc&) {
        return false;
    }
    *reinterpret_cast<uint32_t*>(block) = uint32_t(number);
    blocks_[size_t(number)] = block;
    // Published after the table entry, so a thread that sees the new count in isInBlock also finds
    // the block's address.
    blockCount_.store(number + 1, std::memory_order_release);
    // Elements 1 to blockSize - 1 are linked in address order, element 1 on top: on the stack,
    // or as runs pushed from the last one.
    const uint32_t base = uint32_t(number) << offsetBits_;
    // Indexes count 8-byte words, so 24-byte elements lie 3 apart: with 14 offset bits, element 5
    // of block 2 has index 2 * 16384 + 15 = 32783.
    const uint32_t step = uint32_t(elementSize_ >> 3);
    const auto element = [&](int32_t i) { return block + size_t(elementSize_) * size_t(i); };
    const int32_t last = blockSize_ - 1;
    const int32_t runLength = keepsRuns_ ? Cache::kBatch : last;
    // For 5000 elements in runs of 64, `first` starts at 1 + 4998 / 64 * 64 = 4993, a run of 7,
    // and steps down to 1. Without runs the whole block is a single piece starting at 1.
    for (int32_t first = 1 + (last - 1) / runLength * runLength; first >= 1; first -= runLength) {
        const int32_t end = std::min(first + runLength - 1, last);
        for (int32_t i = first; i < end; ++i)
            setLink(element(i), base + step * uint32_t(i + 1));
        if (keepsRuns_) {
            setLink(element(end), 0);
            pushRun(base + step * uint32_t(first), end - first + 1);
        } else {
            pushLinked(base + step * uint32_t(first), element(end), end - first + 1);
        }
    }
    return true;
}

void NodePool::refill() {
    // With 5000 per block the mark is 1000: at 999 one block brings the stacks to 5998 and the
    // loop ends, unless other threads take elements meanwhile.
    while (stacked_.load(std::memory_order_relaxed) < lowWaterMark()) {
        if (!addBlock()) return;
    }
}

int64_t NodePool::freeCount() const {
    int64_t cached = 0;
    {
        // Keeps a cache from being destroyed while the list is walked; the counts themselves may
        // still change.
        const std::lock_guard<std::mutex> listing(growthMutex_);
        for (const Cache* cache = caches_; cache != nullptr; cache = cache->listed_)
            cached += cache->count();
    }
    if (stockSlot_ >= 0) {
        for (int32_t i = 0; i < NodePoolStocks::kRecords; ++i) {
            NodePoolStocks::Record& record = NodePoolStocks::record(i);
            if (record.claimed.load(std::memory_order_acquire))
                cached += record.stocks[stockSlot_].count.load(std::memory_order_relaxed);
        }
    }
    // A swap and its count are two steps: in between, the stacks' count may be behind.
    return cached + std::max<int64_t>(0, stacked_.load(std::memory_order_relaxed));
}

void NodePool::freeAllBlocks() {
    const std::lock_guard<std::mutex> growing(growthMutex_);
    if (stockSlot_ >= 0) {
        for (int32_t i = 0; i < NodePoolStocks::kRecords; ++i) {
            // Empties the stocks of all threads with plain writes, which is sound only while no
            // other thread uses the pool. Caches are not reset, so they must be flushed
            // beforehand.
            NodePoolStocks::Stock& stock = NodePoolStocks::record(i).stocks[stockSlot_];
            stock.singleCount = 0;
            stock.runCount = 0;
            stock.counted();
        }
    }
    // Each stack becomes empty by clearing its index, while the tag moves on instead of
    // restarting.
    for (std::atomic<uint64_t>* stack : {&head_, &runs_}) {
        uint64_t seen = stack->load(std::memory_order_relaxed);
        while (!stack->compare_exchange_weak(seen, nextTag(seen), std::memory_order_acq_rel,
                                             std::memory_order_relaxed)) {
        }
    }
    stacked_.store(0, std::memory_order_relaxed);
    const int64_t count = blockCount_.load(std::memory_order_relaxed);
    for (int64_t i = 0; i < count; ++i) {
        ::operator delete(blocks_[size_t(i)], std::align_val_t(blockAlignment_));
        blocks_[size_t(i)] = nullptr;
    }
    blockCount_.store(0, std::memory_order_release);
}

} // namespace LockFree
