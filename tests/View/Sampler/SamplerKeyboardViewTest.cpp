// The sampler keyboard's layout, scrolling with its minimap, and playing.
#include <gtest/gtest.h>

#include <cmath>

#include "Model/ViewModels/Keyboard.h"
#include "Pixwell/Nodes/PWLabel.h"
#include "Pixwell/Nodes/PWAnimation.h"
#include "tests/View/Sampler/SamplerTestSupport.h"

namespace tonaro {
namespace {

using test::noteOff;
using test::noteOn;
using test::SentEvent;
using platform::CGPoint;

// These tests drive a keyboard view laid out 400 points wide at zoom 1, with keyboard position 0
// at the left edge. They check three directions of control: geometry to key (hit tests, velocity),
// model window to zoom and scroll, and touches to recorded note events. Keys appear in two
// numberings: the view mostly uses positions 0 to 84, while notes and drawKey use MIDI numbers,
// which are 24 higher. The view settings sit in a shared Keyboard object, so a case sets the
// switches it depends on before it measures.
class SamplerKeyboardViewTest : public test::SamplerFixture {
protected:
    Keyboard& model = Keyboard::sharedInstance();
};

TEST_F(SamplerKeyboardViewTest, KeysLieSideBySideWithTheBlackKeysShiftedByPitch) {
    // White keys 40 wide; black keys 25 visible (nodes 25 / 0.57 wide), C# and F# shifted
    // left, D# and A# right by 0.1 of that, G# centred.
    struct Case {
        uint8_t position;
        double x, y, width;
    };
    // A black node is wider than its visible part: 25 / 0.57 gives about 43.86. In y, 0.57 x 250 =
    // 142.5 rounds up to 143, so the node starts at 107 and ends at the keys' top edge, 250.
    const double blackWidth = 25 / 0.57, blackY = 250 - 143; // round(0.57 x 250)
    // The two roundings differ at a half: 17.5 and 137.5 go to the even 18 and 138 under rint, but
    // 62.5 and 222.5 need round to reach 63 and 223, as rint would give 62 and 222. Position 84
    // follows seven octaves of seven white keys, hence 49 x 40.
    for (const Case& c : std::vector<Case>{{0, 0, 0, 40},
                                           {1, 18, blackY, blackWidth},      // rint(20 - 2.5)
                                           {3, 63, blackY, blackWidth},      // round(60 + 2.5)
                                           {4, 80, 0, 40},
                                           {6, 138, blackY, blackWidth},     // rint(140 - 2.5)
                                           {8, 180, blackY, blackWidth},
                                           {10, 223, blackY, blackWidth},
                                           {84, 49 * 40, 0, 40}}) {
        SCOPED_TRACE(int(c.position));
        PWNode& key = *keyboard.keyNode(c.position);
        EXPECT_DOUBLE_EQ(key.position().x, c.x);
        EXPECT_DOUBLE_EQ(key.position().y, c.y);
        EXPECT_DOUBLE_EQ(key.size().width, c.width);
        // Both overlays must cover the key exactly, black keys included, so a marker or highlight
        // never lies beside its key.
        EXPECT_EQ(keyboard.keyOverlay(c.position)->frame(), key.frame());
        EXPECT_EQ(keyboard.keyGhostOverlay(c.position)->frame(), key.frame());
    }
    EXPECT_EQ(keyboard.moveRangeThreshold(), 20);
    EXPECT_TRUE(keyboard.keyLabel(0)->visible()) << "C labels shown";
    EXPECT_FALSE(keyboard.keyLabel(2)->visible()) << "other white labels hidden";
    EXPECT_EQ(keyboard.keyLabel(1), nullptr) << "black keys have no label";
}

TEST_F(SamplerKeyboardViewTest, TheMinimapSitsOnTopTheRowBelowItAndTheKeysFillTheRest) {
    EXPECT_DOUBLE_EQ(keyboard.minimap().group()->position().y, kHeight - 40);
    EXPECT_DOUBLE_EQ(keyboard.groupKeyRanges()->position().y, kRowY + 1) << "one point higher after a scroll";
    EXPECT_EQ(keyboard.keyboardBg()->frame(), (platform::CGRect{{0, 0}, {kWidth, kRowY}}));
    // Keys are laid out 250 units high and stretched to the space below the row, here 252 / 250 =
    // 1.008. Node positions inside the group therefore stay in unscaled units.
    EXPECT_DOUBLE_EQ(keyboard.groupKeys()->scale().height, kRowY / 250);
    // The fixture's keyboard has already been scrolled, so only a new view shows the row's place
    // straight after a layout.
    SamplerKeyboardView fresh{pixwell, nullptr, 1, sampler};
    fresh.setFrame({{0, 0}, {kWidth, kHeight}});
    EXPECT_DOUBLE_EQ(fresh.groupKeyRanges()->position().y, kRowY) << "right below the minimap after a layout";
    EXPECT_DOUBLE_EQ(fresh.groupKeyRanges()->position().x, fresh.groupKeys()->position().x)
        << "the row keeps the keys' scroll";
    const double y = fresh.groupKeys()->position().y;
    fresh.setFrame({{0, 0}, {kWidth, kHeight}});
    EXPECT_DOUBLE_EQ(fresh.groupKeys()->position().y, y) << "the same frame again changes nothing";
}

TEST_F(SamplerKeyboardViewTest, HitTestMasksAndTheBetweenBlackKeysSetting) {
    // Keys reach up to y 252; above 0.4 of that lies the black-key zone.
    struct Case {
        const char* what;
        CGPoint p;
        int16_t off, on; // touches between black keys off / on
    };
    // The zone border is at 0.4 x 252 = 100.8, so y 50 is below it and y 200 above. White keys are
    // 40 wide: x 78 belongs to D (40 to 80), yet high up it answers 3, the D# at its right edge. A
    // result of -1 means no key; switching the setting on turns it into the white key, but only on
    // the keyboard itself.
    for (const Case& c : std::vector<Case>{
             {"C, lower part", {20, 50}, 0, 0},
             {"D, upper left side: C#", {42, 200}, 1, 1},
             {"D, upper right side: D#", {78, 200}, 3, 3},
             {"D, upper middle", {60, 200}, -1, 2},
             {"C, upper left side has no black key", {5, 200}, -1, 0},
             {"E, upper left side: D#", {85, 200}, 3, 3},
             {"E, upper right side has no black key", {115, 200}, -1, 4},
             {"B, upper left side: A#", {245, 200}, 10, 10},
             {"in the key-range row", {20, kRowY + 10}, -1, -1},
             {"left of the keyboard", {-5, 50}, -1, -1},
         }) {
        SCOPED_TRACE(c.what);
        model.setTouchBetweenBlackKeys(false);
        EXPECT_EQ(keyboard.getKeyIndexFromPoint(c.p), c.off);
        model.setTouchBetweenBlackKeys(true);
        EXPECT_EQ(keyboard.getKeyIndexFromPoint(c.p), c.on);
    }
}

TEST_F(SamplerKeyboardViewTest, VelocityByHeightInBothSettings) {
    const double h = kKeyTop;
    struct Case {
        const char* what;
        double y;
        bool white, between;
        float velocity;
    };
    // Velocity falls linearly from 1 at the lower edge of the playable part to 0 at its top. For a
    // white key played in its lower part only, 1 - 0.08 / 0.4 = 0.8; over the whole key it is 1 -
    // 0.08 = 0.92. A black key starts at 0.4, so at 0.7 it gives 1 - 0.3 / 0.6 = 0.5.
    for (const Case& c : std::vector<Case>{
             {"white, 0.08 of the key, lower part only", 0.08 * h, true, false, 0.8f},
             {"white, 0.08 of the key, whole key", 0.08 * h, true, true, 0.92f},
             {"white, top edge of the lower part", 0.4 * h, true, false, 0.0f},
             {"black, just above its lower edge", 0.401 * h, false, false, 0.998f},
             {"black, half way up", 0.7 * h, false, false, 0.5f},
             {"black, top edge", h, false, false, 0.0f},
         }) {
        SCOPED_TRACE(c.what);
        model.setTouchBetweenBlackKeys(c.between);
        EXPECT_NEAR(keyboard.getVelocityFromPoint({60, c.y}, c.white), c.velocity, 0.002);
    }
}

TEST_F(SamplerKeyboardViewTest, ZoomStaysWithinItsLimits) {
    struct Case {
        uint8_t left, right;
        float zoom;
    };
    // Ten white keys fill the window at zoom 1.
    for (const Case& c : std::vector<Case>{{0, 17, 1.0f}, {0, 2, 1.5f}, {0, 84, 0.35f}, {12, 36, 0.7142857f}}) {
        SCOPED_TRACE(std::to_string(c.left) + ".." + std::to_string(c.right));
        model.setLowerRowLeftKey(c.left);
        model.setLowerRowRightKey(c.right);
        // The zoom is derived from the window stored in the model, so both ends have to be set
        // before this call.
        keyboard.applyKeyboardViewParams();
        EXPECT_NEAR(keyboard.zoom(), c.zoom, 1e-5);
        EXPECT_FLOAT_EQ(float(keyboard.groupKeyRanges()->scale().width), keyboard.zoom()) << "the row zooms along";
    }
    keyboard.setZoom(1, false);
    keyboard.scrollToKey(12, false);
    const float zoom = keyboard.zoom();
    const float mw = float(keyboard.minimap().keysGroup()->frame().size.width);
    // A handle behaves differently from the stored window: a span beyond the limits is refused and
    // the old zoom kept, not clamped. The minimap divides its width evenly among 85 keys, so 14 /
    // 85 of it means position 14.
    keyboard.minimapHandleRightMovedToX(mw * 14 / 85); // two keys: zoom far above 1.5
    EXPECT_EQ(keyboard.zoom(), zoom);
    keyboard.minimapHandleRightMovedToX(mw); // C1 to the top: zoom 0.23
    EXPECT_EQ(keyboard.zoom(), zoom);
    EXPECT_EQ(model.lowerRowRightKey(), 29) << "the handles stay at the current span";
    // Moving the left end to 0 while the right stays at 29 spans 17 white keys of 40 points. 400 /
    // 680 is about 0.59, inside the limits, so this move is accepted.
    keyboard.minimapHandleLeftMovedToX(0); // C0 to F1: zoom 0.59
    EXPECT_NEAR(keyboard.zoom(), 400.0 / (17 * 40), 1e-5);
}

TEST_F(SamplerKeyboardViewTest, ScrollingToAKeyAndToTheTopEnd) {
    keyboard.scrollToKey(12, false);
    EXPECT_EQ(model.lowerRowLeftKey(), 12);
    EXPECT_EQ(model.lowerRowRightKey(), 29) << "ten white keys from C1";
    // Seven white keys lie before position 12, so the group moves 7 x 40 = 280 points to the left.
    // The row has to move by the same amount to stay above its keys.
    EXPECT_DOUBLE_EQ(keyboard.groupKeys()->position().x, -7 * kWhite);
    EXPECT_DOUBLE_EQ(keyboard.groupKeyRanges()->position().x, -7 * kWhite);
    EXPECT_EQ(keyboard.getKeyIndexFromPoint({20, 50}), 12);

    // Key 80 cannot reach the left edge. There are 50 white keys, 2000 points in all, so the
    // scroll stops at 2000 - 400 = 1600, which is 40 white keys.
    keyboard.scrollToKey(80, false);
    EXPECT_EQ(model.lowerRowRightKey(), 85) << "the window ends at the top C";
    EXPECT_DOUBLE_EQ(keyboard.groupKeys()->position().x, -40 * kWhite);
    EXPECT_EQ(keyboard.getKeyIndexFromPoint({kWidth - 1, 50}), 84);

    // At zoom 0.35 all the keys take 50 x 40 x 0.35 = 700 points of 1024. A point at 900 is past
    // the last key and still has to resolve to the top one.
    keyboard.setFrame({{0, 0}, {1024, kHeight}});
    keyboard.setZoom(0.35f, false);
    keyboard.scrollToKey(0, false);
    EXPECT_EQ(keyboard.getKeyIndexFromPoint({900, 50}), 84) << "right of the last white key";
}

TEST_F(SamplerKeyboardViewTest, TheMinimapShowsTheWindowAndItsTouchesJumpOrDrag) {
    keyboard.scrollToKey(24, false);
    KeyboardMinimap& minimap = keyboard.minimap();
    const float mw = float(minimap.keysGroup()->frame().size.width);
    const float left = keyboard.getKeyboardKeyForX(0), right = keyboard.getKeyboardKeyForX(float(kWidth));
    // The covers hide what is outside the window, as shares of the 85 keys. A window from about 24
    // to 41 leaves some 28 % covered at the left and 52 % at the right.
    EXPECT_NEAR(minimap.coverLeft()->size().width, left / 85 * mw, 1e-3);
    EXPECT_NEAR(minimap.coverRight()->size().width, (1 - right / 85) * mw, 1e-3);
    EXPECT_NEAR(minimap.handleLeft()->position().x,
                minimap.keysGroup()->frame().origin.x + minimap.coverLeft()->size().width + 1, 1e-3);

    // Inside the window: nothing scrolls, and a drag keeps the finger's place in the window.
    const float inside = float(minimap.coverLeft()->size().width) + 3;
    keyboard.minimapTouchBeganAtX(inside);
    EXPECT_FALSE(keyboard.groupKeys()->areAnimationsActive());
    keyboard.minimapTouchedAtX(inside);
    // Scrolls are animated; finishing them makes the position read next the final one. Keys and
    // row are animated separately, so both need it.
    keyboard.groupKeys()->finishAnimations();
    keyboard.groupKeyRanges()->finishAnimations();
    EXPECT_NEAR(keyboard.getKeyboardKeyForX(0), left, 0.6) << "no jump: the finger keeps its place in the window";

    // Outside: the window centres on the finger at once, keys and row together.
    keyboard.minimapTouchBeganAtX(mw * 0.75f);
    EXPECT_TRUE(keyboard.groupKeys()->areAnimationsActive());
    EXPECT_TRUE(keyboard.groupKeyRanges()->areAnimationsActive());
    keyboard.groupKeys()->finishAnimations();
    keyboard.groupKeyRanges()->finishAnimations();
    // The covers must be brought up to date with the finished scroll before the window's centre is
    // computed from them.
    keyboard.updateMinimap();
    const double centre = minimap.coverLeft()->size().width +
                          (mw - minimap.coverLeft()->size().width - minimap.coverRight()->size().width) / 2;
    EXPECT_NEAR(centre, mw * 0.75, 1.0);
    EXPECT_DOUBLE_EQ(keyboard.groupKeyRanges()->position().x, keyboard.groupKeys()->position().x);
}

TEST_F(SamplerKeyboardViewTest, PlayingFollowsTheKeyboardsFingerRules) {
    // Two fingers on one key: only the second lift ends the note.
    auto a = down(whiteAt(2));
    auto b = down(whiteAt(2));
    // While a key is held, the touch's flag is its position plus one: E is position 4, so 5. This
    // leaves 0 free for a touch that holds nothing.
    EXPECT_EQ(a->flag(), 5);
    lift(a);
    // The first lift must add no note-off, because the second finger still holds the key.
    EXPECT_EQ(sent(), (std::vector<SentEvent>{noteOn(28, 100)}));
    lift(b);
    EXPECT_EQ(sent(), (std::vector<SentEvent>{noteOn(28, 100), noteOff(28)}));
    EXPECT_EQ(keyboard.lastTouchedKey(), 4);
    EXPECT_EQ(sampler.lastTouchedKey(), "E0");
    // Clears the recorded events so that the next part compares only its own.
    forget();

    // A glide: the new key sounds before the old one stops.
    auto g = down(whiteAt(0));
    move(g, whiteAt(1));
    EXPECT_EQ(g->flag(), 3);
    // The order matters: the note-off of 24 comes after the note-on of 26, so a glide leaves no
    // gap between the notes.
    EXPECT_EQ(sent(), (std::vector<SentEvent>{noteOn(24, 100), noteOn(26, 100), noteOff(24)}));
    EXPECT_EQ(keyboard.player().minimapKeyState(2), 1) << "the small key follows";
    lift(g);
    forget();

    // A minimap scroll takes held keys over: the lift releases even with another finger there.
    auto held = down(whiteAt(3));
    auto other = down(whiteAt(3));
    keyboard.flagKeyboardTouchesAsScrolled();
    // A negative flag marks a touch taken over by a scroll and still remembers its key: position 5
    // becomes -(5 + 1). Later moves of that finger play nothing, but its lift can still find the
    // key to release.
    EXPECT_EQ(held->flag(), -6);
    move(held, whiteAt(5));
    lift(held);
    EXPECT_EQ(sent(), (std::vector<SentEvent>{noteOn(29, 100), noteOff(29)})) << "no glide, released at the lift";
    lift(other);
    forget();

    // Velocity by height when switched on.
    model.setVelocityEnabled(true);
    tap({20, 0.08 * kKeyTop});
    // At this height the velocity is 0.8, and 0.8 x 127 = 101.6 is cut to 101. With the switch
    // off, the notes above carry a fixed 100.
    EXPECT_EQ(sent().front(), noteOn(24, 101));
    model.setVelocityEnabled(false);
}

TEST_F(SamplerKeyboardViewTest, EveryTouchIsRefusedWhileRecording) {
    addSample(60, 60, 1);
    showSamples();
    sampler.setRecording(true);
    // One point for each area: a key, the key-range row (y 272) and the minimap (y 312). Each
    // touch also moves 40 points, so a drag or glide would show up as well.
    for (const CGPoint p : {whiteAt(0), CGPoint{20, kRowY + 20}, CGPoint{100, kHeight - 20}}) {
        auto t = down(p);
        move(t, {p.x + 40, p.y});
        lift(t);
        EXPECT_EQ(t->flag(), 0);
    }
    EXPECT_TRUE(sent().empty());
    EXPECT_FALSE(keyboard.isTouched());
    EXPECT_EQ(keyboard.lastTouchedKey(), SamplerKeyboardView::kInitialLastTouchedKey);
    sampler.setRecording(false);
}

TEST_F(SamplerKeyboardViewTest, TheRecordMarkerFollowsTheLastTouchedKey) {
    keyboard.setRecMode(true);
    // Before any tap the marker is on position 36, which is MIDI key 60.
    EXPECT_TRUE(keyboard.keyGhostOverlay(36)->visible());
    tap(whiteAt(1));
    EXPECT_FALSE(keyboard.keyGhostOverlay(36)->visible());
    EXPECT_TRUE(keyboard.keyGhostOverlay(2)->visible());
    EXPECT_EQ(keyboard.keyGhostOverlay(2)->getColor(), PWColor::colorWithHex(SamplerKeyboardView::kColGhostRecMode, 1));
    keyboard.setRecMode(false);
    EXPECT_FALSE(keyboard.keyGhostOverlay(2)->visible());
}

TEST_F(SamplerKeyboardViewTest, EchoesAndKeysOutsideTheKeyboard) {
    // The 85 keys cover MIDI 24 to 108, so 23 and 109 are the nearest numbers outside. They must
    // be ignored, not wrapped or clamped onto an end key.
    keyboard.drawKey(23, true);
    keyboard.drawKey(109, true);
    for (uint8_t i = 0; i < SamplerKeyboardView::kKeyCount; ++i) ASSERT_EQ(keyboard.keyNode(i)->state(), 0);
    keyboard.drawKey(60, true);
    EXPECT_EQ(keyboard.keyNode(36)->state(), 1);
    EXPECT_EQ(keyboard.player().minimapKeyState(36), 1);
    // Releasing is not limited to keys known to be down: one key is lit here, yet a note-off goes
    // out for all 85.
    keyboard.releaseAllKeys();
    EXPECT_EQ(keyboard.keyNode(36)->state(), 0);
    EXPECT_EQ(sent().size(), 85u) << "a note-off for every key";
}

TEST_F(SamplerKeyboardViewTest, EchoesFromAnotherThreadLeaveAHeldKeyHeld) {
    // Key states are written by the touch queue and by the mediator's echo queue.
    std::atomic<bool> stop{false};
    // MIDI 26 is position 2, the same key that the loop below presses, so both threads keep
    // writing the state of one key.
    std::thread echoes([&] {
        while (!stop.load()) keyboard.drawKey(24 + 2, false);
    });
    for (int i = 0; i < 200; ++i) {
        auto t = down(whiteAt(1));
        // An echoed release must not clear the finger's hold. EXPECT rather than ASSERT matters
        // here: an early return would destroy the still joinable thread, which ends the process.
        EXPECT_TRUE(keyboard.player().keyTouched(2));
        lift(t);
        EXPECT_FALSE(keyboard.player().keyTouched(2));
    }
    // Has to come before join, since the echo thread only leaves its loop once this is set.
    stop.store(true);
    echoes.join();
    size_t offs = 0;
    for (const SentEvent& e : sent()) offs += e.type == MidiEvent::kNoteOff;
    // One note-off per lift: the echoes change the display but send nothing themselves.
    EXPECT_EQ(offs, 200u);
}

} // namespace
} // namespace tonaro
