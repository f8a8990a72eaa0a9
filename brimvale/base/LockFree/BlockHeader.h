#pragma once
// The 16 bytes in front of every block the heap hands out.

#include <cstdint>

namespace LockFree {

/** A four-character mark, the first character in the most significant byte. */
constexpr uint32_t blockMark(const char (&text)[5]) {
    return uint32_t(uint8_t(text[0])) << 24 | uint32_t(uint8_t(text[1])) << 16 |
           uint32_t(uint8_t(text[2])) << 8 | uint32_t(uint8_t(text[3]));
}

constexpr uint32_t kSmallBlockMark = blockMark("KRNV"); // a live small block
constexpr uint32_t kLargeBlockMark = blockMark("HEAP"); // a live large block
constexpr uint32_t kFreedBlockMark = blockMark("FREE"); // a freed block
constexpr uint32_t kRunHeaderMark = blockMark("LPSM");  // a run header of the large-block allocator

/** The requested size and the mark; the caller's bytes follow. */
struct BlockHeader {
    uint64_t size;
    uint32_t mark;
    uint32_t reserved;

    static constexpr uint64_t kSize = 16;

    /** The header of the block the caller got as `block`. */
    static BlockHeader* of(void* block) {
        return reinterpret_cast<BlockHeader*>(static_cast<uint8_t*>(block) - kSize);
    }
    /** Writes size and mark at `start`; answers the caller's address behind them. */
    static void* stamp(void* start, uint64_t size, uint32_t mark) {
        auto* header = static_cast<BlockHeader*>(start);
        header->size = size;
        header->mark = mark;
        return static_cast<uint8_t*>(start) + kSize;
    }
};

static_assert(sizeof(BlockHeader) == BlockHeader::kSize, "the header is 16 bytes");

} // namespace LockFree
