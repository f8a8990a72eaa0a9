/*
 * Builds small tracks from hand-placed regions and checks the flat, ordered event list that
 * calculateEventsAndNotify makes of their notes and events. The helper functions create the model
 * objects, and shape() reduces a list to type and tick so that a whole list can be compared at
 * once. Adding a region does not fill the list, so the cursor tests rebuild first and then place
 * the cursor. What the cursor sends out is caught by RoutedEvents through a handler on
 * TrackMediator. The last tests edit selected regions and read the list that the edit itself
 * rebuilt.
 */
#include "Model/Project/MidiTrackEventList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <tuple>
#include <vector>

#include "Model/Project/MidiEvent.h"
#include "Model/Project/MidiNote.h"
#include "Model/Project/MidiRegion.h"
#include "Model/Project/MidiTrack.h"
#include "Model/Project/TrackMediator.h"
#include "tests/Model/Project/ModelTestSupport.h"

namespace tonaro {
namespace {

using testing::makeRegion;
using testing::NoticeCounter;

// Positions are ticks of the song, not offsets into a region: a note at offset 12 of a region that
// starts at 96 is made with pos 108.
std::shared_ptr<MidiNote> note(uint32_t pos, uint32_t length, uint8_t key = 60, uint8_t velocity = 100) {
    auto n = std::make_shared<MidiNote>();
    n->setPos(pos);
    n->setLength(length);
    n->setKey(key);
    n->setVelocity(velocity);
    return n;
}

std::shared_ptr<MidiEvent> event(int32_t type, uint32_t pos, uint8_t key, uint16_t value) {
    auto e = std::make_shared<MidiEvent>();
    e->setType(type);
    e->setPos(pos);
    e->setKey(key);
    e->setValue(value);
    return e;
}

std::shared_ptr<MidiEvent> controller(uint32_t pos, uint8_t number, uint16_t value) {
    return event(MidiEvent::kControlChange, pos, number, value);
}

// Notes and events may lie outside [pos, pos + length). Several tests depend on the region keeping
// them, so that the rebuild has something to leave out.
std::shared_ptr<MidiRegion> region(uint32_t pos, uint32_t length, const MidiRegion::NoteList& notes,
                                   const MidiRegion::EventList& events = {}) {
    auto r = makeRegion<MidiRegion>(pos, length);
    r->addNotes(notes);
    r->addEvents(events);
    return r;
}

/** Type and position of each event. */
std::vector<std::pair<int32_t, uint32_t>> shape(const MidiTrack& track) {
    std::vector<std::pair<int32_t, uint32_t>> out;
    for (const auto& e : track.events())
        out.emplace_back(e->type(), e->pos());
    return out;
}

/** Collects what the track routes when its cursor is placed. */
class RoutedEvents {
public:
    // The handler is set through a static function and captures this, so it must be taken away
    // again before the object goes.
    RoutedEvents() {
        TrackMediator::setEventHandlerForTesting([this](MidiTrack&, const std::shared_ptr<MidiEvent>& e, int32_t source) {
            std::lock_guard<std::mutex> lock(mutex_);
            events_.push_back(e);
            sources_.push_back(source);
        });
    }
    // An empty handler replaces the one that captured this; otherwise a later routed event would
    // write into destroyed vectors.
    ~RoutedEvents() { TrackMediator::setEventHandlerForTesting({}); }
    /** Type, key and value of each routed event, in routing order. */
    std::vector<std::tuple<int32_t, uint8_t, uint16_t>> shapes() const {
        // The list is built while the lock is held, so the caller gets a consistent copy even if
        // another event is routed meanwhile. The mutex is mutable so that this const method can
        // lock it.
        std::lock_guard<std::mutex> lock(mutex_);
        std::vector<std::tuple<int32_t, uint8_t, uint16_t>> out;
        for (const auto& e : events_)
            out.emplace_back(e->type(), e->key(), e->value());
        return out;
    }
    std::vector<int32_t> sources() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return sources_;
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::shared_ptr<MidiEvent>> events_;
    std::vector<int32_t> sources_;
};

// The region is [100, 200). A note-off lands at pos + length but no later than the last tick 199,
// and at least one tick after its note-on. So 190 + 50 = 240 becomes 199, a zero length at 110
// becomes 111, and a note on tick 199 ends at 200, the one case where the off reaches the region's
// end.
TEST(MidiTrackEventList, NoteOffsAreClippedToTheRegion) {
    struct Case {
        const char* what;
        uint32_t notePos, noteLength;
        uint32_t noteOff;
    };
    for (const Case c : {Case{"inside", 110, 20, 130}, Case{"zero length", 110, 0, 111},
                         Case{"past the end", 190, 50, 199}, Case{"one tick on the last tick", 199, 1, 200},
                         Case{"zero length on the last tick", 199, 0, 200}, Case{"long, on the last tick", 199, 9, 200}}) {
        SCOPED_TRACE(c.what);
        MidiTrack track;
        track.addRegion(region(100, 100, {note(c.notePos, c.noteLength)}));
        track.calculateEventsAndNotify(false);
        EXPECT_EQ(shape(track), (std::vector<std::pair<int32_t, uint32_t>>{{MidiEvent::kNoteOn, c.notePos},
                                                                            {MidiEvent::kNoteOff, c.noteOff}}));
    }
}

// A note-on's value is velocity times gain times fade, cut to a whole number and capped at 127.
// Attack: 12 of 48 ticks in gives 100 * 0.25 = 25. Release: offset 180 is 12 ticks before the end
// of 192, again 25. Gain 0.5 on 99 gives 49.5, stored as 49. Gain 2 on 100 would be 200 and
// becomes 127.
TEST(MidiTrackEventList, VelocitiesFollowGainAndFades) {
    struct Case {
        const char* what;
        float gain;
        uint32_t attack, release;
        uint32_t offset; // of the note in the region [96, 288)
        uint8_t velocity;
        uint16_t expected;
    };
    for (const Case c : {Case{"attack", 1.0f, 48, 0, 12, 100, 25}, Case{"attack start", 1.0f, 48, 0, 0, 100, 0},
                         Case{"release", 1.0f, 0, 48, 180, 100, 25}, Case{"gain", 0.5f, 0, 0, 10, 99, 49},
                         Case{"both fades", 1.0f, 96, 96, 48, 127, 63}, Case{"gain above 1", 2.0f, 0, 0, 10, 100, 127}}) {
        SCOPED_TRACE(c.what);
        auto r = region(96, 192, {note(96 + c.offset, 4, 60, c.velocity)});
        r->setGain(c.gain);
        r->setAttackTicks(c.attack);
        r->setReleaseTicks(c.release);
        MidiTrack track;
        track.addRegion(r);
        track.calculateEventsAndNotify(false);
        // Holds for the "attack start" case too: a note faded down to 0 keeps its note-on in the
        // list instead of being dropped.
        ASSERT_EQ(track.events().size(), 2u);
        EXPECT_EQ(track.events()[0]->value(), c.expected);
        EXPECT_EQ(track.events()[1]->value(), 0);
    }
}

TEST(MidiTrackEventList, RebuildNumbersNotesAcrossRegionsAndSharesRegionEvents) {
    auto bend = event(MidiEvent::kPitchBend, 20, 0, 9000);
    // The controller at tick 200 lies past the region's end at 96. It must neither enter the list
    // nor set the track's controller flag.
    auto first = region(0, 96, {note(10, 10, 60), note(20, 10, 64)}, {bend, controller(200, 7, 1)});
    auto second = region(96, 96, {note(100, 4, 67)});
    MidiTrack track;
    track.addRegion(first);
    track.addRegion(second);
    track.setEventCursor(3);
    // Cleared by hand so that the flag found set after the rebuild can only come from the rebuild.
    track.setEventCursorInvalid(false);
    // Created before the rebuild so that it is already listening when the notice is posted.
    NoticeCounter changed("trackContentChanged");
    track.calculateEventsAndNotify(true);
    EXPECT_TRUE(track.eventCursorInvalid());
    EXPECT_EQ(changed.settle(1), 1);

    // At tick 20 the note-off and the bend come before the note-on.
    EXPECT_EQ(shape(track), (std::vector<std::pair<int32_t, uint32_t>>{{MidiEvent::kNoteOn, 10},
                                                                        {MidiEvent::kNoteOff, 20},
                                                                        {MidiEvent::kPitchBend, 20},
                                                                        {MidiEvent::kNoteOn, 20},
                                                                        {MidiEvent::kNoteOff, 30},
                                                                        {MidiEvent::kNoteOn, 100},
                                                                        {MidiEvent::kNoteOff, 104}}));
    EXPECT_EQ(track.events()[2], bend); // the region's own object
    std::vector<uint32_t> ids;
    for (const auto& e : track.events())
        if (e->type() == MidiEvent::kNoteOn || e->type() == MidiEvent::kNoteOff) ids.push_back(e->idNumber());
    // Ids start at 1 and run on through the second region, and a note's on and off carry the same
    // id. The off of note 1 at tick 20 sorts before the on of note 2 at the same tick, so the
    // pairs stay adjacent here.
    EXPECT_EQ(ids, (std::vector<uint32_t>{1, 1, 2, 2, 3, 3}));
    EXPECT_TRUE(track.hasEventTypePitchbend());
    EXPECT_FALSE(track.hasEventTypeCcAny()); // the control change lies after its region
    EXPECT_EQ(track.lowestKey(), 60);
    EXPECT_EQ(track.highestKey(), 67);
}

TEST(MidiTrackEventList, EventsKeepTheStableOrderOfTheirComparison) {
    // Notes of many lengths and controllers on shared ticks: the built list is the stable
    // sort, by MidiEvent::compare, of the events in the order they are gathered. Short and
    // long lists, on ticks that fit in a few bits and on ticks up to the song's end.
    struct Case {
        uint32_t noteCount;
        uint32_t spacing;
    };
    for (const Case c : {Case{300, 3}, Case{40, 3}, Case{3000, 5000}}) {
        SCOPED_TRACE(::testing::Message() << c.noteCount << " notes " << c.spacing << " ticks apart");
        MidiRegion::NoteList notes;
        MidiRegion::EventList controllers;
        for (uint32_t i = 0; i < c.noteCount; ++i) {
            // Lengths run from 1 to 50 ticks. With notes 3 ticks apart many overlap and their ons
            // and offs share ticks; with 5000 between them none overlap, but positions reach
            // 14,995,000.
            notes.push_back(note(i * c.spacing, 1 + (i * 37) % 50, uint8_t(40 + i % 30)));
            // Every fourth note adds a controller 0 to 2 ticks after the note's start, so
            // controllers also meet note events on the same tick.
            if (i % 4 == 0)
                controllers.push_back(controller(i * c.spacing + (i % 3), uint8_t(i % 5), uint16_t(i % 128)));
        }
        MidiTrack track;
        // The 100 spare ticks keep the longest note, 50 ticks from the last start, clear of the
        // region's end. No note-off is clipped, so the expected list can use pos + length as it
        // is.
        track.addRegion(region(0, c.noteCount * c.spacing + 100, notes, controllers));
        track.calculateEventsAndNotify(false);

        // Filled in gathering order: the on and off of each note in turn, then the controllers.
        // That order decides between events that compare equal, so changing it here changes the
        // expected result.
        std::vector<std::shared_ptr<MidiEvent>> expected;
        for (const auto& n : notes) {
            expected.push_back(event(MidiEvent::kNoteOn, n->pos(), n->key(), 0));
            expected.push_back(event(MidiEvent::kNoteOff, n->pos() + n->length(), n->key(), 0));
        }
        expected.insert(expected.end(), controllers.begin(), controllers.end());
        std::stable_sort(expected.begin(), expected.end(),
                         [](const auto& a, const auto& b) { return a->compare(*b) < 0; });
        // Has to stop the test on a mismatch, because the loop below indexes the track's list with
        // the expected size.
        ASSERT_EQ(track.events().size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i) {
            const MidiEvent& got = *track.events()[i];
            ASSERT_EQ(std::make_tuple(got.type(), got.pos(), got.key()),
                      std::make_tuple(expected[i]->type(), expected[i]->pos(), expected[i]->key()))
                << "event " << i;
        }
    }
}

// The region is [100, 200). The note at 50 is not played but its key 40 counts, and the note at
// 250 ends the walk after its key 90 has counted. The note at 300 is never reached, so its key 20
// does not lower the range.
TEST(MidiTrackEventList, KeyRangeCoversTheVisitedNotes) {
    MidiTrack track;
    // Notes before the start and the first one after the end are visited, later ones not.
    track.addRegion(region(100, 100, {note(50, 4, 40), note(150, 4, 60), note(250, 4, 90), note(300, 4, 20)}));
    track.calculateEventsAndNotify(false);
    EXPECT_EQ(shape(track), (std::vector<std::pair<int32_t, uint32_t>>{{MidiEvent::kNoteOn, 150},
                                                                        {MidiEvent::kNoteOff, 154}}));
    EXPECT_EQ(track.lowestKey(), 40);
    EXPECT_EQ(track.highestKey(), 90);

    // With no note visited the range keeps its starting values, lowest 127 and highest 0. A lowest
    // key above the highest therefore means that the track has no keys.
    MidiTrack empty;
    empty.addRegion(makeRegion<MidiRegion>(0, 96));
    empty.calculateEventsAndNotify(false);
    EXPECT_EQ(empty.lowestKey(), 127);
    EXPECT_EQ(empty.highestKey(), 0);
}

TEST(MidiTrackEventList, MutedRegionsPlayNothingButCountKeysAndControllers) {
    // The note at 500 is the first one past the region's end, so its key 100 still counts towards
    // the range. The controller at 700 does not get such treatment.
    auto muted = region(0, 96, {note(10, 4, 30), note(500, 4, 100)},
                        {event(MidiEvent::kProgramChange, 5, 3, 0), controller(6, 11, 64), controller(700, 12, 1)});
    muted->setMute(true);
    auto recording = region(96, 96, {note(100, 4, 10)}, {controller(100, 1, 5)});
    // A recording region is skipped altogether, unlike a muted one: neither its key 10 nor its
    // controller 1 shows up below.
    recording->setRecording(true);
    MidiTrack track;
    track.addRegion(muted);
    track.addRegion(recording);
    track.calculateEventsAndNotify(false);
    EXPECT_TRUE(track.events().empty());
    EXPECT_EQ(track.lowestKey(), 30); // the recording region's notes are not seen
    EXPECT_EQ(track.highestKey(), 100);
    EXPECT_TRUE(track.hasEventTypeProgramChange());
    EXPECT_TRUE(track.hasEventTypeCcAny());
    EXPECT_TRUE(track.hasEventTypeCc(11));
    EXPECT_FALSE(track.hasEventTypeCc(12)); // outside its region
    EXPECT_FALSE(track.hasEventTypeCc(1));
    EXPECT_FALSE(track.hasEventTypePitchbend());
}

TEST(MidiTrackEventList, VelocityRefreshUpdatesNoteOnsInPlace) {
    auto r = region(0, 192, {note(0, 4, 60, 100), note(10, 4, 60, 100), note(20, 4, 62, 100)});
    r->setGain(0.5f);
    MidiTrack track;
    track.addRegion(r);
    track.calculateEventsAndNotify(false);
    // A copy of the pointers, not of the events. Comparing it later shows that no event was
    // replaced, but says nothing about their values, which are read separately.
    const auto before = track.events();
    r->notes()[1]->setVelocity(20);
    r->notes()[2]->setVelocity(127);
    track.updateEventVelocity();
    ASSERT_EQ(track.events(), before); // the same objects
    std::vector<uint16_t> values;
    for (const auto& e : track.events())
        if (e->type() == MidiEvent::kNoteOn) values.push_back(e->value());
    // Gain 0.5 still applies on refresh: 100 gives 50, 20 gives 10, and 127 gives 63.5, cut to 63.
    EXPECT_EQ(values, (std::vector<uint16_t>{50, 10, 63}));
}

class MidiTrackChasing : public ::testing::Test {
protected:
    /** Controller 7 twice and a bend and program before tick 100; controller 10 only after it. */
    void SetUp() override {
        track.addRegion(region(0, 400, {note(50, 10)},
                               {controller(10, 7, 20), event(MidiEvent::kProgramChange, 15, 0, 4),
                                event(MidiEvent::kPitchBend, 20, 0, 100), controller(30, 7, 90),
                                event(MidiEvent::kPitchBend, 40, 0, 200), controller(200, 10, 33)}));
        track.calculateEventsAndNotify(false);
    }

    MidiTrack track;
    // Declared after the track, so it is destroyed first and the handler is gone before the track
    // is.
    RoutedEvents routed;
};

// Of the events before tick 100 the last of each kind wins: the bend 200 over 100, and controller
// 7 at 90 over 20. Controller 10 occurs only at tick 200, so it is reset to 0 rather than given
// its later value 33. The note at 50 is not sent.
TEST_F(MidiTrackChasing, SendsTheLatestStateBeforeTheCursorAndResetsTheRest) {
    track.setEventCursorToPos(100);
    EXPECT_EQ(routed.shapes(), (std::vector<std::tuple<int32_t, uint8_t, uint16_t>>{
                                   {MidiEvent::kPitchBend, 0, 200},
                                   {MidiEvent::kControlChange, 7, 90},
                                   {MidiEvent::kProgramChange, 0, 4},
                                   {MidiEvent::kControlChange, 10, 0},
                               }));
    // Parentheses make this four entries of the value 7, one for each routed event; braces would
    // make the two entries 4 and 7.
    EXPECT_EQ(routed.sources(), (std::vector<int32_t>(4, 7)));
}

// Nothing precedes tick 0, so each controller that the track uses is set to 0. No program is sent,
// and no bend either, as the track's bend has not been moved from its centre.
TEST_F(MidiTrackChasing, AtTheStartOnlyResetsAreSent) {
    track.setEventCursorToPos(0);
    EXPECT_EQ(routed.shapes(), (std::vector<std::tuple<int32_t, uint8_t, uint16_t>>{
                                   {MidiEvent::kControlChange, 7, 0}, {MidiEvent::kControlChange, 10, 0}}));
}

TEST_F(MidiTrackChasing, AnOffCentreBendIsCentredWhenNoBendPrecedesTheCursor) {
    track.setPitchbend(0.3f);
    track.setEventCursorToPos(0);
    // Stops the test here because front() on an empty vector is undefined.
    ASSERT_FALSE(routed.shapes().empty());
    EXPECT_EQ(routed.shapes().front(), std::make_tuple(int32_t(MidiEvent::kPitchBend), uint8_t(0), uint16_t(8192)));
}

// The counterpart of the centring test: the bend is off centre here too, but a track whose list
// holds nothing but notes sends nothing when the cursor moves.
TEST(MidiTrackEventList, WithoutControllerEventsNothingIsChased) {
    RoutedEvents routed;
    MidiTrack track;
    track.addRegion(region(0, 96, {note(10, 10)}));
    track.calculateEventsAndNotify(false);
    track.setPitchbend(-1.0f);
    track.setEventCursorToPos(40);
    // The cursor is an index into the event list: the note-on at 10 and the note-off at 20 both
    // lie before tick 40.
    EXPECT_EQ(track.eventCursor(), 2u);
    EXPECT_TRUE(routed.shapes().empty());
}

TEST(MidiTrackEventList, PlayingKeysAreTheNotesSoundingAtTheCursor) {
    MidiTrack track;
    // Ids follow the order of the notes: 1 sounds over [0, 100), 2 over [10, 30), 3 over [20, 220)
    // and 4 over [40, 50). Notes 1 and 4 share key 60.
    track.addRegion(region(0, 400, {note(0, 100, 60), note(10, 20, 62), note(20, 200, 64), note(40, 10, 60)}));
    track.calculateEventsAndNotify(false);
    track.setEventCursorToPos(45);
    EXPECT_EQ(track.getPlayingNoteIds(), (std::vector<uint32_t>{1, 3, 4}));
    const auto keys = track.getPlayingKeys();
    ASSERT_EQ(keys.size(), 3u);
    EXPECT_EQ(keys[1]->key(), 64);
    // Equal in content to the list's event, while the next check shows that it is a separate
    // object.
    EXPECT_EQ(*keys[0], *track.events()[0]);
    EXPECT_NE(keys[0], track.events()[0]); // copies
    track.setEventCursorToPos(60); // a note-off of key 60 ends both notes of that key
    EXPECT_EQ(track.getPlayingNoteIds(), (std::vector<uint32_t>{3}));
    // The note-on at tick 0 is not yet passed when the cursor stands on that tick, so nothing
    // sounds.
    track.setEventCursorToPos(0);
    EXPECT_TRUE(track.getPlayingKeys().empty());
}

// Only the start moves, so the length changes by the opposite amount and never drops below 1. By
// 500, the first region stops at 383 with length 1. By -300, the first can move only 192 to reach
// 0, and the second then moves by the same 192, from 400 to 208, with its length growing to 292.
TEST(MidiTrackEventList, MovingRegionStartsKeepsTheirEnds) {
    struct Case {
        const char* what;
        int32_t ticks;
        uint32_t firstPos, firstLength, secondPos, secondLength;
    };
    // Regions [192, 384) and [400, 500), both selected.
    for (const Case c : {Case{"later", 50, 242, 142, 450, 50}, Case{"past the end", 500, 383, 1, 499, 1},
                         Case{"before 0, the clamp carries over", -300, 0, 384, 208, 292}}) {
        SCOPED_TRACE(c.what);
        MidiTrack track;
        auto first = makeRegion<MidiRegion>(192, 192, true);
        auto second = makeRegion<MidiRegion>(400, 100, true);
        track.addRegion(first);
        track.addRegion(second);
        EXPECT_EQ(track.changeSelectedRegionOffsetBy(c.ticks), 2);
        EXPECT_EQ(first->pos(), c.firstPos);
        EXPECT_EQ(first->length(), c.firstLength);
        EXPECT_EQ(second->pos(), c.secondPos);
        EXPECT_EQ(second->length(), c.secondLength);
    }
}

TEST(MidiTrackEventList, RegionEditsRebuildTheEvents) {
    auto r = region(96, 96, {note(100, 10), note(150, 10)}, {});
    r->setSelected(true);
    r->setAttackTicks(30);
    r->setReleaseTicks(60);
    MidiTrack track;
    track.addRegion(r);
    track.addRegion(makeRegion<MidiRegion>(400, 10)); // not selected
    EXPECT_EQ(track.changeSelectedRegionOffsetBy(0), 0);
    EXPECT_TRUE(track.events().empty()); // nothing rebuilt

    // The length falls from 96 to 60 while the fades add up to 30 + 60 = 90, so the release loses
    // the surplus 30. The second note would end at 160 and is clipped to 155, the last tick of
    // [96, 156).
    EXPECT_EQ(track.changeSelectedRegionLengthBy(-36), 1);
    EXPECT_EQ(r->length(), 60u);
    EXPECT_EQ(r->releaseTicks(), 30u); // the release gives way first
    EXPECT_EQ(r->attackTicks(), 30u);
    EXPECT_EQ(shape(track), (std::vector<std::pair<int32_t, uint32_t>>{{MidiEvent::kNoteOn, 100},
                                                                        {MidiEvent::kNoteOff, 110},
                                                                        {MidiEvent::kNoteOn, 150},
                                                                        {MidiEvent::kNoteOff, 155}}));

    EXPECT_EQ(track.changeSelectedRegionOffsetBy(40), 1); // [136, 156): the attack gives way first
    EXPECT_EQ(r->attackTicks(), 0u);
    EXPECT_EQ(r->releaseTicks(), 20u);
    // The note at 100 now lies before the region's start at 136. It leaves the event list, though
    // the region still holds it.
    EXPECT_EQ(shape(track), (std::vector<std::pair<int32_t, uint32_t>>{{MidiEvent::kNoteOn, 150},
                                                                        {MidiEvent::kNoteOff, 155}}));

    EXPECT_EQ(track.changeSelectedRegionLengthBy(-1000), 1);
    // Shortening by far more than the length stops at one tick instead of wrapping below zero.
    EXPECT_EQ(r->length(), 1u);

    track.changeSelectedRegionLengthBy(99);
    track.changeSelectedRegionReleaseBy(20); // release 0: full velocity
    // Halves the gain, so the note at 150, inside [136, 236) again, plays its velocity 100 as 50.
    EXPECT_EQ(track.changeSelectedRegionGainBy(-0.5f), 1);
    ASSERT_FALSE(track.events().empty());
    EXPECT_EQ(track.events().front()->value(), 50);
}

} // namespace
} // namespace tonaro
