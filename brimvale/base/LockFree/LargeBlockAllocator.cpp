/*
 * Serves blocks as runs of cells, searching the chunks newest first and taking the first free run
 * that fits. The header cells tile a chunk without gaps: each run's end is the next run's header,
 * and previous points back, so a freed run can find its neighbour. The public methods and the
 * constructor take the lock; the private helpers expect it held and must not take it again, as the
 * mutex is not recursive.
 */
#include "brimvale/base/LockFree/LargeBlockAllocator.h"

#include <cstdlib>

#include "brimvale/base/LockFree/BlockHeader.h"

namespace LockFree {

namespace {

// Both values are negative, so neither can be mistaken for a cell index.
constexpr int32_t kNone = -1;  // no previous run, end of the free list
constexpr int32_t kInUse = -2; // next-free value of a run in use

} // namespace

struct LargeBlockAllocator::Cell {
    int32_t previous; // header index of the run before, or kNone
    int32_t end;      // one past the run's last cell
    int32_t nextFree; // next free run, kNone, or kInUse
    int32_t mark;
};

struct LargeBlockAllocator::Chunk {
    Chunk* next;
    Cell* cells;
    int32_t firstFree;
    int32_t freeCells; // cells of the free runs, their headers not counted
};

LargeBlockAllocator::LargeBlockAllocator() {
    const std::lock_guard<std::mutex> guard(lock_);
    addChunk();
}

LargeBlockAllocator::~LargeBlockAllocator() {
    while (Chunk* chunk = chunks_) {
        chunks_ = chunk->next;
        std::free(chunk->cells);
        delete chunk;
    }
}

LargeBlockAllocator::Chunk* LargeBlockAllocator::addChunk() {
    static_assert(sizeof(Cell) == kCellSize, "a run header is one cell");
    auto* cells = static_cast<Cell*>(std::malloc(sizeof(Cell) * kCellCount));
    if (cells == nullptr) return nullptr;
    // The chunk starts as one free run at cell 0; its header is not counted, which leaves 4,096
    // free cells.
    auto* chunk = new (std::nothrow) Chunk{chunks_, cells, 0, kCellCount - 1};
    if (chunk == nullptr) {
        std::free(cells);
        return nullptr;
    }
    cells[0] = {kNone, kCellCount, kNone, int32_t(kRunHeaderMark)};
    chunks_ = chunk;
    ++chunkCount_;
    return chunk;
}

void* LargeBlockAllocator::allocate(uint64_t size) {
    // Also keeps the cell arithmetic below from overflowing.
    if (size > uint64_t(kChunkSize) - BlockHeader::kSize) return nullptr;
    // Rounds block header plus bytes up to whole cells, without the run header: 200 bytes give
    // (200 + 16 + 15) / 16 = 14 cells.
    const auto cells = int32_t((size + BlockHeader::kSize + kCellSize - 1) / kCellSize);
    const std::lock_guard<std::mutex> guard(lock_);
    for (Chunk* chunk = chunks_; chunk != nullptr; chunk = chunk->next) {
        if (void* run = allocateFrom(*chunk, cells)) return BlockHeader::stamp(run, size, kLargeBlockMark);
    }
    Chunk* fresh = addChunk();
    void* run = fresh != nullptr ? allocateFrom(*fresh, cells) : nullptr;
    return run != nullptr ? BlockHeader::stamp(run, size, kLargeBlockMark) : nullptr;
}

void* LargeBlockAllocator::allocateFrom(Chunk& chunk, int32_t cells) {
    Cell* cell = chunk.cells;
    // Points at whichever field leads to the current run, so that unlinking works alike for the
    // first run and later ones.
    int32_t* link = &chunk.firstFree;
    for (int32_t run = chunk.firstFree; run != kNone; link = &cell[run].nextFree, run = cell[run].nextFree) {
        const int32_t runCells = cell[run].end - run;
        // A run needs one cell more than requested, for its own header.
        if (runCells <= cells) continue;
        int32_t header = run;
        // With 14 cells wanted from a fresh chunk, the new header lands at 4097 - 14 - 1 = 4082
        // and the free run shrinks to end there. The free run keeps its header and its place in
        // the list. It may shrink to a bare header, which stays listed and can grow again by a
        // merge.
        if (runCells > cells + 1) {
            // Cut the new run from the end of the free one.
            header = cell[run].end - cells - 1;
            cell[header] = {run, cell[run].end, kInUse, int32_t(kRunHeaderMark)};
            // The run behind must now point back to the new header, or a later merge would join
            // the wrong runs.
            if (cell[header].end < kCellCount) cell[cell[header].end].previous = header;
            cell[run].end = header;
            chunk.freeCells -= cells + 1;
        } else {
            *link = cell[run].nextFree;
            cell[run].nextFree = kInUse;
            // An exact fit takes the whole run, whose header was never counted as free; a cut also
            // uses up a cell for the new header.
            chunk.freeCells -= cells;
        }
        return &cell[header + 1];
    }
    return nullptr;
}

bool LargeBlockAllocator::free(void* block) {
    const std::lock_guard<std::mutex> guard(lock_);
    auto* address = static_cast<uint8_t*>(block);
    for (Chunk* chunk = chunks_; chunk != nullptr; chunk = chunk->next) {
        auto* first = reinterpret_cast<uint8_t*>(chunk->cells);
        if (address < first || address >= first + sizeof(Cell) * kCellCount) continue;
        // The caller's address lies two cells behind the run header, past the block header: cell
        // 4084 gives header 4082.
        const auto header = int32_t((address - first) / kCellSize) - 2;
        const bool isRunStart = (address - first) % kCellSize == 0 && header >= 0;
        if (isRunStart && chunk->cells[header].nextFree == kInUse) freeRun(*chunk, header);
        // An address inside a chunk counts as handled even when nothing is freed, so the caller
        // does not pass it to std::free.
        return true;
    }
    return false;
}

void LargeBlockAllocator::freeRun(Chunk& chunk, int32_t header) {
    Cell* cell = chunk.cells;
    const int32_t previous = cell[header].previous;
    const int32_t runCells = cell[header].end - header;
    // With no free run in front, this run joins the list under its own header, which stays
    // uncounted.
    if (previous == kNone || cell[previous].nextFree == kInUse) {
        cell[header].nextFree = chunk.firstFree;
        chunk.firstFree = header;
        chunk.freeCells += runCells - 1;
        return;
    }
    // The free run in front is already listed, so it only grows. The absorbed header becomes an
    // ordinary cell, hence the full runCells below.
    cell[previous].end = cell[header].end;
    if (cell[header].end < kCellCount) cell[cell[header].end].previous = previous;
    chunk.freeCells += runCells;
}

void LargeBlockAllocator::prefill() {
    const std::lock_guard<std::mutex> guard(lock_);
    // Counts free cells in total, not the longest run: fewer than 2,048 cells add a chunk.
    if (freeBytes() < kChunkSize / 2) addChunk();
}

int64_t LargeBlockAllocator::freeBytes() const {
    int64_t bytes = 0;
    for (const Chunk* chunk = chunks_; chunk != nullptr; chunk = chunk->next)
        bytes += int64_t(chunk->freeCells) * kCellSize;
    return bytes;
}

int64_t LargeBlockAllocator::heldBytes() {
    const std::lock_guard<std::mutex> guard(lock_);
    return int64_t(chunkCount_) * kChunkSize;
}

int64_t LargeBlockAllocator::usedBytes() {
    const std::lock_guard<std::mutex> guard(lock_);
    // Run headers and rounding count as used: one 200-byte block in a fresh chunk gives 15 cells,
    // 240 bytes.
    return int64_t(chunkCount_) * kChunkSize - freeBytes();
}

} // namespace LockFree
