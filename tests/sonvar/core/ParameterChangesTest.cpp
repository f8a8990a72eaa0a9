/*
 * Exercises the lists of parameter changes built for a block, and the lock-free node pool that
 * supplies their elements. Adding a queue or a point takes an element from a shared pool, and
 * clearing or destroying the list gives it back, so the tests compare free counts with a baseline
 * read beforehand. The pool tests mostly build pools of their own to check batches, growth,
 * running dry and per-thread stocks. The stress tests write an owner mark into each element, which
 * reveals one handed to two threads, and drain the pool afterwards to find any that were lost.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include "sonvar/core/ParamValueQueue.h"
#include "sonvar/core/ParameterChanges.h"
#include "sonvar/core/EnginePools.h"
#include "sonvar/registry/ParameterNodeStores.h"
#include "tests/support/AllocationCounter.h"

namespace {

using Sonvar::ParameterChanges;
using LockFree::NodePool;
using Sonvar::pointPool;
using Sonvar::queuePool;
using Brimvale::Kmx::IParamValueQueue;

struct ReadPoint {
    int32_t offset;
    double value;
};

// Reads a queue through its interface by index. A failing read is reported without ending the
// test, and its point then stays at zero.
std::vector<ReadPoint> readPoints(IParamValueQueue& queue) {
    std::vector<ReadPoint> points;
    for (int32_t i = 0; i < queue.pointCount(); ++i) {
        ReadPoint point{};
        EXPECT_EQ(queue.point(i, point.offset, point.value), Brimvale::kResultOk);
        points.push_back(point);
    }
    return points;
}

class ParameterChangesTest : public ::testing::Test {
protected:
    // Runs before each test, so creating the stores has to bear being repeated when several tests
    // share a process.
    void SetUp() override { Sonvar::createParameterNodeStores(); }
};

TEST_F(ParameterChangesTest, PointsComeBackInOffsetOrderWithTheirInsertIndexes) {
    ParameterChanges changes;
    int32_t queueIndex = -1;
    IParamValueQueue* queue = changes.findOrAddQueue(7, queueIndex);
    ASSERT_NE(queue, nullptr);
    EXPECT_EQ(queueIndex, 0);

    struct Row {
        int32_t offset;
        double value;
        int32_t expectedIndex;
    };
    // The third column is the point's place at the moment of its insertion, not its final one.
    // Offset 32 lands between 0 and 64 and answers 1; 100 goes behind all three and answers 3; 16
    // then goes between 0 and 32 and answers 1, which moves 32 on to index 2.
    const Row rows[] = {{64, 0.64, 0}, {0, 0.0, 0}, {32, 0.32, 1}, {100, 1.0, 3}, {16, 0.16, 1}};
    for (const Row& row : rows) {
        int32_t index = -1;
        EXPECT_EQ(queue->addPoint(row.offset, row.value, index), Brimvale::kResultOk);
        EXPECT_EQ(index, row.expectedIndex) << "offset " << row.offset;
    }
    const std::vector<ReadPoint> points = readPoints(*queue);
    ASSERT_EQ(points.size(), 5u);
    const int32_t expectedOffsets[] = {0, 16, 32, 64, 100};
    for (size_t i = 0; i < points.size(); ++i) {
        EXPECT_EQ(points[i].offset, expectedOffsets[i]);
        EXPECT_DOUBLE_EQ(points[i].value, expectedOffsets[i] / 100.0);
    }
}

TEST_F(ParameterChangesTest, ARepeatedOffsetReplacesTheValueAndReportsItsIndex) {
    ParameterChanges changes;
    int32_t queueIndex = 0;
    IParamValueQueue* queue = changes.findOrAddQueue(1, queueIndex);
    int32_t index = -1;
    queue->addPoint(10, 0.1, index);
    EXPECT_EQ(queue->addPoint(10, 0.9, index), Brimvale::kResultOk);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(queue->pointCount(), 1);

    queue->addPoint(20, 0.2, index);
    queue->addPoint(30, 0.3, index);
    // This replaces a point with neighbours on both sides, where the call above replaced the only
    // one. The reads below check that the neighbour at index 0 kept its 0.9.
    EXPECT_EQ(queue->addPoint(20, 0.5, index), Brimvale::kResultOk);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(queue->pointCount(), 3);
    int32_t offset = 0;
    double value = 0;
    queue->point(1, offset, value);
    EXPECT_EQ(offset, 20);
    EXPECT_DOUBLE_EQ(value, 0.5);
    queue->point(0, offset, value);
    EXPECT_DOUBLE_EQ(value, 0.9);
}

TEST_F(ParameterChangesTest, PointOutsideTheQueueAnswersFalseAndLeavesTheOutputs) {
    ParameterChanges changes;
    int32_t queueIndex = 0;
    IParamValueQueue* queue = changes.findOrAddQueue(1, queueIndex);
    int32_t index = 0;
    queue->addPoint(5, 0.5, index);
    // With one point in the queue, -1 and 1 are the nearest indexes outside it on either side.
    for (int32_t outside : {-1, 1}) {
        // Recognisable values show that a refused read does not touch its outputs.
        int32_t offset = 77;
        double value = 7.7;
        EXPECT_EQ(queue->point(outside, offset, value), Brimvale::kResultFalse);
        EXPECT_EQ(offset, 77);
        EXPECT_EQ(value, 7.7);
    }
}

TEST_F(ParameterChangesTest, AKnownIdAnswersItsQueueAndANewIdIsAppended) {
    ParameterChanges changes;
    int32_t index = -1;
    IParamValueQueue* first = changes.findOrAddQueue(100, index);
    IParamValueQueue* second = changes.findOrAddQueue(200, index);
    EXPECT_EQ(index, 1);
    // Asking for a known id must also rewrite the index, which still holds 1 from the call before.
    EXPECT_EQ(changes.findOrAddQueue(100, index), first);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(changes.findOrAddQueue(200, index), second);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(changes.queueCount(), 2);
    EXPECT_EQ(changes.queueAt(0), first);
    EXPECT_EQ(changes.queueAt(1), second);
    EXPECT_EQ(changes.queueAt(2), nullptr);
    EXPECT_EQ(changes.queueAt(-1), nullptr);
    EXPECT_EQ(first->parameterId(), 100u);
}

TEST_F(ParameterChangesTest, ManyQueuesAreFoundByIdAndIndexBeyondTheIndexedOnes) {
    ParameterChanges changes;
    // A hundred queues more than kIndexedQueues, so lookups by id and by position are tested on
    // both sides of that limit.
    constexpr int32_t kQueues = ParameterChanges::kIndexedQueues + 100;
    // The number fills the bits from 16 up and makes the id unique, while the low 16 bits take
    // only the values 0, 1 and 2. For example, 5 gives 5 * 65536 + 2 = 327682.
    const auto idOf = [](int32_t i) { return Brimvale::Kmx::ParamId(i) << 16 | Brimvale::Kmx::ParamId(i % 3); };
    // The second round uses the same ids after a clear. An entry left over from the first round
    // would answer a stale queue or a wrong index.
    for (int round = 0; round < 2; ++round) {
        for (int32_t i = 0; i < kQueues; ++i) {
            int32_t index = -1;
            ASSERT_NE(changes.findOrAddQueue(idOf(i), index), nullptr);
            ASSERT_EQ(index, i);
        }
        // The two ends of the list and the two positions that meet at the limit.
        for (int32_t i : {0, 1, ParameterChanges::kIndexedQueues - 1, ParameterChanges::kIndexedQueues, kQueues - 1}) {
            int32_t index = -1;
            IParamValueQueue* queue = changes.findOrAddQueue(idOf(i), index);
            EXPECT_EQ(index, i);
            EXPECT_EQ(changes.queueAt(i), queue);
            EXPECT_EQ(queue->parameterId(), idOf(i));
        }
        EXPECT_EQ(changes.queueCount(), kQueues);
        changes.clear();
    }
}

TEST_F(ParameterChangesTest, ClearReturnsEverythingToThePoolsForTheNextBlock) {
    LockFree::NodePool& points = pointPool();
    LockFree::NodePool& queues = queuePool();
    // The pools are shared with the other tests, so the counts are compared with what is free now
    // and not with fixed numbers.
    const int64_t freePoints = points.freeCount();
    const int64_t freeQueues = queues.freeCount();
    ParameterChanges changes;
    int32_t index = 0;
    IParamValueQueue* queue = changes.findOrAddQueue(3, index);
    queue->addPoint(0, 0.1, index);
    queue->addPoint(8, 0.2, index);
    EXPECT_EQ(points.freeCount(), freePoints - 2);
    EXPECT_EQ(queues.freeCount(), freeQueues - 1);

    changes.clear();
    EXPECT_EQ(changes.queueCount(), 0);
    EXPECT_EQ(points.freeCount(), freePoints);
    EXPECT_EQ(queues.freeCount(), freeQueues);
    // The stack hands the element just returned out again.
    EXPECT_EQ(changes.findOrAddQueue(4, index), queue);
    // The queue is the same memory as before the clear, so it must not show the two points it held
    // then.
    EXPECT_EQ(queue->pointCount(), 0);
}

TEST_F(ParameterChangesTest, PointsAddedInAnyOrderGoBackAsWholeChainsTheStackCanWalk) {
    LockFree::NodePool& points = pointPool();
    const int64_t freePoints = points.freeCount();
    ParameterChanges changes;
    // Points in front of, between and behind others, and a replaced one, over several queues.
    const std::vector<std::vector<int32_t>> offsetsOfQueue = {
        {64, 0, 32, 100, 16, 8, 200, 150}, {5, 3, 4, 4}, {9}, {7, 1, 7, 0}};
    int32_t added = 0;
    for (size_t q = 0; q < offsetsOfQueue.size(); ++q) {
        int32_t index = 0;
        IParamValueQueue* queue = changes.findOrAddQueue(Brimvale::Kmx::ParamId(q), index);
        for (int32_t offset : offsetsOfQueue[q])
            queue->addPoint(offset, 0.5, index);
        added += queue->pointCount();
    }
    // Repeated offsets take no second element: the second queue keeps 3 of its 4 points because 4
    // comes twice, and the last one keeps 3 because 7 does.
    EXPECT_EQ(added, 8 + 3 + 1 + 3);
    EXPECT_EQ(points.freeCount(), freePoints - added);
    changes.clear();
    ASSERT_EQ(points.freeCount(), freePoints);

    // Every free element can be taken once along the links, none twice.
    NodePool::Cache cache(points, NodePool::Growth::never);
    std::vector<void*> taken;
    // The free count alone does not prove that the links are whole, so the elements are taken one
    // by one until the pool is dry. A broken link would end the loop early, and a doubled one
    // would show up among the sorted pointers.
    while (void* element = cache.take())
        taken.push_back(element);
    EXPECT_EQ(int64_t(taken.size()), freePoints);
    std::vector<void*> sorted = taken;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
    NodePool::Chain chain(points);
    for (void* element : taken)
        chain.append(element);
    // Later tests draw on the same pool, so everything taken goes back, here as one chain.
    points.pushChain(chain);
    EXPECT_EQ(points.freeCount(), freePoints);
}

TEST_F(ParameterChangesTest, ReleasingTheLastReferenceReturnsItsElements) {
    LockFree::NodePool& points = pointPool();
    const int64_t freePoints = points.freeCount();
    auto* changes = new ParameterChanges;
    int32_t index = 0;
    IParamValueQueue* queue = changes->findOrAddQueue(3, index);
    queue->addPoint(0, 0.1, index);
    queue->retain();
    EXPECT_EQ(queue->release(), 1u); // a queue's counting never frees its pooled element
    void* asked = nullptr;
    EXPECT_EQ(changes->findInterface(Brimvale::Kmx::IParameterChanges::iid, &asked), Brimvale::kResultOk);
    EXPECT_EQ(asked, static_cast<Brimvale::Kmx::IParameterChanges*>(changes));
    EXPECT_EQ(changes->findInterface(Brimvale::Kmx::IParamValueQueue::iid, &asked), Brimvale::kNoInterface);
    // The successful findInterface added a second reference and the refused one added none. The
    // first release therefore leaves 1, and the next one ends the list, which gives its point
    // back.
    EXPECT_EQ(changes->release(), 1u);
    EXPECT_EQ(changes->release(), 0u);
    EXPECT_EQ(points.freeCount(), freePoints);
}

TEST_F(ParameterChangesTest, AControlSideListGrowsAnExhaustedPoolByOneBlock) {
    LockFree::NodePool& points = pointPool();
    const int64_t blocks = points.blockCount();
    ParameterChanges changes(LockFree::NodePool::Growth::whenEmpty);
    int32_t index = 0;
    IParamValueQueue* queue = changes.findOrAddQueue(1, index);
    // One more than the pool has free, so that the last point alone forces a new block.
    const int64_t toTake = points.freeCount() + 1;
    for (int64_t i = 0; i < toTake; ++i)
        ASSERT_EQ(queue->addPoint(int32_t(i), 0.5, index), Brimvale::kResultOk);
    EXPECT_EQ(points.blockCount(), blocks + 1);
    // A block yields one element fewer than its size, and the point that forced it has already
    // taken one, hence kBlockSize - 2.
    EXPECT_EQ(points.freeCount(), LockFree::NodePool::kBlockSize - 2);
    changes.clear();
}

TEST_F(ParameterChangesTest, TheAudioThreadDropsAndCountsAChangeWhenAPoolIsDryAndAllocatesNothing) {
    LockFree::NodePool& points = pointPool();
    ParameterChanges holder(LockFree::NodePool::Growth::never);
    int32_t index = 0;
    IParamValueQueue* hoarder = holder.findOrAddQueue(1, index);
    // Taking exactly the free number empties the pool without a failed take, which keeps the count
    // of failures below exact.
    const int64_t available = points.freeCount();
    for (int64_t i = 0; i < available; ++i)
        ASSERT_EQ(hoarder->addPoint(int32_t(i), 0.5, index), Brimvale::kResultOk);
    const int64_t blocks = points.blockCount();
    const int64_t dropped = points.failedTakes();

    ParameterChanges audio;
    tonaro::testing::ThreadAllocationCount allocations;
    IParamValueQueue* queue = audio.findOrAddQueue(2, index);
    // Only the point pool is dry. The queue comes from the other pool and can still be had.
    ASSERT_NE(queue, nullptr);
    EXPECT_EQ(queue->addPoint(0, 0.25, index), Brimvale::kResultFalse);
    EXPECT_EQ(queue->pointCount(), 0);
    // Replacing an existing point needs no element and still works.
    EXPECT_EQ(hoarder->addPoint(3, 0.75, index), Brimvale::kResultOk);
    // The hoarder's offsets run 0, 1, 2 and so on, so offset 3 sits at index 3.
    EXPECT_EQ(index, 3);
    EXPECT_EQ(allocations.total(), 0u);
    EXPECT_EQ(points.blockCount(), blocks);
    // One failure in all: the replaced point asked the pool for nothing.
    EXPECT_EQ(points.failedTakes(), dropped + 1);

    // The control side tops the pool up again.
    holder.clear();
    points.refill();
    EXPECT_GE(points.freeCount(), points.lowWaterMark());
}

TEST_F(ParameterChangesTest, RefillAddsABlockOnlyBelowTheLowWaterMark) {
    LockFree::NodePool pool(16, 100);
    pool.refill();
    EXPECT_EQ(pool.blockCount(), 1);
    EXPECT_EQ(pool.freeCount(), 99);
    pool.refill();
    EXPECT_EQ(pool.blockCount(), 1);
    std::vector<void*> taken;
    // Pops 80 of the 99 elements and stops with 19 free, which is below the mark, so the next
    // refill adds a block.
    while (pool.freeCount() >= 20)
        taken.push_back(pool.pop());
    pool.refill();
    EXPECT_EQ(pool.blockCount(), 2);
    for (void* element : taken)
        pool.push(element);
    // The elements were pushed back first, because freeing the blocks ends the life of the memory
    // they lie in.
    pool.freeAllBlocks();
    EXPECT_EQ(pool.freeCount(), 0);
    EXPECT_EQ(pool.pop(), nullptr);
}

TEST_F(ParameterChangesTest, AWarmBlockOfChangesAllocatesNothing) {
    ParameterChanges changes;
    const auto fillBlock = [&changes] {
        for (int32_t id = 0; id < 64; ++id) {
            int32_t index = 0;
            IParamValueQueue* queue = changes.findOrAddQueue(Brimvale::Kmx::ParamId(id), index);
            // The offsets are out of order, so points are inserted at the front and in the middle
            // as well. One fill takes 64 queues and 256 points.
            for (int32_t offset : {48, 0, 16, 32})
                queue->addPoint(offset, 0.5, index);
        }
        changes.clear();
    };
    // The first fill may still allocate while things warm up; only the second is held to zero.
    fillBlock();
    tonaro::testing::ThreadAllocationCount allocations;
    fillBlock();
    EXPECT_EQ(allocations.total(), 0u);
}

/** The stress tests mark an element's owner in this 4-byte word, past the 12 bytes a free
    element lends its pool. */
constexpr int kOwnerWord = 4;

/** Four threads take and return the 999 elements of `pool` (one block of 1000 elements of 32
    bytes) singly; each element has one owner at a time and none is lost. */
void expectFourThreadsLoseNone(NodePool& pool) {
    ASSERT_TRUE(pool.addBlock());
    std::vector<int32_t*> fresh;
    // Drains the pool while a single thread uses it, so that every owner word can be zeroed. Fresh
    // memory may hold anything, and the first check would mistake that for another owner. The word
    // starts at byte 16, beyond what the pool writes into a free element, so the zero survives the
    // push.
    while (auto* element = static_cast<int32_t*>(pool.pop()))
        fresh.push_back(element);
    for (int32_t* element : fresh) {
        element[kOwnerWord] = 0;
        pool.push(element);
    }
    constexpr int kThreads = 4;
    constexpr int kRounds = 20000;
    std::atomic<bool> elementShared{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&pool, &elementShared, t] {
            std::vector<int32_t*> held;
            for (int round = 0; round < kRounds; ++round) {
                if (auto* element = static_cast<int32_t*>(pool.pop())) {
                    // Each element is owned by one thread at a time: mark, check, unmark.
                    if (element[kOwnerWord] != 0) elementShared = true;
                    // The added 1 keeps thread 0 apart from 0, which means that nobody owns the
                    // element.
                    element[kOwnerWord] = t + 1;
                    held.push_back(element);
                }
                // Varies how many elements go back together. While pops succeed, round 0 returns
                // one, then the thread gathers one each round and returns seven at rounds 7, 14
                // and so on. The last round returns whatever is held, or the final count would
                // miss it.
                if (held.size() > size_t(round % 7) || round == kRounds - 1) {
                    for (int32_t* element : held) {
                        // A changed mark means that another thread got the same element in the
                        // meantime.
                        if (element[kOwnerWord] != t + 1) elementShared = true;
                        // The mark must be cleared before the push, since another thread may own
                        // the element right after it.
                        element[kOwnerWord] = 0;
                        pool.push(element);
                    }
                    held.clear();
                }
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_FALSE(elementShared);
    EXPECT_EQ(pool.freeCount(), 999);
    int64_t counted = 0;
    // Counts by taking, independently of freeCount. With thread stocks the number is right only if
    // the ended threads' stocks have gone back to the pool.
    while (pool.pop() != nullptr)
        ++counted;
    EXPECT_EQ(counted, 999);
}

TEST_F(ParameterChangesTest, FourThreadsTakingAndReturningElementsLoseNone) {
    LockFree::NodePool pool(32, 1000);
    expectFourThreadsLoseNone(pool);
    // Stocked pools live as long as the process.
    expectFourThreadsLoseNone(*new LockFree::NodePool(32, 1000, NodePool::ThreadStocks::kept));
}

} // namespace

namespace {

TEST(NodePoolTest, ElementsOfSeveralBlocksAreDistinctWholeAndComeBack) {
    struct Case {
        int32_t elementSize;
        int32_t blockSize;
        int32_t expectedElementSize;
    } cases[] = {{24, 10, 24}, {12, 7, 16}, {8, 2, 8}, {40, 300, 40}};
    for (const Case& c : cases) {
        NodePool pool(c.elementSize, c.blockSize);
        EXPECT_EQ(pool.elementSize(), c.expectedElementSize);
        for (int b = 0; b < 3; ++b)
            ASSERT_TRUE(pool.addBlock());
        // One element of each block is never handed out: three blocks of 10 give 27.
        const int64_t free = 3 * (c.blockSize - 1);
        EXPECT_EQ(pool.freeCount(), free);
        std::vector<uint8_t*> taken;
        while (auto* element = static_cast<uint8_t*>(pool.pop())) {
            // Each element is filled whole: a neighbour's bytes or a stack link would show.
            std::fill(element, element + pool.elementSize(), uint8_t(taken.size()));
            taken.push_back(element);
        }
        ASSERT_EQ(int64_t(taken.size()), free) << c.elementSize;
        // Checked only after all elements are filled, so a later fill that ran into an earlier
        // element shows. The index wraps as it did when filling: element 300 is expected to hold
        // 44.
        for (size_t i = 0; i < taken.size(); ++i)
            EXPECT_EQ(std::count(taken[i], taken[i] + pool.elementSize(), uint8_t(i)), pool.elementSize());
        for (uint8_t* element : taken)
            pool.push(element);
        EXPECT_EQ(pool.freeCount(), free);
        EXPECT_EQ(pool.pop(), taken.back()); // last returned, first handed out
    }
}

TEST(NodePoolTest, ACacheTakesABatchWhoseElementsStillCountAsFree) {
    NodePool pool(16, 100);
    ASSERT_TRUE(pool.addBlock());
    {
        NodePool::Cache cache(pool, NodePool::Growth::never);
        void* first = cache.take();
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(cache.count(), NodePool::Cache::kBatch - 1);
        // One of the 99 is in use. The rest of the batch lies in the cache but still counts as
        // free, which is why the flush below leaves the number unchanged.
        EXPECT_EQ(pool.freeCount(), 98);
        cache.flush();
        EXPECT_EQ(cache.count(), 0);
        EXPECT_EQ(pool.freeCount(), 98);
        pool.push(first);

        // A dry pool: every element can be had, then the take fails and is counted.
        std::vector<void*> taken;
        while (void* element = cache.take())
            taken.push_back(element);
        EXPECT_EQ(taken.size(), 99u);
        // The null that ended the loop is the only failure so far.
        EXPECT_EQ(pool.failedTakes(), 1);
        EXPECT_EQ(pool.blockCount(), 1);
        for (void* element : taken)
            pool.push(element);
        // The take cuts a new batch, and the push goes to the pool and not into the cache, which
        // therefore stays one short of a batch.
        pool.push(cache.take());
        EXPECT_EQ(cache.count(), NodePool::Cache::kBatch - 1);
    }
    // Destroying a cache gives its elements back.
    EXPECT_EQ(pool.freeCount(), 99);

    NodePool::Cache growing(pool, NodePool::Growth::whenEmpty);
    // The first 99 takes use up the existing block and the hundredth adds another, leaving 198 -
    // 100 = 98 free.
    for (int i = 0; i < 100; ++i)
        ASSERT_NE(growing.take(), nullptr);
    EXPECT_EQ(pool.blockCount(), 2);
    EXPECT_EQ(pool.freeCount(), 98);
}

TEST(NodePoolTest, FourThreadsTakingThroughCachesAndDirectlyLoseNone) {
    NodePool pool(32, 1000);
    ASSERT_TRUE(pool.addBlock());
    std::vector<int32_t*> fresh;
    while (auto* element = static_cast<int32_t*>(pool.pop()))
        fresh.push_back(element);
    for (int32_t* element : fresh) {
        element[kOwnerWord] = 0;
        pool.push(element);
    }
    constexpr int kThreads = 4;
    constexpr int kRounds = 4000;
    std::atomic<bool> elementShared{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&pool, &elementShared, t] {
            // Threads 0 and 2 take through a cache and return whole chains, while 1 and 3 pop and
            // push single elements, so both ways compete for the same stack.
            const bool cached = t % 2 == 0;
            NodePool::Cache cache(pool, NodePool::Growth::never);
            std::vector<int32_t*> held;
            for (int round = 0; round < kRounds; ++round) {
                for (int n = 0; n < 1 + round % 90; ++n) {
                    auto* element = static_cast<int32_t*>(cached ? cache.take() : pool.pop());
                    // A dry pool is no failure here; the thread goes on with what it has got.
                    if (element == nullptr) break;
                    // Each element is owned by one thread at a time: mark, check, unmark.
                    if (element[kOwnerWord] != 0) elementShared = true;
                    element[kOwnerWord] = t + 1;
                    held.push_back(element);
                }
                NodePool::Chain chain(pool);
                for (int32_t* element : held) {
                    if (element[kOwnerWord] != t + 1) elementShared = true;
                    // Cleared before the element joins the chain, because once the chain is pushed
                    // other threads can take it.
                    element[kOwnerWord] = 0;
                    if (cached)
                        chain.append(element);
                    else
                        pool.push(element);
                }
                held.clear();
                if (cached) {
                    pool.pushChain(chain);
                    // Flushing only in every third round lets leftover batches pass into the next
                    // round and also sends some back under contention.
                    if (round % 3 == 0) cache.flush();
                }
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_FALSE(elementShared);
    // The caches were destroyed as their threads ended, so what they still held is back as well.
    EXPECT_EQ(pool.freeCount(), 999);
    int64_t counted = 0;
    while (pool.pop() != nullptr)
        ++counted;
    EXPECT_EQ(counted, 999);
}

TEST(NodePoolTest, CountingTheFreeElementsReadsNoneThatAnotherThreadFills) {
    NodePool pool(32, 500);
    ASSERT_TRUE(pool.addBlock());
    const int64_t all = pool.freeCount();
    constexpr int kRounds = 2000;
    std::atomic<int> fills{0};
    std::atomic<int> counts{0};
    // Both sides go on until each has done its 2000 rounds, so neither can finish before the other
    // has begun and the counting really meets the filling.
    const auto bothDone = [&] { return fills.load() >= kRounds && counts.load() >= kRounds; };
    // The user writes every byte of what it takes, as an event list or a parameter queue does.
    std::thread user([&] {
        std::vector<uint8_t*> taken;
        while (!bothDone()) {
            // No other thread takes from this pool, so 40 of the 499 elements can be had in each
            // round and none of the pointers filled below is null.
            for (int i = 0; i < 40; ++i)
                taken.push_back(static_cast<uint8_t*>(pool.pop()));
            for (uint8_t* element : taken)
                std::fill(element, element + pool.elementSize(), uint8_t(0xA5));
            for (uint8_t* element : taken)
                pool.push(element);
            taken.clear();
            fills.fetch_add(1);
        }
    });
    bool inRange = true;
    while (!bothDone()) {
        const int64_t free = pool.freeCount();
        // Behind by what is held, and by a run moved onto the stack at the moment.
        inRange = inRange && free >= all - 40 - NodePool::Cache::kBatch && free <= all;
        counts.fetch_add(1);
    }
    user.join();
    EXPECT_TRUE(inRange);
    // With the user gone the count must be exact again, not merely in range.
    EXPECT_EQ(pool.freeCount(), all);
}

TEST(NodePoolTest, AThreadsStockServesItsPopsAndPushesAndGoesBackWhenTheThreadEnds) {
    // Stocked pools live as long as the process.
    NodePool& pool = *new NodePool(32, 200, NodePool::ThreadStocks::kept);
    ASSERT_TRUE(pool.addBlock());
    // The thread is joined at once, so its stock has to be back in the pool before the drain below
    // starts.
    std::thread([&pool] {
        std::vector<void*> taken;
        for (int i = 0; i < 70; ++i)
            taken.push_back(pool.pop());
        EXPECT_EQ(pool.freeCount(), 199 - 70);
        for (void* element : taken)
            pool.push(element);
        EXPECT_EQ(pool.freeCount(), 199); // the stock counts
        void* latest = pool.pop();
        pool.push(latest);
        // The element popped here is still held, so the push below returns it before the thread
        // ends.
        EXPECT_EQ(pool.pop(), latest); // the latest returned comes first
        pool.push(latest);
    }).join();

    // Nothing stays behind in the ended thread's stock.
    std::vector<void*> all;
    while (void* element = pool.pop())
        all.push_back(element);
    // All 199 turn up in this thread, including those that the ended thread pushed last.
    EXPECT_EQ(all.size(), 199u);
    std::sort(all.begin(), all.end());
    EXPECT_EQ(std::adjacent_find(all.begin(), all.end()), all.end());

    // A dry pool: a cache of the same thread gets what the thread's stock holds, then fails.
    for (int i = 0; i < 3; ++i)
        pool.push(all[size_t(i)]);
    // Read after the drain, whose last pop came back empty, so that only the cache's fourth take
    // is measured.
    const int64_t failed = pool.failedTakes();
    NodePool::Cache cache(pool, NodePool::Growth::never);
    for (int i = 0; i < 3; ++i)
        EXPECT_NE(cache.take(), nullptr);
    EXPECT_EQ(cache.take(), nullptr);
    EXPECT_EQ(pool.failedTakes(), failed + 1);
}

} // namespace
