/*
 * Exercises a table that gives out note ids and remembers which incoming id each one answers to.
 * An id comes from a counter, with flag bits added for marked tables and live notes; assign
 * records a pair, while newNoteId only advances the counter. translate leads back from an id to
 * the incoming one, or to -1, and also notes that the pair was used in the current block. The
 * table has a fixed number of entries, so these uses and the clear call at the end of a block
 * decide which pair is dropped next.
 */
#include <gtest/gtest.h>

#include <vector>

#include "sonvar/core/EngineEventTypes.h"
#include "sonvar/voice/NoteIdTable.h"
#include "tests/support/AllocationCounter.h"

namespace {

using Sonvar::NoteIdTable;

TEST(NoteIdTableTest, IdsCountFromOneAndMarkedTablesCarryTheirFlag) {
    // `marked` goes to the table's constructor, `incoming` and `markLive` to assign; `ids` are the
    // results expected from repeated calls.
    struct Case {
        const char* what;
        bool marked;
        int32_t incoming;
        bool markLive;
        std::vector<int32_t> ids;
    };
    // Marked tables add 0x40000000 and live notes 0x20000000, so both together give 0x60000001.
    // From the incoming 0x20000005 only the live flag is taken over: the low part is the table's
    // own count, 1 and not 5.
    const std::vector<Case> cases = {
        {"plain", false, 5, false, {1, 2, 3}},
        {"marked", true, 5, false, {0x40000001, 0x40000002}},
        {"live by request", false, 5, true, {0x20000001, 0x20000002}},
        {"live incoming id", false, 0x20000005, false, {0x20000001}},
        {"no incoming id is never live", false, -1, true, {1, 2}},
        {"marked and live", true, 0x20000005, false, {0x60000001}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new table for each case, because the expected ids begin at count 1.
        NoteIdTable table(c.marked);
        for (int32_t id : c.ids)
            EXPECT_EQ(table.assign(c.incoming, true, c.markLive), id);
    }
}

TEST(NoteIdTableTest, TheCounterWrapsAfterItsMaskAndNewIdsRecordNothing) {
    NoteIdTable table(false);
    // New ids and assignments share the counter.
    EXPECT_EQ(table.newNoteId(), 1);
    EXPECT_EQ(table.assign(9, true, false), 2);
    EXPECT_EQ(table.newNoteId(), 3);
    // Ids 1 and 3 came from newNoteId and so have no pair, though they used up counts; only the 2
    // from assign leads back to 9.
    EXPECT_EQ(table.translate(1), -1);
    EXPECT_EQ(table.translate(3), -1);
    EXPECT_EQ(table.translate(2), 9);
    EXPECT_EQ(table.pairCount(), 1);

    NoteIdTable wrapping(false);
    for (int32_t i = 0; i < NoteIdTable::kIdMask - 1; ++i)
        wrapping.newNoteId();
    // The loop stopped one short of the mask, so this call returns the mask itself. The count then
    // goes through 0, an id that a fresh table does not start with.
    EXPECT_EQ(wrapping.newNoteId(), NoteIdTable::kIdMask);
    EXPECT_EQ(wrapping.newNoteId(), 0);
    EXPECT_EQ(wrapping.newNoteId(), 1);
}

TEST(NoteIdTableTest, IncomingIdsAreAnsweredAndRemappedNotesKeepTheFirstIncomingId) {
    NoteIdTable table(false);
    // The second argument skips the lookup: 77 comes from outside and is recorded as it stands.
    const int32_t host = table.assign(77, true, false);
    EXPECT_EQ(table.translate(host), 77);
    // A module maps the engine's id again: with the lookup the new id resolves to 77.
    const int32_t module = table.assign(host, false, false);
    EXPECT_EQ(table.translate(module), 77);
    // With the lookup skipped the engine id itself is recorded.
    const int32_t skipped = table.assign(host, true, false);
    EXPECT_EQ(table.translate(skipped), host);
    EXPECT_EQ(table.translate(12345), -1);
}

TEST(NoteIdTableTest, EventsGiveTheNoteIdOfTheirLayout) {
    namespace Type = Sonvar::EngineEventType;
    NoteIdTable table(false);
    Brimvale::Kmx::Event on;
    on.type = Type::kNoteOn;
    on.noteOn.noteId = 41;
    Brimvale::Kmx::Event off;
    off.type = Type::kNoteOff;
    // The 42 in fourth place is the note id, which the lookup below must give back.
    off.noteOff = {0, 60, 0.0f, 42, 0.0f};
    Brimvale::Kmx::Event keyUp = off;
    // A key-up event uses the noteOff layout too. Its id is changed to 43 so that the result
    // cannot be confused with that of the note-off.
    keyUp.type = Type::kKeyUp;
    keyUp.noteOff.noteId = 43;
    // mapEventNoteId returns the newly assigned id, and translating that must lead to the id the
    // event carried.
    EXPECT_EQ(table.translate(table.mapEventNoteId(on, true, false)), 41);
    EXPECT_EQ(table.translate(table.mapEventNoteId(off, true, false)), 42);
    EXPECT_EQ(table.translate(table.mapEventNoteId(keyUp, true, false)), 43);
}

TEST(NoteIdTableTest, TheOldestPairGivesWayUnlessItWasUsedInTheBlock) {
    {
        NoteIdTable table(false);
        std::vector<int32_t> ids;
        // One assignment more than the table holds, with no lookups between them, so the very
        // first pair is pushed out.
        for (int32_t i = 0; i < NoteIdTable::kEntries + 1; ++i)
            ids.push_back(table.assign(1000 + i, true, false));
        EXPECT_EQ(table.translate(ids[0]), -1);
        EXPECT_EQ(table.translate(ids[1]), 1001);
        EXPECT_EQ(table.translate(ids.back()), 1000 + NoteIdTable::kEntries);
        EXPECT_EQ(table.pairCount(), NoteIdTable::kEntries);
    }
    {
        // A plain table keeps a pair used in the block once the block's end moves it up.
        NoteIdTable table(false);
        const int32_t first = table.assign(1000, true, false);
        for (int32_t i = 1; i < NoteIdTable::kEntries; ++i)
            table.assign(1000 + i, true, false);
        EXPECT_EQ(table.translate(first), 1000);
        // Ends the block; despite its name it keeps the pairs. It moves the pair just looked up
        // away from the oldest place, which the next assignment reuses.
        table.clear();
        const int32_t second = table.assign(2000, true, false);
        EXPECT_EQ(table.translate(first), 1000);
        // Ids are consecutive here, so first + 1 belongs to the second pair, the oldest one left
        // after the move.
        EXPECT_EQ(table.translate(first + 1), -1); // the pair made second gave way instead
        EXPECT_EQ(table.translate(second), 2000);
    }
    {
        // A marked table moves a used pair up at once.
        NoteIdTable table(true);
        const int32_t first = table.assign(1000, true, false);
        for (int32_t i = 1; i < NoteIdTable::kEntries; ++i)
            table.assign(1000 + i, true, false);
        EXPECT_EQ(table.translate(first), 1000);
        // No clear call comes before this assignment, unlike in the plain table above, and the
        // used pair still has to survive.
        table.assign(2000, true, false);
        EXPECT_EQ(table.translate(first), 1000);
        EXPECT_EQ(table.translate(first + 1), -1);
    }
}

TEST(NoteIdTableTest, APairUsedOftenInOneBlockIsRecordedOnce) {
    NoteIdTable table(false);
    std::vector<int32_t> ids;
    for (int32_t i = 0; i < NoteIdTable::kEntries; ++i)
        ids.push_back(table.assign(i, true, false));
    for (int32_t round = 0; round < 3; ++round)
        for (int32_t id : ids)
            table.translate(id);
    // Three rounds of lookups count each pair once, so the record of used pairs needs no more room
    // than the table has entries.
    EXPECT_EQ(table.touchedCount(), NoteIdTable::kEntries);
    table.clear();
    EXPECT_EQ(table.touchedCount(), 0);
    table.translate(ids[3]);
    table.translate(ids[3]);
    EXPECT_EQ(table.touchedCount(), 1);
    // A lookup inside an assignment is a use too.
    table.assign(ids[4], false, false);
    // The two are ids[3] and ids[4]; the pair that the assignment just added does not count as
    // used.
    EXPECT_EQ(table.touchedCount(), 2);
}

TEST(NoteIdTableTest, AssignmentsAndLookupsAllocateNothing) {
    NoteIdTable table(false);
    // Created after the table, so that only the calls in the loop are counted, not the
    // construction.
    tonaro::testing::ThreadAllocationCount counter;
    for (int32_t i = 0; i < 2000; ++i) {
        // Odd rounds look the incoming id up and find it: at i = 5 the id 5 was given out one
        // round earlier for 4, so the new pair resolves to 4. Even rounds skip the lookup, so both
        // paths are covered.
        const int32_t id = table.assign(i, (i & 1) == 0, false);
        table.translate(id);
        if (i % 64 == 63) table.clear();
    }
    EXPECT_EQ(counter.total(), 0u);
}

} // namespace
