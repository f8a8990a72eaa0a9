// A cancelled touch ends the gesture on the panels of the drive, modulation, rotary, stereo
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
#include "Model/Effects/SNDravikOverdrive.h"
#include "Model/Effects/SNDravikPanTremolo.h"
#include "Model/Effects/SNDravikStereoWidth.h"
#include "Pixwell/Nodes/PWKnob.h"
#include "Pixwell/Nodes/PWLabel.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Nodes/PWSlider.h"
#include "View/Effects/EffectBeatloomView.h"
#include "View/Effects/EffectOverdriveView.h"
#include "View/Effects/EffectPanTremoloView.h"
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
    test::ShownPanel<Panel, Effect> rig;
    const CGPoint from = at(*rig.panel);
    rig.down(from);
    rig.move({from.x + by.x / 2, from.y + by.y / 2});
    rig.move({from.x + by.x, from.y + by.y});
    if constexpr (std::is_same_v<Panel, EffectVeritoneView>)
        while (!rig.panel->stepsIdle()) std::this_thread::yield();
    rig.calls();
    rig.up({from.x + by.x, from.y + by.y}, true);
    return rig.calls();
}

TEST(EffectPanelsCancelledTouch, EndsTheGestureOnEveryPanelHere) {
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
    for (const auto& c : cases) EXPECT_EQ(c.actual, c.expected) << c.control;
}

} // namespace
} // namespace tonaro
