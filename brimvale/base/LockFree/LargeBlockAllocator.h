#pragma once
// The heap's blocks above 128 bytes: runs of 16-byte cells in 64 KiB chunks.

#include <cstdint>
#include <mutex>

namespace LockFree {

/** Each chunk is 4,097 cells; a run starts with a header cell (previous run, end, next free run,
    mark), then the block header and the caller's bytes, 32 bytes after the run header. Free runs
    form a list per chunk; a freed run merges only with a free run before it. Every operation takes
    the allocator's own lock, so any thread may call; not real-time safe. */
class LargeBlockAllocator final {
public:
    static constexpr int32_t kChunkSize = 65536;
    static constexpr int32_t kCellSize = 16;
    static constexpr int32_t kCellCount = kChunkSize / kCellSize + 1;

    /** One empty chunk (none when no memory can be obtained). */
    LargeBlockAllocator();
    LargeBlockAllocator(const LargeBlockAllocator&) = delete;
    LargeBlockAllocator& operator=(const LargeBlockAllocator&) = delete;
    ~LargeBlockAllocator();

    /** A block of `size` bytes (size + 16 at most kChunkSize) with its header stamped; a new chunk
        when none has room; null when no memory can be obtained. */
    void* allocate(uint64_t size);
    /** Frees a block of one of the chunks; false when no chunk holds it. */
    bool free(void* block);
    /** Adds a chunk when less than half a chunk is free in all of them. */
    void prefill();

    /** Chunk size per chunk. */
    int64_t heldBytes();
    /** Per chunk, the chunk size less its free cells. */
    int64_t usedBytes();

private:
    struct Cell;
    struct Chunk;

    Chunk* addChunk();
    void* allocateFrom(Chunk& chunk, int32_t cells);
    void freeRun(Chunk& chunk, int32_t header);
    int64_t freeBytes() const;

    std::mutex lock_;
    Chunk* chunks_ = nullptr; // newest first; guarded by lock_
    int32_t chunkCount_ = 0;  // guarded by lock_
};

} // namespace LockFree
