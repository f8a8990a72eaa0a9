/*
 * Tests the input panel's opening and closing, its size, its layout and the controller events of
 * its wheels and sustain button. Input comes from simulated touches, posted notices and direct
 * calls, and results are read from node frames and the fixture's event list. open() skips the
 * panel's slide and empties that list, so expected lists start from the case's first action. Side
 * groups are moved by hand instead of by passing time, and setFrame() then lays the play area out
 * again.
 */
#include <gtest/gtest.h>

#include "Model/Instr/InstrLibrary.h"
#include "Model/Project/SoundLane.h"
#include "Pixwell/Nodes/PWNode.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "View/Input/InputView.h"
#include "View/Input/KeyboardView.h"
#include "tests/View/Input/InputTestSupport.h"

namespace tonaro {
namespace {

using test::SentEvent;

// Heights are in pixels and y grows upwards from the bottom of the screen. The menu bar is the
// panel's top strip, from y 342 to 382.
constexpr double kPanelHeight = 382, kMenuTop = 342, kScreenMenu = 50;

SentEvent bend(uint16_t value) {
    return {MidiEvent::kPitchBend, 0, value, InputView::kControlsSource};
}
// A control change carries its controller number in the event's key field.
SentEvent controller(uint8_t number, uint16_t value) {
    return {MidiEvent::kControlChange, number, value, InputView::kControlsSource};
}

/** A panel slid up to rest at the bottom of the screen. */
class InputViewTest : public test::InputFixture {
protected:
    void open() {
        panel.setVisible(true);
        panel.rootGroup()->finishAnimations();
        forget();
    }
    static platform::CGPoint middle(const platform::CGRect& r) {
        return {r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2};
    }
    /** A menu button's rectangle on the screen. */
    platform::CGRect onScreen(PWNode* button) {
        // The button's frame is relative to the menu group, so the group's origin is added. That
        // gives screen coordinates only because the open panel rests at (0, 0).
        platform::CGRect r = button->frame();
        r.origin.x += panel.groupMenu()->frame().origin.x;
        r.origin.y += panel.groupMenu()->frame().origin.y;
        return r;
    }
    // Runs a whole touch from start to end. The finger is updated before each handler is called,
    // so that the panel reads the new position, and it is released only after the panel has seen
    // the touch end.
    void tap(platform::CGPoint from, platform::CGPoint to) {
        auto touch = fingers.down(from);
        panel.touchBegan(*touch);
        fingers.move(touch, to);
        panel.touchMoved(*touch);
        fingers.lift(touch, to);
        panel.touchEnded(*touch);
        fingers.release(touch);
    }

    InputView panel{pixwell};
};

TEST_F(InputViewTest, OpeningWithoutAMidiTrackAddsOneWithInstrumentOneAndSelectsIt) {
    ASSERT_EQ(song().getTrackCount(), 0);
    open();
    ASSERT_EQ(song().getTrackCount(), 1);
    // The fixture has cleared the song, so this track can only come from opening the panel.
    const std::shared_ptr<MidiTrack> track = song().selectedMidiTrack();
    ASSERT_TRUE(track);
    EXPECT_EQ(song().selectedTrack(), track);
    EXPECT_EQ(track->instr(), InstrLibrary::sharedInstance().getInstrWithId(Instrument::kFallbackInstrId));
    EXPECT_TRUE(panel.visible());
    EXPECT_EQ(panel.rootGroup()->frame(), (platform::CGRect{{0, 0}, {1024, kPanelHeight}}));
}

TEST_F(InputViewTest, SelectingAnAudioTrackClosesThePanel) {
    selectMidiTrack();
    open();
    auto lane = SongTrackList(song()).addSoundLaneWithEffects(false);
    song().setSelectedTrack(lane); // posts "trackSelected" from a global queue
    // The notice arrives on another thread, so the result is waited for. The count of 2 below is
    // the MIDI track plus the audio lane.
    EXPECT_TRUE(test::waitFor([&] { return !panel.visible(); }));
    EXPECT_EQ(song().getTrackCount(), 2) << "no MIDI track is added for closing";
}

TEST_F(InputViewTest, MenuButtonsActOnlyWhenTheTouchStartsAndEndsOnThem) {
    auto track = selectMidiTrack();
    open();
    const platform::CGPoint wheel = middle(onScreen(panel.btnWheel())), pads = middle(onScreen(panel.btnPads()));
    // Starts on one button and ends on another, and neither may act: the wheels stay visible and
    // the input type stays 0, the keyboard.
    tap(wheel, pads);
    EXPECT_TRUE(panel.wheelsVisible());
    EXPECT_EQ(track->inputType(), 0);
    tap(wheel, wheel);
    EXPECT_FALSE(panel.wheelsVisible());
    EXPECT_EQ(panel.btnWheel()->state(), 0);
    tap(pads, pads);
    EXPECT_EQ(track->inputType(), 1);
    EXPECT_FALSE(panel.keyboardView()->visible());
    const platform::CGPoint close = middle(onScreen(panel.btnClose()));
    tap(close, close);
    EXPECT_FALSE(panel.visible()) << "the close button posts \"toggleInputView\"";
}

TEST_F(InputViewTest, HeightStaysBetweenItsLimits) {
    selectMidiTrack();
    open();
    panel.resizeToHeight(10);
    EXPECT_EQ(panel.rootGroup()->size().height, kPanelHeight);
    // The upper limit leaves the screen's own menu strip free: 768 - 50 = 718.
    panel.resizeToHeight(5000);
    EXPECT_EQ(panel.rootGroup()->size().height, 768 - kScreenMenu);
}

TEST_F(InputViewTest, DraggingTheMenuBarResizesOnlyWithOneFingerOnTheScreen) {
    selectMidiTrack();
    open();
    // y 362 lies in the middle of the menu bar, which spans 342 to 382.
    const platform::CGPoint start{880, kMenuTop + 20};
    auto drag = fingers.down(start);
    panel.touchBegan(*drag);
    EXPECT_TRUE(panel.menuBg()->touched());
    auto other = fingers.down({500, 600});
    fingers.move(drag, {880, 500});
    panel.touchMoved(*drag);
    EXPECT_EQ(panel.rootGroup()->size().height, kPanelHeight) << "two fingers resize nothing";
    fingers.release(other);
    fingers.move(drag, {880, 520});
    panel.touchMoved(*drag);
    // The panel's top edge goes to the finger itself and does not keep the distance from the grab
    // point: the finger at y 520 gives height 520, although it started 20 pixels below the edge.
    EXPECT_EQ(panel.rootGroup()->size().height, 520);
    fingers.lift(drag, {880, 520});
    panel.touchEnded(*drag);
    fingers.release(drag);
    EXPECT_FALSE(panel.menuBg()->touched());
}

// The play area's left edge is the wheel group's width of 150 plus the group's x. At x -75 it is
// 75, and once the group has slid out it is 0. The note-repeat group takes its 110 pixels from the
// right side in the same way.
TEST_F(InputViewTest, ThePlayAreaFollowsTheSlidingWheelGroup) {
    selectMidiTrack();
    open();
    EXPECT_EQ(panel.keyboardView()->rootGroup()->frame().origin.x, 150);
    panel.setWheelsVisible(false);
    EXPECT_TRUE(panel.areAnimationsActive());
    panel.groupWheel()->setPosition({-75, 0}); // a frame halfway through the slide
    // The same frame is set again on purpose: this makes the panel lay out the play area from the
    // groups' current positions.
    panel.setFrame(panel.rootGroup()->frame());
    EXPECT_EQ(panel.keyboardView()->rootGroup()->frame().origin.x, 75);
    panel.groupWheel()->finishAnimations();
    panel.setFrame(panel.rootGroup()->frame());
    EXPECT_EQ(panel.keyboardView()->rootGroup()->frame().origin.x, 0);
    EXPECT_EQ(panel.keyboardView()->rootGroup()->frame().size.width, 1024);
    panel.setNoteRepeatVisible(true);
    panel.groupNoteRepeat()->finishAnimations();
    panel.setFrame(panel.rootGroup()->frame());
    EXPECT_EQ(panel.keyboardView()->rootGroup()->frame().size.width, 1024 - 110);
}

TEST_F(InputViewTest, SleepReleasesTheSustainPedalAndCentresThePitch) {
    auto track = selectMidiTrack();
    open();
    track->setSustainPedal(true);
    track->setPitchbend(0.5f);
    platform::post("sleep");
    // 8192 is the centre of the 14-bit bend range, and controller 64 with value 0 lifts the
    // sustain pedal.
    EXPECT_EQ(sent(), (std::vector<SentEvent>{bend(8192), controller(64, 0)}));
    panel.setVisible(false);
    // Drops whatever hiding the panel sent, so that the list checked below belongs to the second
    // notice alone.
    forget();
    platform::post("sleep");
    EXPECT_TRUE(sent().empty()) << "a hidden panel has released its controls already";
}

// Wheels and sustain

TEST_F(InputViewTest, PitchWheelValuesFromBottomToTop) {
    selectMidiTrack();
    open();
    const float h = float(panel.pitchWheelRect().size.height);
    // The last two heights lie beyond the wheel's ends and must be held to the range: 10 h gives
    // 16383 and -h gives 0.
    for (float y : {0.0f, h / 2, h, 10 * h, -h})
        panel.pitchWheelTouchedAt(y);
    const std::vector<SentEvent> expected = {bend(0), bend(8192), bend(16383), bend(16383), bend(0)};
    EXPECT_EQ(sent(), expected);
}

TEST_F(InputViewTest, LiftingFromThePitchWheelCentresItOnceUnlessCentred) {
    auto track = selectMidiTrack();
    open();
    const platform::CGRect wheel = panel.pitchWheelRect();
    const platform::CGPoint top{wheel.origin.x + wheel.size.width / 2, wheel.origin.y + wheel.size.height};
    // The wheel keeps the touch after the finger has left it sideways, and the height above its
    // top still gives the maximum, so two equal bends are sent.
    tap(top, {top.x + 300, top.y + 30}); // slides off sideways and up
    EXPECT_EQ(sent(), (std::vector<SentEvent>{bend(16383), bend(16383)})) << "no bend on the track: no centring";
    forget();
    // The fixture records events instead of playing them, so the bends sent above never changed
    // the track. Its pitch bend is set by hand to make the lift centre the wheel.
    track->setPitchbend(1.0f);
    tap(top, top);
    EXPECT_EQ(sent(), (std::vector<SentEvent>{bend(16383), bend(16383), bend(8192)})) << "one centring on the lift";
}

TEST_F(InputViewTest, ModulationWheelAndSustainEvents) {
    // A synth is needed here because the modulation wheel is hidden for samplers.
    selectMidiTrack(Instrument::kSynth);
    open();
    panel.modWheelTouchedAt(float(panel.modWheelRect().size.height / 2));
    const platform::CGRect sustain = panel.sustainBtn()->frame();
    tap({sustain.origin.x + 10, sustain.origin.y + 10}, {600, 100}); // ends far outside the button
    // Half the wheel's height gives 127 / 2 = 63.5, cut to 63. The sustain release must come even
    // though the finger ends outside the button, or notes would go on sounding.
    const std::vector<SentEvent> expected = {controller(1, 63), controller(64, 127), controller(64, 0)};
    EXPECT_EQ(sent(), expected);
}

TEST_F(InputViewTest, TheModulationWheelIsHiddenForSamplerInstruments) {
    struct Case {
        int32_t type;
        bool modWheel;
        double pitchX;
    };
    const Case cases[] = {{Instrument::kSampler, false, 55},   {Instrument::kDrumSampler, false, 55},
                          {Instrument::kSynth, true, 20},      {Instrument::kInterApp, true, 20},
                          {Instrument::kAudioUnit, true, 20},  {-1, true, 20}};
    // Opening first adds a track of the panel's own; each case then selects another one and
    // refreshes the live tools by hand.
    open();
    for (const Case& c : cases) {
        selectMidiTrack(c.type);
        panel.updateLiveTools();
        EXPECT_EQ(panel.modWheel()->visible(), c.modWheel) << "type " << c.type;
        EXPECT_EQ(panel.pitchWheel()->position().x, c.pitchX) << "type " << c.type;
        // The touch area is checked as well as the drawn node, because both must move when the
        // pitch wheel takes the place of the hidden modulation wheel.
        EXPECT_EQ(panel.pitchWheelRect().origin.x, c.pitchX) << "type " << c.type;
    }
}

TEST_F(InputViewTest, PitchBendEchoesOfTheSelectedTrackMoveTheWheel) {
    auto track = selectMidiTrack();
    open();
    const platform::CGRect centred = panel.pitchWheel()->clippingRect();
    // A bend for another track number must leave the wheel alone. Its clipping rectangle serves as
    // the visible sign of the bend.
    platform::post("drawPitchWheel", {{"trackNumber", int64_t(track->trackNumber() + 1)}, {"pitchbendFloat", 1.0}});
    EXPECT_EQ(panel.pitchWheel()->clippingRect(), centred);
    platform::post("drawPitchWheel", {{"trackNumber", int64_t(track->trackNumber())}, {"pitchbendFloat", 1.0}});
    EXPECT_NE(panel.pitchWheel()->clippingRect(), centred);
}

} // namespace
} // namespace tonaro
