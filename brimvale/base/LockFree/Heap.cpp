/*
 * Routes each request by size to a pool, the run allocator or malloc, and stamps a header whose
 * size and mark later tell free where the block belongs. Reallocation is built from allocate, copy
 * and free, so a resized block moves even when it shrinks. Blocks given to deferFree wait on a
 * stack until freeDeferred passes them to free.
 */
#include "brimvale/base/LockFree/Heap.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "brimvale/base/LockFree/BlockHeader.h"
#include "brimvale/base/LockFree/HeapPool.h"
#include "brimvale/base/LockFree/LargeBlockAllocator.h"

namespace LockFree {

namespace {

constexpr uint32_t kClassSizes[Heap::kPoolCount] = {16, 32, 48, 64, 80, 128};

} // namespace

Heap* Heap::create() {
    return new (std::nothrow) Heap;
}

Heap::Heap() : largeBlocks_(std::make_unique<LargeBlockAllocator>()) {
    for (int32_t i = 0; i < kPoolCount; ++i) {
        pools_[size_t(i)] = std::make_unique<HeapPool>(kClassSizes[i]);
        pools_[size_t(i)]->refill();
    }
}

Heap::~Heap() = default;

HeapPool& Heap::poolFor(uint64_t size) {
    for (const std::unique_ptr<HeapPool>& pool : pools_) {
        if (size <= pool->classSize()) return *pool;
    }
    return *pools_.back();
}

void* Heap::allocate(uint64_t size) {
    if (size <= kLargestSmallBlock) {
        void* slot = poolFor(size).take();
        return slot != nullptr ? BlockHeader::stamp(slot, size, kSmallBlockMark) : nullptr;
    }
    if (size > uint64_t(LargeBlockAllocator::kChunkSize) - BlockHeader::kSize) {
        // Without this check, adding the header to a size near the 64-bit maximum would wrap round
        // to a tiny malloc.
        if (size > UINT64_MAX - BlockHeader::kSize) return nullptr;
        void* block = std::malloc(size + BlockHeader::kSize);
        return block != nullptr ? BlockHeader::stamp(block, size, kLargeBlockMark) : nullptr;
    }
    return largeBlocks_->allocate(size);
}

void Heap::free(void* block) {
    if (block == nullptr) return;
    BlockHeader* header = BlockHeader::of(block);
    const uint32_t mark = header->mark;
    if (mark != kSmallBlockMark && mark != kLargeBlockMark) return;
    // Written before the slot goes back, because another thread may take and stamp it at once.
    // Stacking a slot overwrites only its first 8 bytes, so this mark survives there and a
    // repeated free returns early.
    header->mark = kFreedBlockMark;
    if (mark == kSmallBlockMark) {
        // The stored size leads back to the pool that allocate chose: 70 bytes means the 80-byte
        // class both times.
        poolFor(header->size).giveBack(header);
    } else if (!largeBlocks_->free(block)) {
        // Runs and malloc blocks share one mark; a false from the allocator means malloc returned
        // this header's address.
        std::free(header);
    }
}

void* Heap::reallocate(void* block, uint64_t oldSize, uint64_t newSize) {
    void* fresh = nullptr;
    if (newSize != 0) {
        fresh = allocate(newSize);
        // The old block stays the caller's when no new one can be had.
        if (fresh == nullptr) return nullptr;
        if (block != nullptr) std::memcpy(fresh, block, oldSize < newSize ? oldSize : newSize);
    }
    free(block);
    return fresh;
}

void* Heap::resize(void* block, uint64_t newSize) {
    return reallocate(block, block != nullptr ? blockSize(block) : 0, newSize);
}

uint64_t Heap::blockSize(void* block) {
    return block != nullptr ? BlockHeader::of(block)->size : 0;
}

void Heap::prefill() {
    for (const std::unique_ptr<HeapPool>& pool : pools_) {
        if (pool->isRunningLow()) pool->refill();
    }
    largeBlocks_->prefill();
}

int64_t Heap::usage(bool inUse) {
    int64_t bytes = inUse ? largeBlocks_->usedBytes() : largeBlocks_->heldBytes();
    for (const std::unique_ptr<HeapPool>& pool : pools_)
        bytes += inUse ? pool->usedBytes() : pool->heldBytes();
    return bytes;
}

void Heap::deferFree(void* block) {
    // The link overwrites the caller's first 8 bytes and leaves the header intact for the later
    // free.
    if (block != nullptr) deferred_.push(block);
}

void Heap::freeDeferred() {
    // Detached at once, so that no other thread reads the links of blocks freed here.
    void* block = deferred_.popAll();
    while (block != nullptr) {
        // Read before the free, after which the memory may be reused.
        void* next = TaggedStack::linkOf(block);
        free(block);
        block = next;
    }
}

} // namespace LockFree
