#include "sonvar/core/ParameterPool.h"

#include <new>

namespace Sonvar {

namespace {

std::atomic<int64_t> droppedParameterChanges{0};

uint8_t* poolElementAt(void* block, int32_t elementSize, int32_t index) {
    return static_cast<uint8_t*>(block) + int64_t(elementSize) * index;
}

} // namespace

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

void* ParameterPool::pop() {
    void* element = freeElements_.pop();
    if (element != nullptr) freeCount_.fetch_sub(1, std::memory_order_relaxed);
    return element;
}

void ParameterPool::push(void* element) {
    if (element == nullptr) return;
    freeElements_.push(element);
    freeCount_.fetch_add(1, std::memory_order_relaxed);
}

bool ParameterPool::addBlock() {
    void* block = ::operator new(size_t(elementSize_) * size_t(blockSize_), std::nothrow);
    if (block == nullptr) return false;
    // Thread the free elements into one chain and hand it over with a single swap.
    for (int32_t i = 1; i < blockSize_ - 1; ++i)
        LockFree::TaggedStack::setLink(poolElementAt(block, elementSize_, i),
                                       poolElementAt(block, elementSize_, i + 1));
    freeElements_.pushChain(poolElementAt(block, elementSize_, 1), poolElementAt(block, elementSize_, blockSize_ - 1));
    freeCount_.fetch_add(blockSize_ - 1, std::memory_order_relaxed);
    blocks_.push(block);
    blockCount_.fetch_add(1, std::memory_order_relaxed);
    return true;
}

void ParameterPool::refill() {
    while (freeCount() < lowWaterMark()) {
        if (!addBlock()) return;
    }
}

void ParameterPool::freeAllBlocks() {
    freeElements_.popAll();
    freeCount_.store(0, std::memory_order_relaxed);
    void* block = blocks_.popAll();
    while (block != nullptr) {
        void* next = LockFree::TaggedStack::linkOf(block);
        ::operator delete(block);
        block = next;
    }
    blockCount_.store(0, std::memory_order_relaxed);
}

void* ParameterPool::take(Growth growth) {
    void* element = pop();
    if (element == nullptr && growth == Growth::whenEmpty && addBlock()) element = pop();
    if (element == nullptr && growth == Growth::never) countDroppedChange();
    return element;
}

int64_t ParameterPool::droppedChanges() {
    return droppedParameterChanges.load(std::memory_order_relaxed);
}

void ParameterPool::countDroppedChange() {
    droppedParameterChanges.fetch_add(1, std::memory_order_relaxed);
}

} // namespace Sonvar
