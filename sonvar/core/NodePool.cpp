#include "sonvar/core/NodePool.h"

#include <new>

namespace LockFree {

namespace {

uint8_t* poolElementAt(void* block, int32_t elementSize, int32_t index) {
    return static_cast<uint8_t*>(block) + int64_t(elementSize) * index;
}

} // namespace

void NodePool::Chain::append(void* element) {
    TaggedStack::setLink(element, nullptr);
    if (last != nullptr) {
        TaggedStack::setLink(last, element);
    } else {
        first = element;
    }
    last = element;
    ++count;
}

NodePool::NodePool(int32_t elementSize, int32_t blockSize)
    : elementSize_(elementSize < 8 ? 8 : elementSize), blockSize_(blockSize < 2 ? 2 : blockSize) {}

NodePool::~NodePool() {
    freeAllBlocks();
}

TaggedPointer NodePool::readHead() {
    // Two plain atomic words: a torn pair only makes the following compare-and-swap fail.
    TaggedPointer seen;
    seen.counter = std::atomic_ref<uint64_t>(freeHead_.counter).load(std::memory_order_acquire);
    seen.pointer = std::atomic_ref<void*>(freeHead_.pointer).load(std::memory_order_acquire);
    return seen;
}

void* NodePool::pop() {
    TaggedPointer seen = readHead();
    while (seen.pointer != nullptr) {
        const TaggedPointer wanted{TaggedStack::linkOf(seen.pointer),
                                             ((seen.counter & ~kCountMask) + kTagStep) |
                                                 ((seen.counter - 1) & kCountMask)};
        if (compareExchange128(&freeHead_, &seen, &wanted)) return seen.pointer;
    }
    return nullptr;
}

void* NodePool::take(Growth growth) {
    void* element = pop();
    if (element == nullptr && growth == Growth::whenEmpty && addBlock()) element = pop();
    if (element == nullptr && growth == Growth::never) failedTakes_.fetch_add(1, std::memory_order_relaxed);
    return element;
}

void NodePool::push(void* element) {
    if (element == nullptr) return;
    Chain single;
    single.append(element);
    pushChain(single);
}

void NodePool::pushChain(const Chain& chain) {
    if (chain.first == nullptr) return;
    TaggedPointer seen = readHead();
    TaggedPointer wanted;
    do {
        TaggedStack::setLink(chain.last, seen.pointer);
        wanted = {chain.first,
                  ((seen.counter & ~kCountMask) + kTagStep) | ((seen.counter + uint64_t(chain.count)) & kCountMask)};
    } while (!compareExchange128(&freeHead_, &seen, &wanted));
}

bool NodePool::addBlock() {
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

void NodePool::refill() {
    while (freeCount() < lowWaterMark()) {
        if (!addBlock()) return;
    }
}

int64_t NodePool::freeCount() {
    return int64_t(readHead().counter & kCountMask);
}

void NodePool::freeAllBlocks() {
    TaggedPointer seen = readHead();
    TaggedPointer empty;
    do {
        empty = {nullptr, (seen.counter & ~kCountMask) + kTagStep};
    } while (!compareExchange128(&freeHead_, &seen, &empty));
    void* block = blocks_.popAll();
    while (block != nullptr) {
        void* next = TaggedStack::linkOf(block);
        ::operator delete(block);
        block = next;
    }
    blockCount_.store(0, std::memory_order_relaxed);
}

} // namespace LockFree
