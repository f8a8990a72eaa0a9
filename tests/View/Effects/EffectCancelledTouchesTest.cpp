// The class-to-panel rows of the drive, modulation, rotary, stereo width, EQ and Beatloom
// effects. A cancelled touch ends the gesture on the panels of the drive, modulation, rotary, stereo
// width, EQ and Beatloom effects as a lifted finger does: no value is set at the lift, the
// automation touch ends and one undo step is saved (the pad lets go of its filter instead).

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include "Model/Effects/SNBrimvaleBeatloom.h"
#include "Model/Effects/SNBrimvaleVeritone.h"
#include "Model/Effects/SNDravikAmpSim.h"
#include "Model/Effects/SNDravikBitReduction.h"
#include "Model/Effects/SNDravikFlanger.h"
#include "Model/Effects/SNDravikOverdrive.h"
#include "Model/Effects/SNDravikPanTremolo.h"
#include "Model/Effects/SNDravikPhaser.h"
#include "Model/Effects/SNDravikRotarySpeaker.h"
#include "Model/Effects/SNDravikShelfEQ.h"
#include "Model/Effects/SNDravikStereoWidth.h"
#include "Pixwell/Nodes/PWKnob.h"
#include "Pixwell/Nodes/PWLabel.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Nodes/PWSlider.h"
#include "View/Effects/EffectAmpSimView.h"
#include "View/Effects/EffectBeatloomView.h"
#include "View/Effects/EffectBitReductionView.h"
#include "View/Effects/EffectFlangerPhaserView.h"
#include "View/Effects/EffectOverdriveView.h"
#include "View/Effects/EffectPanTremoloView.h"
#include "View/Effects/EffectPanelTable.h"
#include "View/Effects/EffectRotarySpeakerView.h"
#include "View/Effects/EffectShelfEqView.h"
#include "View/Effects/EffectStereoWidthView.h"
#include "View/Effects/EffectVeritoneView.h"
#include "tests/View/Effects/EffectPanelGestures.h"

namespace tonaro {
namespace {

using platform::CGPoint;
using Calls = std::vector<std::string>;
using test::centre;

/** The calls of a drag's cancelled end. */
template <typename Panel, typename Effect>
Calls cancelledEnd(const std::function<CGPoint(Panel&)>& at, CGPoint by) {
    // A fresh panel and effect for each call, so no drag can inherit values or an open touch from
    // the one before.
    test::ShownPanel<Panel, Effect> rig;
    const CGPoint from = at(*rig.panel);
    rig.down(from);
    // Two moves make this a drag well under way before it is cancelled: by {0, 30} goes to 15 and
    // then to 30.
    rig.move({from.x + by.x / 2, from.y + by.y / 2});
    rig.move({from.x + by.x, from.y + by.y});
    // Only the EQ panel is asked for stepsIdle(); the compile-time branch keeps the call out of
    // the other panels' instances, which need not have it. Waiting here lets the steps still
    // pending finish before the record is cleared, so their calls do not turn up among those of
    // the end.
    if constexpr (std::is_same_v<Panel, EffectVeritoneView>)
        while (!rig.panel->stepsIdle()) std::this_thread::yield();
    // Drops everything the drag recorded; what is returned below belongs to the end of the touch
    // alone.
    rig.calls();
    // The flag marks the touch as cancelled. It ends exactly where the last move left it, so the
    // position gives no reason for a new value.
    rig.up({from.x + by.x, from.y + by.y}, true);
    return rig.calls();
}

// Looks up the panel type for a newly made effect and compares it exactly, so a related class does
// not pass. An effect with no row gives null, which counts as a failure and is not dereferenced.
template <typename Effect> bool opensPanel(const std::type_info& panel) {
    const Effect effect;
    const std::type_info* shown = EffectPanelTable::getViewClassForEffect(&effect);
    return shown && *shown == panel;
}

TEST(EffectPanelTableRows, EachEffectOfThisSetOpensItsPanel) {
    EXPECT_TRUE(opensPanel<SNDravikOverdrive>(typeid(EffectOverdriveView)));
    EXPECT_TRUE(opensPanel<SNDravikAmpSim>(typeid(EffectAmpSimView)));
    EXPECT_TRUE(opensPanel<SNDravikBitReduction>(typeid(EffectBitReductionView)));
    // The phaser and flanger panels share a header but are separate types, so a row that mixes
    // them up fails here.
    EXPECT_TRUE(opensPanel<SNDravikPhaser>(typeid(EffectPhaserView)));
    EXPECT_TRUE(opensPanel<SNDravikFlanger>(typeid(EffectFlangerView)));
    EXPECT_TRUE(opensPanel<SNDravikPanTremolo>(typeid(EffectPanTremoloView)));
    EXPECT_TRUE(opensPanel<SNDravikRotarySpeaker>(typeid(EffectRotarySpeakerView)));
    EXPECT_TRUE(opensPanel<SNDravikStereoWidth>(typeid(EffectStereoWidthView)));
    EXPECT_TRUE(opensPanel<SNDravikShelfEQ>(typeid(EffectShelfEqView)));
    EXPECT_TRUE(opensPanel<SNBrimvaleVeritone>(typeid(EffectVeritoneView)));
    EXPECT_TRUE(opensPanel<SNBrimvaleBeatloom>(typeid(EffectBeatloomView)));
}

TEST(EffectPanelsCancelledTouch, EndsTheGestureOnEveryPanelHere) {
    // The gestures run while this table is being filled, one after the other, before anything is
    // compared; a wrong row therefore does not keep the others from running. The number in "end"
    // is the parameter's plus 1000, as in 7 and 1007. The EQ handle moves two parameters, 109 and
    // 110, so both touches end but a single undo step follows. The pad also ends two, yet saves no
    // step and writes 0 to 172 instead.
    const struct {
        const char* control;
        Calls actual, expected;
    } cases[] = {
        {"overdrive drive",
         cancelledEnd<EffectOverdriveView, SNDravikOverdrive>(
             [](EffectOverdriveView& p) { return centre(p.driveSlider()->frame()); }, {0, 30}),
         {"current 201 7", "end 201 1007", "undo 14 2"}},
        {"tremolo shape",
         cancelledEnd<EffectPanTremoloView, SNDravikPanTremolo>(
             [](EffectPanTremoloView& p) { return centre(p.knob(EffectPanTremoloView::kShape)->frame()); }, {0, 30}),
         {"current 201 18", "end 201 1018", "undo 14 2"}},
        {"width handle",
         cancelledEnd<EffectStereoWidthView, SNDravikStereoWidth>(
             [](EffectStereoWidthView& p) { return centre(p.rightSlider()->frame()); }, {30, 0}),
         {"current 201 15", "end 201 1015", "undo 14 2"}},
        {"eq handle",
         cancelledEnd<EffectVeritoneView, SNBrimvaleVeritone>(
             [](EffectVeritoneView& p) { return centre(p.groupHandle(1)->frame()); }, {0, 40}),
         {"current 201 109", "end 201 1109", "current 201 110", "end 201 1110", "undo 14 2"}},
        {"eq gain label",
         cancelledEnd<EffectVeritoneView, SNBrimvaleVeritone>(
             [](EffectVeritoneView& p) { return centre(p.gainLabel(2)->frame()); }, {0, 40}),
         {"current 201 114", "end 201 1114", "undo 14 2"}},
        {"beatloom pad",
         cancelledEnd<EffectBeatloomView, SNBrimvaleBeatloom>(
             [](EffectBeatloomView& p) { return centre(p.panelTouchRect()); }, {30, 30}),
         {"current 201 124", "current 201 125", "end 201 1124", "end 201 1125", "current 201 172",
          "set 201 172 0.000 write"}},
    };
    // Does not stop at a mismatch, and the control's name tells which gesture went wrong.
    for (const auto& c : cases) EXPECT_EQ(c.actual, c.expected) << c.control;
}

} // namespace
} // namespace tonaro
