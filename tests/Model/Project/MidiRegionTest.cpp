/*
 * Checks a MidiRegion as the holder of a sorted note list and a sorted event list, from lookups
 * and hit tests to edits that move, split, quantize, select and delete. Positions are absolute
 * ticks, so moving the region also shifts its content. The region keeps the very objects it is
 * given, so a test can read an edit back through the pointer it added. Event values are stored as
 * integers but queried as fractions, pitch bend over 16383 and the other kinds used here over 127.
 * In the event filters a key of 128 matches any key.
 */
#include "Model/Project/MidiRegion.h"

#include <gtest/gtest.h>

#include "Model/Project/MidiEvent.h"
#include "Model/Project/MidiNote.h"

namespace tonaro {
namespace {

using NoteList = MidiRegion::NoteList;
using EventList = MidiRegion::EventList;

std::shared_ptr<MidiNote> note(uint32_t pos, uint32_t length, uint8_t key = 60, bool selected = false) {
    auto n = std::make_shared<MidiNote>();
    n->setPos(pos);
    n->setLength(length);
    n->setKey(key);
    n->setSelected(selected);
    return n;
}

std::shared_ptr<MidiEvent> event(uint32_t pos, int32_t type, uint16_t value, uint8_t key = 0, bool selected = false) {
    auto e = std::make_shared<MidiEvent>();
    e->setPos(pos);
    e->setType(type);
    e->setValue(value);
    e->setKey(key);
    e->setSelected(selected);
    return e;
}

std::shared_ptr<MidiRegion> region(uint32_t pos, uint32_t length) {
    auto r = std::make_shared<MidiRegion>();
    r->setPos(pos);
    r->setLength(length);
    return r;
}

std::vector<uint32_t> positions(const NoteList& notes) {
    std::vector<uint32_t> p;
    for (const auto& n : notes)
        p.push_back(n->pos());
    return p;
}

TEST(MidiRegion, EmptyRegionAnswers) {
    MidiRegion r;
    // With no notes the lowest key is 127 and the highest 0, so a lowest key above the highest
    // means that there are none.
    EXPECT_EQ(r.getLowestKey(), 127);
    EXPECT_EQ(r.getHighestKey(), 0);
    EXPECT_EQ(r.getRealLength(), 0u);
    EXPECT_EQ(r.getLastSelectedNote(), nullptr);
    EXPECT_EQ(r.getFirstSelectedEventValueForType(MidiEvent::kPitchBend, 128), 0.0f);
    EXPECT_EQ(r.description(), "<MidiRegion | pos=0 | length=0 | gain=1.000000 | fadein=0 | fadeout=0 | "
                               "selected=0 | recording=0 | 0 notes | 0 events>");
}

TEST(MidiRegion, NotesAndEventsStaySorted) {
    MidiRegion r;
    r.addNotes({note(96, 10), note(0, 5), note(96, 20)});
    r.addNote(note(48, 1));
    EXPECT_EQ(positions(r.notes()), (std::vector<uint32_t>{0, 48, 96, 96}));
    EXPECT_EQ(r.notes()[2]->length(), 20u); // the longer one first

    r.addEvent(event(48, MidiEvent::kControlChange, 1));
    r.addEvent(event(0, MidiEvent::kPitchBend, 8192));
    EXPECT_EQ(r.events()[0]->pos(), 0u);
    EXPECT_EQ(r.events()[1]->pos(), 48u);
}

TEST(MidiRegion, AddEventRefusesNotesAndTheWildcardButAddEventsTakesThem) {
    MidiRegion r;
    // Notes are held as MidiNote objects, not as events, and the wildcard serves as a filter
    // value. addEvent silently skips these types, while the bulk call below applies no such check.
    for (int32_t type : {int32_t(MidiEvent::kNoteOn), int32_t(MidiEvent::kNoteOff), int32_t(MidiEvent::kAnyType)})
        r.addEvent(event(0, type, 1));
    EXPECT_TRUE(r.events().empty());
    r.addEvents({event(0, MidiEvent::kNoteOn, 1), event(0, MidiEvent::kAnyType, 1)});
    EXPECT_EQ(r.events().size(), 2u);
}

TEST(MidiRegion, NoteQueries) {
    MidiRegion r;
    auto a = note(0, 96, 40, true);
    auto b = note(48, 48, 72, true); // ends with a
    auto c = note(100, 20, 50);
    r.addNotes({a, b, c});
    EXPECT_EQ(r.getLowestKey(), 40);
    EXPECT_EQ(r.getHighestKey(), 72);
    EXPECT_EQ(r.getLowestSelectedKey(), 40);
    EXPECT_EQ(r.getHighestSelectedKey(), 72);
    EXPECT_EQ(r.getRealLength(), 120u);
    EXPECT_EQ(r.getNumSelectedNotes(), 2u);
    EXPECT_EQ(r.getFirstSelectedNote(), a);
    EXPECT_EQ(r.getLastSelectedNote(), b); // the later of equal ends
    EXPECT_EQ(r.getNotesAt(96.0f, MidiRegion::kAnyKey), (NoteList{a, b})); // both ends included
    EXPECT_EQ(r.getNotesAt(96.0f, 72), (NoteList{b}));
    // The window is tested for overlap, not for starts: 97 misses the two notes that end at 96,
    // while 96 still touches them. Its own end counts as well, so the note at 100 is found.
    EXPECT_EQ(r.getNotesFrom(97, 100), (NoteList{c}));
    EXPECT_EQ(r.getNotesFrom(96, 100), (NoteList{a, b, c}));
    EXPECT_EQ(r.getNotesFrom(0, 200, 45, 80), (NoteList{b, c}));
    EXPECT_EQ(r.getNotesStartingBetweenTick(48, 100), (NoteList{b, c}));
}

TEST(MidiRegion, MoveByTicksDropsContentBeforeTickZero) {
    auto r = region(200, 100);
    auto before = note(100, 10);
    auto inside = note(250, 10);
    r->addNotes({before, inside});
    r->addEvents({event(150, MidiEvent::kControlChange, 1), event(260, MidiEvent::kControlChange, 2)});
    // The region can go back only to 0, so the delta becomes -200, and that same delta moves the
    // content: 250 becomes 50, while 100 and 150 would turn negative and are removed.
    r->moveByTicks(-1000);
    EXPECT_EQ(r->pos(), 0u);
    EXPECT_EQ(r->notes(), (NoteList{inside}));
    EXPECT_EQ(inside->pos(), 50u);
    ASSERT_EQ(r->events().size(), 1u);
    EXPECT_EQ(r->events()[0]->pos(), 60u);
}

TEST(MidiRegion, NoteLengthVelocityAndKeyEditsClamp) {
    MidiRegion r;
    auto n = note(0, 96, 60, true);
    r.addNote(n);
    r.changeSelectedNoteLengthsByTicks(-500);
    EXPECT_EQ(n->length(), 1u);
    r.changeSelectedNoteVelocityBy(50);
    EXPECT_EQ(n->velocity(), 127);
    r.changeSelectedNoteVelocityBy(-200);
    EXPECT_EQ(n->velocity(), 0);
    // An absolute velocity outside 0 to 127 is ignored rather than clamped, so the 0 from the step
    // before stays.
    r.changeNotes({n}, 128);
    r.changeNotes({n}, -1);
    EXPECT_EQ(n->velocity(), 0);
    r.changeNotes({n}, 90);
    EXPECT_EQ(n->velocity(), 90);
    r.moveNotes({n}, 0, 100, true);
    EXPECT_EQ(n->key(), 127);
    r.moveNotes({n}, 0, -300, true);
    EXPECT_EQ(n->key(), 0);
}

TEST(MidiRegion, MovedNotesStayInsideTheRegionUnlessAllowed) {
    struct Case {
        uint32_t pos;
        int32_t delta;
        bool allowOffRegion;
        uint32_t moved;
    };
    // The region spans 192 to 384, and a start may land on its end: 300 + 200 is held at 384. With
    // leaving allowed, tick 0 is still the floor, so 50 - 100 gives 0.
    for (const Case c : {Case{200, -100, false, 192}, Case{300, 200, false, 384}, Case{200, -100, true, 100},
                         Case{50, -100, true, 0}}) {
        auto r = region(192, 192);
        auto n = note(c.pos, 10);
        r->addNote(n);
        r->moveNotes({n}, c.delta, 0, c.allowOffRegion);
        EXPECT_EQ(n->pos(), c.moved) << c.pos << " by " << c.delta;
    }
    // A limited delta carries over to the notes after it.
    auto r = region(192, 192);
    auto first = note(200, 10);
    auto second = note(300, 10);
    r->addNotes({first, second});
    // The first note can move only from 200 to 192, which cuts the delta to -8. The second then
    // goes from 300 to 292, so their distance of 100 is kept.
    r->moveNotes({first, second}, -100, 0, false);
    EXPECT_EQ(positions(r->notes()), (std::vector<uint32_t>{192, 292}));
}

TEST(MidiRegion, SplitSelectedNotesAt) {
    MidiRegion r;
    auto n = note(96, 96, 60, true);
    r.addNote(n);
    EXPECT_EQ(r.splitSelectedNotesAt(96), 0u);  // its own start
    EXPECT_EQ(r.splitSelectedNotesAt(192), 0u); // its own end
    // A split needs a tick strictly inside a selected note. The original object keeps the front,
    // 120 - 96 = 24 ticks, and a new selected note takes the other 72.
    EXPECT_EQ(r.splitSelectedNotesAt(120), 1u);
    ASSERT_EQ(r.notes().size(), 2u);
    EXPECT_EQ(r.notes()[0], n);
    EXPECT_EQ(n->length(), 24u);
    EXPECT_EQ(r.notes()[1]->pos(), 120u);
    EXPECT_EQ(r.notes()[1]->length(), 72u);
    EXPECT_TRUE(r.notes()[1]->selected());
    r.selectAllNotes(false);
    EXPECT_EQ(r.splitSelectedNotesAt(150), 0u);
}

TEST(MidiRegion, QuantizeNotesRelativeToTheRegion) {
    auto r = region(10, 192);
    auto n = note(61, 20);
    r->addNote(n);
    QuantParams q;
    q.grid = 4;
    q.tuplet = 1;
    q.hardness = 1.0f;
    q.ticksPerBar = 192;
    q.ticksPerBeat = 48;
    // Relative to the region, 61 counts as 51 and snaps to 48, which is 58 in absolute ticks. The
    // second call uses the absolute grid and moves that 58 on to 48.
    r->quantizeNotes({n}, q, true);
    EXPECT_EQ(n->pos(), 58u);
    r->quantizeNotes({n}, q, false);
    EXPECT_EQ(n->pos(), 48u);
}

TEST(MidiRegion, AutoSetPosAndLengthFollowTheNotes) {
    auto r = region(100, 200); // ends at 300
    r->addNotes({note(150, 10), note(180, 40)});
    // The start moves to the first note while the end stays at 300, so the length shrinks to 300 -
    // 150. Setting the length afterwards measures from the new start: 220 - 150 = 70.
    r->autoSetPos();
    EXPECT_EQ(r->pos(), 150u);
    EXPECT_EQ(r->length(), 150u);
    r->autoSetLength();
    EXPECT_EQ(r->length(), 70u); // the last note ends at 220
}

TEST(MidiRegion, EventFilterByKindAndController) {
    MidiRegion r;
    r.addEvents({event(0, MidiEvent::kControlChange, 127, 7, true), event(10, MidiEvent::kControlChange, 0, 1, true),
                 event(20, MidiEvent::kPitchBend, 16383, 0, true), event(30, MidiEvent::kProgramChange, 5)});
    struct Case {
        int32_t type;
        uint8_t key;
        uint32_t selectedCount;
        bool has;
    };
    const Case cases[] = {
        {MidiEvent::kControlChange, 7, 1, true},  {MidiEvent::kControlChange, 128, 2, true},
        {MidiEvent::kControlChange, 9, 0, false}, {MidiEvent::kPitchBend, 0, 1, true},
        {MidiEvent::kAnyType, 128, 3, false},     {MidiEvent::kChannelAftertouch, 0, 0, false},
    };
    // Key 128 matches both controllers. The wildcard type counts the three selected events, yet
    // the existence check answers no for it, so the two calls can't stand in for each other.
    for (const Case& c : cases) {
        EXPECT_EQ(r.getSelectedEventCountForType(c.type, c.key), c.selectedCount) << c.type << "/" << int(c.key);
        EXPECT_EQ(r.hasEventsOfType(c.type, c.key), c.has) << c.type << "/" << int(c.key);
    }
    EXPECT_FLOAT_EQ(r.getFirstSelectedEventValueForType(MidiEvent::kPitchBend, 0), 1.0f);
    EXPECT_EQ(r.getFirstSelectedEventPosForType(MidiEvent::kControlChange, 1), 10u);
    EXPECT_FLOAT_EQ(r.getLowestSelectedEventValueForType(MidiEvent::kControlChange, 128), 0.0f);
    EXPECT_FLOAT_EQ(r.getHighestSelectedEventValueForType(MidiEvent::kControlChange, 128), 1.0f);

    std::vector<uint32_t> pos;
    std::vector<float> values;
    std::vector<bool> sel;
    // The three lists are filled in parallel, one entry per event, with unselected events
    // included; the program change value 5 reads as 5 / 127.
    EXPECT_EQ(r.getEventPositions(pos, values, sel, MidiEvent::kAnyType, 128), 4u);
    EXPECT_EQ(pos, (std::vector<uint32_t>{0, 10, 20, 30}));
    EXPECT_FLOAT_EQ(values[3], 5.0f / 127.0f);
    EXPECT_EQ(sel, (std::vector<bool>{true, true, true, false}));
}

TEST(MidiRegion, NoteKindsAskTheNotes) {
    MidiRegion r;
    // Queries for note-on or note-off look at the note list, so one note answers to both kinds
    // although the region holds no events.
    EXPECT_FALSE(r.hasEventsOfType(MidiEvent::kNoteOn, 128));
    r.addNote(note(0, 10, 64));
    EXPECT_TRUE(r.hasEventsOfType(MidiEvent::kNoteOn, 128));
    EXPECT_TRUE(r.hasEventsOfType(MidiEvent::kNoteOff, 64));
    EXPECT_FALSE(r.hasEventsOfType(MidiEvent::kNoteOn, 65));
}

TEST(MidiRegion, DeletingEventsMatchesByValue) {
    MidiRegion r;
    auto selected = event(10, MidiEvent::kControlChange, 64, 1, true);
    auto twin = event(10, MidiEvent::kControlChange, 64, 1, false);
    auto other = event(10, MidiEvent::kControlChange, 65, 1, false);
    r.addEvents({selected, twin, other});
    // Deletion removes whatever equals a selected event, and equality ignores the selection, so
    // the unselected twin goes too. The event of value 65 differs and stays.
    r.deleteSelectedEvents();
    EXPECT_EQ(r.events(), (EventList{other}));
}

TEST(MidiRegion, DeleteEventsAtAWindowAroundTheTick) {
    MidiRegion r;
    for (uint32_t pos : {0u, 5u, 30u, 31u})
        r.addEvent(event(pos, MidiEvent::kControlChange, 1, 7));
    r.addEvent(event(20, MidiEvent::kPitchBend, 1));
    // The window is 10 - 20 to 10 + 20, cut at 0 and including its ends: 0, 5 and 30 go, 31 stays.
    // The pitch bend at 20 lies inside but is of another type.
    EXPECT_EQ(r.deleteEventsAt(10, 20, MidiEvent::kControlChange, 7), 3u);
    ASSERT_EQ(r.events().size(), 2u);
    EXPECT_EQ(r.events()[0]->type(), MidiEvent::kPitchBend);
    EXPECT_EQ(r.events()[1]->pos(), 31u);
}

TEST(MidiRegion, HitTestsAndPicking) {
    MidiRegion r;
    auto low = event(100, MidiEvent::kControlChange, 20, 7, true);
    auto high = event(104, MidiEvent::kControlChange, 100, 7, false);
    r.addEvents({low, high});
    struct Case {
        uint32_t tick, tickThreshold;
        float value, valueThreshold;
        bool hit;
    };
    const Case cases[] = {
        {98, 2, 20.0f / 127, 0.01f, true},   // window reaches the event
        {97, 2, 20.0f / 127, 0.01f, false},  // one tick short
        {100, 0, 0.3f, 0.01f, false},        // value outside
        {104, 0, 100.0f / 127, 0.1f, false}, // not selected
        {0, 200, 20.0f / 127, 0.01f, true},  // window before tick 0 starts at 0
    };
    for (const Case& c : cases)
        EXPECT_EQ(r.isSelectedEventAtTick(c.tick, c.tickThreshold, c.value, c.valueThreshold,
                                          MidiEvent::kControlChange, 7),
                  c.hit)
            << c.tick << "/" << c.value;

    // Picking needs no selection and takes the nearest in tick and value.
    EXPECT_TRUE(r.selectEventAtTick(103, 5, 90.0f / 127, 0.5f, MidiEvent::kControlChange, 7, false));
    EXPECT_TRUE(high->selected());
    // The last argument turns the pick into a deselection. The return value tells whether an event
    // was hit, as the miss at tick 200 shows.
    EXPECT_TRUE(r.selectEventAtTick(103, 5, 90.0f / 127, 0.5f, MidiEvent::kControlChange, 7, true));
    EXPECT_FALSE(high->selected());
    EXPECT_FALSE(r.selectEventAtTick(200, 5, 0.5f, 0.5f, MidiEvent::kControlChange, 7, false));
}

TEST(MidiRegion, RangeSelectionAndMovingEvents) {
    MidiRegion r;
    auto a = event(10, MidiEvent::kPitchBend, 8192);
    auto b = event(20, MidiEvent::kPitchBend, 16383);
    auto c = event(30, MidiEvent::kPitchBend, 0);
    r.addEvents({a, b, c});
    // Tick and value ranges include their ends, and 8192 / 16383 is just over 0.5, so the first
    // two events match.
    EXPECT_EQ(r.selectEventsFromTick(10, 20, 0.4f, 1.0f, MidiEvent::kPitchBend, 128, false), 2u);
    EXPECT_TRUE(a->selected() && b->selected() && !c->selected());
    EXPECT_EQ(r.selectEventsFromTick(0, 100, 0.9f, 1.0f, MidiEvent::kPitchBend, 128, true), 1u);
    EXPECT_FALSE(b->selected());

    EXPECT_EQ(r.moveSelectedEventsByTicks(25, -0.25f, MidiEvent::kPitchBend, 128), 1u);
    EXPECT_EQ(a->pos(), 35u);
    EXPECT_EQ(a->value(), 4096); // round(0.25 × 16383)
    // The moved event has passed the one at 30, so the list must be sorted again for it to come
    // last.
    EXPECT_EQ(r.events().back(), a);
    // A delta beyond the range is held at the edge instead of wrapping the 16-bit value.
    r.moveSelectedEventsByTicks(-100, -2.0f, MidiEvent::kPitchBend, 128);
    EXPECT_EQ(a->pos(), 0u);
    EXPECT_EQ(a->value(), 0);
}

TEST(MidiRegion, SelectionAndCopies) {
    MidiRegion r;
    r.setPos(48);
    r.setLength(96);
    r.setRecording(true);
    auto n = note(48, 10, 60, true);
    auto e = event(50, MidiEvent::kControlChange, 3, 1, true);
    r.addNote(n);
    r.addEvent(e);

    // The copy holds new note objects with their selection and new events without it, and it
    // starts as not recording.
    auto copy = std::dynamic_pointer_cast<MidiRegion>(r.shallowCopy());
    ASSERT_TRUE(copy);
    EXPECT_FALSE(copy->recording());
    EXPECT_EQ(copy->pos(), 48u);
    ASSERT_EQ(copy->notes().size(), 1u);
    EXPECT_NE(copy->notes()[0], n);
    EXPECT_TRUE(copy->notes()[0]->selected());
    ASSERT_EQ(copy->events().size(), 1u);
    EXPECT_TRUE(copy->events()[0]->isEqual(*e));
    EXPECT_FALSE(copy->events()[0]->selected());

    // Clearing the region's selection clears that of its notes but leaves the events alone.
    r.setSelected(true);
    r.setSelected(false);
    EXPECT_FALSE(n->selected());
    EXPECT_TRUE(e->selected());
}

} // namespace
} // namespace tonaro
