/*
 * Hands out fixed-size elements of large blocks through a lock-free stack whose head packs a
 * pointer, a change tag and the free count. `pop` and `pushChain` move elements with one swap of
 * that head, and `take`, `push` and `addBlock` build on them. A free element holds the link to the
 * next one inside itself, so returning it overwrites part of its contents. The blocks hang on a
 * second stack, which `freeAllBlocks` walks.
 */
#include "sonvar/core/ParameterPool.h"

#include <new>

namespace Sonvar {

namespace {

// One total for both pools. Relaxed order is enough because no other data is published through it.
std::atomic<int64_t> droppedParameterChanges{0};

uint8_t* poolElementAt(void* block, int32_t elementSize, int32_t index) {
    return static_cast<uint8_t*>(block) + int64_t(elementSize) * index;
}

} // namespace

void ParameterPool::Chain::append(void* element) {
    LockFree::TaggedStack::setLink(element, nullptr);
    if (last != nullptr) {
        LockFree::TaggedStack::setLink(last, element);
    } else {
        first = element;
    }
    last = element;
    ++count;
}

// The minimums leave room for the 8-byte link in an element and for one usable element beside
// element 0, which `addBlock` holds back.
ParameterPool::ParameterPool(int32_t elementSize, int32_t blockSize)
    : elementSize_(elementSize < 8 ? 8 : elementSize), blockSize_(blockSize < 2 ? 2 : blockSize) {}

ParameterPool::~ParameterPool() {
    freeAllBlocks();
}

ParameterPool& ParameterPool::pointPool() {
    static ParameterPool pool(kPointElementSize);
    return pool;
}

ParameterPool& ParameterPool::queuePool() {
    static ParameterPool pool(kQueueElementSize);
    return pool;
}

LockFree::TaggedPointer ParameterPool::readHead() {
    // Two plain atomic words: a torn pair only makes the following compare-and-swap fail.
    LockFree::TaggedPointer seen;
    seen.counter = std::atomic_ref<uint64_t>(freeHead_.counter).load(std::memory_order_acquire);
    seen.pointer = std::atomic_ref<void*>(freeHead_.pointer).load(std::memory_order_acquire);
    return seen;
}

void* ParameterPool::pop() {
    LockFree::TaggedPointer seen = readHead();
    while (seen.pointer != nullptr) {
        // Another thread may pop this element before its link is read. The link is then stale, but
        // the tag has moved on and the swap fails. Tag 5 with 3 free becomes tag 6 with 2 free.
        const LockFree::TaggedPointer wanted{LockFree::TaggedStack::linkOf(seen.pointer),
                                             ((seen.counter & ~kCountMask) + kTagStep) |
                                                 ((seen.counter - 1) & kCountMask)};
        if (LockFree::compareExchange128(&freeHead_, &seen, &wanted)) return seen.pointer;
    }
    return nullptr;
}

void* ParameterPool::take(Growth growth) {
    void* element = pop();
    // Other threads may empty the new block before the second `pop`, so `whenEmpty` can answer
    // null too; that case is not counted as a drop.
    if (element == nullptr && growth == Growth::whenEmpty && addBlock()) element = pop();
    if (element == nullptr && growth == Growth::never) countDroppedChange();
    return element;
}

void ParameterPool::push(void* element) {
    if (element == nullptr) return;
    Chain single;
    single.append(element);
    pushChain(single);
}

void ParameterPool::pushChain(const Chain& chain) {
    if (chain.first == nullptr) return;
    LockFree::TaggedPointer seen = readHead();
    LockFree::TaggedPointer wanted;
    do {
        // Linked again on each try, since the top may have changed. The chain's count must match
        // its length, or `freeCount` drifts.
        LockFree::TaggedStack::setLink(chain.last, seen.pointer);
        wanted = {chain.first,
                  ((seen.counter & ~kCountMask) + kTagStep) | ((seen.counter + uint64_t(chain.count)) & kCountMask)};
    } while (!LockFree::compareExchange128(&freeHead_, &seen, &wanted));
}

bool ParameterPool::addBlock() {
    void* block = ::operator new(size_t(elementSize_) * size_t(blockSize_), std::nothrow);
    if (block == nullptr) return false;
    Chain fresh;
    for (int32_t i = 1; i < blockSize_; ++i)
        fresh.append(poolElementAt(block, elementSize_, i));
    pushChain(fresh);
    blocks_.push(block);
    blockCount_.fetch_add(1, std::memory_order_relaxed);
    return true;
}

void ParameterPool::refill() {
    // With blocks of 5000 the mark is 1000 and one block adds 4999 free elements. A block size
    // under 5 gives a mark of 0, so nothing is added.
    while (freeCount() < lowWaterMark()) {
        if (!addBlock()) return;
    }
}

int64_t ParameterPool::freeCount() {
    return int64_t(readHead().counter & kCountMask);
}

void ParameterPool::freeAllBlocks() {
    LockFree::TaggedPointer seen = readHead();
    LockFree::TaggedPointer empty;
    do {
        empty = {nullptr, (seen.counter & ~kCountMask) + kTagStep};
    } while (!LockFree::compareExchange128(&freeHead_, &seen, &empty));
    void* block = blocks_.popAll();
    while (block != nullptr) {
        // The link lies in the block's own element 0, so it is read before the block is freed.
        void* next = LockFree::TaggedStack::linkOf(block);
        ::operator delete(block);
        block = next;
    }
    blockCount_.store(0, std::memory_order_relaxed);
}

int64_t ParameterPool::droppedChanges() {
    return droppedParameterChanges.load(std::memory_order_relaxed);
}

void ParameterPool::countDroppedChange() {
    droppedParameterChanges.fetch_add(1, std::memory_order_relaxed);
}

} // namespace Sonvar
