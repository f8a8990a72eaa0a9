#include "sonvar/core/NodePool.h"

#include <bit>
#include <new>

namespace LockFree {

namespace {

int32_t roundedElementSize(int32_t elementSize) {
    return elementSize < 8 ? 8 : (elementSize + 7) & ~7;
}

uintptr_t blockAlignmentOf(int32_t elementSize, int32_t blockSize) {
    return std::bit_ceil(uintptr_t(elementSize) * uintptr_t(blockSize));
}

uint32_t offsetBitsOf(uintptr_t blockAlignment) {
    return uint32_t(std::countr_zero(blockAlignment)) - 3;
}

int32_t maxBlocksOf(uint32_t offsetBits) {
    const uint32_t blockBits = offsetBits >= 32 ? 0 : 32 - offsetBits;
    return blockBits >= 12 ? NodePool::kMaxBlocks : int32_t(1) << blockBits;
}

} // namespace

void NodePool::Chain::append(void* element) {
    // The last element's link is written when the chain is pushed.
    if (last_ != nullptr) {
        setLink(last_, pool_.indexOf(element));
    } else {
        first_ = pool_.indexOf(element);
    }
    last_ = element;
    ++count_;
}

NodePool::NodePool(int32_t elementSize, int32_t blockSize)
    : elementSize_(roundedElementSize(elementSize)),
      blockSize_(blockSize < 2 ? 2 : blockSize),
      blockAlignment_(blockAlignmentOf(elementSize_, blockSize_)),
      offsetBits_(offsetBitsOf(blockAlignment_)),
      offsetMask_(offsetBits_ >= 32 ? ~uint32_t(0) : (uint32_t(1) << offsetBits_) - 1),
      maxBlocks_(maxBlocksOf(offsetBits_)),
      blockWords_(uint32_t((int64_t(elementSize_) * blockSize_) >> 3)),
      blocks_(new uint8_t*[size_t(maxBlocks_)]()) {}

void NodePool::Chain::appendLinked(uint32_t first, void* last, int64_t count) {
    if (first == 0) return;
    if (last_ != nullptr) {
        setLink(last_, first);
    } else {
        first_ = first;
    }
    last_ = last;
    count_ += count;
}

NodePool::Cache::Cache(NodePool& pool, Growth growth) : pool_(pool), growth_(growth) {
    const std::lock_guard<std::mutex> listing(pool_.growthMutex_);
    listed_ = pool_.caches_;
    pool_.caches_ = this;
}

NodePool::Cache::~Cache() {
    flush();
    const std::lock_guard<std::mutex> listing(pool_.growthMutex_);
    for (Cache** link = &pool_.caches_; *link != nullptr; link = &(*link)->listed_) {
        if (*link == this) {
            *link = listed_;
            break;
        }
    }
}

void* NodePool::Cache::take() {
    if (next_ == taken_ && !pool_.popBatch(*this)) {
        if (growth_ == Growth::never) return pool_.takeFromEmpty(growth_);
        if (!pool_.addBlock() || !pool_.popBatch(*this)) return nullptr;
    }
    void* element = pool_.elementAt(held_[next_++]);
    count_.store(taken_ - next_, std::memory_order_relaxed);
    return element;
}

void NodePool::Cache::flush() {
    if (next_ == taken_) return;
    pool_.pushLinked(held_[next_], pool_.elementAt(held_[taken_ - 1]));
    next_ = taken_ = 0;
    count_.store(0, std::memory_order_relaxed);
}

bool NodePool::popBatch(Cache& cache) {
    uint64_t seen = head_.load(std::memory_order_acquire);
    for (;;) {
        const uint32_t top = uint32_t(seen);
        if (top == 0) return false;
        // Links below the top may be rewritten meanwhile by threads that took those elements:
        // each is checked before it is followed, and the swap fails when the head moved.
        cache.held_[0] = top;
        uint32_t below = linkOf(elementAt(top));
        int32_t taken = 1;
        bool intact = true;
        while (taken < Cache::kBatch && below != 0) {
            if (!isInBlock(below)) {
                intact = false;
                break;
            }
            cache.held_[taken++] = below;
            below = linkOf(elementAt(below));
        }
        if (!intact) {
            seen = head_.load(std::memory_order_acquire);
            continue;
        }
        if (head_.compare_exchange_weak(seen, nextTag(seen) | below, std::memory_order_acquire,
                                        std::memory_order_acquire)) {
            cache.next_ = 0;
            cache.taken_ = taken;
            cache.count_.store(taken, std::memory_order_relaxed);
            return true;
        }
    }
}

NodePool::~NodePool() {
    freeAllBlocks();
}

void* NodePool::takeFromEmpty(Growth growth) {
    if (growth == Growth::never) {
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
        block = static_cast<uint8_t*>(::operator new(bytes, std::align_val_t(blockAlignment_)));
    } catch (const std::bad_alloc&) {
        return false;
    }
    *reinterpret_cast<uint32_t*>(block) = uint32_t(number);
    blocks_[size_t(number)] = block;
    blockCount_.store(number + 1, std::memory_order_release);
    Chain fresh(*this);
    for (int32_t i = 1; i < blockSize_; ++i)
        fresh.append(block + size_t(elementSize_) * size_t(i));
    pushChain(fresh);
    return true;
}

void NodePool::refill() {
    while (freeCount() < lowWaterMark()) {
        if (!addBlock()) return;
    }
}

bool NodePool::isElementIndex(uint32_t index) const {
    const uint32_t block = index >> offsetBits_;
    const uint64_t offset = uint64_t(index & offsetMask_) << 3;
    return block < uint64_t(blockCount()) && offset != 0 && offset % uint64_t(elementSize_) == 0 &&
           offset < uint64_t(elementSize_) * uint64_t(blockSize_);
}

int64_t NodePool::freeCount() const {
    // Elements taken while the walk runs may hold anything in their link: every index is
    // checked, the walk ends after as many steps as the pool has elements, and it starts again
    // when the head moved meanwhile.
    constexpr int kAttempts = 4;
    int64_t counted = 0;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        const uint64_t seen = head_.load(std::memory_order_acquire);
        const int64_t limit = blockCount() * blockSize_;
        counted = 0;
        for (uint32_t index = uint32_t(seen); index != 0 && counted < limit && isElementIndex(index);
             index = linkOf(elementAt(index)))
            ++counted;
        if (head_.load(std::memory_order_acquire) == seen) break;
    }
    const std::lock_guard<std::mutex> listing(growthMutex_);
    for (const Cache* cache = caches_; cache != nullptr; cache = cache->listed_)
        counted += cache->count();
    return counted;
}

void NodePool::freeAllBlocks() {
    const std::lock_guard<std::mutex> growing(growthMutex_);
    uint64_t seen = head_.load(std::memory_order_relaxed);
    while (!head_.compare_exchange_weak(seen, nextTag(seen), std::memory_order_acq_rel, std::memory_order_relaxed)) {
    }
    const int64_t count = blockCount_.load(std::memory_order_relaxed);
    for (int64_t i = 0; i < count; ++i) {
        ::operator delete(blocks_[size_t(i)], std::align_val_t(blockAlignment_));
        blocks_[size_t(i)] = nullptr;
    }
    blockCount_.store(0, std::memory_order_release);
}

} // namespace LockFree
