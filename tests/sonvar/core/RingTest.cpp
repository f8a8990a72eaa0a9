/*
 * Checks two queues: a ring with reserved slots that several threads may push to while one pops,
 * and a reference-counted event queue that counts what it drops. The tests fill both to the limit,
 * race four producers against one consumer, and watch that pushing and popping events allocates
 * nothing. Records must come out in push order, judged per producer when several push.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "sonvar/core/EventLockFreeQueue.h"
#include "sonvar/core/Ring.h"
#include "tests/support/AllocationCounter.h"

namespace {

/** A record naming its producer and its number in that producer's sequence. */
struct Tagged {
    // No pushed record uses -1, so the default value can double as the empty record that a pop
    // from an empty ring returns.
    int32_t producer = -1;
    int32_t number = -1;
};

Brimvale::Kmx::Event eventOnBus(int32_t bus, int32_t offset) {
    Brimvale::Kmx::Event event;
    event.busIndex = bus;
    event.sampleOffset = offset;
    return event;
}

TEST(RingTest, ARingKeepsItsReservedSlotsFree) {
    LockFree::Ring<Tagged> ring(4096, Tagged{});
    EXPECT_EQ(ring.capacity(), 4096u);
    // 4096 slots less 8 reserved leave room for 4088 records, numbers 0 to 4087. Number 4088 is
    // refused until one pop frees a slot.
    for (int32_t i = 0; i < 4088; ++i)
        ASSERT_TRUE(ring.push({0, i})) << i;
    EXPECT_FALSE(ring.push({0, 4088}));
    Tagged first;
    ASSERT_TRUE(ring.pop(first));
    EXPECT_EQ(first.number, 0);
    EXPECT_TRUE(ring.push({0, 4088}));
    for (int32_t i = 1; i <= 4088; ++i)
        ASSERT_EQ(ring.pop().number, i);
    EXPECT_TRUE(ring.isEmpty());
    EXPECT_EQ(ring.pop().number, -1); // the empty record
    Tagged untouched{7, 7};
    EXPECT_FALSE(ring.pop(untouched));
    EXPECT_EQ(untouched.number, 7);
}

TEST(RingTest, FourProducersAndOneConsumerLoseAndRepeatNothing) {
    constexpr int32_t kProducers = 4;
    constexpr int32_t kEach = 50000;
    LockFree::Ring<Tagged> ring(256, Tagged{});
    std::vector<std::thread> producers;
    for (int32_t p = 0; p < kProducers; ++p) {
        producers.emplace_back([&ring, p] {
            // The index advances only after a successful push, so a full ring delays a record and
            // never skips one.
            for (int32_t i = 0; i < kEach;) {
                if (ring.push({p, i})) {
                    ++i;
                } else {
                    std::this_thread::yield();
                }
            }
        });
    }
    std::vector<int32_t> next(kProducers, 0);
    bool inOrder = true;
    for (int32_t received = 0; received < kProducers * kEach;) {
        Tagged record;
        if (!ring.pop(record)) continue;
        ASSERT_GE(record.producer, 0);
        ASSERT_LT(record.producer, kProducers);
        // next holds the number expected from each producer, so a gap, a repeat or a swap shows up
        // as a mismatch here.
        if (record.number != next[size_t(record.producer)]) inOrder = false;
        next[size_t(record.producer)] = record.number + 1;
        ++received;
    }
    for (std::thread& producer : producers)
        producer.join();
    EXPECT_TRUE(inOrder) << "each producer's records arrive once and in order";
    for (int32_t count : next)
        EXPECT_EQ(count, kEach);
    EXPECT_TRUE(ring.isEmpty());
}

TEST(RingTest, TheEventQueueDeliversEveryBusIndexAndDropsWhenFull) {
    auto* queue = new Sonvar::EventLockFreeQueue;
    Brimvale::Kmx::Event out;
    EXPECT_FALSE(queue->pop(out));
    EXPECT_TRUE(queue->isEmpty());
    // Counting starts after the queue is built, so the total covers the pushes and pops but not
    // the construction.
    tonaro::testing::ThreadAllocationCount allocations;
    // A bus index outside -1..15 is still an event, not the end of the queue.
    EXPECT_EQ(queue->push(eventOnBus(99, 1)), 1);
    EXPECT_FALSE(queue->isEmpty());
    EXPECT_EQ(queue->push(eventOnBus(Sonvar::EventLockFreeQueue::kEmptyBusIndex, 2)), 1);
    EXPECT_EQ(queue->push(eventOnBus(3, 3)), 1);
    for (int32_t offset : {1, 2, 3}) {
        ASSERT_TRUE(queue->pop(out));
        EXPECT_EQ(out.sampleOffset, offset);
    }
    EXPECT_FALSE(queue->pop(out));
    EXPECT_TRUE(queue->isEmpty());
    EXPECT_EQ(allocations.total(), 0u);

    // The queue is empty here, so the last kReservedSlots pushes find no room. push still answers
    // 1, and the loss shows only in droppedEvents.
    for (uint32_t i = 0; i < Sonvar::EventLockFreeQueue::kCapacity; ++i)
        EXPECT_EQ(queue->push(eventOnBus(0, int32_t(i))), 1);
    EXPECT_EQ(queue->droppedEvents(), int64_t(LockFree::Ring<Tagged>::kReservedSlots));
    queue->release();
}

} // namespace
