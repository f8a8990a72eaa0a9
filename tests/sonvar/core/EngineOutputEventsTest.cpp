/*
 * Checks sendOutputEvents, which empties the queue of events the processors produced into the
 * host's output list. An event that matches one in the host's own input is an echo and is left
 * out. The others get the live flag, and notes get an id made from their pitch; each is then
 * written to the host's list and to a kept list. The second test closes the loop: the kept list
 * serves as a filter when the host's next input is merged, so that events the host sends back are
 * dropped there.
 */
#include <gtest/gtest.h>

#include <vector>

#include "sonvar/core/EngineEventTypes.h"
#include "sonvar/core/EngineOutputEvents.h"
#include "sonvar/core/EnginePools.h"
#include "sonvar/core/EventList.h"
#include "sonvar/core/EventLockFreeQueue.h"

namespace {

using Brimvale::Kmx::Event;
using Sonvar::EventList;
namespace Type = Sonvar::EngineEventType;

// The sample offset stays at its default in both note builders, so host and produced notes never
// differ by position.
Event noteOn(int16_t pitch, float velocity, int32_t noteId, uint16_t flags = 0) {
    Event event;
    event.type = Type::kNoteOn;
    event.flags = flags;
    event.noteOn = {0, pitch, 0.0f, velocity, 0, noteId};
    return event;
}

Event noteOff(int16_t pitch, float velocity, int32_t noteId, uint16_t flags = 0) {
    Event event;
    event.type = Type::kNoteOff;
    event.flags = flags;
    event.noteOff = {0, pitch, velocity, noteId, 0.0f};
    return event;
}

Event controller(int32_t offset) {
    Event event;
    event.type = Type::kController;
    event.sampleOffset = offset;
    // A flag other than the live one, to show that flags are replaced and not added to: the host
    // receives 1, not 5.
    event.flags = 4;
    return event;
}

/** What the host received of one event. */
struct Delivered {
    uint16_t type;
    int16_t pitch;
    float velocity;
    int32_t noteId;
    uint16_t flags;
};

// Kinds other than note-offs are read in the note-on layout. For a controller, whose payload was
// never filled in, this gives zeros.
Delivered deliveredOf(const Event& event) {
    if (event.type == Type::kNoteOff)
        return {event.type, event.noteOff.pitch, event.noteOff.velocity, event.noteOff.noteId, event.flags};
    return {event.type, event.noteOn.pitch, event.noteOn.velocity, event.noteOn.noteId, event.flags};
}

class EngineOutputEventsTest : public ::testing::Test {
protected:
    void SetUp() override { Sonvar::eventNodePool().refill(); }
};

TEST_F(EngineOutputEventsTest, ProducedEventsReachTheHostMarkedLiveUnlessTheHostSentThem) {
    struct Case {
        const char* what;
        std::vector<Event> hostInput;
        std::vector<Event> produced;
        std::vector<Delivered> delivered;
    };
    // The output id is 1000 plus the pitch: 60 gives 1060. A host event with flags 0 matches a
    // produced one even if that one has flags 1, while a host event with flags 1 does not match a
    // produced one with flags 0. The velocities 0.5 and 0.5 + 0.5/127 differ by about 0.004 and
    // still count as equal; they are compared before the note-off's velocity is cleared to 0.
    const std::vector<Case> cases = {
        {"a note-on gets its pitch's output id",
         {},
         {noteOn(60, 0.5f, 7)},
         {{Type::kNoteOn, 60, 0.5f, 1060, 1}}},
        {"a note-off loses its velocity",
         {},
         {noteOff(62, 0.7f, 9, 1)},
         {{Type::kNoteOff, 62, 0.0f, 1062, 1}}},
        {"other kinds keep their payload", {}, {controller(3)}, {{Type::kController, 0, 0.0f, 0, 1}}},
        {"an echo of the host's note-on is left out, note id aside",
         {noteOn(60, 0.5f, 3)},
         {noteOn(60, 0.5f, 44, 1), noteOn(61, 0.5f, 45)},
         {{Type::kNoteOn, 61, 0.5f, 1061, 1}}},
        {"an echo within one velocity step is left out",
         {noteOff(64, 0.5f, 3)},
         {noteOff(64, 0.5f + 0.5f / 127.0f, 12)},
         {}},
        {"a host event of other flags is no echo",
         {noteOn(60, 0.5f, 3, 1)},
         {noteOn(60, 0.5f, 3)},
         {{Type::kNoteOn, 60, 0.5f, 1060, 1}}},
        {"the queue's order is kept",
         {},
         {noteOn(60, 0.5f, 1), noteOff(60, 0.5f, 1), noteOn(48, 1.0f, 2)},
         {{Type::kNoteOn, 60, 0.5f, 1060, 1},
          {Type::kNoteOff, 60, 0.0f, 1060, 1},
          {Type::kNoteOn, 48, 1.0f, 1048, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Sonvar::EventLockFreeQueue queue;
        EventList hostInput;
        EventList hostOutput;
        EventList kept;
        for (Event event : c.hostInput)
            hostInput.addEvent(event);
        for (const Event& event : c.produced)
            queue.push(event);

        // The result counts what was delivered, not what was queued: with two events pushed and
        // one of them an echo, it is 1.
        EXPECT_EQ(Sonvar::sendOutputEvents(queue, hostInput, hostOutput, kept), int32_t(c.delivered.size()));
        // Echoes are taken off the queue as well; none may wait for the next call.
        EXPECT_TRUE(queue.isEmpty());
        ASSERT_EQ(hostOutput.eventCount(), int32_t(c.delivered.size()));
        ASSERT_EQ(kept.eventCount(), int32_t(c.delivered.size()));
        for (size_t i = 0; i < c.delivered.size(); ++i) {
            // Both lists must hold the same rewritten events. Kept copies with the processor's own
            // ids and flags would differ from what the host was given.
            for (EventList* list : {&hostOutput, &kept}) {
                const Delivered got = deliveredOf(*list->eventAt(int32_t(i)));
                EXPECT_EQ(got.type, c.delivered[i].type) << i;
                EXPECT_EQ(got.pitch, c.delivered[i].pitch) << i;
                EXPECT_FLOAT_EQ(got.velocity, c.delivered[i].velocity) << i;
                EXPECT_EQ(got.noteId, c.delivered[i].noteId) << i;
                EXPECT_EQ(got.flags, c.delivered[i].flags) << i;
            }
        }
    }
}

TEST_F(EngineOutputEventsTest, KeptCopiesKeepTheHostsNextInputFromEchoingThemBack) {
    // The other way round: what the engine sent comes back in the host's next input and is
    // left out of the merge by the kept copies.
    Sonvar::EventLockFreeQueue queue;
    EventList hostInput;
    EventList hostOutput;
    EventList kept;
    queue.push(noteOn(60, 0.5f, 5));
    ASSERT_EQ(Sonvar::sendOutputEvents(queue, hostInput, hostOutput, kept), 1);

    EventList nextHostInput;
    // The event as the host received it, with id 1060 and the live flag, not as it was queued.
    Event echoed = *hostOutput.eventAt(0);
    nextHostInput.addEvent(echoed);
    // Carries the live flag too, so the flag alone must not get an event dropped.
    Event fresh = noteOn(67, 0.5f, 2, 1);
    nextHostInput.addEvent(fresh);
    EventList merged;
    // The kept copy was stored after its id and flags were rewritten, so it equals the returning
    // event and the strict match finds it. Pitch 67 has no kept copy and passes.
    merged.mergeRange(&nextHostInput, 0, 512, 0, &kept, EventList::kMatchStrict);
    ASSERT_EQ(merged.eventCount(), 1);
    EXPECT_EQ(merged.eventAt(0)->noteOn.pitch, 67);
}

} // namespace
