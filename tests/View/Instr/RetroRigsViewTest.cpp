/*
 * Checks the drum panel against the model: skins by instrument id, the volume knob, the velocity
 * strip, note repeat, pads and menu buttons. The fixture selects a drum sampler track and shows
 * the panel, and the tests then send touches through the view or change the track and call
 * update(). Results are read from the panel's nodes, the track's bus and arpeggiator, the recorded
 * note events and the undo cursor. Whether a skin was applied is static state shared between
 * panels, so it is reset before a first showing is tested. Several nodes use visible() as their
 * lit state, and they take touches while hidden too.
 */
#include "View/Instr/RetroRigsView.h"

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <string>
#include <thread>

#include "Model/Audio/Arpeggiator.h"
#include "Model/Instr/Instrument.h"
#include "Model/Project/MidiTrack.h"
#include "Pixwell/Nodes/PWColor.h"
#include "Pixwell/Nodes/PWLabel.h"
#include "Pixwell/Nodes/PWNode.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Texturing/PWTexture.h"
#include "Sonnery/Buses/SNBus.h"
#include "View/Common/GuiConstants.h"
#include "View/Input/InputView.h"
#include "tests/View/Instr/InstrTestSupport.h"
#include "tests/support/RefusalsTold.h"
#include "tests/support/SongBeingRebuilt.h"

namespace tonaro {
namespace {

using test::centreOf;
using test::noteOff;
using test::noteOn;
using test::SentEvent;

// Leaves each case with a visible panel on a selected drum sampler track that plays instrument
// 211, the first id with a skin.
class RetroRigsViewTest : public test::InstrFixture {
protected:
    // The panel member already exists when this body runs, but it is not shown until the track,
    // category and id are set, so its first showing has a skin to apply.
    RetroRigsViewTest() {
        RetroRigsView::resetSkinAppliedForTesting();
        track = selectMidiTrack(Instrument::kDrumSampler);
        track->instr()->setCategory(14);
        setInstrId(211);
        panel.setFrame({{0, 0}, {1024, c.getSize(295).height}});
        panel.setVisible(true);
        forget();
    }
    // Changing the id alone does not redraw the panel; update() makes it read the id again and
    // choose the skin.
    void setInstrId(uint32_t id) {
        track->instr()->setInstrId(id);
        panel.update();
    }
    CGPoint centreOfNode(PWNode* node) { return centreOf(node->getAbsoluteFrame()); }
    double knobPosition() const { return (double(panel.volumeKnob()->rotationAngle()) + 150) / 300; }

    const GuiConstants& c = GuiConstants::sharedInstance();
    std::shared_ptr<MidiTrack> track;
    // Declared last, so it is destroyed before the track it shows; the scene it is built on
    // belongs to the base fixture and outlives it.
    RetroRigsView panel{pixwell};
};

TEST_F(RetroRigsViewTest, EachPairOfInstrumentsHasItsSkin) {
    // The knob's place without a shift; skins 8 and 2 add their own layout point to it.
    const CGPoint knob = c.getPoint(334);
    struct Case {
        uint32_t id;
        int32_t skin;
        CGPoint shift;
        bool blackIcons;
    };
    const CGPoint none{0, 0};
    // Ids 215 and 216 share skin 8, while the higher 218 has skin 2, so the skin does not rise
    // with the id. Keep 234 last: the loop over ids without a skin expects its skin 11 to be still
    // in place.
    for (const Case& k : {Case{211, 0, none, false}, Case{216, 8, c.getPoint(335), true},
                          Case{215, 8, c.getPoint(335), true}, Case{218, 2, c.getPoint(336), true},
                          Case{226, 5, none, false}, Case{234, 11, none, false}}) {
        setInstrId(k.id);
        EXPECT_EQ(RetroRigsView::getSkinIndexForInstrId(k.id), k.skin);
        EXPECT_EQ(panel.skin(), k.skin) << k.id;
        EXPECT_EQ(panel.bg()->state(), uint32_t(k.skin)) << "the picture follows the skin";
        EXPECT_EQ(panel.volumeKnob()->position(), (CGPoint{knob.x + k.shift.x, knob.y + k.shift.y})) << k.id;
        // The icon's lit colour can be read only while its button is on. The second call below
        // switches it off again, so the next id starts with repeating off.
        panel.noteRepeatGridBtnTouched(2);
        const PWColor lit = panel.noteIcon(2)->color();
        EXPECT_EQ(lit, k.blackIcons ? PWColor::black() : PWColor::white()) << k.id;
        panel.noteRepeatGridBtnTouched(2);
    }
    // 210 and 235 lie just outside the range 211 to 234. The lookup answers kNoSkin, but the panel
    // keeps its picture and does not go blank.
    for (uint32_t outside : {210u, 235u, 99u}) {
        setInstrId(outside);
        EXPECT_EQ(RetroRigsView::getSkinIndexForInstrId(outside), RetroRigsView::kNoSkin);
        EXPECT_EQ(panel.skin(), 11) << "an id without a skin leaves the last one";
    }
}

TEST_F(RetroRigsViewTest, TheFirstShowingAppliesSkinZeroToo) {
    RetroRigsView fresh(pixwell);
    // The fixture's panel has already applied skin 0, and that mark is shared. It is cleared here
    // so that skin 0 counts as a change for the new panel, although 0 is also the value it starts
    // from.
    RetroRigsView::resetSkinAppliedForTesting();
    fresh.setFrame({{0, 0}, {1024, c.getSize(295).height}});
    fresh.setVisible(true);
    const auto picture = fresh.bg()->getTextureForState(0);
    ASSERT_TRUE(picture);
    EXPECT_TRUE(picture->loaded()) << "skin 0's picture is loaded on the first showing";
    // The picture object for skin 3 exists even now; only its pixels are not loaded.
    EXPECT_FALSE(fresh.bg()->getTextureForState(3)->loaded()) << "the other skins stay out of memory";
}

TEST_F(RetroRigsViewTest, TheKnobFollowsTheGainAndItsDragDependsOnTheScreenScale) {
    EXPECT_DOUBLE_EQ(RetroRigsView::knobAngleForGain(0), -150);
    EXPECT_DOUBLE_EQ(RetroRigsView::knobAngleForGain(RetroRigsView::kMaxGain), 150);
    // Unity sits at (62.4 + 150) / 300, about 0.71 of the knob's travel from -150 to 150 degrees.
    EXPECT_NEAR(RetroRigsView::knobAngleForGain(1), 62.4, 0.1);
    for (const float scale : {1.0f, 2.0f}) {
        // Dividing the size by the scale keeps the scene at 1024 x 768 pixels in both rounds, so
        // only the scale differs.
        test::SceneRig scaled{{1024 / scale, 768 / scale, scale, 60}};
        RetroRigsView knobPanel(scaled.root);
        knobPanel.setFrame({{0, 0}, {1024, c.getSize(295).height}});
        knobPanel.setVisible(true);
        knobPanel.volumeKnob()->setRotationAngle(-150 + 300 * 0.25f);
        // The fixture's fingers belong to its own scene, so this scene needs a set of its own.
        test::Fingers scaledFingers(scaled.root);
        const CGPoint start = centreOf(knobPanel.volumeKnob()->getAbsoluteFrame());
        const auto t = scaledFingers.down(start);
        knobPanel.touchBegan(*t);
        scaledFingers.move(t, {start.x + 100, start.y});
        knobPanel.touchMoved(*t);
        // The same 100 scene pixels are 100 points at scale 1 but 50 points at scale 2. The knob
        // goes from 0.25 to 0.55 in the first round and to 0.40 in the second.
        EXPECT_NEAR((double(knobPanel.volumeKnob()->rotationAngle()) + 150) / 300, 0.25 + 0.3 / scale, 1e-4) << scale;
        scaledFingers.lift(t, {start.x + 100, start.y});
        knobPanel.touchEnded(*t);
        scaledFingers.release(t);
    }
}

// Each case drags the knob in two moves, with the rebuild starting either before the touch or
// between the moves. The drag must leave the gain and the undo steps alone from that moment on,
// and the user is told once however many moves follow.
TEST_F(RetroRigsViewTest, AVolumeDragWhileTheSongIsRebuiltIsRefusedAndToldOnce) {
    ASSERT_TRUE(track->bus());
    const struct {
        const char* what;
        bool undoTapped;   // else a rebuild runs
        bool fromTheStart; // else the drag began before
    } cases[] = {{"an undo waits from the touch's start", true, true},
                 {"a rebuild runs from the touch's start", false, true},
                 {"an undo is tapped during the drag", true, false},
                 {"a rebuild begins during the drag", false, false}};
    Project& project = Project::sharedInstance();
    // This c is the case and hides the fixture's layout constants inside the loop.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        track->setVolume(0.5f);
        panel.update();
        const uint32_t steps = undoCursor();
        const CGPoint start = centreOfNode(panel.volumeKnob());
        std::optional<testing::SongBeingRebuilt> beingRebuilt;
        if (c.fromTheStart) beingRebuilt.emplace(project, c.undoTapped);
        const auto finger = fingers.down(start);
        panel.touchBegan(*finger);
        fingers.move(finger, {start.x + 20, start.y});
        // In the cases begun before the rebuild this move is still accepted and changes the gain,
        // so the value to compare with is read after it.
        panel.touchMoved(*finger);
        const float before = track->bus()->gain();
        if (!c.fromTheStart) beingRebuilt.emplace(project, c.undoTapped);
        fingers.move(finger, {start.x + 60, start.y});
        panel.touchMoved(*finger);
        fingers.lift(finger, {start.x + 60, start.y});
        panel.touchEnded(*finger);
        fingers.release(finger);
        // Ends the rebuild before the checks, so they look at the song as it is left afterwards.
        beingRebuilt.reset();
        // A drag refused from its start leaves the 0.5 set above; one refused midway keeps the
        // gain its first move had reached.
        EXPECT_FLOAT_EQ(track->bus()->gain(), c.fromTheStart ? 0.5f : before)
            << "the song being replaced took the drag";
        EXPECT_EQ(undoCursor(), steps) << "a step was kept of the song being replaced";
        EXPECT_EQ(testing::refusalsToldAndClosed(), 1u) << "the refused drag is told once";
    }
}

TEST_F(RetroRigsViewTest, ADoubleTapSetsUnityOnceAndStoresNoStepAtUnity) {
    ASSERT_TRUE(track->bus());
    track->setVolume(1.0f);
    Project::sharedInstance().saveWithUndoType(0, 0); // a project file at unity to keep steps beside
    panel.update();
    const CGPoint knob = centreOfNode(panel.volumeKnob());
    // Each pair of taps runs back to back; the first tap ends a still drag with its step, which
    // keeps nothing where the song is as saved.
    uint32_t before = undoCursor();
    tap(panel, knob);
    tap(panel, knob);
    EXPECT_EQ(undoCursor(), before) << "at unity the double tap stores nothing";
    EXPECT_FLOAT_EQ(track->bus()->gain(), 1.0f);

    track->setVolume(2.0f);
    panel.update();
    // Lets the earlier pair of taps grow too old to combine, so the next tap counts as a first
    // one.
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    before = undoCursor();
    tap(panel, knob);
    tap(panel, knob);
    EXPECT_FLOAT_EQ(track->bus()->gain(), 1.0f);
    // The first tap's step keeps the gain of 2.0, which had been set without a save, and the
    // second tap's step keeps the reset to 1.0.
    EXPECT_EQ(undoCursor(), before + 2);
    // The time is cleared by the reset, so a third quick tap starts a new pair.
    EXPECT_EQ(panel.lastTouchTime(), 0u);
}

TEST_F(RetroRigsViewTest, TheVelocityStripHoldsWhileTouchedAndReturnsToFull) {
    const CGRect strip = panel.velocityAreaTouchRect();
    const CGPoint gui = panel.groupGui()->getAbsolutePos();
    // The strip's rectangle is relative to groupGui, so the group's scene position is added. One
    // pixel inside the left edge is close enough to the end to give velocity 0.
    const CGPoint leftEnd{gui.x + strip.origin.x + 1, gui.y + strip.origin.y + strip.size.height / 2};
    const auto finger = fingers.down(leftEnd);
    panel.touchBegan(*finger);
    EXPECT_EQ(panel.velocity(), 0);
    EXPECT_EQ(panel.velocityLabel()->getText(), "0%");
    EXPECT_TRUE(panel.velocityHighlight()->visible());
    // A second finger plays the pad while the first still holds the strip. Lifting the first one
    // beforehand would bring the velocity back to 127.
    tap(panel, centreOfNode(panel.pad(0)));
    EXPECT_EQ(sent(), (std::vector<SentEvent>{{0, 36, 0, 2}, noteOff(36)})) << "a pad plays at the strip's velocity";
    fingers.lift(finger, leftEnd);
    panel.touchEnded(*finger);
    fingers.release(finger);
    EXPECT_EQ(panel.velocity(), 127);
    EXPECT_EQ(panel.velocityLabel()->getText(), "100%");
    EXPECT_FALSE(panel.velocityHighlight()->visible());
    // The bar is back to its full layout width, in step with 127 and 100%.
    EXPECT_NEAR(panel.velocityArea()->size().width, c.getRect(342).size.width, 1e-6);
}

TEST_F(RetroRigsViewTest, NoteRepeatTakesTheButtonsGridAndNamesIt) {
    const uint32_t sixteenth = InputView::getGridTicksForBtnIndex(3);
    tap(panel, centreOfNode(panel.btnNoteRepeat(3)));
    ASSERT_TRUE(track->arpeggiator());
    EXPECT_TRUE(track->arpeggiator()->enabled());
    EXPECT_EQ(track->arpeggiator()->grid(), sixteenth);
    EXPECT_EQ(panel.noteGridLabel()->getText(), "1/16");
    EXPECT_TRUE(panel.btnNoteRepeat(3)->visible());
    // Tapping the button that is already lit switches repeating off and selects no other grid.
    tap(panel, centreOfNode(panel.btnNoteRepeat(3)));
    EXPECT_FALSE(track->arpeggiator()->enabled());
    EXPECT_EQ(panel.noteGridLabel()->getText(), "OFF");

    // Repeating is off at this point. The switch still changes the arpeggiator between tuplet 3
    // and tuplet 1, and it takes the tap although its lit node is hidden.
    tap(panel, centreOfNode(panel.btnTriplet()));
    EXPECT_EQ(track->arpeggiator()->tuplet(), 3) << "the triplet switch acts while repeating is off";
    EXPECT_TRUE(panel.btnTriplet()->visible());
    tap(panel, centreOfNode(panel.btnTriplet()));
    EXPECT_EQ(track->arpeggiator()->tuplet(), 1);
    EXPECT_FALSE(panel.btnTriplet()->visible());
    // The two lookups must be each other's inverse for all six buttons; a grid of 0 belongs to
    // none of them and gives -1.
    for (unsigned i = 0; i < 6; ++i) EXPECT_EQ(RetroRigsView::getBtnIndexForGrid(RetroRigsView::getGridTicksForBtnIndex(i)), int(i));
    EXPECT_EQ(RetroRigsView::getBtnIndexForGrid(0), -1);
}

TEST_F(RetroRigsViewTest, ALateRepeatNoticeNeverShowsAnOlderGrid) {
    // The arpeggiator's notice reaches the panel on a queue: one that comes after a touch
    // must not write the grid the touch has just changed.
    struct Notices {
        // Declared before the thread, so the flag is set up before the thread starts reading it.
        std::atomic<bool> done{false};
        std::thread poster{[this] {
            while (!done.load()) platform::post("trackInstrParamChanged");
        }};
        // A failed ASSERT returns from the test early, and this still stops and joins the poster.
        // Destroying a thread that was not joined would end the whole test program.
        ~Notices() {
            done.store(true);
            poster.join();
        }
    } notices;
    const CGPoint button = centreOfNode(panel.btnNoteRepeat(3));
    for (int i = 0; i < 2000; ++i) {
        tap(panel, button);
        // The arpeggiator is the truth here: the label and the button must agree with it right
        // after every tap, whatever notices arrive meanwhile.
        const bool on = track->arpeggiator()->enabled();
        ASSERT_EQ(panel.noteGridLabel()->getText(), on ? "1/16" : "OFF") << "tap " << i;
        ASSERT_EQ(panel.btnNoteRepeat(3)->visible(), on) << "tap " << i;
    }
}

TEST_F(RetroRigsViewTest, ASlideIntoTheGapKeepsThePadSoundingAndOntoAPadTakesOver) {
    const uint8_t two = RetroRigsView::padKey(0, 2), five = RetroRigsView::padKey(0, 5);
    const CGPoint from = centreOfNode(panel.pad(2));
    const CGRect padTwo = panel.pad(2)->getAbsoluteFrame(), padThree = panel.pad(3)->getAbsoluteFrame();
    // Halfway between pad 2's right edge and pad 3's left edge, at the height of the touch's
    // start.
    const CGPoint gap{(padTwo.origin.x + padTwo.size.width + padThree.origin.x) / 2, from.y};
    const auto t = fingers.down(from);
    panel.touchBegan(*t);
    fingers.move(t, gap);
    panel.touchMoved(*t);
    EXPECT_EQ(sent(), (std::vector<SentEvent>{noteOn(two, 127)})) << "the gap keeps pad 2 sounding";
    EXPECT_TRUE(panel.pad(2)->visible());
    fingers.move(t, centreOfNode(panel.pad(5)));
    panel.touchMoved(*t);
    fingers.lift(t, centreOfNode(panel.pad(5)));
    panel.touchEnded(*t);
    fingers.release(t);
    // sent() still holds the first note from the check above. Pad 2 must be released before pad 5
    // starts, and the lift then releases pad 5 alone.
    EXPECT_EQ(sent(), (std::vector<SentEvent>{noteOn(two, 127), noteOff(two), noteOn(five, 127), noteOff(five)}));
    EXPECT_FALSE(panel.pad(5)->visible());
}

TEST_F(RetroRigsViewTest, KeysFromTheKeyboardOrMidiLightTheirPad) {
    const uint8_t snare = RetroRigsView::padKey(0, 1);
    // Posts what a key press elsewhere would announce. The checks follow each call without
    // waiting, so the panel has to handle this notice within the post itself.
    const auto key = [&](uint16_t number, int64_t k, bool down) {
        platform::NotificationCenter::defaultCenter().post(
            "drawKeyboardKey", nullptr, {{"trackNumber", int64_t(number)}, {"key", k}, {"down", down}});
    };
    key(track->trackNumber(), snare, true);
    EXPECT_TRUE(panel.pad(1)->visible());
    key(track->trackNumber(), snare, false);
    EXPECT_FALSE(panel.pad(1)->visible());
    // The same key on the next track number, so only the track comparison can keep the pad dark.
    key(uint16_t(track->trackNumber() + 1), snare, true);
    EXPECT_FALSE(panel.pad(1)->visible()) << "another track's key";
    // The right track this time, but key 100 belongs to no pad.
    key(track->trackNumber(), 100, true);
    for (size_t i = 0; i < RetroRigsView::kPads; ++i) EXPECT_FALSE(panel.pad(i)->visible());
    EXPECT_TRUE(sent().empty()) << "lighting plays nothing";
}

TEST_F(RetroRigsViewTest, MenuButtonsActOnlyWhenATouchStartsAndEndsOnThem) {
    test::NoticeLog log({"toggleInstrRack", "toggleInstrBrowser"});
    // The touch starts on one button and ends on the other, so neither may act: not the one it
    // left, nor the one it reached.
    drag(panel, centreOfNode(panel.btnClose()), centreOfNode(panel.btnBrowser()), 1);
    EXPECT_TRUE(log.names().empty());
    tap(panel, centreOfNode(panel.btnBrowser()));
    tap(panel, centreOfNode(panel.btnClose()));
    EXPECT_EQ(log.take(), (std::vector<std::string>{"toggleInstrBrowser", "toggleInstrRack"}));
    EXPECT_EQ(panel.btnBrowser()->state(), 1u) << "the panel's own observer lit the button";
}

} // namespace
} // namespace tonaro
