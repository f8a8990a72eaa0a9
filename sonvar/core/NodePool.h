#pragma once
// A store of fixed-size nodes carved from large blocks, taken and returned without a lock.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

namespace LockFree {

/** The per-thread stocks of the node pools that keep them: each thread that uses such a pool
    claims one record, without a lock or an allocation, and gives it back when it ends. */
class NodePoolStocks {
public:
    /** At most this many pools keep stocks; later ones go without. */
    static constexpr int32_t kPools = 8;
    /** Elements pushed singly that a stock holds. */
    static constexpr int32_t kSingles = 32;
    static constexpr int32_t kRecords = 64;

    /** One thread's stock of one pool: elements pushed singly (the latest last) and the rest of
        a run taken off the pool's runs. Written by its thread only. */
    struct alignas(64) Stock {
        uint32_t singles[kSingles];
        int32_t singleCount;
        int32_t runCount;
        uint32_t runNext;
        std::atomic<int32_t> count; // singleCount + runCount, read by other threads' freeCount()
        void counted() { count.store(singleCount + runCount, std::memory_order_relaxed); }
    };
    struct alignas(64) Record {
        std::atomic<bool> claimed;
        Stock stocks[kPools];
    };

    /** The calling thread's record, claimed on its first call; null when none can be had. */
    static Record* threadRecord() {
        Record* record = threadRecord_;
        return record != nullptr || refused_ ? record : claim();
    }
    static Record& record(int32_t index) { return records_[index]; }
    /** At a thread's end: gives its stocks back to their pools and frees its record. */
    static void release(void* record);

private:
    static Record* claim();
    static Record records_[kRecords];
    static constinit thread_local Record* threadRecord_;
    static constinit thread_local bool refused_;
};

/** Fixed-size elements carved from large blocks and handed out through a lock-free stack. The
    stack's head is one 64-bit word, the top element's index and a modification tag, changed by
    one single-width compare-and-swap; a free element's first 4 bytes hold the index below it.
    Pools of elements of 16 bytes or more keep a second stack of the same form, of runs: runs
    of at most Cache::kBatch free elements, linked as on the stack and ending in a 0 link, whose
    first element holds the run below (bytes 4 to 8) and its length (bytes 8 to 12): a free
    element's first 12 bytes are the pool's, the rest keep what its user left. Chains and
    caches give their elements back as runs and caches take whole runs, so neither walks links
    to cut a batch; `pop` moves a run onto the empty stack.
    An index is the element's block (in a table of blocks) and its 8-byte offset in the block.
    Blocks are aligned to their size rounded up to a power of two and element 0 of each block,
    never handed out, holds the block's number, so an element's index follows from its address.
    Blocks are never returned before exit, so an element stays readable while it is free. The
    elements on both stacks are counted beside them, so counting the free elements reads no
    element that another thread may be filling. The audio thread only pops and pushes; growing
    is for the control side (`refill`, or `take` with Growth::whenEmpty when a control-side list
    finds the pool empty). */
class NodePool final {
public:
    static constexpr int32_t kBlockSize = 5000;
    /** The control side tops a pool up by one block while fewer than a fifth of a block is free. */
    static constexpr int32_t kLowWaterDivisor = 5;
    /** At most this many blocks per pool (the table of blocks is made with the pool). */
    static constexpr int32_t kMaxBlocks = 4096;

    /** Whether a user that finds the pool empty may allocate a block: never on the audio thread,
        where the take fails and is counted instead. */
    enum class Growth { never, whenEmpty };

    /** Elements of one pool linked through their free links, to be returned with one swap per
        run: in a pool with runs, each full run goes back as soon as it is complete, and
        `pushChain` returns the rest. */
    class Chain {
    public:
        explicit Chain(NodePool& pool) : pool_(pool) {}

        /** Audio thread. Links `element` (taken from the chain's pool) behind the chain. */
        void append(void* element) { append(element, pool_.indexOf(element)); }
        /** As above, for an element whose index is known. */
        void append(void* element, uint32_t index) {
            if (pool_.keepsRuns_ && runCount_ == Cache::kBatch) returnRun();
            // The last element's link is written when the run is given back.
            link(index, element, 1);
        }
        /** Audio thread. Links `count` elements already linked as on the stack, from the one
            at index `first` to `last`, behind the chain. */
        void appendLinked(uint32_t first, void* last, int64_t count) {
            if (first == 0) return;
            if (pool_.keepsRuns_ && runCount_ + count > Cache::kBatch) {
                appendLinkedRuns(first, last, count);
                return;
            }
            link(first, last, count);
        }

        /** Elements appended. */
        int64_t count() const { return count_; }

    private:
        friend class NodePool;
        /** Gives the run being built back as one run. */
        void returnRun();
        /** appendLinked of a piece that does not fit the run being built. */
        void appendLinkedRuns(uint32_t first, void* last, int64_t count);
        /** Links the piece behind the chain. */
        void link(uint32_t first, void* last, int64_t count) {
            if (last_ != nullptr) {
                setLink(last_, first);
            } else {
                first_ = first;
            }
            last_ = last;
            runCount_ += count;
            count_ += count;
        }

        NodePool& pool_;
        uint32_t first_ = 0; // index of the first element of the run being built; 0 when empty
        void* last_ = nullptr;
        int64_t runCount_ = 0;
        int64_t count_ = 0;
    };

    /** One user's run of free elements, taken a run at a time (or cut off the stack): a list
        that takes many elements in a block pays one compare-and-swap per run instead of one per
        element. Its elements still count as free. Made and destroyed on the control side (it
        registers with its pool); used by one thread at a time. */
    class Cache {
    public:
        static constexpr int32_t kBatch = 64;

        Cache(NodePool& pool, Growth growth);
        /** Gives its elements back. */
        ~Cache();
        Cache(const Cache&) = delete;
        Cache& operator=(const Cache&) = delete;

        /** An element; an empty cache first takes a batch off the stack. When the pool has none,
            as NodePool::take with the cache's growth (`never`: null, counted). */
        void* take() {
            uint32_t index = 0;
            return take(index);
        }
        /** As above, also giving the element's index. */
        void* take(uint32_t& index) {
            void* element = takeAtHand(index);
            return element != nullptr ? element : takeWhenEmpty(index);
        }
        /** Audio thread. An element of the run held, or null when the cache is empty. */
        void* takeAtHand(uint32_t& index) {
            if (remaining_ == 0) return nullptr;
            index = next_;
            uint8_t* element = nextElement_;
            next_ = linkOf(element);
            // Found and asked for ahead, off the path of the next take; unused once the run is out.
            nextElement_ = pool_.elementAt(next_);
            if (remaining_ > 1) __builtin_prefetch(nextElement_, 1);
            --remaining_;
            count_.store(remaining_, std::memory_order_relaxed);
            return element;
        }
        /** Audio thread. Gives the elements not taken back to the pool with one swap. */
        void flush();

        NodePool& pool() const { return pool_; }
        Growth growth() const { return growth_; }
        /** Elements held. */
        int32_t count() const { return count_.load(std::memory_order_relaxed); }

    private:
        friend class NodePool;
        void* takeWhenEmpty(uint32_t& index);

        NodePool& pool_;
        const Growth growth_;
        // The run not handed out yet: its first element, linked on as on the stack, and its
        // last one when the run was cut off the stack (its link leads on into the stack); 0 when
        // the run ends in a 0 link.
        uint32_t next_ = 0;
        uint32_t last_ = 0;
        uint8_t* nextElement_ = nullptr; // of next_
        int32_t remaining_ = 0;
        std::atomic<int32_t> count_{0}; // remaining_; written by the user only, read by freeCount()
        // The pool's list of caches, guarded by its growth mutex: the next and the one before.
        Cache* listed_ = nullptr;
        Cache* listedBefore_ = nullptr;
    };

    /** Whether the pool keeps a small stock of free elements per thread in front of its stacks,
        so that a thread's pops and pushes mostly touch its own stock only. Stocked elements
        still count as free, but only their thread hands them out: for pools that live as long
        as the process and stay well above empty (a stock goes back when its thread ends). */
    enum class ThreadStocks { none, kept };

    /** Empty: no block yet. `elementSize` is raised to a multiple of 8 bytes, at least 8 (the
        free link). */
    NodePool(int32_t elementSize, int32_t blockSize = kBlockSize, ThreadStocks stocks = ThreadStocks::none);
    ~NodePool();
    NodePool(const NodePool&) = delete;
    NodePool& operator=(const NodePool&) = delete;

    /** Audio thread. A free element, or null when the pool is empty; never allocates. */
    void* pop() {
        if (NodePoolStocks::Stock* stock = threadStock()) {
            if (stock->singleCount > 0) {
                --stock->singleCount;
                stock->counted();
                return elementAt(stock->singles[stock->singleCount]);
            }
            if (stock->runCount > 0 || stockRun(*stock)) {
                uint8_t* element = elementAt(stock->runNext);
                stock->runNext = linkOf(element);
                --stock->runCount;
                stock->counted();
                return element;
            }
        }
        uint64_t seen = head_.load(std::memory_order_acquire);
        for (;;) {
            const uint32_t top = uint32_t(seen);
            if (top == 0) return popFromRuns();
            uint8_t* element = elementAt(top);
            // A stale read (the element was taken meanwhile) fails the swap: the tag moved on.
            const uint64_t wanted = nextTag(seen) | linkOf(element);
            if (head_.compare_exchange_weak(seen, wanted, std::memory_order_acquire,
                                            std::memory_order_acquire)) {
                stacked_.fetch_sub(1, std::memory_order_relaxed);
                return element;
            }
        }
    }
    /** An element for a list of the given growth: with `whenEmpty` an empty pool first grows by
        one block (control side only); with `never` an empty pool answers null and counts the
        failed take (audio thread). */
    void* take(Growth growth) {
        void* element = pop();
        return element != nullptr ? element : takeFromEmpty(growth);
    }
    /** Audio thread. Returns an element taken from this pool. */
    void push(void* element) {
        if (element == nullptr) return;
        NodePoolStocks::Stock* stock = threadStock();
        if (stock != nullptr && stock->singleCount < NodePoolStocks::kSingles) {
            stock->singles[stock->singleCount++] = indexOf(element);
            stock->counted();
            return;
        }
        pushLinked(indexOf(element), element, 1);
    }
    /** Audio thread. Returns the rest of a chain of elements taken from this pool; the chain is
        empty afterwards. */
    void pushChain(Chain& chain) { chain.returnRun(); }

    /** Audio thread. The index of an element of this pool, as free links name it. */
    uint32_t indexOf(const void* element) const {
        const uintptr_t address = reinterpret_cast<uintptr_t>(element);
        const uintptr_t block = address & ~(blockAlignment_ - 1);
        const uint32_t number = *reinterpret_cast<const uint32_t*>(block);
        return (number << offsetBits_) | uint32_t((address - block) >> 3);
    }

    /** Control side. Allocates one block; element 0 keeps the block's number, the rest become
        free. False when the memory could not be had or the table of blocks is full. */
    bool addBlock();
    /** Control side. Adds blocks while fewer than lowWaterMark() elements lie on the stacks:
        those serve every user, while what a cache or a thread's stock holds serves its own user
        only. Reads one counter, whatever the number of caches. */
    void refill();
    /** At exit, once nothing uses the pool: frees every block; the pool is empty again. */
    void freeAllBlocks();

    int32_t elementSize() const { return elementSize_; }
    int32_t blockSize() const { return blockSize_; }
    int64_t lowWaterMark() const { return blockSize_ / kLowWaterDivisor; }
    /** Elements free at the moment, on the stacks and held by caches and stocks: exact while no
        other thread takes or returns elements, else the count of a recent moment. */
    int64_t freeCount() const;
    int64_t blockCount() const { return blockCount_.load(std::memory_order_acquire); }

    /** Takes of Growth::never that found the pool empty (their change or event was dropped). */
    int64_t failedTakes() const { return failedTakes_.load(std::memory_order_relaxed); }

private:
    // The head: top index in the low half (0: empty), modification tag in the high half.
    static constexpr uint64_t kIndexMask = 0xFFFFFFFFu;
    static constexpr uint64_t kTagStep = uint64_t(1) << 32;

    static uint64_t nextTag(uint64_t head) { return (head & ~kIndexMask) + kTagStep; }
    static uint32_t linkOf(const void* element) {
        return std::atomic_ref<uint32_t>(*static_cast<uint32_t*>(const_cast<void*>(element)))
            .load(std::memory_order_relaxed);
    }
    static void setLink(void* element, uint32_t next) {
        std::atomic_ref<uint32_t>(*static_cast<uint32_t*>(element)).store(next, std::memory_order_relaxed);
    }
    /** A run's first element: word 1 names the run below, word 2 holds the run's length. */
    static uint32_t runWord(const void* element, int word) {
        return std::atomic_ref<uint32_t>(static_cast<uint32_t*>(const_cast<void*>(element))[word])
            .load(std::memory_order_relaxed);
    }
    static void setRunWord(void* element, int word, uint32_t value) {
        std::atomic_ref<uint32_t>(static_cast<uint32_t*>(element)[word])
            .store(value, std::memory_order_relaxed);
    }

    uint8_t* elementAt(uint32_t index) const {
        return blocks_[index >> offsetBits_] + (size_t(index & offsetMask_) << 3);
    }
    /** Puts the `count` elements linked from `first` down to `last` on top of the stack. */
    void pushLinked(uint32_t first, void* last, int64_t count) {
        uint64_t seen = head_.load(std::memory_order_relaxed);
        do {
            setLink(last, uint32_t(seen));
        } while (!head_.compare_exchange_weak(seen, nextTag(seen) | first, std::memory_order_release,
                                              std::memory_order_relaxed));
        stacked_.fetch_add(count, std::memory_order_relaxed);
    }
    void* takeFromEmpty(Growth growth);
    /** The calling thread's stock of this pool, or null. */
    NodePoolStocks::Stock* threadStock() const {
        if (stockSlot_ < 0) return nullptr;
        NodePoolStocks::Record* record = NodePoolStocks::threadRecord();
        return record != nullptr ? &record->stocks[stockSlot_] : nullptr;
    }
    /** Moves the top run into the empty `stock`; false when there is none. */
    bool stockRun(NodePoolStocks::Stock& stock);
    /** Gives everything `stock` holds back to the stacks. */
    void returnStock(NodePoolStocks::Stock& stock);
    friend class NodePoolStocks;
    /** Puts the run of `count` elements from index `first`, ending in a 0 link, on the runs. */
    void pushRun(uint32_t first, int64_t count);
    /** Takes the top run: its first element and length; false when there is none. */
    bool popRun(uint32_t& first, int32_t& count);
    /** The stack is empty: hands out the first element of the top run and puts the rest on the
        stack (or back on the runs when the stack filled meanwhile). Null when there is none. */
    void* popFromRuns();
    /** Gives the empty `cache` the top run, else up to Cache::kBatch elements cut off the top of
        the stack; false when both are empty. */
    bool popBatch(Cache& cache);
    /** Whether `index` lies in a present block (what a walk along links of elements that other
        threads may be reusing must check before reading one). */
    bool isInBlock(uint32_t index) const {
        return (index >> offsetBits_) < uint64_t(blockCount_.load(std::memory_order_acquire)) &&
               (index & offsetMask_) < blockWords_;
    }

    const int32_t elementSize_;
    const int32_t blockSize_;
    const uintptr_t blockAlignment_; // block bytes rounded up to a power of two
    const uint32_t offsetBits_;      // bits of an index holding the 8-byte offset in its block
    const uint32_t offsetMask_;
    const int32_t maxBlocks_;
    const uint32_t blockWords_; // 8-byte words of a block's elements
    const bool keepsRuns_;      // elements have room for a run's two words
    const int32_t stockSlot_;   // the pool's stock in each thread record; -1: none
    alignas(64) std::atomic<uint64_t> head_{0};
    alignas(64) std::atomic<uint64_t> runs_{0};      // the runs' stack, of the head's form
    alignas(64) std::atomic<int64_t> stacked_{0};    // elements on both stacks
    alignas(64) std::unique_ptr<uint8_t*[]> blocks_; // written before the block's elements are published
    std::atomic<int64_t> blockCount_{0};
    std::atomic<int64_t> failedTakes_{0};
    /** Blocks are added one at a time: a block's number is taken and its table entry written
        before anyone can see either. Control side only. */
    mutable std::mutex growthMutex_;
    Cache* caches_ = nullptr; // guarded by growthMutex_
};

} // namespace LockFree
