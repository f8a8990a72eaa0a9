/*
 * Tests the containers that carry parameter changes, events and bytes between a host and a
 * plug-in. ParameterChanges hands out pooled queues by parameter id, each queue keeps its points
 * sorted by offset, and ParameterChangeTransfer flattens them into single changes read back in
 * order. Two tests also count allocations, because filling queues within their room must not
 * allocate. The remaining tests cover a bounded list of timed changes, an event list with separate
 * queued and fixed events, and a stream over the caller's memory.
 */
#include "brimvale/sdk/host/ParameterChanges.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

#include "brimvale/sdk/host/AudioParameterChangesList.h"
#include "brimvale/sdk/host/MemStream.h"
#include "brimvale/sdk/host/ParameterChangeTransfer.h"
#include "brimvale/sdk/host/ParameterValueQueue.h"
#include "brimvale/sdk/host/SimpleEventList.h"
#include "tests/support/AllocationCounter.h"

using namespace Brimvale;
using namespace Brimvale::Kmx;

namespace {

using Points = std::vector<std::pair<int32_t, double>>;

// Reads the points out in queue order without sorting them, so comparing the result also checks
// the order.
Points pointsOf(IParamValueQueue& queue) {
    Points points;
    for (int32_t i = 0; i < queue.pointCount(); ++i) {
        int32_t offset = 0;
        double value = 0;
        queue.point(i, offset, value);
        points.emplace_back(offset, value);
    }
    return points;
}

TEST(ParameterValueQueue, KeepsPointsSortedAndReplacesAtTheSameOffset) {
    auto* queue = new ParameterValueQueue(7);
    int32_t index = -1;
    queue->addPoint(10, 0.1, index);
    EXPECT_EQ(index, 0);
    // The index tells where the point landed: offset 0 goes in front of 10 and gets 0, which moves
    // 10 to index 1, where the next call replaces its value.
    queue->addPoint(0, 0.2, index);
    EXPECT_EQ(index, 0);
    queue->addPoint(10, 0.3, index);
    EXPECT_EQ(index, 1);
    queue->addPoint(20, 0.4, index);
    EXPECT_EQ(pointsOf(*queue), (Points{{0, 0.2}, {10, 0.3}, {20, 0.4}}));
    int32_t offset = 0;
    double value = 0;
    EXPECT_EQ(queue->point(-1, offset, value), kResultFalse);
    EXPECT_EQ(queue->point(3, offset, value), kResultFalse);
    EXPECT_EQ(queue->parameterId(), 7u);
    queue->release();
}

TEST(ParameterValueQueue, PointsBeyondItsRoomStayInOrderAndSurviveReuse) {
    auto* queue = new ParameterValueQueue(1);
    int32_t index = -1;
    // Front and middle insertions on both sides of each growth.
    const int32_t offsets[] = {50, 10, 40, 0, 30, 20, 45, 5, 35, 15, 25, 55, 1};
    Points expected;
    for (int32_t offset : offsets) {
        queue->addPoint(offset, offset / 100.0, index);
        expected.emplace_back(offset, offset / 100.0);
    }
    queue->addPoint(45, 0.9, index); // replaced in the grown block
    // Pairs sort by offset first, and the offsets are distinct, so the values do not affect the
    // order.
    std::sort(expected.begin(), expected.end());
    for (auto& point : expected)
        if (point.first == 45) point.second = 0.9;
    // Ten of the thirteen offsets are below 45 (0, 1, 5, 10, 15, 20, 25, 30, 35, 40), so the
    // replaced point sits at index 10.
    EXPECT_EQ(index, 10);
    EXPECT_EQ(pointsOf(*queue), expected);

    queue->reuseFor(2);
    EXPECT_EQ(queue->pointCount(), 0);
    // Counting starts after the queue has grown. The loop adds 13 points, as many as it held
    // before, each in front of the others.
    tonaro::testing::ThreadAllocationCount count;
    for (int32_t offset = 12; offset >= 0; --offset)
        queue->addPoint(offset, 0.5, index);
    EXPECT_EQ(count.total(), 0u) << "the grown block is kept";
    EXPECT_EQ(queue->pointCount(), 13);
    EXPECT_EQ(pointsOf(*queue).front(), (std::pair<int32_t, double>{0, 0.5}));
    queue->release();
}

TEST(ParameterChanges, FindsQueuesByIdAndReusesThePoolAfterClearing) {
    auto* changes = new ParameterChanges(2);
    EXPECT_EQ(changes->queueCount(), 0);
    int32_t index = -1;
    IParamValueQueue* gain = changes->findOrAddQueue(3, index);
    EXPECT_EQ(index, 0);
    // Asking again for a known id returns the same queue and index instead of using up another
    // one.
    EXPECT_EQ(changes->findOrAddQueue(3, index), gain);
    EXPECT_EQ(index, 0);
    int32_t point = 0;
    gain->addPoint(0, 0.5, point);
    EXPECT_EQ(changes->findOrAddQueue(4, index)->parameterId(), 4u);
    EXPECT_EQ(changes->findOrAddQueue(5, index)->parameterId(), 5u); // beyond the pool: a new queue
    EXPECT_EQ(index, 2);
    // The pool started with 2 queues; the third id added one, and it stays in the pool.
    EXPECT_EQ(changes->poolSize(), 3);
    EXPECT_EQ(changes->queueAt(-1), nullptr);
    EXPECT_EQ(changes->queueAt(3), nullptr);

    changes->clearQueue();
    // Clearing takes the queues out of use but keeps them in the pool, so even index 0 answers
    // null.
    EXPECT_EQ(changes->queueAt(0), nullptr);
    IParamValueQueue* next = changes->findOrAddQueue(9, index);
    EXPECT_EQ(next, gain); // the first pooled queue, emptied and renamed
    EXPECT_EQ(index, 0);
    EXPECT_EQ(next->pointCount(), 0);
    EXPECT_EQ(next->parameterId(), 9u);

    changes->setMaxParameters(0);
    EXPECT_EQ(changes->queueCount(), 0);
    EXPECT_EQ(changes->poolSize(), 0);
    changes->release();
}

TEST(ParameterChanges, APoolShrunkAndGrownAgainHandsOutDistinctEmptyQueues) {
    auto* changes = new ParameterChanges(2);
    changes->setMaxParameters(4); // two more, made one by one
    int32_t index = -1;
    int32_t point = 0;
    for (ParamId id = 0; id < 4; ++id)
        changes->findOrAddQueue(id, index)->addPoint(0, 0.25, point);
    // Shrinking also cuts the queues in use, here from 4 to 1.
    changes->setMaxParameters(1);
    EXPECT_EQ(changes->queueCount(), 1);
    changes->setMaxParameters(3);
    changes->clearQueue();
    std::vector<IParamValueQueue*> taken;
    // Four ids against a pool of 3: the last one needs an extra queue, which brings the pool back
    // to 4.
    for (ParamId id = 10; id < 14; ++id) {
        IParamValueQueue* queue = changes->findOrAddQueue(id, index);
        // The points added before the resizing must not show up in a queue that is handed out
        // again.
        EXPECT_EQ(queue->pointCount(), 0);
        EXPECT_EQ(queue->parameterId(), id);
        // No queue may serve two ids at once, or their points would mix.
        EXPECT_EQ(std::count(taken.begin(), taken.end(), queue), 0);
        taken.push_back(queue);
    }
    EXPECT_EQ(changes->poolSize(), 4);
    EXPECT_EQ(changes->queueCount(), 4);
    changes->release();
}

TEST(ParameterChanges, AHostSizedBlockAllocatesNothing) {
    tonaro::testing::ThreadAllocationCount made;
    auto* changes = new ParameterChanges(ParameterChanges::kHostQueues);
    // The pool: itself, its list and one block of queues.
    EXPECT_LE(made.allocations(), std::size_t(3));
    // The first round uses fresh queues, the second the same ones after clearing; neither may
    // allocate.
    for (int block = 0; block < 2; ++block) {
        tonaro::testing::ThreadAllocationCount count;
        for (ParamId id = 0; id < ParamId(ParameterChanges::kHostQueues); ++id) {
            int32_t index = 0;
            IParamValueQueue* queue = changes->findOrAddQueue(id, index);
            // Descending offsets put each new point at the front, and the loop fills a queue
            // exactly to its reserved room.
            for (int32_t p = ParameterValueQueue::kReservedPoints - 1; p >= 0; --p)
                queue->addPoint(p * 16, 0.5, index);
        }
        EXPECT_EQ(count.total(), 0u);
        EXPECT_EQ(changes->queueCount(), ParameterChanges::kHostQueues);
        changes->clearQueue();
    }
    changes->release();
}

TEST(ParameterChangeTransfer, HoldsTwiceItsSizeLessOne) {
    ParameterChangeTransfer transfer(4);
    auto* changes = new ParameterChanges(1);
    int32_t index = 0;
    IParamValueQueue* queue = changes->findOrAddQueue(2, index);
    // Offers eight points to a transfer of size 4, which has room for 2 x 4 - 1 = 7.
    for (int32_t p = 0; p < 8; ++p)
        queue->addPoint(p, p / 10.0, index);
    transfer.addChanges(*changes);
    ParamId id = 0;
    double value = 0;
    int32_t offset = -1;
    int taken = 0;
    while (transfer.nextChange(id, value, offset)) {
        EXPECT_EQ(id, 2u);
        // The offsets were added as 0, 1, 2 and so on, so matching the count shows that order is
        // kept and that the last point is the one dropped.
        EXPECT_EQ(offset, taken);
        ++taken;
    }
    EXPECT_EQ(taken, 7); // the eighth found the ring full
    // A transfer of size 0 accepts the call but stores nothing.
    ParameterChangeTransfer none(0);
    none.addChanges(*changes);
    EXPECT_FALSE(none.nextChange(id, value, offset));
    changes->release();
}

TEST(AudioParameterChangesList, TakesTheOldestOnlyWhenItQualifies) {
    AudioParameterChangesList list;
    list.setSize(2);
    EXPECT_TRUE(list.push(100.0, 1, 0.25));
    EXPECT_TRUE(list.push(200.0, 2, 0.5));
    EXPECT_FALSE(list.push(300.0, 3, 0.75)); // full
    // Builds the condition for take: a change qualifies once its time is at or before the given
    // moment.
    const auto before = [](double now) { return [now](const AudioParameterChanges& c) { return c.time <= now; }; };
    AudioParameterChanges change;
    EXPECT_FALSE(list.take(before(50.0), change));
    EXPECT_TRUE(list.take(before(150.0), change));
    EXPECT_EQ(change.id, 1);
    // The oldest entry is now the one at 200, which is later than 150, so it stays in the list.
    EXPECT_FALSE(list.take(before(150.0), change));
    EXPECT_TRUE(list.push(300.0, 3, 0.75)); // the counters wrap around the two entries
    // Takes the change at 200 first; the one at 300 follows, as the id check below shows.
    EXPECT_TRUE(list.take(before(1000.0), change));
    EXPECT_TRUE(list.take(before(1000.0), change));
    EXPECT_EQ(change.id, 3);
    EXPECT_FALSE(list.take(before(1000.0), change));
}

TEST(SimpleEventList, ShowsTheFixedEventsOfABlockOnly) {
    auto* events = new SimpleEventList();
    Event note;
    note.sampleOffset = 12;
    note.noteOn.pitch = 60;
    EXPECT_TRUE(events->queueEvent(note));
    // A queued event stays invisible until fixBlockEvents makes it part of the block.
    EXPECT_EQ(events->eventCount(), 0);
    events->fixBlockEvents();
    events->queueEvent(note); // for the next block
    ASSERT_EQ(events->eventCount(), 1);
    Event read;
    EXPECT_EQ(events->eventAt(0, read), kResultOk);
    EXPECT_EQ(read.noteOn.pitch, 60);
    EXPECT_EQ(events->eventAt(1, read), kResultFalse);
    EXPECT_EQ(events->eventAt(-1, read), kResultFalse);
    // While the events are readable, the interface's own addEvent refuses; new events enter
    // through queueEvent.
    EXPECT_EQ(events->addEvent(note), kResultFalse);
    events->releaseBlockEvents();
    EXPECT_EQ(events->eventCount(), 0);
    // Starts at 1 because the event queued for the next block survived releaseBlockEvents and
    // already takes one place. kCapacity - 1 more fill the list, and the next one is refused.
    for (int i = 1; i < SimpleEventList::kCapacity; ++i)
        EXPECT_TRUE(events->queueEvent(note));
    EXPECT_FALSE(events->queueEvent(note));
    events->release();
}

TEST(MemStream, StaysWithinTheCallersMemory) {
    uint8_t data[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    auto* stream = new MemStream(data, 10);
    uint8_t buffer[16] = {};
    int32_t moved = 0;
    // A short read reports kResultFalse yet still delivers the 10 bytes there are, so the moved
    // count matters as well as the result.
    EXPECT_EQ(stream->read(buffer, 16, &moved), kResultFalse);
    EXPECT_EQ(moved, 10);
    EXPECT_EQ(buffer[9], 9);
    int64_t position = 0;
    // Origin 0 counts from the start. 11 lies past the 10 bytes, so the seek is refused and the
    // position stays at 10, where the read ended.
    EXPECT_EQ(stream->seek(11, 0, &position), kResultFalse);
    stream->tell(&position);
    EXPECT_EQ(position, 10);
    // Origin 2 counts from the end: 10 - 4 = 6.
    EXPECT_EQ(stream->seek(-4, 2, &position), kResultOk);
    EXPECT_EQ(position, 6);
    EXPECT_EQ(stream->seek(0, 3, &position), kResultFalse);
    const uint8_t more[6] = {20, 21, 22, 23, 24, 25};
    // Only 4 bytes fit from position 6, so 20 to 23 land in data[6] to data[9], directly in the
    // caller's array.
    EXPECT_EQ(stream->write(more, 6, &moved), kResultFalse);
    EXPECT_EQ(moved, 4);
    EXPECT_EQ(data[9], 23);
    stream->release();
}

} // namespace
