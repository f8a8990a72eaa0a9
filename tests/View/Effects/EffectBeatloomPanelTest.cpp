// The Beatloom panel: momentary effect buttons held by each finger and released wherever its
// touch ends, the pad's clamped values and the filter off at the release, the grid buttons'
// undo step even when the grid is unchanged, the filter type written only when it changes, and
// the staggered button rows.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Model/Effects/SNBrimvaleBeatloom.h"
#include "Pixwell/Nodes/PWNode.h"
#include "View/Effects/EffectBeatloomView.h"
#include "tests/View/Effects/EffectPanelGestures.h"

namespace tonaro {
namespace {

using platform::CGPoint;
using platform::CGRect;
using Calls = std::vector<std::string>;
using test::centre;
using test::hasCall;
using Rig = test::ShownPanel<EffectBeatloomView, SNBrimvaleBeatloom>;

// Plays touches on a shown panel and checks them twice: in the effect's own values and in the
// recorded service calls. Reading the calls empties the record, so each comparison covers just the
// gestures since the previous read. In a record, "current" names the parameter being touched,
// "set" writes it, and "end" carries the parameter's number plus 1000. The tests also look at the
// buttons' states and the pad's markers, after an update() where the effect was changed behind the
// panel's back.
TEST(EffectBeatloomPanel, EachFingerHoldsItsOwnButton) {
    Rig rig;
    const CGPoint a = centre(rig.panel->effectBtn(3)->frame()), b = centre(rig.panel->effectBtn(12)->frame());
    test::Fingers<Rig> fingers(rig);
    fingers.down(1, a);
    fingers.down(2, b);
    EXPECT_EQ(rig.effect->getParam(3), 1);
    EXPECT_EQ(rig.effect->getParam(12), 1);
    EXPECT_EQ(rig.panel->effectBtn(3)->state(), 1);
    // The first finger slides off its button before lifting: its effect still ends.
    fingers.move(1, {a.x, a.y + 300});
    fingers.up(1, {a.x, a.y + 300});
    EXPECT_EQ(rig.effect->getParam(3), 0);
    EXPECT_EQ(rig.effect->getParam(12), 1);
    fingers.up(2, b);
    EXPECT_EQ(rig.effect->getParam(12), 0);
    const Calls calls = rig.calls();
    // The first finger's touch comes first in the record, and the parameter is made current before
    // it is written.
    EXPECT_EQ(calls[0], "current 201 155");
    EXPECT_EQ(calls[1], "set 201 155 1.000 write");
    EXPECT_TRUE(hasCall(calls, "end 201 1155"));
    EXPECT_FALSE(hasCall(calls, "undo 14 2")) << "playing saves no undo step";

    // Started elsewhere and lifted on a button: nothing.
    rig.down({a.x, a.y + 300});
    rig.up(a);
    // The first finger's real release was in the record taken above, so a release write found here
    // could only come from this stray lift.
    EXPECT_FALSE(hasCall(rig.calls(), "set 201 155 0.000 write"));
}

// The blocks start at buttons 0, 7 and 12, each on the same row as button 0. Inside a block
// neighbours are one column apart and alternate between two rows; from the last button of one
// block to the first of the next it is two columns.
TEST(EffectBeatloomPanel, ButtonsSitInThreeStaggeredBlocks) {
    Rig rig;
    const auto x = [&](size_t i) { return rig.panel->effectBtn(i)->frame().origin.x; };
    const auto y = [&](size_t i) { return rig.panel->effectBtn(i)->frame().origin.y; };
    const double step = x(1) - x(0);
    for (const size_t first : {size_t(0), size_t(7), size_t(12)}) EXPECT_EQ(y(first), y(0)) << first;
    EXPECT_GT(y(1), y(0));
    EXPECT_EQ(y(2), y(0));
    EXPECT_DOUBLE_EQ(x(7) - x(6), 2 * step) << "an empty column between blocks";
    EXPECT_DOUBLE_EQ(x(12) - x(11), 2 * step);
}

TEST(EffectBeatloomPanel, ThePadClampsAndTheFilterGoesOffAtTheRelease) {
    Rig rig;
    const CGRect pad = rig.panel->panelTouchRect();
    // A quarter of the width and half of the height give 0.25 for the frequency and 0.5 for the
    // resonance.
    rig.down({pad.origin.x + pad.size.width * 0.25, pad.origin.y + pad.size.height * 0.5});
    EXPECT_TRUE(rig.effect->isFilterEnabled());
    EXPECT_NEAR(rig.effect->getFilterFrequency(), 0.25f, 1e-4);
    EXPECT_NEAR(rig.effect->getFilterResonance(), 0.5f, 1e-4);
    EXPECT_TRUE(rig.panel->panelHor()->visible());
    rig.move({pad.origin.x - 40, pad.origin.y + pad.size.height + 40}); // beyond the corner
    // The finger is 40 beyond the left and the upper edge, so the frequency stops at 0 and the
    // resonance at 1; the gesture goes on outside the pad.
    EXPECT_FLOAT_EQ(rig.effect->getFilterFrequency(), 0);
    EXPECT_FLOAT_EQ(rig.effect->getFilterResonance(), 1);
    rig.up({pad.origin.x - 40, pad.origin.y + pad.size.height + 40});
    EXPECT_FALSE(rig.effect->isFilterEnabled());
    EXPECT_FALSE(rig.panel->panelHor()->visible());
    EXPECT_FALSE(rig.panel->panelVer()->visible());
    rig.panel->update();
    EXPECT_FALSE(rig.panel->crosshair()->visible());
    const Calls calls = rig.calls();
    EXPECT_TRUE(hasCall(calls, "end 201 1124"));
    EXPECT_TRUE(hasCall(calls, "end 201 1125"));
    // Switching the filter off is the very last call, after both pad parameters have ended their
    // touch.
    EXPECT_EQ(calls.back(), "set 201 172 0.000 write");
    EXPECT_FALSE(hasCall(calls, "undo 14 2"));
}

TEST(EffectBeatloomPanel, GridAndFilterTypeButtons) {
    Rig rig;
    rig.effect->setGrid(0.25f);
    rig.panel->update();
    // Note button 4 stands for 0.25, the value the grid already has, and button 16 below for 1/16
    // = 0.0625.
    rig.tap(centre(rig.panel->btnNote(4)->frame()));
    EXPECT_EQ(rig.calls(), (Calls{"current 201 171", "set 201 171 0.250 write", "undo 14 2"}))
        << "unchanged, and still an undo step";
    rig.tap(centre(rig.panel->btnNote(16)->frame()));
    EXPECT_FLOAT_EQ(rig.effect->getGrid(), 0.0625f);
    EXPECT_EQ(rig.panel->btnNote(16)->state(), 1);
    EXPECT_EQ(rig.panel->btnNote(4)->state(), 0);
    // Throws away the calls of the second grid tap, so the exact comparison that follows starts
    // from an empty record.
    rig.calls();

    rig.tap(centre(rig.panel->btnLP()->frame())); // the type already set
    // Unlike the grid buttons, tapping the chosen filter type leaves no trace at all, not even an
    // undo step.
    EXPECT_EQ(rig.calls(), Calls{});
    rig.tap(centre(rig.panel->btnBP()->frame()));
    EXPECT_EQ(rig.calls(), (Calls{"current 201 123", "set 201 123 2.000 write", "undo 14 2"}));
    EXPECT_EQ(rig.panel->btnBP()->state(), 1);
    EXPECT_TRUE(rig.panel->triangleBP()->visible());
    EXPECT_FALSE(rig.panel->triangleLP()->visible());
    EXPECT_EQ(rig.effect->getFilterType(), 2);
}

} // namespace
} // namespace tonaro
