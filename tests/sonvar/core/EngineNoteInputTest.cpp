/*
 * Checks the two passes of EngineNoteInput over a list of incoming events. The first,
 * assignNoteIds, gives each note an engine id counting from 1, records the host's id for it in a
 * NoteIdTable, turns silent note-ons into note-offs and applies the velocity rules. The second,
 * addKeyCompanions, inserts a key-down or key-up event for each note and has to run after the
 * first, because companions continue its numbering and are mapped through the ids it gave. Results
 * are read back as Seen records, which hide the two payload layouts.
 */
#include <gtest/gtest.h>

#include <vector>

#include "sonvar/core/EngineEventTypes.h"
#include "sonvar/core/EngineNoteInput.h"
#include "sonvar/core/EnginePools.h"
#include "sonvar/core/EventList.h"
#include "sonvar/voice/NoteIdTable.h"

namespace {

using Brimvale::Kmx::Event;
using Sonvar::EventList;
namespace Type = Sonvar::EngineEventType;

// The type is a parameter so that filtered note-ons can be built with the same layout.
Event noteOn(int32_t offset, int16_t pitch, float velocity, int32_t noteId, uint16_t type = Type::kNoteOn) {
    Event event;
    event.type = type;
    event.sampleOffset = offset;
    // Channel 3 is the same in both builders, and the companion test looks for it in notes and
    // companions alike. The velocity is the fourth value here but the third in a note-off.
    event.noteOn = {3, pitch, 0.25f, velocity, 100, noteId};
    return event;
}

Event noteOff(int32_t offset, int16_t pitch, float velocity, int32_t noteId, uint16_t type = Type::kNoteOff) {
    Event event;
    event.type = type;
    event.sampleOffset = offset;
    event.noteOff = {3, pitch, velocity, noteId, 0.0f};
    return event;
}

/** A note event as the processors see it. */
struct Seen {
    uint16_t type;
    int16_t pitch;
    float velocity;
    int32_t noteId;
};

// Picks the payload by event type, since note-ons and note-offs keep velocity and id in different
// places. A key-down is read in the note-off layout even though it accompanies a note-on.
Seen seenOf(const Event& event) {
    const bool offLayout = event.type == Type::kNoteOff || event.type == Type::kFilteredNoteOff ||
                           event.type == Type::kKeyUp || event.type == Type::kKeyDown;
    if (offLayout) return {event.type, event.noteOff.pitch, event.noteOff.velocity, event.noteOff.noteId};
    return {event.type, event.noteOn.pitch, event.noteOn.velocity, event.noteOn.noteId};
}

class EngineNoteInputTest : public ::testing::Test {
protected:
    // The lists take their nodes from this shared pool, so it is filled before each test.
    void SetUp() override { Sonvar::eventNodePool().refill(); }
};

TEST_F(EngineNoteInputTest, NotesGetFreshIdsAndVelocitiesFollowTheRules) {
    struct Case {
        const char* what;
        bool velocityToNoteOff;
        std::vector<Event> in;
        std::vector<Seen> seen;
    };
    // With the setting on, a note-off takes the velocity last stored for its pitch: 0.8 replaces
    // 0.1. A silent note-on becomes a note-off of velocity 0 and leaves the stored 0.8 alone, so
    // the later filtered note-off still gets 0.8. A key that was never played has 0 stored, which
    // replaces the incoming 0.4. Pitch 130 lies outside the keys 0 to 127, so nothing is looked up
    // and its note-off keeps 0.4.
    const std::vector<Case> cases = {
        {"ids count up in list order",
         false,
         {noteOn(0, 60, 0.5f, 70), noteOff(5, 60, 0.3f, 70)},
         {{Type::kNoteOn, 60, 0.5f, 1}, {Type::kNoteOff, 60, 0.3f, 2}}},
        {"a silent note-on is a note-off", false, {noteOn(0, 62, 0.0f, 9)}, {{Type::kNoteOff, 62, 0.0f, 1}}},
        {"a filtered silent note-on too",
         false,
         {noteOn(0, 62, 0.0f, 9, Type::kFilteredNoteOn)},
         {{Type::kNoteOff, 62, 0.0f, 1}}},
        {"note-offs take the note-on velocity with the setting",
         true,
         {noteOn(0, 60, 0.8f, 1), noteOff(10, 60, 0.1f, 1)},
         {{Type::kNoteOn, 60, 0.8f, 1}, {Type::kNoteOff, 60, 0.8f, 2}}},
        {"and keep their own without it",
         false,
         {noteOn(0, 60, 0.8f, 1), noteOff(10, 60, 0.1f, 1)},
         {{Type::kNoteOn, 60, 0.8f, 1}, {Type::kNoteOff, 60, 0.1f, 2}}},
        {"a silent note-on is not remembered",
         true,
         {noteOn(0, 60, 0.8f, 1), noteOn(4, 60, 0.0f, 2), noteOff(10, 60, 0.1f, 1, Type::kFilteredNoteOff)},
         {{Type::kNoteOn, 60, 0.8f, 1},
          {Type::kNoteOff, 60, 0.0f, 2},
          {Type::kFilteredNoteOff, 60, 0.8f, 3}}},
        {"a key never played gives 0", true, {noteOff(0, 70, 0.4f, 1)}, {{Type::kNoteOff, 70, 0.0f, 1}}},
        {"pitches outside the keys keep theirs",
         true,
         {noteOn(0, 130, 0.8f, 1), noteOff(1, 130, 0.4f, 1)},
         {{Type::kNoteOn, 130, 0.8f, 1}, {Type::kNoteOff, 130, 0.4f, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new input and table for each case: ids start at 1 again and no velocity carries over.
        Sonvar::EngineNoteInput input;
        input.setNoteOnVelocityToNoteOff(c.velocityToNoteOff);
        Sonvar::NoteIdTable table(false);
        EventList events;
        for (Event event : c.in)
            events.addEvent(event);
        input.assignNoteIds(events, table);
        // The pass rewrites events in place, so the count stays the same. A mismatch stops here,
        // before eventAt is asked for an event that is not there.
        ASSERT_EQ(events.eventCount(), int32_t(c.seen.size()));
        for (size_t i = 0; i < c.seen.size(); ++i) {
            const Seen got = seenOf(*events.eventAt(int32_t(i)));
            EXPECT_EQ(got.type, c.seen[i].type) << i;
            EXPECT_EQ(got.pitch, c.seen[i].pitch) << i;
            EXPECT_FLOAT_EQ(got.velocity, c.seen[i].velocity) << i;
            EXPECT_EQ(got.noteId, c.seen[i].noteId) << i;
        }
    }
}

TEST_F(EngineNoteInputTest, IncomingIdsStayBehindTheEngineIds) {
    Sonvar::EngineNoteInput input;
    Sonvar::NoteIdTable table(false);
    EventList events;
    Event on = noteOn(0, 60, 0.5f, 70);
    events.addEvent(on);
    Event carrier;
    // A carrier is no note-on, but its id is replaced as well: it is second in the list, so it
    // gets 2, and the table leads from 2 back to 71.
    carrier.type = Type::kNoteIdCarrier;
    carrier.sampleOffset = 2;
    carrier.noteOn.noteId = 71;
    events.addEvent(carrier);
    input.assignNoteIds(events, table);
    EXPECT_EQ(table.translate(events.eventAt(0)->noteOn.noteId), 70);
    EXPECT_EQ(events.eventAt(1)->noteOn.noteId, 2);
    EXPECT_EQ(table.translate(2), 71);
    // Velocities are stored even though the note-off setting was never switched on; a key not
    // played reads 0.
    EXPECT_FLOAT_EQ(input.lastNoteOnVelocity(60), 0.5f);
    EXPECT_FLOAT_EQ(input.lastNoteOnVelocity(61), 0.0f);
}

TEST_F(EngineNoteInputTest, EveryNoteGetsItsKeyCompanionMappedFromItsId) {
    Sonvar::EngineNoteInput input;
    Sonvar::NoteIdTable table(false);
    EventList events;
    for (Event event : {noteOn(0, 60, 0.5f, 70), noteOff(0, 64, 0.25f, 71), noteOn(8, 67, 0.75f, 72)})
        events.addEvent(event);
    input.assignNoteIds(events, table);
    input.addKeyCompanions(events, table);

    // The three notes take ids 1 to 3 in the first pass, so companions start at 4. At offset 0
    // both notes come first and then both companions; the pair at offset 8 follows. A companion
    // copies the pitch and velocity of its note.
    const std::vector<Seen> expected = {
        {Type::kNoteOn, 60, 0.5f, 1}, {Type::kNoteOff, 64, 0.25f, 2}, {Type::kKeyDown, 60, 0.5f, 4},
        {Type::kKeyUp, 64, 0.25f, 5}, {Type::kNoteOn, 67, 0.75f, 3},  {Type::kKeyDown, 67, 0.75f, 6},
    };
    ASSERT_EQ(events.eventCount(), int32_t(expected.size()));
    for (size_t i = 0; i < expected.size(); ++i) {
        const Event& event = *events.eventAt(int32_t(i));
        const Seen got = seenOf(event);
        EXPECT_EQ(got.type, expected[i].type) << i;
        EXPECT_EQ(got.pitch, expected[i].pitch) << i;
        EXPECT_FLOAT_EQ(got.velocity, expected[i].velocity) << i;
        EXPECT_EQ(got.noteId, expected[i].noteId) << i;
        // Read through the note-off layout for note-ons too, which works because the channel comes
        // first in both.
        EXPECT_EQ(event.noteOff.channel, 3) << i;
    }
    // The companions resolve to the host's ids.
    EXPECT_EQ(table.translate(4), 70);
    EXPECT_EQ(table.translate(5), 71);
    EXPECT_EQ(table.translate(6), 72);
}

} // namespace
