/*
 * Checks how a MidiTrack collects incoming MIDI in a take and turns it into the content of a
 * region. Recording appends events in the order they arrive, whatever their ticks; held notes can
 * then be given note-offs; and writing pairs note-ons with note-offs into notes, merges controller
 * events by tick and empties the take. A successful write also rebuilds the track's event list,
 * marks its cursor invalid and posts one change notice. The tests read the take's list directly,
 * under its lock. One test compares the closing step with a plain search over generated events.
 */
#include "Model/Project/MidiTake.h"

#include <gtest/gtest.h>

#include <memory>
#include <tuple>
#include <vector>

#include "Model/Project/MidiEvent.h"
#include "Model/Project/MidiNote.h"
#include "Model/Project/MidiRegion.h"
#include "Model/Project/MidiTrack.h"
#include "tests/Model/Project/ModelTestSupport.h"

namespace tonaro {
namespace {

using testing::makeRegion;
using testing::NoticeCounter;

std::shared_ptr<MidiEvent> event(int32_t type, uint32_t pos, uint8_t key, uint16_t value, uint8_t channel = 1) {
    auto e = std::make_shared<MidiEvent>();
    e->setType(type);
    e->setPos(pos);
    e->setKey(key);
    e->setValue(value);
    e->setChannel(channel);
    return e;
}

/** Pos, length, key, velocity and channel of each note. */
std::vector<std::tuple<uint32_t, uint32_t, uint8_t, uint8_t, uint8_t>> notesOf(MidiRegion& region) {
    std::vector<std::tuple<uint32_t, uint32_t, uint8_t, uint8_t, uint8_t>> out;
    for (const auto& n : region.notes())
        out.emplace_back(n->pos(), n->length(), n->key(), n->velocity(), n->channel());
    return out;
}

TEST(MidiTake, RecordedValuesAreLimitedToMidiRange) {
    MidiTrack track;
    // Key and velocity are held at 127, while the wider pitch bend value 16000 passes unchanged. A
    // null event is refused with false.
    EXPECT_TRUE(track.recordNoteOn(200, 10, 255));
    EXPECT_TRUE(track.recordNoteOff(200, 20));
    EXPECT_TRUE(track.recordEventType(MidiEvent::kPitchBend, 3, 16000, 30));
    EXPECT_FALSE(track.recordEvent(nullptr));
    platform::MonitorGuard lock(track.recEvents().lock());
    const auto& take = track.recEvents().events();
    ASSERT_EQ(take.size(), 3u);
    EXPECT_EQ(*take[0], *event(MidiEvent::kNoteOn, 10, 127, 127));
    EXPECT_EQ(*take[1], *event(MidiEvent::kNoteOff, 20, 127, 0));
    EXPECT_EQ(*take[2], *event(MidiEvent::kPitchBend, 30, 3, 16000));
    EXPECT_EQ(track.getNumRecordedEvents(), 3u);
    EXPECT_EQ(track.getNumRecordedEventsOfType(MidiEvent::kNoteOff), 1u);
    EXPECT_EQ(track.getNumRecordedEventsOfType(MidiEvent::kControlChange), 0u);
}

TEST(MidiTake, TakeBecomesNotesOfTheRegion) {
    MidiTrack track;
    auto region = makeRegion<MidiRegion>(0, 400);
    track.addRegion(region);
    // The notes arrive out of tick order, and the region still ends up sorted: key 64 is recorded
    // first but starts at 50, after the note at 10.
    track.recordNoteOn(64, 50, 90);
    track.recordNoteOn(60, 10, 80);
    track.recordNoteOff(60, 40);
    track.recordNoteOn(62, 70, 70);
    track.recordNoteOff(62, 70); // released at the tick it was struck
    track.recordNoteOff(64, 120);
    track.recordNoteOff(65, 130); // no note to close
    // Cleared first, so that true after the write proves that the write set it.
    track.setEventCursorInvalid(false);
    NoticeCounter changed("trackContentChanged");
    track.writeRecordedEventsToRegion(region.get());
    EXPECT_EQ(notesOf(*region), (std::vector<std::tuple<uint32_t, uint32_t, uint8_t, uint8_t, uint8_t>>{
                                    {10, 30, 60, 80, 1}, {50, 70, 64, 90, 1}, {70, 1, 62, 70, 1}}));
    EXPECT_EQ(track.getNumRecordedEvents(), 0u);
    EXPECT_EQ(track.events().size(), 6u); // rebuilt
    EXPECT_TRUE(track.eventCursorInvalid());
    EXPECT_EQ(changed.settle(1), 1);
}

TEST(MidiTake, HeldNotesAreClosedAtTheEndOfTheTake) {
    MidiTrack track;
    auto region = makeRegion<MidiRegion>(0, 400);
    track.recordEvent(event(MidiEvent::kNoteOn, 10, 60, 100, 5));
    track.recordEvent(event(MidiEvent::kNoteOff, 20, 60, 0, 1)); // another channel
    track.recordEvent(event(MidiEvent::kNoteOn, 30, 62, 100, 1));
    track.recordEvent(event(MidiEvent::kNoteOff, 30, 62, 0, 1)); // on the note-on's tick
    // Key 60 sounds on channel 5, so the note-off of channel 1 doesn't close it and one is added
    // at 300, making 5 events. The note-off at 30 shares its note's tick and is moved to 31, which
    // gives that note a length of 1.
    track.recordMissingNoteOffEventsTo(300);
    EXPECT_EQ(track.getNumRecordedEvents(), 5u);
    {
        // The block releases the lock before the take is written to the region.
        platform::MonitorGuard lock(track.recEvents().lock());
        EXPECT_EQ(track.recEvents().events()[3]->pos(), 31u);
        EXPECT_EQ(*track.recEvents().events()[4], *event(MidiEvent::kNoteOff, 300, 60, 0, 5));
    }
    track.writeRecordedEventsToRegion(region.get());
    EXPECT_EQ(notesOf(*region), (std::vector<std::tuple<uint32_t, uint32_t, uint8_t, uint8_t, uint8_t>>{
                                    {10, 290, 60, 100, 5}, {30, 1, 62, 100, 1}}));
}

// Each note-on's first later note-off searched one by one, as the reference.
std::vector<std::shared_ptr<MidiEvent>> closedOneByOne(std::vector<std::shared_ptr<MidiEvent>> events,
                                                       uint32_t tick) {
    // Closing events are kept aside until the loop ends. Appended at once, one could be found as
    // the note-off of a later note-on of the same key and channel.
    std::vector<std::shared_ptr<MidiEvent>> closing;
    for (size_t i = 0; i < events.size(); ++i) {
        const MidiEvent& on = *events[i];
        if (on.type() != MidiEvent::kNoteOn) continue;
        // The search follows list order, not ticks, and a note-off may serve several note-ons. A
        // shift to the next tick is therefore seen by later note-ons: one at 31 would push a
        // note-off already moved to 31 on to 32.
        size_t j = i + 1;
        while (j < events.size() && !(events[j]->type() == MidiEvent::kNoteOff && events[j]->key() == on.key() &&
                                      events[j]->channel() == on.channel()))
            ++j;
        if (j == events.size())
            closing.push_back(event(MidiEvent::kNoteOff, tick, on.key(), 0, on.channel()));
        else if (events[j]->pos() == on.pos())
            events[j]->setPos(on.pos() + 1);
    }
    events.insert(events.end(), closing.begin(), closing.end());
    return events;
}

TEST(MidiTake, MissingNoteOffsMatchTheOneByOneSearchOnAMixedTake) {
    // Few keys, channels and ticks, so that note-offs are shared, repeated and on their note's tick;
    // channels at the start and at the end of a byte's range.
    for (uint8_t firstChannel : {uint8_t(1), uint8_t(254)}) {
        SCOPED_TRACE(int(firstChannel));
        std::vector<std::shared_ptr<MidiEvent>> recorded;
        // A fixed seed gives the same take on each run, so a mismatch can be reproduced.
        uint32_t seed = 12345;
        for (int i = 0; i < 600; ++i) {
            // Unsigned overflow wraps by definition. The lower bits of such a generator repeat
            // after short periods, so the lowest 8 are dropped below.
            seed = seed * 1664525u + 1013904223u;
            const uint32_t r = seed >> 8;
            const int32_t types[] = {MidiEvent::kNoteOn, MidiEvent::kNoteOff, MidiEvent::kControlChange};
            recorded.push_back(event(types[r % 3], (r >> 2) % 40, uint8_t(60 + (r >> 8) % 4), 64,
                                     uint8_t(firstChannel + (r >> 12) % 2)));
        }
        // Closing moves events in place, so the reference works on its own copies and the track on
        // the originals.
        std::vector<std::shared_ptr<MidiEvent>> copies;
        for (const auto& e : recorded)
            copies.push_back(std::make_shared<MidiEvent>(*e));
        const auto expected = closedOneByOne(copies, 500);

        MidiTrack track;
        for (const auto& e : recorded)
            track.recordEvent(e);
        track.recordMissingNoteOffEventsTo(500);
        platform::MonitorGuard lock(track.recEvents().lock());
        const auto& take = track.recEvents().events();
        ASSERT_EQ(take.size(), expected.size());
        for (size_t i = 0; i < take.size(); ++i)
            EXPECT_EQ(*take[i], *expected[i]) << "event " << i;
    }
}

TEST(MidiTake, NoteOffsCloseTheEarliestOpenNoteOfTheirKeyAndChannel) {
    MidiTrack track;
    auto region = makeRegion<MidiRegion>(0, 400);
    auto open = std::make_shared<MidiNote>(); // left open by an earlier take
    open->setPos(5);
    open->setKey(60);
    region->notes().push_back(open);
    track.recordEvent(event(MidiEvent::kNoteOn, 20, 60, 90));
    track.recordEvent(event(MidiEvent::kNoteOn, 30, 60, 80));
    track.recordEvent(event(MidiEvent::kNoteOn, 200, 61, 70));
    track.recordEvent(event(MidiEvent::kNoteOn, 40, 60, 60, 2));
    track.recordEvent(event(MidiEvent::kNoteOff, 100, 61, 0)); // before its note: nothing to close
    track.recordEvent(event(MidiEvent::kNoteOff, 50, 60, 0));  // the region's open note
    track.recordEvent(event(MidiEvent::kNoteOff, 60, 60, 0, 2));
    track.recordEvent(event(MidiEvent::kNoteOff, 25, 60, 0)); // the note struck at 20
    track.recordEvent(event(MidiEvent::kNoteOff, 90, 60, 0));
    track.recordEvent(event(MidiEvent::kNoteOff, 95, 60, 0)); // nothing left open
    track.recordEvent(event(MidiEvent::kNoteOff, 210, 61, 0));
    // Note-offs are taken in recorded order, each closing the earliest open note: the one at 50
    // closes the note at 5, then 25 closes the note at 20, and 90 the note at 30. A note-off can't
    // close a note that starts after it, so the one at 100 leaves the note at 200 open until 210.
    track.writeRecordedEventsToRegion(region.get());
    EXPECT_EQ(notesOf(*region), (std::vector<std::tuple<uint32_t, uint32_t, uint8_t, uint8_t, uint8_t>>{
                                    {5, 45, 60, 100, 1},
                                    {20, 5, 60, 90, 1},
                                    {30, 60, 60, 80, 1},
                                    {40, 20, 60, 60, 2},
                                    {200, 10, 61, 70, 1}}));
}

TEST(MidiTake, ControllerEventsReplaceThoseOfTheSameTickOrAreAdded) {
    MidiTrack track;
    auto region = makeRegion<MidiRegion>(0, 400);
    auto existing = event(MidiEvent::kControlChange, 10, 7, 5);
    region->addEvent(existing);
    region->addEvent(event(MidiEvent::kControlChange, 50, 7, 6));
    // Tick, controller and channel must all match for a replacement: here the value 5 becomes 90
    // in the same object, while the three events recorded next each differ in one of them and are
    // added.
    track.recordEventType(MidiEvent::kControlChange, 7, 90, 10);
    track.recordEvent(event(MidiEvent::kControlChange, 10, 7, 91, 2)); // another channel
    track.recordEventType(MidiEvent::kControlChange, 8, 92, 10);        // another controller
    track.recordEventType(MidiEvent::kControlChange, 7, 93, 30);
    track.writeRecordedEventsToRegion(region.get());
    std::vector<std::tuple<uint32_t, uint8_t, uint16_t, uint8_t>> events;
    for (const auto& e : region->events())
        events.emplace_back(e->pos(), e->key(), e->value(), e->channel());
    EXPECT_EQ(events, (std::vector<std::tuple<uint32_t, uint8_t, uint16_t, uint8_t>>{
                          {10, 7, 90, 1}, {10, 7, 91, 2}, {10, 8, 92, 1}, {30, 7, 93, 1}, {50, 7, 6, 1}}));
    EXPECT_EQ(region->events()[0], existing); // changed in place
    EXPECT_TRUE(region->notes().empty());
}

TEST(MidiTake, AnEmptyTakeOrNoRegionChangesNothing) {
    MidiTrack track;
    auto region = makeRegion<MidiRegion>(0, 400);
    track.setEventCursorInvalid(false);
    NoticeCounter changed("trackContentChanged");
    track.writeRecordedEventsToRegion(region.get());
    EXPECT_FALSE(track.eventCursorInvalid());
    track.recordNoteOn(60, 0, 100);
    // Without a region the take is kept, so the recorded note-on is still there for a later write,
    // and neither the cursor flag nor the notice count changes.
    track.writeRecordedEventsToRegion(nullptr);
    EXPECT_EQ(track.getNumRecordedEvents(), 1u);
    EXPECT_FALSE(track.eventCursorInvalid());
    EXPECT_EQ(changed.settle(0), 0);
}

} // namespace
} // namespace tonaro
