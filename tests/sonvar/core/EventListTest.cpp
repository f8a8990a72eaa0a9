/*
 * Exercises EventList: ordering by sample offset, indexed reads, matching, key filtering, range
 * copies and the use of pool nodes. Events built by typedEvent and noteOff go in through addEvent
 * and are read back as plain vectors of types or offsets, which lets one comparison cover the
 * whole order. The lists draw their nodes from one shared pool, and the fixture refills it before
 * a test runs, because the dry-pool test takes it down to zero.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "sonvar/core/EngineEventTypes.h"
#include "sonvar/core/EnginePools.h"
#include "sonvar/core/EventList.h"
#include "tests/support/AllocationCounter.h"

namespace {

using Brimvale::Kmx::Event;
using Sonvar::EventList;
namespace Type = Sonvar::EngineEventType;

// Writes the pitch through noteOn whatever the type is, so a controller built here carries pitch
// 60 as well. The key-range test shows that such a pitch does not filter a controller.
Event typedEvent(uint16_t type, int32_t offset, int16_t pitch = 60) {
    Event event;
    event.type = type;
    event.sampleOffset = offset;
    event.noteOn.pitch = pitch;
    return event;
}

// The offset stays 0; a test that needs a position sets sampleOffset afterwards, as the range test
// does for its host events.
Event noteOff(int16_t channel, int16_t pitch, float velocity, int32_t noteId) {
    Event event = typedEvent(Type::kNoteOff, 0);
    event.noteOff = {channel, pitch, velocity, noteId, 0};
    return event;
}

std::vector<uint16_t> typesOf(EventList& list) {
    std::vector<uint16_t> types;
    for (int32_t i = 0; i < list.eventCount(); ++i)
        types.push_back(list.eventAt(i)->type);
    return types;
}

std::vector<int32_t> offsetsOf(EventList& list) {
    std::vector<int32_t> offsets;
    for (int32_t i = 0; i < list.eventCount(); ++i)
        offsets.push_back(list.eventAt(i)->sampleOffset);
    return offsets;
}

class EventListTest : public ::testing::Test {
protected:
    void SetUp() override { Sonvar::eventNodePool().refill(); }
};

// Three events at offset 10 arrive as note-off, key-down, note-on and must read back as note-off,
// note-on, key-down: the note-on passes the key-down but not the note-off that came before it.
TEST_F(EventListTest, EqualOffsetsKeepArrivalOrderButNoteOnsPrecedeKeyDowns) {
    EventList list;
    for (Event event : {typedEvent(Type::kNoteOff, 10), typedEvent(Type::kKeyDown, 10), typedEvent(Type::kNoteOn, 10)})
        list.addEvent(event);
    EXPECT_EQ(typesOf(list), (std::vector<uint16_t>{Type::kNoteOff, Type::kNoteOn, Type::kKeyDown}));

    EventList controllers;
    for (int32_t offset : {0, 5, 9}) {
        Event event = typedEvent(Type::kNoteOn, offset);
        controllers.addEvent(event);
    }
    // Arrives last with offset 5, so it belongs behind the note-on already at 5 and ahead of the
    // one at 9. The list named later covers the other end: offset 0 added after 3 and 7 must
    // become the new head.
    Event controller = typedEvent(Type::kController, 5);
    controllers.addEvent(controller);
    Event earliest = typedEvent(Type::kController, 0);
    EventList later;
    for (int32_t offset : {3, 7}) {
        Event event = typedEvent(Type::kNoteOn, offset);
        later.addEvent(event);
    }
    later.addEvent(earliest);
    EXPECT_EQ(typesOf(controllers), (std::vector<uint16_t>{Type::kNoteOn, Type::kNoteOn, Type::kController, Type::kNoteOn}));
    EXPECT_EQ(offsetsOf(later), (std::vector<int32_t>{0, 3, 7}));
}

// Offsets go in shuffled and come out sorted. The full walk in offsetsOf ends at the last event,
// so the reads of index 3 and then 1 have to step back from there.
TEST_F(EventListTest, IndexedReadsWalkFromTheCursorAndRefuseOutsideIndexes) {
    EventList list;
    for (int32_t offset : {40, 10, 30, 20, 0}) {
        Event event = typedEvent(Type::kNoteOn, offset);
        list.addEvent(event);
    }
    EXPECT_EQ(offsetsOf(list), (std::vector<int32_t>{0, 10, 20, 30, 40}));
    EXPECT_EQ(list.eventAt(3)->sampleOffset, 30);
    EXPECT_EQ(list.eventAt(1)->sampleOffset, 10); // backwards from the cursor
    // A marker value: with five events the valid indexes are 0 to 4, and a refused read must leave
    // the caller's event untouched, so 77 survives the reads at 5 and -1.
    Event out = typedEvent(7, 77);
    EXPECT_EQ(list.eventAt(5, out), Brimvale::kResultFalse);
    EXPECT_EQ(list.eventAt(-1, out), Brimvale::kResultFalse);
    EXPECT_EQ(out.sampleOffset, 77);
    EXPECT_EQ(list.eventAt(4, out), Brimvale::kResultOk);
    EXPECT_EQ(out.sampleOffset, 40);
    EXPECT_EQ(list.eventAt(9), nullptr);
}

// One velocity step is 1/127. Against a stored 64/127, asking for 65/127 still matches, while
// 66/127 is two steps away and fails. Pitch must agree exactly, and an ignore flag lifts just the
// one field it names.
TEST_F(EventListTest, MatchesCompareVelocityWithinOneStepAndHonourTheFlags) {
    EventList kept;
    Event stored = noteOff(2, 64, 64 / 127.0f, 11);
    kept.addEvent(stored);
    struct Row {
        Event asked;
        int32_t flags;
        bool matches;
    };
    const Row rows[] = {
        {noteOff(2, 64, 64 / 127.0f, 11), EventList::kMatchStrict, true},
        {noteOff(2, 64, 65 / 127.0f, 11), EventList::kMatchStrict, true},
        {noteOff(2, 64, 66 / 127.0f, 11), EventList::kMatchStrict, false},
        {noteOff(2, 65, 64 / 127.0f, 11), EventList::kMatchStrict, false},
        {noteOff(2, 64, 64 / 127.0f, 12), EventList::kMatchStrict, false},
        {noteOff(2, 64, 64 / 127.0f, 12), EventList::kMatchIgnoreNoteId, true},
        {noteOff(3, 64, 64 / 127.0f, 11), EventList::kMatchStrict, false},
        {noteOff(3, 64, 64 / 127.0f, 11), EventList::kMatchIgnoreChannel, true},
    };
    for (const Row& row : rows)
        EXPECT_EQ(kept.containsMatch(row.asked, row.flags), row.matches)
            << "channel " << row.asked.noteOff.channel << " pitch " << row.asked.noteOff.pitch << " flags " << row.flags;
    // Same payload as the stored event, so the flags field alone makes the strict comparison fail.
    Event flagged = noteOff(2, 64, 64 / 127.0f, 11);
    flagged.flags = 1;
    EXPECT_FALSE(kept.containsMatch(flagged, EventList::kMatchStrict));
}

// Both ends of the key range are inclusive: 60 and 72 are returned for 60 to 72, and 59 is not.
// The key-down is skipped although its pitch 65 lies inside, and the controller is returned for
// either range.
TEST_F(EventListTest, KeyRangeWalksSkipOtherKeysAndKeyDowns) {
    EventList list;
    Event perKey = typedEvent(Type::kPerKey, 5);
    perKey.noteOn.length = 0;
    // The per-key event's key is the 16-bit value at byte 12 of the payload, not its pitch. The
    // pitch is still 60, so a filter that read it would wrongly return offset 5 in the walk from
    // 60 to 72.
    int16_t key = 90;
    std::memcpy(reinterpret_cast<uint8_t*>(&perKey.noteOn) + 12, &key, sizeof key);
    for (Event event : {typedEvent(Type::kNoteOn, 0, 60), typedEvent(Type::kNoteOn, 1, 59),
                        typedEvent(Type::kController, 2), typedEvent(Type::kKeyDown, 3, 65),
                        typedEvent(Type::kFilteredNoteOff, 4, 72), perKey})
        list.addEvent(event);
    std::vector<int32_t> offsets;
    // The cursor is advanced by the call and carries the walk; when nothing more is found it has
    // reached eventCount, so it must be set back to 0 before another walk.
    int32_t cursor = 0;
    while (Event* event = list.nextInKeyRange(cursor, 60, 72))
        offsets.push_back(event->sampleOffset);
    EXPECT_EQ(offsets, (std::vector<int32_t>{0, 2, 4}));
    EXPECT_EQ(cursor, list.eventCount());
    cursor = 0;
    EXPECT_EQ(list.nextInKeyRange(cursor, 85, 95)->sampleOffset, 2);
    EXPECT_EQ(list.nextInKeyRange(cursor, 85, 95)->sampleOffset, 5);
}

TEST_F(EventListTest, RangesAreCopiedShiftedAndMergedWithoutEchoes) {
    EventList host;
    for (int32_t offset : {0, 100, 600, 1100}) {
        Event event = noteOff(0, int16_t(offset / 100), 0.5f, offset);
        event.sampleOffset = offset;
        host.addEvent(event);
    }
    EventList block;
    // The window runs from 512 up to 1024, which holds 600 but not 1100, and the shift turns 600
    // into 600 - 512 = 88.
    block.appendRange(&host, 512, 512, 512);
    EXPECT_EQ(offsetsOf(block), (std::vector<int32_t>{88}));
    EventList echoes;
    // Equals the host event at 100 in channel, pitch, velocity and note id, but sits at offset 0.
    // It still suppresses that event in the merge, so a strict match does not compare offsets.
    Event echo = noteOff(0, 1, 0.5f, 100);
    echoes.addEvent(echo);
    EventList merged;
    merged.mergeRange(&host, 0, 1024, 0, &echoes, EventList::kMatchStrict);
    EXPECT_EQ(offsetsOf(merged), (std::vector<int32_t>{0, 600}));
    // A null source adds nothing and leaves the two merged events in place.
    merged.appendRange(nullptr, 0, 10, 0);
    EXPECT_EQ(merged.eventCount(), 2);
}

TEST_F(EventListTest, ClearReturnsNodesAndAWarmListAllocatesNothing) {
    LockFree::NodePool& pool = Sonvar::eventNodePool();
    const int64_t free = pool.freeCount();
    EventList list;
    const auto fill = [&list] {
        for (int32_t i = 0; i < 64; ++i) {
            // The step of 37 wraps at 512, so from i = 14 (518 becomes 6) events land in the
            // middle of the list, not just at its end.
            Event event = typedEvent(Type::kNoteOn, (i * 37) % 512);
            list.addEvent(event);
        }
    };
    fill();
    EXPECT_EQ(pool.freeCount(), free - 64);
    list.clear();
    EXPECT_EQ(pool.freeCount(), free);
    // Created after a first fill and clear, so the count covers only a list and pool that have
    // already been used once.
    tonaro::testing::ThreadAllocationCount allocations;
    fill();
    list.clear();
    EXPECT_EQ(allocations.total(), 0u);
}

// Whether an empty pool may grow is chosen by the list, not by the pool: both lists here share one
// pool, and the same event is refused by the first and accepted by the second.
TEST_F(EventListTest, ADryPoolDropsTheEventOnTheAudioThreadAndGrowsOnTheControlSide) {
    LockFree::NodePool& pool = Sonvar::eventNodePool();
    EventList hoard(LockFree::NodePool::Growth::never);
    // Drains the pool one event at a time. The assertion ends the test on a refused add, which
    // could otherwise leave freeCount above zero and the loop running forever.
    while (pool.freeCount() > 0) {
        Event event = typedEvent(Type::kController, 0);
        ASSERT_EQ(hoard.addEvent(event), Brimvale::kResultOk);
    }
    const int64_t failed = pool.failedTakes();
    const int64_t blocks = pool.blockCount();
    Event late = typedEvent(Type::kNoteOn, 1);
    EXPECT_EQ(hoard.addEvent(late), Brimvale::kResultFalse);
    EXPECT_EQ(pool.failedTakes(), failed + 1);
    EXPECT_EQ(pool.blockCount(), blocks);
    EventList control(LockFree::NodePool::Growth::whenEmpty);
    EXPECT_EQ(control.addEvent(late), Brimvale::kResultOk);
    EXPECT_EQ(pool.blockCount(), blocks + 1);
    EXPECT_EQ(pool.freeCount(), Sonvar::kEventNodesPerBlock - 2);
}

} // namespace
