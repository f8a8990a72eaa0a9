/*
 * Plays a keyboard view with simulated fingers and checks the recorded notes, the drawn key states
 * and the visible window kept in the shared Keyboard model. Views count keys by position, events
 * by MIDI key, and the two differ by 24: position 0 is key 24 and position 84 is key 108. The
 * fixture first fixes frame, zoom and scroll, so that a point on the screen stands for a known
 * key. Each finger then goes through down, any moves, and lift. The last cases turn to the window
 * itself: its limits, its zoom and the minimap that moves it.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

#include "Model/Project/Chord.h"
#include "Pixwell/Nodes/PWLabel.h"
#include "Pixwell/Nodes/PWNode.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "View/Input/KeyboardView.h"
#include "tests/View/Input/InputTestSupport.h"

namespace tonaro {
namespace {

using test::noteOff;
using test::noteOn;
using test::SentEvent;

constexpr double kKeyboardTestWidth = 400; // ten white keys at zoom 1
constexpr double kKeyboardTestHeight = 340;
constexpr double kWhite = 40;     // width of the white-key artwork
constexpr double kKeyHeight = 300; // below the 40-pixel minimap

/** A keyboard filling (0, 0, 400, 340) at zoom 1 with position 0 at the left edge, so white
    key i lies at x 40 i .. 40 i + 40 and the keys reach up to y 300. */
class KeyboardViewTest : public test::InputFixture {
protected:
    // The frame comes first because the window that zoom and scrolling produce depends on the
    // view's width. Scrolling to 0 also replaces the window an earlier case left in the shared
    // model.
    KeyboardViewTest() {
        keyboard.setFrame({{0, 0}, {kKeyboardTestWidth, kKeyboardTestHeight}});
        keyboard.setVisible(true);
        keyboard.setZoom(1, false);
        keyboard.scrollToKey(0, false);
    }
    // The returned touch has to be kept until lift(), since later calls identify the finger by it.
    std::shared_ptr<PWTouch> down(platform::CGPoint p) {
        auto touch = fingers.down(p);
        keyboard.touchBegan(*touch);
        return touch;
    }
    void move(const std::shared_ptr<PWTouch>& touch, platform::CGPoint p) {
        fingers.move(touch, p);
        keyboard.touchMoved(*touch);
    }
    // Ends the touch wherever the finger was moved last, even if the view was never told of that
    // move.
    void lift(const std::shared_ptr<PWTouch>& touch) {
        fingers.lift(touch, touch->pos());
        keyboard.touchEnded(*touch);
        fingers.release(touch);
    }
    /** Lower part of white key `whiteIndex`. */
    static platform::CGPoint whiteAt(int whiteIndex) { return {kWhite * whiteIndex + kWhite / 2, 40}; }

    KeyboardView keyboard{pixwell, nullptr, 1};
    // One object serves all cases. The fixture resets its velocity and black-key switches, so a
    // case may change them without restoring them.
    Keyboard& model = Keyboard::sharedInstance();
};

TEST_F(KeyboardViewTest, HitTestOfLowerAndUpperKeyParts) {
    struct Case {
        platform::CGPoint p;
        bool betweenBlackKeys;
        int expected;
    };
    // This height lies above 0.4 * 300 = 120, in the part of the keyboard where the black keys
    // are.
    const double upper = 200;
    // D spans x 40 to 80 with its centre at 60. A touch at 58 is 2 / 40 = 0.05 white keys to the
    // left of it, too near for a black key. One at 57.4 is 2.6 / 40 = 0.065 away, past the 0.063
    // limit, and hits C#. E at x 115 finds nothing because no black key follows it.
    const Case cases[] = {
        {{20, 40}, false, 0},          // lower part of C
        {{5, upper}, false, -1},       // upper left of C: no black key there
        {{5, upper}, true, 0},         //   with touches between black keys: the C
        {{45, upper}, false, 1},       // upper left of D: C#
        {{70, upper}, false, 3},       // upper right of D: D#
        {{58, upper}, false, -1},      // between the black keys' reach, just left of D's centre
        {{58, upper}, true, 2},        //   the D
        {{57.4, upper}, false, 1},     // more than 0.063 white keys left of D's centre: C#, though not drawn there
        {{kWhite * 3 - 5, upper}, false, -1}, // upper right of E
        {{20, kKeyHeight + 5}, false, -1},    // the minimap is no key
        {{-5, 40}, false, -1},
    };
    for (const Case& c : cases) {
        model.setTouchBetweenBlackKeys(c.betweenBlackKeys);
        EXPECT_EQ(keyboard.getKeyIndexFromPoint(c.p), c.expected) << "at " << c.p.x << ", " << c.p.y;
    }
    keyboard.scrollToKey(84, false); // the last white key at the right edge
    EXPECT_EQ(keyboard.getKeyIndexFromPoint({kKeyboardTestWidth - 5, 40}), 84);
}

// A white key's velocity falls from 1 at its bottom to 0 at 0.4 of the height, so 0.2 gives a
// half. A black key covers the rest, from 1 at 0.4 down to 0 at the top. With touches between
// black keys allowed, a white key uses the full height and reaches a half at 0.5.
TEST_F(KeyboardViewTest, VelocityByHeightOrFixed) {
    selectMidiTrack();
    EXPECT_FLOAT_EQ(keyboard.getVelocityFromPoint({20, 0}, true), 1);
    EXPECT_FLOAT_EQ(keyboard.getVelocityFromPoint({20, 0.4 * kKeyHeight}, true), 0);
    EXPECT_NEAR(keyboard.getVelocityFromPoint({20, 0.2 * kKeyHeight}, true), 0.5, 1e-5);
    EXPECT_FLOAT_EQ(keyboard.getVelocityFromPoint({45, 0.4 * kKeyHeight}, false), 1);
    EXPECT_FLOAT_EQ(keyboard.getVelocityFromPoint({45, kKeyHeight}, false), 0);
    model.setTouchBetweenBlackKeys(true);
    EXPECT_NEAR(keyboard.getVelocityFromPoint({20, 0.5 * kKeyHeight}, true), 0.5, 1e-5);

    // With velocity switched off the note gets the fixed 100, although the point itself would give
    // full velocity. The second touch, with velocity on, gets 1 * 127.
    lift(down({20, 0}));
    model.setVelocityEnabled(true);
    lift(down({60, 0}));
    const std::vector<SentEvent> expected = {noteOn(24, 100), noteOff(24), noteOn(26, 127), noteOff(26)};
    EXPECT_EQ(sent(), expected);
}

TEST_F(KeyboardViewTest, TwoFingersOnOneKeyReleaseItWithTheLast) {
    selectMidiTrack();
    // White key 2 is the E at position 4, MIDI key 28. The second finger on it must not send
    // another note-on.
    auto first = down(whiteAt(2)), second = down({whiteAt(2).x + 5, 60});
    EXPECT_EQ(sent(), (std::vector<SentEvent>{noteOn(28, 100)}));
    lift(first);
    EXPECT_EQ(sent().size(), 1u) << "a second finger still holds the key";
    EXPECT_TRUE(keyboard.keyTouched(4));
    lift(second);
    EXPECT_EQ(sent().back(), noteOff(28));
    EXPECT_EQ(keyboard.keyState(4), KeyboardView::kKeyUp);
}

TEST_F(KeyboardViewTest, GlissandoStartsTheNewNoteBeforeEndingTheOld) {
    selectMidiTrack();
    auto finger = down(whiteAt(0));
    // A touch's flag holds the position of its key plus one, so the C at 0 gives 1 and the D at 2
    // gives 3 below.
    EXPECT_EQ(finger->flag(), 1);
    move(finger, {whiteAt(0).x + 3, 40}); // still on the C
    move(finger, whiteAt(1));
    EXPECT_EQ(finger->flag(), 3);
    EXPECT_EQ(keyboard.keyState(0), KeyboardView::kKeyUp);
    EXPECT_EQ(keyboard.keyState(2), KeyboardView::kKeyDown);
    EXPECT_EQ(keyboard.minimapKeyState(2), KeyboardView::kKeyDown);
    lift(finger);
    // The new note starts before the old one ends, which leaves no gap between them. The small
    // move within the C adds no event.
    const std::vector<SentEvent> expected = {noteOn(24, 100), noteOn(26, 100), noteOff(24), noteOff(26)};
    EXPECT_EQ(sent(), expected);
}

TEST_F(KeyboardViewTest, SlidingOffAKeyAnotherFingerHoldsReleasesItOnce) {
    selectMidiTrack();
    auto resting = down(whiteAt(1));
    auto sliding = down({whiteAt(1).x + 4, 50});
    move(sliding, whiteAt(2));
    lift(resting);
    lift(sliding);
    // Two fingers on the D caused only one note-on, so exactly one note-off for 26 may follow,
    // however the fingers leave it.
    const std::vector<SentEvent> expected = {noteOn(26, 100), noteOn(28, 100), noteOff(26), noteOff(28)};
    EXPECT_EQ(sent(), expected);
}

TEST_F(KeyboardViewTest, ATouchOnNoKeyPlaysOnlyWhatItSlidesOnto) {
    selectMidiTrack();
    auto holder = down(whiteAt(0));
    auto nowhere = down({5, 200}); // upper left of the C
    EXPECT_EQ(nowhere->flag(), KeyboardView::kNoKeyFlag);
    // Only the finger is moved here, and the view is not told. It first meets the new position
    // when the touch ends, and must not take that for the release of a key this touch never
    // pressed.
    fingers.move(nowhere, whiteAt(0));
    lift(nowhere); // ends on the C, which the other finger holds
    EXPECT_EQ(sent(), (std::vector<SentEvent>{noteOn(24, 100)}));
    auto slider = down({5, 200});
    move(slider, whiteAt(3));
    lift(slider);
    lift(holder);
    const std::vector<SentEvent> expected = {noteOn(24, 100), noteOn(29, 100), noteOff(29), noteOff(24)};
    EXPECT_EQ(sent(), expected);
}

TEST_F(KeyboardViewTest, AMinimapDragTakesOverKeyTouches) {
    selectMidiTrack();
    auto key = down(whiteAt(1));
    const platform::CGRect keys = keyboard.groupMinimapKeys()->frame();
    // Adds up the nested groups' origins to get from the minimap's own coordinates to the
    // keyboard's.
    const double y = keyboard.groupMinimap()->frame().origin.y + keys.origin.y + keys.size.height / 2;
    // The window starts at the left and covers about a fifth of the minimap, so a touch at three
    // quarters falls outside it and scrolls the keys.
    auto minimap = down({keys.origin.x + keys.size.width * 0.75, y});
    EXPECT_EQ(minimap->flag(), 0);
    // The D's flag was 2 + 1 = 3. Negating it stops further playing but still tells which key is
    // down, so the lift below can send its note-off.
    EXPECT_EQ(key->flag(), -3) << "the scroll took the key touch over";
    move(key, whiteAt(4));
    EXPECT_EQ(sent().size(), 1u) << "a taken-over touch plays nothing more";
    lift(minimap);
    lift(key);
    // Without this note-off the D would sound on after the drag.
    EXPECT_EQ(sent().back(), noteOff(26));
}

TEST_F(KeyboardViewTest, ChordEditMarksSurviveMidiInputAndToggleWithTouches) {
    auto track = selectMidiTrack();
    {
        platform::MonitorGuard chords(track->chordButtonsLock());
        track->chordButtons().assign(2, ChordKeys{});
        // Keys 10 and 200 lie outside the keyboard's range of 24 to 108 and cannot be drawn. They
        // must still stay in the chord through the edits that follow.
        track->chordButtons()[1] = {10, 48, 200};
    }
    // Mode 2 edits the chord at index 1. Its key 48 is at position 48 - 24 = 24.
    keyboard.setChordEditMode(2);
    keyboard.updateChordEditMode();
    EXPECT_EQ(keyboard.keyState(24), KeyboardView::kKeyMarked);
    EXPECT_EQ(keyboard.minimapKeyState(24), KeyboardView::kKeyMarked);
    keyboard.drawKey(48, true);
    keyboard.drawKey(48, false);
    EXPECT_EQ(keyboard.keyState(24), KeyboardView::kKeyMarked) << "MIDI input keeps the mark";

    lift(down(whiteAt(1))); // plays D0 and adds it to the chord
    {
        platform::MonitorGuard chords(track->chordButtonsLock());
        // The new key is placed in ascending order, between 10 and 48.
        EXPECT_EQ(track->chordButtons()[1], (ChordKeys{10, 26, 48, 200}));
    }
    EXPECT_EQ(keyboard.keyState(2), KeyboardView::kKeyMarked);
    EXPECT_EQ(sent().front(), noteOn(26, 100));
    {
        // The chord's lock is re-entered by the toggle: a caller holding it does not stall.
        platform::MonitorGuard chords(track->chordButtonsLock());
        keyboard.toggleChordButtonKey(26);
        EXPECT_EQ(track->chordButtons()[1], (ChordKeys{10, 48, 200}));
    }
    EXPECT_EQ(keyboard.keyState(2), KeyboardView::kKeyUp);

    // Mode 3 stands for index 2, which a track with two chords does not have.
    keyboard.setChordEditMode(3); // only two chords: nothing marked
    keyboard.updateChordEditMode();
    EXPECT_EQ(keyboard.keyState(24), KeyboardView::kKeyUp);
}

TEST_F(KeyboardViewTest, EchoesFromAnotherThreadNeverOverwriteAChordMark) {
    auto track = selectMidiTrack();
    {
        platform::MonitorGuard chords(track->chordButtonsLock());
        track->chordButtons().assign(1, ChordKeys{});
    }
    keyboard.setChordEditMode(1);
    std::atomic<bool> done{false};
    // This thread draws the key down and up without pause, competing with the toggles for the
    // state of the same key.
    std::thread echoes([&] {
        // What the mediator's background queue does while MIDI input plays the key.
        for (bool down = true; !done.load(); down = !down)
            keyboard.drawKey(48, down);
    });
    for (int i = 0; i < 400; ++i) {
        keyboard.toggleChordButtonKey(48);
        // The chord starts empty, so toggles 0, 2, 4 and so on add key 48 and the odd ones remove
        // it. After a removal the echoes may leave the key up or down, so only the mark is
        // compared.
        const bool inChord = i % 2 == 0;
        ASSERT_EQ(keyboard.keyState(24) == KeyboardView::kKeyMarked, inChord) << "toggle " << i;
    }
    // The flag has to be set before the join, since the thread's loop ends on nothing else.
    done.store(true);
    echoes.join();
}

TEST_F(KeyboardViewTest, KeysOutsideTheRangeAreIgnored) {
    // These are the nearest keys outside the range on either side. Taking 24 from 23 gives a
    // negative position, which would wrap to 255 in a uint8_t, so the range has to be checked
    // before a position is used.
    for (uint8_t key : {uint8_t(23), uint8_t(109)})
        keyboard.drawKey(key, true);
    for (uint8_t i = 0; i < KeyboardView::kKeyCount; ++i)
        ASSERT_EQ(keyboard.keyState(i), KeyboardView::kKeyUp) << "position " << int(i);
    keyboard.drawKey(24, true);
    keyboard.drawKey(108, true);
    EXPECT_EQ(keyboard.keyState(0), KeyboardView::kKeyDown);
    EXPECT_EQ(keyboard.keyState(84), KeyboardView::kKeyDown);
    keyboard.drawAllKeysUp();
    EXPECT_EQ(keyboard.keyState(0), KeyboardView::kKeyUp);
}

TEST_F(KeyboardViewTest, EchoesOfOtherTracksDrawNothing) {
    auto track = selectMidiTrack();
    // The first notice names another track and must change nothing. Key 60 is at position 60 - 24
    // = 36. The state is read right after each post, with no wait.
    platform::post("drawKeyboardKey", {{"trackNumber", int64_t(track->trackNumber() + 1)}, {"key", int64_t(60)},
                                       {"down", true}});
    EXPECT_EQ(keyboard.keyState(36), KeyboardView::kKeyUp);
    platform::post("drawKeyboardKey",
                   {{"trackNumber", int64_t(track->trackNumber())}, {"key", int64_t(60)}, {"down", true}});
    EXPECT_EQ(keyboard.keyState(36), KeyboardView::kKeyDown);
}

TEST_F(KeyboardViewTest, OnlyTheCKeysShowLabels) {
    EXPECT_TRUE(keyboard.groupKeyLabelsC()->visible());
    EXPECT_FALSE(keyboard.groupKeyLabelsNonC()->visible());
    // The labels sit at positions 0, 12, 24 up to 84, one for each C: 84 / 12 + 1 = 8.
    EXPECT_EQ(keyboard.groupKeyLabelsC()->nodeCount(), 8u);
    for (uint8_t i = 0; i < KeyboardView::kKeyCount; i += 12) {
        ASSERT_TRUE(keyboard.keyLabel(i));
        EXPECT_EQ(keyboard.keyLabel(i)->parentGroup(), keyboard.groupKeyLabelsC());
    }
    EXPECT_EQ(keyboard.keyLabel(1), nullptr) << "black keys have no label";
}

TEST_F(KeyboardViewTest, ReleasingAllTouchedKeysLeavesEachFingerOneMoreNoteOff) {
    selectMidiTrack();
    auto finger = down(whiteAt(0));
    // Ends the note and draws the key up, but the finger's touch still knows its key. Lifting it
    // therefore sends a second note-off for 24.
    keyboard.releaseAllTouchedKeys();
    EXPECT_EQ(keyboard.keyState(0), KeyboardView::kKeyUp);
    lift(finger);
    const std::vector<SentEvent> expected = {noteOn(24, 100), noteOff(24), noteOff(24)};
    EXPECT_EQ(sent(), expected);
    // Drawing a key down is enough for the view to count it as sounding. As no finger holds it,
    // releaseAllButTouchedKeys() sends its note-off.
    keyboard.drawKey(30, true); // sounding from elsewhere, held by no finger or MIDI input
    forget();
    keyboard.releaseAllButTouchedKeys();
    EXPECT_EQ(sent(), (std::vector<SentEvent>{noteOff(30)}));
}

// Zoom, scrolling and the stored window

TEST_F(KeyboardViewTest, ScrollingStoresTheWindowAndStopsAtTheTopEnd) {
    // Position 50 is a D with 4 * 7 + 1 = 29 white keys to its left, which gives the offset of 29
    // * 40 pixels. Ten white keys further on begins the G at 67, so the stored right key is the
    // first one past the window.
    keyboard.scrollToKey(50, false);
    EXPECT_EQ(model.lowerRowLeftKey(), 50);
    EXPECT_EQ(model.lowerRowRightKey(), 67);
    EXPECT_FLOAT_EQ(float(keyboard.groupKeys()->position().x), -29 * kWhite);
    keyboard.scrollToKey(84, false);
    // There are 50 white keys in all, so a window of ten can start no later than white key 40, the
    // A at position 69. The right key is then 85, one past the last position.
    EXPECT_EQ(model.lowerRowLeftKey(), 69);
    EXPECT_EQ(model.lowerRowRightKey(), 85);
}

TEST_F(KeyboardViewTest, AKeyboardNotLaidOutYetKeepsTheStoredWindow) {
    model.setLowerRowLeftKey(40);
    model.setLowerRowRightKey(60);
    // Construction alone must not store a window, or the one kept in the model would be lost
    // before the view has a width to apply it to.
    KeyboardView unplaced(pixwell, nullptr, 1);
    EXPECT_EQ(model.lowerRowLeftKey(), 40);
    EXPECT_EQ(model.lowerRowRightKey(), 60);
    unplaced.setFrame({{0, 0}, {kKeyboardTestWidth, kKeyboardTestHeight}});
    unplaced.applyKeyboardViewParams();
    // Position 40 is white key 23 and position 60 is white key 35. Fitting these 12 keys of 40
    // pixels into 400 gives a zoom of about 0.833.
    EXPECT_NEAR(unplaced.zoom(), kKeyboardTestWidth / ((35 - 23) * kWhite), 1e-4); // white keys 23 to 35
}

TEST_F(KeyboardViewTest, TheInstrumentsRangeBoundsTheWindow) {
    auto track = selectMidiTrack();
    // In positions the range runs from 36 - 24 = 12 to 72 - 24 = 48.
    track->instr()->setLowestKey(36);
    track->instr()->setHighestKey(72);
    keyboard.scrollToKey(5, false);
    EXPECT_EQ(model.lowerRowLeftKey(), 12);
    keyboard.scrollToKey(40, false);
    EXPECT_EQ(model.lowerRowRightKey(), 48);
    // The right edge stops at position 48, which is white key 28. Ten white keys back is white key
    // 18, the G at position 31.
    EXPECT_EQ(model.lowerRowLeftKey(), 31) << "the left edge moves down to keep the width";
}

TEST_F(KeyboardViewTest, ZoomLimits) {
    // An empty window has no width to divide by, and must still end in a finite zoom, the maximum.
    model.setLowerRowLeftKey(40);
    model.setLowerRowRightKey(40);
    keyboard.applyKeyboardViewParams();
    EXPECT_FLOAT_EQ(keyboard.zoom(), KeyboardView::kMaxZoom);
    // All 50 white keys need 2000 pixels at zoom 1, so fitting them into 400 asks for a zoom of
    // 0.2. The result is the lower limit.
    model.setLowerRowLeftKey(0);
    model.setLowerRowRightKey(85);
    keyboard.applyKeyboardViewParams();
    EXPECT_FLOAT_EQ(keyboard.zoom(), KeyboardView::kMinZoom);

    keyboard.setZoom(1, false);
    keyboard.scrollToKey(20, false);
    const double x = keyboard.groupKeys()->position().x;
    keyboard.setZoom(1, false);
    EXPECT_EQ(keyboard.groupKeys()->position().x, x) << "the same zoom changes nothing";

    const uint8_t left = model.lowerRowLeftKey();
    const float width = float(keyboard.groupMinimapKeys()->frame().size.width);
    // Dragging the left handle to the far right would leave almost no window. The move is dropped
    // as a whole and not cut to the limit, so both the left key and the zoom stay as they were.
    keyboard.minimapHandleLeftMovedToX(width); // would zoom beyond 3
    EXPECT_EQ(model.lowerRowLeftKey(), left);
    EXPECT_FLOAT_EQ(keyboard.zoom(), 1);
}

TEST_F(KeyboardViewTest, AMinimapTouchOutsideTheWindowCentresItThere) {
    keyboard.scrollToKey(0, false);
    // Brings the two covers up to date with the scroll, because the window's width is measured
    // from them next.
    keyboard.updateMinimap();
    const double w = keyboard.groupMinimapKeys()->frame().size.width;
    const double window = w - keyboard.minimapCoverLeft()->size().width - keyboard.minimapCoverRight()->size().width;
    const float x = float(0.75 * w);
    keyboard.minimapTouchBeganAtX(x);
    // Half a window to the left of the touch, converted from minimap pixels to keys. With a window
    // of a fifth of the width this is (0.75 - 0.1) * 85, about 55. The stored key is a whole
    // number, hence the tolerance of one.
    const double expectedLeft = (x - window / 2) * KeyboardView::kKeyCount / w;
    EXPECT_NEAR(model.lowerRowLeftKey(), expectedLeft, 1.0);
    // The model already holds the target window while the keys are still on their way to it.
    EXPECT_TRUE(keyboard.groupKeys()->isAnimationTypeActive(0)) << "the window glides there";
}

} // namespace
} // namespace tonaro
