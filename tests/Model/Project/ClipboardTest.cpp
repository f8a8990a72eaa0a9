/*
 * Copies notes, controller events, automation points and pad mappings to a clipboard and checks
 * what a paste makes of them in a region, track or automator. Copied content is held apart from
 * its source, and pasting it again gives new objects. A paste moves the earliest item to the
 * target tick and keeps the distances between the items. The fixture appends a new track to the
 * shared song and does not clear it, so cases must work with their own track and region rather
 * than with track numbers or counts.
 */
#include "Model/Project/Clipboard.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

#include "Model/Audio/Automator.h"
#include "Model/Project/MidiEvent.h"
#include "Model/Project/MidiNote.h"
#include "Model/Project/MidiRegion.h"
#include "Model/Project/MidiTrack.h"
#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "tests/Model/Project/ModelTestSupport.h"

namespace tonaro {
namespace {

using testing::appendTrack;
using testing::makeRegion;
using testing::NoticeCounter;

// The note belongs to no region until it is added to one, so it can also serve as a copy source on
// its own.
std::shared_ptr<MidiNote> note(uint32_t pos, uint8_t key, bool selected = false) {
    auto n = std::make_shared<MidiNote>();
    n->setPos(pos);
    n->setLength(24);
    n->setKey(key);
    n->setSelected(selected);
    return n;
}

// For a controller event the key holds the controller number, which is why a paste can change it.
std::shared_ptr<MidiEvent> event(int32_t type, uint32_t pos, uint8_t key, uint16_t value,
                                 bool selected = false) {
    auto e = std::make_shared<MidiEvent>();
    e->setType(type);
    e->setPos(pos);
    e->setKey(key);
    e->setValue(value);
    e->setSelected(selected);
    return e;
}

/** A MIDI region on a MIDI track of the shared song. */
struct ClipboardTest : ::testing::Test {
    Clipboard clipboard;
    Song& song = Project::sharedInstance().song();
    // Initialised after the song reference, which it needs; the declaration order of these members
    // must stay.
    std::shared_ptr<MidiTrack> track = appendTrack<MidiTrack>(song);
    std::shared_ptr<MidiRegion> region = makeRegion<MidiRegion>(0, 1920);

    ClipboardTest() { track->addRegion(region); }
};

TEST_F(ClipboardTest, PastedNotesAreSelectedCopiesStartingAtTheTick) {
    // Selected beforehand, so the check on two selected notes also proves that a paste clears the
    // old selection.
    region->addNote(note(0, 50, true));
    const auto source = std::vector{note(100, 60), note(148, 62)};
    clipboard.copyNotes(source);
    ASSERT_TRUE(clipboard.containsNotes());

    clipboard.pasteNotesToRegion(*region, 400);
    clipboard.pasteNotesToRegion(*region, 400);
    const auto selected = region->getSelectedNotes();
    ASSERT_EQ(selected.size(), 2u) << "the second paste deselects the first";
    // The first note moves from 100 to 400 and the second from 148 to 448, keeping the distance of
    // 48.
    EXPECT_EQ(selected[0]->pos(), 400u);
    EXPECT_EQ(selected[1]->pos(), 448u);
    std::set<MidiNote*> distinct;
    for (const auto& n : region->notes())
        distinct.insert(n.get());
    // One note from the start plus two from each paste makes five different objects; pasting
    // shared pointers twice would give three.
    EXPECT_EQ(distinct.size(), 5u);
    EXPECT_EQ(source[0]->pos(), 100u);
    EXPECT_FALSE(source[0]->selected());
}

struct EventPasteCase {
    const char* name;
    int32_t copiedType;
    int32_t pasteType;
    // Controller number for the pasted events; 128, one above the highest MIDI controller number,
    // means that the copied key is kept.
    uint8_t cc;
    bool pasted;
    // Not checked in the rows where nothing is pasted, which therefore hold 0.
    uint8_t key; // of the pasted events
};

class ClipboardEventPasteTest : public ClipboardTest, public ::testing::WithParamInterface<EventPasteCase> {};

TEST_P(ClipboardEventPasteTest, KindsConvertExceptToAndFromPitchBend) {
    const EventPasteCase& c = GetParam();
    // The region already holds a selected event. It must be deselected by a successful paste, and
    // it is the one event left when the kinds cannot be converted.
    region->addEvent(event(MidiEvent::kControlChange, 0, 1, 5, true));
    clipboard.copyEvents({event(c.copiedType, 100, 7, 64), event(c.copiedType, 160, 7, 80)});
    EXPECT_EQ(clipboard.eventType(), c.copiedType);

    clipboard.pasteEventsToRegion(*region, 30, c.pasteType, c.cc);
    const auto selected = region->getSelectedEvents();
    if (!c.pasted) {
        EXPECT_EQ(region->events().size(), 1u);
        return;
    }
    ASSERT_EQ(selected.size(), 2u);
    // Events at 100 and 160 pasted at 30 end up at 30 and 90.
    EXPECT_EQ(selected[0]->pos(), 30u);
    EXPECT_EQ(selected[1]->pos(), 90u);
    for (const auto& e : selected) {
        EXPECT_EQ(e->type(), c.pasteType);
        EXPECT_EQ(e->key(), c.key);
    }
}

// The copied events have key 7. Pasting with controller 10 turns it into 10, while 128 leaves it
// at 7, also when the kind changes to aftertouch. Pitch bend is accepted by pitch bend alone, in
// both directions.
INSTANTIATE_TEST_SUITE_P(Kinds, ClipboardEventPasteTest,
                         ::testing::Values(EventPasteCase{"ControllerToOtherController", 5, 5, 10, true, 10},
                                           EventPasteCase{"ControllerToAftertouchKeepsKey", 5, 3, 128, true,
                                                          7},
                                           EventPasteCase{"PitchBendToPitchBend", 2, 2, 128, true, 7},
                                           EventPasteCase{"PitchBendToController", 2, 5, 10, false, 0},
                                           EventPasteCase{"ControllerToPitchBend", 5, 2, 128, false, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ClipboardTest, PastingEventsTwiceGivesTwoIndependentSets) {
    clipboard.copyEvents({event(MidiEvent::kControlChange, 100, 7, 64)});
    clipboard.pasteEventsToRegion(*region, 0, MidiEvent::kControlChange, 128);
    clipboard.pasteEventsToRegion(*region, 0, MidiEvent::kControlChange, 128);
    ASSERT_EQ(region->events().size(), 2u);
    EXPECT_NE(region->events()[0], region->events()[1]);
    // Changing one event must not show in the other, which would happen if both pastes had
    // inserted the same object.
    region->events()[0]->setValue(1);
    EXPECT_EQ(region->events()[1]->value(), 64);
}

TEST_F(ClipboardTest, EmptyEventCopyHoldsNoKind) {
    clipboard.copyEvents({event(MidiEvent::kPitchBend, 0, 0, 8192)});
    // Copying an empty list replaces the earlier pitch bend event, so the old kind must not remain
    // to describe content that is gone.
    clipboard.copyEvents({});
    EXPECT_FALSE(clipboard.containsEvents());
    EXPECT_EQ(clipboard.eventType(), Clipboard::kNoEventType);
}

TEST_F(ClipboardTest, AutomationPasteReplacesTheSpanItCovers) {
    Automator& automator = song.automator();
    constexpr uint32_t kVolume = 1;
    // Just the selected points at 1000 and 1100 are copied. Their values are tick / 2000, so 0.5
    // and 0.55 identify them after the paste.
    for (const auto& [tick, selected] :
         std::vector<std::pair<uint32_t, bool>>{{1000, true}, {1050, false}, {1100, true}, {1200, false}})
        automator.writeValue(float(tick) / 2000, tick, 2, kVolume, 100, false, selected);
    for (uint32_t tick : {440u, 510u, 590u, 660u})
        automator.writeValue(0.0f, tick, 0, kVolume, 200, false, tick == 440);

    clipboard.copyAutomationType(kVolume, 100);
    EXPECT_TRUE(clipboard.containsAutomationType(kVolume));
    EXPECT_FALSE(clipboard.containsAutomationType(2));
    // Created after the points are written and copied, so it counts the notice of the paste alone.
    NoticeCounter changed("automationChanged");
    clipboard.pasteAutomationType(kVolume, 200, 500);

    const AutomationLane::Points p = automator.getPos(kVolume, 200);
    // The copied points land on 500 and 600. The old points at 510 and 590 lie within that span
    // and are removed, while 440 and 660 stay outside it. The point at 440 loses its selection.
    EXPECT_EQ(p.positions, (std::vector<uint32_t>{440, 500, 600, 660}));
    EXPECT_EQ(p.selected, (std::vector<uint8_t>{0, 1, 1, 0}));
    EXPECT_FLOAT_EQ(p.values[1], 0.5f);
    EXPECT_FLOAT_EQ(p.values[2], 0.55f);
    EXPECT_EQ(p.curves[1], 2);
    EXPECT_EQ(changed.count(), 1);

    clipboard.deleteAutomation();
    EXPECT_FALSE(clipboard.containsAutomationType(kVolume));
    // With the clipboard emptied, the paste must neither add points nor clear any, so the four
    // from before remain.
    clipboard.pasteAutomationType(kVolume, 200, 0);
    EXPECT_EQ(automator.getPos(kVolume, 200).size(), 4u);
}

TEST_F(ClipboardTest, PadMappingsAreKeptAsCopiesPerMode) {
    auto other = appendTrack<MidiTrack>(song);
    other->setDrumPadsFromArray({60});
    track->setDrumPadsFromArray({36, 38, 42});
    track->setChordPadsFromArray({{48, 52, 55}});
    NoticeCounter changed("keyboardToolsChanged");

    // Pasting from an empty clipboard must leave the target's pad 60 alone, not wipe it.
    clipboard.pastePadMapping(false, *other); // nothing held yet
    EXPECT_EQ(other->drumPads().copy(), std::vector<uint8_t>{60});
    clipboard.copyPadMapping(false, *track);
    // The empty paste and the copy together give a single notice.
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(clipboard.containsPadMapping(false));
    EXPECT_FALSE(clipboard.containsPadMapping(true));
    // Changed after the copy, so the paste shows whether the clipboard kept its own list: it must
    // still deliver 36, 38 and 42.
    track->setDrumPadsFromArray({1});
    clipboard.pastePadMapping(false, *other);
    EXPECT_EQ(other->drumPads().copy(), (std::vector<uint8_t>{36, 38, 42}));

    // The flag selects chord pads instead of drum pads. The two mappings are held separately, so
    // copying one does not make the other available.
    clipboard.copyPadMapping(true, *track);
    clipboard.pastePadMapping(true, *other);
    EXPECT_EQ(other->chordPads().copy(), (std::vector<ChordKeys>{{48, 52, 55}}));
}

} // namespace
} // namespace tonaro
