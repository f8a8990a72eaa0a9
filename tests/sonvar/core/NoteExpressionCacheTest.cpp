/*
 * Pins down how per-note expression values are stored by sample offset, looked up and carried from
 * one block to the next. Recording files a value under a note and a type, a lookup answers the
 * latest value at or before an offset, and ending the block leaves one record per type with its
 * last value. Further cases fill the fixed pools past their limits, feed values in through an
 * event list and check which processors a note's targets admit.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "sonvar/core/EventList.h"
#include "sonvar/core/NoteExpressionCache.h"
#include "tests/support/AllocationCounter.h"

namespace {

using Sonvar::NoteExpressionCache;

constexpr uint32_t kVolumeType = 0;
constexpr uint32_t kTuningType = 2;

TEST(NoteExpressionCacheTest, LookupsFindTheLastValueAtOrBeforeTheOffsetAndTheLastAfterTheBlock) {
    auto cache = std::make_unique<NoteExpressionCache>();
    // Offset 40 goes in before 10, so the lookups below also show that the order of recording does
    // not matter: 39 still answers 0.3, and 5 lies before the first value and answers nothing.
    cache->recordValue(7, kVolumeType, 40, 0.8);
    cache->recordValue(7, kVolumeType, 10, 0.3);
    cache->recordValue(7, kTuningType, 20, 0.6);
    struct Case {
        int32_t offset;
        std::optional<double> volume;
    };
    for (const Case& c : {Case{5, std::nullopt}, Case{10, 0.3}, Case{39, 0.3}, Case{40, 0.8}, Case{500, 0.8}})
        EXPECT_EQ(cache->lookup(7, kVolumeType, c.offset), c.volume) << c.offset;
    EXPECT_EQ(cache->lookup(7, kTuningType, 19), std::nullopt);
    EXPECT_EQ(cache->lookup(8, kVolumeType, 40), std::nullopt); // another note
    EXPECT_EQ(cache->activeCount(), 3);
    cache->endBlock();
    EXPECT_EQ(cache->activeCount(), 0);
    // The last volume, recorded at offset 40 of the ended block, now answers from offset 0.
    EXPECT_EQ(cache->lookup(7, kVolumeType, 0), 0.8);
    EXPECT_EQ(cache->lookup(7, kTuningType, 0), 0.6);
    NoteExpressionCache::NoteEntry* entry = cache->findNote(7, false);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->records.count(), 2); // one per type
    const auto found = cache->lookupInNote(*entry, kVolumeType, 0);
    ASSERT_TRUE(found.has_value());
    // The same carried value is flagged with kAtOffset when asked for at offset 0, but not at
    // offset 3.
    EXPECT_EQ(found->kind, 2 | NoteExpressionCache::kAtOffset);
    EXPECT_EQ(cache->lookupInNote(*entry, kVolumeType, 3)->kind, 2);
}

TEST(NoteExpressionCacheTest, AValueAtTheSameOffsetReplacesTheEarlierOne) {
    auto cache = std::make_unique<NoteExpressionCache>();
    cache->recordValue(3, kVolumeType, 12, 0.1);
    cache->recordValue(3, kTuningType, 12, 0.5);
    // 0.9 takes over the record of 0.1 and leaves the tuning record at the same offset alone, so
    // the note keeps two records, not three.
    cache->recordValue(3, kVolumeType, 12, 0.9);
    EXPECT_EQ(cache->lookup(3, kVolumeType, 12), 0.9);
    EXPECT_EQ(cache->findNote(3, false)->records.count(), 2);
}

TEST(NoteExpressionCacheTest, FullPoolsReuseTheLeastRecentlyUsedNotesAndRecords) {
    auto cache = std::make_unique<NoteExpressionCache>();
    for (int32_t note = 0; note < NoteExpressionCache::kNotes; ++note) cache->recordValue(note, kVolumeType, 0, 0.5);
    cache->recordValue(NoteExpressionCache::kNotes, kVolumeType, 0, 0.7); // the 513th note
    // Note 0 has gone longest without use, so the new note costs it its entry, while note 1 keeps
    // its value.
    EXPECT_EQ(cache->lookup(0, kVolumeType, 0), std::nullopt);
    EXPECT_EQ(cache->lookup(1, kVolumeType, 0), 0.5);
    EXPECT_EQ(cache->lookup(NoteExpressionCache::kNotes, kVolumeType, 0), 0.7);

    auto records = std::make_unique<NoteExpressionCache>();
    // The loop runs to kRecords inclusive, one value more than the pool holds, so the record at
    // offset 0 is reused and the earliest one left lies at offset 1.
    for (int32_t i = 0; i <= NoteExpressionCache::kRecords; ++i) records->recordValue(1, kVolumeType, i, double(i));
    EXPECT_EQ(records->findNote(1, false)->records.count(), NoteExpressionCache::kRecords);
    EXPECT_EQ(records->lookup(1, kVolumeType, 0), std::nullopt); // the first record was taken
    EXPECT_EQ(records->lookup(1, kVolumeType, 1), 1.0);
    records->endBlock();
    EXPECT_EQ(records->lookup(1, kVolumeType, 0), double(NoteExpressionCache::kRecords));
    EXPECT_EQ(records->findNote(1, false)->records.count(), 1);
}

Brimvale::Kmx::Event expressionEvent(int32_t bus, int32_t offset, uint32_t type, int32_t note, double value) {
    Brimvale::Kmx::Event event;
    event.type = NoteExpressionCache::kNoteExpressionValueEvent;
    event.busIndex = bus;
    event.sampleOffset = offset;
    // The payload is laid over the storage of noteOn: the type at byte 0, the note at 4 and the
    // value at 8. Copying bytes avoids writing through pointers of the wrong type.
    auto* payload = reinterpret_cast<unsigned char*>(&event.noteOn);
    std::memcpy(payload, &type, sizeof type);
    std::memcpy(payload + 4, &note, sizeof note);
    std::memcpy(payload + 8, &value, sizeof value);
    return event;
}

TEST(NoteExpressionCacheTest, OnlyTheSlotsBusAndExpressionEventsAreRecorded) {
    auto cache = std::make_unique<NoteExpressionCache>();
    Sonvar::EventList events(LockFree::NodePool::Growth::whenEmpty);
    for (Brimvale::Kmx::Event event : {expressionEvent(1, 0, kVolumeType, 5, 0.25),
                                      expressionEvent(2, 0, kVolumeType, 6, 0.25),
                                      expressionEvent(-1, 4, kVolumeType, 7, 0.75)})
        events.addEvent(event);
    // The bus matches the recorded one, so only the event's type can keep note 9 out of the cache.
    Brimvale::Kmx::Event noteOn;
    noteOn.busIndex = 1;
    noteOn.noteOn.noteId = 9;
    events.addEvent(noteOn);
    cache->recordEvents(&events, 1);
    EXPECT_EQ(cache->lookup(5, kVolumeType, 0), 0.25);
    EXPECT_EQ(cache->lookup(6, kVolumeType, 0), std::nullopt); // another bus
    // An event with bus index -1 is recorded too, although the slot's bus is 1.
    EXPECT_EQ(cache->lookup(7, kVolumeType, 4), 0.75);
    EXPECT_EQ(cache->findNote(9, false), nullptr);
    events.clear();
}

TEST(NoteExpressionCacheTest, TargetsAdmitTheirProcessorsOrEveryOneWhenUnset) {
    auto cache = std::make_unique<NoteExpressionCache>();
    // Passing true creates the missing entry; with false an unknown note answers null.
    NoteExpressionCache::NoteEntry* entry = cache->findNote(1, true);
    const Brimvale::FUID zone{1, 1, 1, 1};
    const Brimvale::FUID slot{2, 2, 2, 2};
    const Brimvale::FUID enclosing[] = {zone, slot};
    EXPECT_TRUE(NoteExpressionCache::admitsProcessor(*entry, enclosing, 2));
    entry->targetIds[0] = Brimvale::FUID{3, 3, 3, 3};
    entry->targetIds[1] = slot;
    EXPECT_TRUE(NoteExpressionCache::admitsProcessor(*entry, enclosing, 2));
    // Only the first enclosing id, the zone, is passed here, and it is not among the targets.
    EXPECT_FALSE(NoteExpressionCache::admitsProcessor(*entry, enclosing, 1));
}

TEST(NoteExpressionCacheTest, RecordingLookingUpAndEndingBlocksAllocateNothing) {
    auto cache = std::make_unique<NoteExpressionCache>();
    tonaro::testing::ThreadAllocationCount counter;
    for (int32_t i = 0; i < 5000; ++i) {
        // 700 different notes exceed the 512 entries, so the reuse of entries is covered by the
        // count as well.
        cache->recordValue(i % 700, kVolumeType, i % 64, 0.5);
        cache->lookup(i % 650, kVolumeType, 32);
        if (i % 100 == 0) cache->endBlock();
    }
    EXPECT_EQ(counter.total(), 0u);
}

} // namespace
