/*
 * Hands out malloc memory at a chosen alignment and keeps malloc's own pointer just before it,
 * which freeAligned needs to release the block.
 */
#include "brimvale/base/AlignedMemory.h"

#include <cstdlib>
#include <cstring>

namespace Brimvale {

namespace {

constexpr uintptr_t kHeaderBytes = 8; // the allocator's pointer, stored just before the start

} // namespace

void* allocateAligned(int32_t size, int32_t alignment) {
    if (alignment < 2 || alignment % 2 != 0 || size < 0) return nullptr;
    void* block = std::malloc(size_t(size) + size_t(alignment) + kHeaderBytes);
    if (block == nullptr) throw "Not enough memory!";
    // With a block at 1008 and alignment 16, limit is 1032 and start 1024, leaving the header at
    // 1016, inside the block.
    const auto limit = reinterpret_cast<uintptr_t>(block) + uintptr_t(alignment) + kHeaderBytes;
    const uintptr_t start = limit - limit % uintptr_t(alignment);
    std::memcpy(reinterpret_cast<void*>(start - kHeaderBytes), &block, sizeof(block));
    return reinterpret_cast<void*>(start);
}

// Accepts only null or a pointer from allocateAligned, since it reads the header before it.
bool freeAligned(void* start) {
    if (start == nullptr) return true;
    void* block = nullptr;
    std::memcpy(&block, static_cast<uint8_t*>(start) - kHeaderBytes, sizeof(block));
    std::free(block);
    return true;
}

} // namespace Brimvale
