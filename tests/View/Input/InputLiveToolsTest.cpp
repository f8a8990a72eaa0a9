/*
 * Drives the panel's note-repeat and chord buttons through their touch handlers and checks the
 * track's arpeggiator, the button states and the recorded events. Apart from the plain tick
 * conversion, a case begins with open(), so a track is selected and the event list is empty before
 * the first touch. Chord data belongs to the track and is written here only under
 * chordButtonsLock(). The chord edit mode is one number that the panel passes on to both the
 * keyboard and the pads.
 */
#include <gtest/gtest.h>

#include "Model/Audio/Arpeggiator.h"
#include "Pixwell/Nodes/PWButton.h"
#include "Pixwell/Nodes/PWNode.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "View/Input/InputView.h"
#include "View/Input/KeyboardView.h"
#include "View/Input/PadView.h"
#include "tests/View/Input/InputTestSupport.h"

namespace tonaro {
namespace {

using test::SentEvent;

SentEvent chordOn(uint8_t key) {
    return {MidiEvent::kNoteOn, key, 100, InputView::kControlsSource};
}
SentEvent chordOff(uint8_t key) {
    return {MidiEvent::kNoteOff, key, 0, InputView::kControlsSource};
}

/** The panel open on a sampler track, with the note-repeat group shown. */
class InputLiveToolsTest : public test::InputFixture {
protected:
    // The track is selected before the panel is shown, because a panel opened without a MIDI track
    // adds one of its own. Clearing the events last leaves sent() with only what the case itself
    // causes.
    std::shared_ptr<MidiTrack> open() {
        auto track = selectMidiTrack();
        panel.setVisible(true);
        panel.rootGroup()->finishAnimations();
        forget();
        return track;
    }
    // Collects the indexes in ascending order, so comparing the result with a one-element list
    // also proves that no other grid button is lit.
    std::vector<uint16_t> litGridButtons() {
        std::vector<uint16_t> lit;
        for (uint8_t i = 0; i < InputView::kGridButtonCount; ++i)
            if (panel.noteRepeatGridBtn(i)->state() == 1) lit.push_back(i);
        return lit;
    }

    // As a member of the derived class, the panel is destroyed before the fixture's scene, which
    // it refers to.
    InputView panel{pixwell};
};

// Note repeat

TEST_F(InputLiveToolsTest, GridButtonsStandForHalvesOfAWholeNote) {
    // Index i stands for 96 / 2^i ticks, and both directions must agree: index 3 gives 12 ticks,
    // and 12 ticks gives index 3.
    const uint32_t ticks[] = {96, 48, 24, 12, 6, 3};
    for (unsigned i = 0; i < 6; ++i) {
        EXPECT_EQ(InputView::getGridTicksForBtnIndex(i), ticks[i]) << i;
        EXPECT_EQ(InputView::getBtnIndexForGrid(ticks[i]), int8_t(i)) << i;
    }
    // Zero ticks cannot go through the division described below, so it needs its own answer, -1.
    // 97 and 192 both give a quotient of 1, one step past the 2 that 96 ticks gives for button 0.
    struct Case {
        unsigned ticks;
        int8_t index;
    };
    // Integer division: 192 / 40 = 4 lights "1/4"; 97 to 192 ticks light nothing.
    const Case cases[] = {{0, -1}, {40, 1}, {97, -1}, {192, -1}};
    for (const Case& c : cases)
        EXPECT_EQ(InputView::getBtnIndexForGrid(c.ticks), c.index) << c.ticks;
}

// Touching another button while repeat is on only changes the grid, here from 12 to 24 ticks.
// Touching the button that is already lit switches repeat off.
TEST_F(InputLiveToolsTest, AGridButtonRepeatsAndASecondTouchStopsIt) {
    auto track = open();
    panel.noteRepeatGridBtnTouched(3);
    ASSERT_TRUE(track->arpeggiator());
    EXPECT_TRUE(track->arpeggiator()->enabled());
    EXPECT_EQ(track->arpeggiator()->grid(), 12);
    EXPECT_EQ(track->arpeggiator()->mode(), 0);
    EXPECT_EQ(litGridButtons(), std::vector<uint16_t>{3});
    panel.noteRepeatGridBtnTouched(2);
    EXPECT_EQ(track->arpeggiator()->grid(), 24);
    EXPECT_EQ(litGridButtons(), std::vector<uint16_t>{2});
    panel.noteRepeatGridBtnTouched(2);
    EXPECT_FALSE(track->arpeggiator()->enabled());
    EXPECT_TRUE(litGridButtons().empty());
}

// The tuplet value alternates between 3 and 1 without changing whether the arpeggiator is enabled.
TEST_F(InputLiveToolsTest, TheTripletSwitchTogglesEvenWhileRepeatIsOff) {
    auto track = open();
    panel.noteRepeatTripletBtnTouched();
    ASSERT_TRUE(track->arpeggiator());
    EXPECT_EQ(track->arpeggiator()->tuplet(), 3);
    EXPECT_EQ(panel.noteRepeatTripletBtn()->state(), 1);
    EXPECT_FALSE(track->arpeggiator()->enabled());
    panel.noteRepeatTripletBtnTouched();
    EXPECT_EQ(track->arpeggiator()->tuplet(), 1);
    EXPECT_EQ(panel.noteRepeatTripletBtn()->state(), 0);
}

// The grid is changed on the model and not by a button, so the buttons are refreshed explicitly.
// 40 ticks is no button's own value, yet it lights index 1, the button for 48.
TEST_F(InputLiveToolsTest, TheLitButtonFollowsTheArpeggiatorsGrid) {
    auto track = open();
    track->addArpeggiator();
    track->arpeggiator()->setGrid(40);
    track->arpeggiator()->setEnabled(true);
    panel.updateNoteRepeatGridBtns();
    EXPECT_EQ(litGridButtons(), std::vector<uint16_t>{1});
}

TEST_F(InputLiveToolsTest, HidingTheGroupSwitchesRepeatOff) {
    auto track = open();
    panel.setNoteRepeatVisible(true);
    panel.noteRepeatGridBtnTouched(3);
    panel.setNoteRepeatVisible(false);
    EXPECT_FALSE(track->arpeggiator()->enabled());
    panel.setNoteRepeatVisible(true);
    EXPECT_FALSE(track->arpeggiator()->enabled()) << "showing it again leaves it off";
}

// Chord buttons

TEST_F(InputLiveToolsTest, HoldingAChordButtonPlaysItsChord) {
    // The inner block ends the lock before the button is touched, so the panel reads the chord
    // with the lock free.
    auto track = open();
    {
        platform::MonitorGuard guard(track->chordButtonsLock());
        track->chordButtons()[0] = {60, 64, 67};
    }
    panel.chordBtnTouched(0);
    EXPECT_EQ(panel.btnChord(0)->state(), 1);
    panel.chordBtnReleased(0);
    EXPECT_EQ(panel.btnChord(0)->state(), 0);
    EXPECT_EQ(sent(), (std::vector<SentEvent>{chordOn(60), chordOn(64), chordOn(67), chordOff(60), chordOff(64),
                                              chordOff(67)}));
}

// After the resize only entries 0 to 2 exist. Button 7 is a real button without a chord, while 12
// is no button at all.
TEST_F(InputLiveToolsTest, AMissingEntryLightsButPlaysNothing) {
    auto track = open();
    {
        platform::MonitorGuard guard(track->chordButtonsLock());
        track->chordButtons().resize(3);
    }
    panel.chordBtnTouched(7);
    EXPECT_EQ(panel.btnChord(7)->state(), 1);
    panel.chordBtnReleased(7);
    EXPECT_TRUE(sent().empty());
    panel.chordBtnTouched(12); // beyond the buttons: ignored
    EXPECT_TRUE(sent().empty());
}

// The edit mode is the button's index plus one, and 0 means off: button 0 gives mode 1, and button
// 3 gives mode 4.
TEST_F(InputLiveToolsTest, EditModeResumesTheButtonEditedLast) {
    open();
    panel.chordEditBtnTouched();
    panel.updateChordEditMode();
    EXPECT_EQ(panel.keyboardView()->chordEditMode(), 1);
    EXPECT_EQ(panel.padView()->chordEditMode(), 1);
    EXPECT_EQ(panel.btnChordEdit()->state(), 1);
    panel.chordBtnTouched(3);
    panel.chordBtnReleased(3);
    panel.updateChordEditMode();
    EXPECT_EQ(panel.keyboardView()->chordEditMode(), 4);
    EXPECT_EQ(panel.btnChord(3)->state(), 1) << "the edited button stays lit";
    panel.chordEditBtnTouched();
    panel.updateChordEditMode();
    EXPECT_EQ(panel.keyboardView()->chordEditMode(), 0);
    EXPECT_EQ(panel.btnChordEdit()->state(), 0);
    // Switching edit mode on again returns to mode 4 and not 1. The value is read straight after
    // the touch, without updateChordEditMode().
    panel.chordEditBtnTouched();
    EXPECT_EQ(panel.keyboardView()->chordEditMode(), 4);
}

TEST_F(InputLiveToolsTest, ChoosingPadsEndsEditModeAndKeepsTheEditedButton) {
    open();
    panel.chordEditBtnTouched();
    panel.chordBtnTouched(5);
    panel.padsBtnTouched();
    EXPECT_EQ(panel.keyboardView()->chordEditMode(), 0);
    EXPECT_EQ(panel.padView()->chordEditMode(), 0);
    // The remembered value uses the same numbering as the mode: button 5 is kept as 6.
    EXPECT_EQ(panel.previousEditedChordBtn(), 6);
}

} // namespace
} // namespace tonaro
