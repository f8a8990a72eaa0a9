/*
 * Carves malloc chunks into equal slots and serves them from a lock-free stack, adding a chunk
 * when a pop finds none. The counters change separately from the stacks, so figures read during
 * other threads' calls are approximate.
 */
#include "brimvale/base/LockFree/HeapPool.h"

#include <cstdlib>

namespace LockFree {

HeapPool::HeapPool(uint32_t classSize) : classSize_(classSize) {}

HeapPool::~HeapPool() {
    while (void* chunk = chunks_.pop())
        std::free(chunk);
}

bool HeapPool::refill() {
    auto* chunk = static_cast<uint8_t*>(std::malloc(size_t(kBlocksPerChunk) * slotSize()));
    if (chunk == nullptr) return false;
    auto slot = [&](int32_t i) { return chunk + size_t(i) * slotSize(); };
    // Linked as if slots 1 to n-1 were pushed one by one: the last one ends on top.
    for (int32_t i = 2; i < kBlocksPerChunk; ++i)
        TaggedStack::setLink(slot(i), slot(i - 1));
    // Slot 1 gets its link here, from the old top, so all 1,023 slots appear in one swap.
    freeSlots_.pushChain(slot(kBlocksPerChunk - 1), slot(1));
    chunks_.push(chunk);
    chunkCount_.fetch_add(1);
    return true;
}

void* HeapPool::take() {
    void* slot = freeSlots_.pop();
    // Other threads may drain the new chunk first, so this pop can still give null.
    if (slot == nullptr && refill()) slot = freeSlots_.pop();
    if (slot != nullptr) inUse_.fetch_add(1);
    return slot;
}

void HeapPool::giveBack(void* slot) {
    inUse_.fetch_sub(1);
    freeSlots_.push(slot);
}

bool HeapPool::isRunningLow() const {
    const int64_t free = int64_t(chunkCount_.load()) * (kBlocksPerChunk - 1) - inUse_.load();
    // With one chunk, 512 slots in use leave 511 free, which counts as low.
    return free < kBlocksPerChunk / 2;
}

int64_t HeapPool::heldBytes() const {
    return int64_t(chunkCount_.load()) * kBlocksPerChunk * slotSize();
}

int64_t HeapPool::usedBytes() const {
    return (int64_t(inUse_.load()) + chunkCount_.load()) * slotSize();
}

} // namespace LockFree
