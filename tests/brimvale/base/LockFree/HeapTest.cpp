/*
 * Tests a heap that serves small requests from pools of fixed-size slots, larger ones from runs of
 * 16-byte cells inside chunks, and those too big for a chunk from the general allocator. Nearly
 * every check rests on two figures: usage(true), the bytes in use including bookkeeping, and
 * usage(false), the bytes the heap holds. A change in the second means that a chunk was added.
 * Blocks can be freed at once or queued with deferFree until some thread calls freeDeferred, and
 * two tests run these paths from four threads.
 */
#include "brimvale/base/LockFree/Heap.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <thread>
#include <vector>

using LockFree::Heap;

namespace {

constexpr int64_t kChunk = 65536;
// One of these slots is the chunk's own bookkeeping, which leaves 1023 for blocks.
constexpr int64_t kSlotsPerChunk = 1024;
/** One bookkeeping slot per pool chunk: 32 + 48 + 64 + 80 + 96 + 144. */
constexpr int64_t kFreshInUse = 464;

// Each test gets its own heap, so usage starts from kFreshInUse and does not depend on the order
// of the tests.
std::unique_ptr<Heap> newHeap() {
    return std::unique_ptr<Heap>(Heap::create());
}

} // namespace

TEST(Heap, SmallBlocksComeFromTheSmallestClassThatHoldsThem) {
    struct Case {
        uint64_t size;
        int64_t bytesTaken; // slot or run, header included
    };
    // A slot is the class size plus a 16-byte header: 17 bytes need the 32-byte class and so take
    // 48. The largest class holds 128 bytes, so 129 is the first size served by a run, and its
    // cost is counted in cells of 16 bytes.
    const Case cases[] = {{0, 32},  {1, 32},   {16, 32},   {17, 48},       {48, 64},       {64, 80},
                          {80, 96}, {81, 144}, {128, 144}, {129, 11 * 16}, {1000, 65 * 16}};
    auto heap = newHeap();
    ASSERT_EQ(heap->usage(true), kFreshInUse);
    for (const Case& c : cases) {
        const int64_t before = heap->usage(true);
        void* block = heap->allocate(c.size);
        ASSERT_NE(block, nullptr) << c.size;
        EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 16, 0u);
        // The heap remembers the size asked for, not the size of the slot, even when that size is
        // zero.
        EXPECT_EQ(heap->blockSize(block), c.size);
        EXPECT_EQ(heap->usage(true) - before, c.bytesTaken) << c.size;
        std::memset(block, 0xAB, c.size);
        heap->free(block);
        EXPECT_EQ(heap->usage(true), before) << c.size;
    }
}

TEST(Heap, AChunkYields1023BlocksThenThePoolRefills) {
    auto heap = newHeap();
    const int64_t held = heap->usage(false);
    std::vector<void*> blocks;
    for (int i = 0; i < 1023; ++i)
        blocks.push_back(heap->allocate(8));
    EXPECT_EQ(heap->usage(false), held);
    // The first chunk is used up, so block 1024 makes the pool add a whole chunk of 1024 slots of
    // 32 bytes, 32,768 in all.
    blocks.push_back(heap->allocate(8));
    ASSERT_NE(blocks.back(), nullptr);
    EXPECT_EQ(heap->usage(false), held + kSlotsPerChunk * 32);
    // Sorting puts equal addresses side by side, so a block handed out twice would be found by
    // adjacent_find.
    std::sort(blocks.begin(), blocks.end());
    EXPECT_EQ(std::adjacent_find(blocks.begin(), blocks.end()), blocks.end()); // all distinct
    for (void* block : blocks)
        heap->free(block);
    // The added chunk stays with the heap, and its bookkeeping slot of 32 bytes goes on counting
    // as in use.
    EXPECT_EQ(heap->usage(true), kFreshInUse + 32);
}

TEST(Heap, ASecondFreeIsIgnored) {
    auto heap = newHeap();
    // One size from a slot class and one served by a run, because the two are freed along
    // different paths.
    for (uint64_t size : {24u, 500u}) {
        void* block = heap->allocate(size);
        const int64_t before = heap->usage(true);
        heap->free(block);
        const int64_t after = heap->usage(true);
        EXPECT_LT(after, before);
        heap->free(block);
        EXPECT_EQ(heap->usage(true), after) << size;
    }
    // Had the second free put the block on the free list again, these two calls could return the
    // same address.
    void* a = heap->allocate(24);
    void* b = heap->allocate(24);
    EXPECT_NE(a, b); // the block freed twice is handed out once
    heap->free(a);
    heap->free(b);
    heap->free(nullptr);
}

TEST(Heap, HugeBlocksGoToTheGeneralAllocator) {
    auto heap = newHeap();
    const int64_t held = heap->usage(false);
    void* block = heap->allocate(70000);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(heap->blockSize(block), 70000u);
    std::memset(block, 1, 70000);
    // A block of 70,000 bytes is larger than a chunk, and the heap's own figures do not include
    // it.
    EXPECT_EQ(heap->usage(false), held);
    heap->free(block); // back to the general allocator (the leak checker watches)
    // With its 16-byte header this request fills a chunk exactly, 65,520 + 16 = 65,536, so it is
    // the largest one that does not leave the heap.
    void* largest = heap->allocate(kChunk - 16);
    EXPECT_EQ(heap->usage(false), held); // still fits the first chunk
    heap->free(largest);
    // Adding a 16-byte header to this size would wrap around to 7, so the request must be refused
    // before such a sum is trusted.
    EXPECT_EQ(heap->allocate(UINT64_MAX - 8), nullptr);
}

// In ascending order the lowest block joins the free space before it, and each later one joins the
// run that has just grown. In descending order the two upper blocks are freed while their
// predecessor is still in use, so both remain separate runs.
TEST(Heap, FreedRunsMergeOnlyWithAFreeRunBeforeThem) {
    for (bool ascending : {true, false}) {
        auto heap = newHeap();
        std::vector<void*> runs = {heap->allocate(1000), heap->allocate(1000), heap->allocate(1000)};
        std::sort(runs.begin(), runs.end()); // adjacent in memory
        if (!ascending) std::reverse(runs.begin(), runs.end());
        for (void* run : runs)
            heap->free(run);
        const int64_t held = heap->usage(false);
        // Merged, the chunk is one free run again; unmerged, two run headers stay in the way.
        EXPECT_EQ(heap->usage(true), kFreshInUse + (ascending ? 0 : 2 * 16)) << ascending;
        // Only a completely merged chunk can take this request; otherwise the heap has to add
        // another 65,536 bytes.
        void* whole = heap->allocate(kChunk - 16);
        ASSERT_NE(whole, nullptr);
        EXPECT_EQ(heap->usage(false), held + (ascending ? 0 : kChunk)) << ascending;
        heap->free(whole);
    }
}

TEST(Heap, ReallocateCopiesFreesAndKeepsTheBlockWhenNoneCanBeHad) {
    auto heap = newHeap();
    auto* block = static_cast<char*>(heap->allocate(100));
    std::memcpy(block, "tonaro", 7);
    // The caller passes the old size here, while resize further down takes just the block and the
    // new size.
    auto* larger = static_cast<char*>(heap->reallocate(block, 100, 300));
    ASSERT_NE(larger, nullptr);
    EXPECT_STREQ(larger, "tonaro");
    EXPECT_EQ(heap->blockSize(larger), 300u);
    auto* resized = static_cast<char*>(heap->resize(larger, 20));
    EXPECT_STREQ(resized, "tonaro");
    // A failed reallocation returns null but keeps the old block alive, so the caller must not
    // overwrite its pointer with the result.
    EXPECT_EQ(heap->reallocate(resized, 20, UINT64_MAX - 8), nullptr);
    EXPECT_STREQ(resized, "tonaro"); // still the caller's
    // A new size of zero frees the block and also returns null. The two null results differ only
    // by the size asked for, and the usage check below confirms the free.
    EXPECT_EQ(heap->reallocate(resized, 20, 0), nullptr);
    EXPECT_EQ(heap->usage(true), kFreshInUse);
    void* fresh = heap->resize(nullptr, 10);
    EXPECT_EQ(heap->blockSize(fresh), 10u);
    heap->free(fresh);
}

TEST(Heap, PrefillAddsChunksOnlyWhereFewBlocksAreLeft) {
    auto heap = newHeap();
    const int64_t held = heap->usage(false);
    // A fresh heap has plenty in every pool, so nothing is added.
    heap->prefill();
    EXPECT_EQ(heap->usage(false), held);

    std::vector<void*> blocks;
    // Leaves 423 of the 1023 blocks, few enough for prefill to add a chunk to this class and to no
    // other.
    for (int i = 0; i < 600; ++i)
        blocks.push_back(heap->allocate(60)); // the 64-byte class, 80-byte slots
    heap->prefill();
    EXPECT_EQ(heap->usage(false), held + kSlotsPerChunk * 80);
    heap->prefill(); // plenty again
    EXPECT_EQ(heap->usage(false), held + kSlotsPerChunk * 80);

    // Leaves 1,496 of 4,096 cells, which is low enough for a new chunk for runs as well.
    for (int i = 0; i < 40; ++i)
        blocks.push_back(heap->allocate(1000)); // 65 cells each: 2,600 of 4,096
    heap->prefill();
    EXPECT_EQ(heap->usage(false), held + kSlotsPerChunk * 80 + kChunk);
    for (void* block : blocks)
        heap->free(block);
}

TEST(Heap, DeferredBlocksAreFreedByWhoeverAsks) {
    auto heap = newHeap();
    void* small = heap->allocate(40);
    void* large = heap->allocate(4000);
    void* huge = heap->allocate(100000);
    // One block of each kind: a slot, a run and one from the general allocator. Queued blocks
    // still count as in use until they are really freed.
    for (void* block : {small, large, huge})
        LockFree::deferFree(*heap, block);
    EXPECT_GT(heap->usage(true), kFreshInUse);
    heap->freeDeferred();
    EXPECT_EQ(heap->usage(true), kFreshInUse);
    heap->freeDeferred(); // nothing waits
    heap->deferFree(nullptr);
}

TEST(Heap, FourThreadsAllocateAndDeferFreeWithoutLosingABlock) {
    auto heap = newHeap();
    const int64_t start = heap->usage(true);
    const int64_t held = heap->usage(false);
    constexpr int kThreads = 4;
    constexpr int kRounds = 400;
    constexpr int kWindow = 24;
    std::atomic<bool> corrupted{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            // Fixed seeds give each thread the same sizes on every run; only the interleaving
            // varies.
            std::mt19937 random(uint32_t(t + 1));
            for (int round = 0; round < kRounds; ++round) {
                void* live[kWindow];
                uint64_t sizes[kWindow];
                for (int i = 0; i < kWindow; ++i) {
                    // Sizes from 1 to 128 keep all requests in the slot classes.
                    sizes[i] = 1 + random() % 128;
                    live[i] = heap->allocate(sizes[i]);
                    if (live[i] == nullptr) {
                        corrupted = true;
                        return;
                    }
                    // Each thread fills its blocks with its own number, so a block shared with
                    // another thread shows up as a wrong first or last byte.
                    std::memset(live[i], t + 1, sizes[i]);
                }
                for (int i = 0; i < kWindow; ++i) {
                    const auto* bytes = static_cast<const uint8_t*>(live[i]);
                    if (heap->blockSize(live[i]) != sizes[i] || bytes[0] != t + 1 ||
                        bytes[sizes[i] - 1] != t + 1)
                        corrupted = true;
                    // Alternates between the two ways of freeing, so direct frees and queued ones
                    // compete for the same pools.
                    if (i % 2 == 0) {
                        heap->free(live[i]);
                    } else {
                        heap->deferFree(live[i]);
                    }
                }
                // Also frees blocks that other threads have queued, so a block may go back through
                // a thread that did not allocate it.
                heap->freeDeferred();
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    heap->freeDeferred();
    EXPECT_FALSE(corrupted);
    // At most 4 * 24 = 96 blocks are live in the windows at once, far below the 1023 of a single
    // chunk.
    EXPECT_EQ(heap->usage(false), held); // the windows never needed a refill
    EXPECT_EQ(heap->usage(true), start);
}

TEST(Heap, LargeBlocksMayComeAndGoFromSeveralThreads) {
    auto heap = newHeap();
    const int64_t start = heap->usage(true);
    std::atomic<bool> corrupted{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            std::mt19937 random(uint32_t(t + 11));
            for (int round = 0; round < 300; ++round) {
                void* live[4];
                uint64_t sizes[4];
                for (int i = 0; i < 4; ++i) {
                    // Sizes from 129 to 3128 are past the largest slot class, so every request
                    // needs a run.
                    sizes[i] = 129 + random() % 3000;
                    live[i] = heap->allocate(sizes[i]);
                    if (live[i] != nullptr) std::memset(live[i], t + 1, sizes[i]);
                }
                for (int i = 0; i < 4; ++i) {
                    const auto* bytes = static_cast<const uint8_t*>(live[i]);
                    // A failed allocation counts as an error too, and testing for null first keeps
                    // the byte checks from reading through it.
                    if (bytes == nullptr || bytes[0] != t + 1 || bytes[sizes[i] - 1] != t + 1)
                        corrupted = true;
                    heap->free(live[i]);
                }
                if (t == 0) heap->prefill(); // off the allocating threads' path, any time
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_FALSE(corrupted);
    // Nothing is in use: what stays counted are run headers of unmerged free runs.
    const int64_t leftover = heap->usage(true) - start;
    EXPECT_GE(leftover, 0);
    EXPECT_EQ(leftover % 16, 0);
    // Works however fragmented the chunks are, because the heap can add a new one when no free run
    // is long enough.
    void* whole = heap->allocate(kChunk - 16);
    ASSERT_NE(whole, nullptr);
    heap->free(whole);
}
