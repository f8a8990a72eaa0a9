// The automation editor panel: showing and hiding by notification, the edited pair and the
// track it follows, the lane's colours, the label, the playhead's paging, the zoom to a
// lane, the value bar and the panel's height.

#include "View/AutomationEditor/AutomationEditorView.h"

#include <gtest/gtest.h>

#include "Model/Audio/Automator.h"
#include "Pixwell/Nodes/PWLabel.h"
#include "Pixwell/Nodes/PWNode.h"
#include "View/AutomationEditor/AutomationNode.h"
#include "View/TrackList/SongRulerNode.h"
#include "platform/Localize.h"
#include "tests/View/AutomationEditor/AutomationEditorTestSupport.h"

namespace tonaro {
namespace {

// Builds a lane with one point per tick, all at the same value. Each pass adds to all four arrays,
// which keeps them equally long; an empty list gives a lane without points. Callers pass the ticks
// in ascending order.
AutomationLane::Points pointsAt(std::initializer_list<uint32_t> ticks, float value = 1.0f) {
    AutomationLane::Points points;
    for (uint32_t tick : ticks) {
        points.positions.push_back(tick);
        points.values.push_back(value);
        points.curves.push_back(2);
        points.selected.push_back(0);
    }
    return points;
}

// Follows one panel through three requests: (1, 100) opens it, (2, 100) differs and only switches
// the pair, and the repeated (2, 100) closes it. The comparison is with the pair being edited, so
// the first pair would no longer close the panel after the switch.
TEST(AutomationEditorView, ShowingTheSamePairClosesThePanelAndAnotherSwitches) {
    AutomationRig rig;
    rig.addTrack();
    rig.showPair(1, 100);
    EXPECT_TRUE(rig.editor->visible());
    EXPECT_EQ(rig.editor->type(), 1u);
    EXPECT_EQ(rig.editor->targetId(), 100);
    EXPECT_TRUE(rig.posted.contains("closeBottomView"));
    rig.showPair(2, 100);
    EXPECT_TRUE(rig.editor->visible()) << "another pair keeps the panel open";
    EXPECT_EQ(rig.editor->type(), 2u);
    rig.showPair(2, 100);
    EXPECT_FALSE(rig.editor->visible()) << "the same pair again closes it";
    EXPECT_EQ(rig.editor->type(), 2u) << "the pair survives closing";
}

TEST(AutomationEditorView, TypeZeroTakesTheTargetsDefaultType) {
    struct Case {
        int32_t target;
        uint32_t laneType; // 0: no lane
        uint32_t expected;
    };
    const Case cases[] = {
        {-101, 0, 0}, // a master insert without lanes: the pair stays unset
        {-100, 0, 1}, // the stereo output: volume
        {-100, 3, 3}, // its first lane wins
        {200, 2, 2},
    };
    for (const Case& c : cases) {
        AutomationRig rig; // no track selected: opening does not pick a track's volume
        // A lane is stored only when the case names a type, since 0 stands for "no lane" in this
        // table.
        if (c.laneType) setPoints(c.laneType, c.target, pointsAt({0, 96}));
        rig.showPair(0, c.target);
        EXPECT_TRUE(rig.editor->visible()) << c.target;
        EXPECT_EQ(rig.editor->type(), c.expected) << c.target;
        // Without a type the target is dropped as well: -101 was asked for, but the pair reads (0,
        // 0), although the panel still opens.
        EXPECT_EQ(rig.editor->targetId(), c.expected ? c.target : 0) << c.target;
    }
}

TEST(AutomationEditorView, HidingLeavesDrawAndSelectModesAndKeepsThePair) {
    AutomationRig rig;
    rig.addTrack();
    rig.showPair(1, 100);
    rig.editor->setDrawMode(true);
    EXPECT_TRUE(rig.editor->drawMode());
    // The checks follow the post directly, so the hiding has to be finished by the time post
    // returns.
    platform::post("hideAutomationEditor");
    EXPECT_FALSE(rig.editor->visible());
    EXPECT_FALSE(rig.editor->drawMode());
    EXPECT_FALSE(rig.editor->selectMode());
    EXPECT_EQ(rig.editor->type(), 1u);
    EXPECT_EQ(rig.editor->targetId(), 100);
}

TEST(AutomationEditorView, TrackSelectionMovesTrackLanesOnly) {
    struct Case {
        uint32_t type;
        int32_t target;
        int32_t after;
    };
    const Case cases[] = {
        {1, 100, 200},        // a track's volume follows
        {105, 100, 200},      // so does a synth parameter
        {10000, 101, 101},    // an insert effect's parameter stays
        {2, -100, -100},      // the stereo output stays
        {10000, -10100, -10100}, // a send effect stays
    };
    for (const Case& c : cases) {
        AutomationRig rig;
        rig.addTrack();
        auto second = rig.addTrack(false);
        rig.open();
        // Set after opening, so that the case's own pair replaces whatever opening chose.
        rig.editor->setAutomationType(c.type, c.target);
        // The notification carries no track, so the new selection must be in the song before it is
        // posted.
        automationSong().setSelectedTrack(second);
        platform::post("trackSelected");
        EXPECT_EQ(rig.editor->type(), c.type) << c.type;
        EXPECT_EQ(rig.editor->targetId(), c.after) << c.type << " at " << c.target;
    }
}

TEST(AutomationEditorView, LaneColoursFollowModeAndEnabledState) {
    struct Case {
        int32_t mode;
        bool enabled;
        uint32_t line;
    };
    // Being disabled outranks the mode: write mode gives 0x990000 when enabled but 0x898989 when
    // not.
    const Case cases[] = {
        {Automator::kModeWrite, true, 0x990000},
        {Automator::kModeRead, true, 0x037E42},
        {Automator::kModeOff, true, 0xFFFFFF},
        {Automator::kModeWrite, false, 0x898989},
    };
    for (const Case& c : cases) {
        AutomationRig rig;
        rig.addTrack();
        setPoints(1, 100, pointsAt({0, 96}));
        store().setMode(c.mode, 100);
        store().setEnabled(c.enabled, 1, 100);
        rig.open();
        rig.editor->setAutomationType(1, 100);
        // Mode, enabled state and points are all in the store by now, and this update brings the
        // node's colours in line with them before they are read.
        rig.editor->update();
        EXPECT_EQ(rig.editor->automationNode()->lineColor(), PWColor::colorWithHex(c.line)) << c.mode << c.enabled;
        // The buttons depend on the mode alone, so a disabled lane greys the line without changing
        // them. Read is lit for every mode except 0, so it is also lit while writing.
        EXPECT_EQ(rig.editor->btnRead()->state(), c.mode != 0 ? 1 : 0);
        EXPECT_EQ(rig.editor->btnWrite()->state(), c.mode == 2 ? 1 : 0);
    }
}

TEST(AutomationEditorView, WithoutATypeTheLabelAsksForOneAndTheSliderHides) {
    // No track is added, so opening finds no volume to pick and the type stays 0.
    AutomationRig rig;
    rig.open();
    EXPECT_EQ(rig.editor->type(), 0u);
    EXPECT_EQ(rig.editor->typeLabel()->getText(), platform::L("Select parameter"));
    EXPECT_FALSE(rig.editor->valueSliderHandle()->visible());
    EXPECT_FALSE(rig.editor->valueSliderLabel()->visible());
    rig.editor->setAutomationType(2, -100);
    // The label uses the short name, without the "Master" prefix that the full name of this pair
    // carries.
    EXPECT_EQ(rig.editor->typeLabel()->getText(), "Pan");
    EXPECT_TRUE(rig.editor->valueSliderHandle()->visible());
}

TEST(AutomationEditorView, PlayheadPagesDuringPlaybackButNotInDrawMode) {
    for (const bool drawing : {false, true}) {
        AutomationRig rig;
        rig.addTrack();
        rig.open();
        rig.editor->setAutomationType(1, 100);
        rig.editor->ruler()->setStartTick(0, 192, false);
        // 85 % of 192 is 163.2, so 180 lies past the point where the view pages.
        automationSong().setCursor(180); // beyond 85 % of the range
        rig.editor->setDrawMode(drawing);
        rig.playing = true;
        for (int i = 0; i < 3; ++i) rig.editor->updatePlayhead(); // every third call does the work
        // Reads the ruler's destination values, which tell of a page turn even if the visible
        // range has not arrived there yet. A move of either end counts.
        const bool paged = rig.editor->ruler()->startTickDest() != 0 || rig.editor->ruler()->endTickDest() != 192;
        EXPECT_EQ(paged, !drawing) << "draw mode " << drawing;
        // The song is reached through a global accessor, so the cursor is put back before the next
        // round.
        automationSong().setCursor(0);
    }
}

TEST(AutomationEditorView, AutozoomShowsWholeBarsAroundTheLane) {
    struct Case {
        std::initializer_list<uint32_t> ticks;
        float start, end;
    };
    // A bar is 192 ticks, and both ends go outwards to bar lines. Ticks 400 and 500 lie in the
    // third bar, giving 384 to 576. A last point at 180 is only 12 ticks short of the bar line and
    // earns another bar, while 100 and 500, at 92 and 76 ticks short, do not.
    const Case cases[] = {
        {{10, 180}, 0, 384}, // the last point within a beat of the bar end: one more bar
        {{10, 100}, 0, 192},
        {{400, 500}, 384, 576},
        {{}, 0, 1920}, // no lane: the whole song
    };
    for (const Case& c : cases) {
        AutomationRig rig;
        rig.addTrack();
        rig.open();
        // An empty case stores nothing, so the editor meets a pair with no lane at all.
        if (c.ticks.size()) setPoints(1, 100, pointsAt(c.ticks));
        rig.editor->setAutomationType(1, 100);
        rig.editor->autozoom();
        EXPECT_FLOAT_EQ(rig.editor->ruler()->startTick(), c.start);
        EXPECT_FLOAT_EQ(rig.editor->ruler()->endTick(), c.end);
    }
}

TEST(AutomationEditorView, ValueBarShowsTheLaneAtTheCursorOrTheStaticValue) {
    AutomationRig rig;
    auto track = rig.addTrack();
    rig.open();
    rig.editor->setAutomationType(2, -100); // stereo pan without a lane: the bus's own value
    EXPECT_EQ(rig.editor->valueSliderLabel()->getText(), store().getStringForValue(0.0f, 2, -100));
    // Both points hold 0.5, so the lane reads the same wherever the cursor stands between them.
    setPoints(1, 100, pointsAt({0, 192}, 0.5f));
    // Switches reading on for this lane, so that the bar has the lane's value to show and not the
    // static one.
    store().setRead(true, false, 1, 100);
    rig.editor->setAutomationType(1, 100);
    rig.editor->updateValueBar();
    // The expected text goes through the store's own formatter, so the test fixes the value shown
    // and not its wording.
    EXPECT_EQ(rig.editor->valueSliderLabel()->getText(), store().getStringForValue(0.5f, 1, 100));
}

TEST(AutomationEditorView, ResizingClampsTheHeight) {
    struct Case {
        float asked, expected;
    };
    // The height is held between 385 and 718, the latter being 768 - 50. So 100 is raised, 2000 is
    // cut and 500 passes unchanged. These numbers are exact as floats, which lets the double
    // comparison below succeed.
    const Case cases[] = {{100, 385}, {500, 500}, {2000, 768 - 50}};
    for (const Case& c : cases) {
        AutomationRig rig;
        rig.open();
        rig.editor->resizeToHeight(c.asked);
        EXPECT_DOUBLE_EQ(rig.editor->rootGroup()->size().height, c.expected) << c.asked;
    }
}

} // namespace
} // namespace tonaro
