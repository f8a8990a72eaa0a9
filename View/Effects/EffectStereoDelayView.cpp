/*
 * Fits the shared echo panel to SNDravikStereoDelay by giving the base class a fixed look, a law
 * from knob value to seconds and the wording of the feedback value.
 */
#include "View/Effects/EffectStereoDelayView.h"

#include "Model/Effects/SNDravikStereoDelay.h"
#include "Pixwell/Nodes/PWNodeTemplate.h"
#include "View/Effects/EffectValueText.h"

namespace tonaro {
namespace {

constexpr double kStereoDelaySquareShare = 0.999, kStereoDelayMinimumShare = 0.001, kStereoDelayLongest = 1.5;
constexpr float kStereoDelayFeedbackMiddle = 0.5f;

const EffectEchoView::EchoLook& stereoDelayLook() {
    // Built on the first call and kept until the program ends, so the reference handed to the base
    // constructor doesn't dangle.
    static const EffectEchoView::EchoLook look{
        "effect_stereodelay_bg",
        "effect_stereodelay_switch_0",
        "effect_stereodelay_switch_1",
        PWNodeTemplate::kCentreAlignment,
        476,
        477,
        0xF94E4E,
        484,
        {"effect_stereodelay_time_knob", 482, 483, -150, 150, "effect_stereodelay_time_knob_base", 480, 481},
        478,
        0,
        "effect_stereodelay_slider_vert_bg",
        "effect_stereodelay_slider_handle",
        466,
        467,
        465,
        468,
        {469, 470, 472, 474},
        {464, 471, 473, 475},
        0.1f,
        0.9f,
        false,
        &EffectStereoDelayView::freeSeconds,
    };
    return look;
}

} // namespace

EffectStereoDelayView::EffectStereoDelayView(Pixwell& pixwell, PWNodeGroup* parent, uint16_t z)
    : EffectEchoView(pixwell, parent, z, stereoDelayLook()) {
    setEffectClass<SNDravikStereoDelay>();
}

double EffectStereoDelayView::freeSeconds(float time) {
    const double v = time;
    // The square gives short times more of the travel: 0 gives 0.0015 s, 0.5 gives (0.24975 +
    // 0.001) x 1.5 = 0.376 s and 1 gives 1.5 s.
    return (v * kStereoDelaySquareShare * v + kStereoDelayMinimumShare) * kStereoDelayLongest;
}

std::string EffectStereoDelayView::feedbackTextOf(float feedback) {
    const double v = feedback;
    // Both branches show the distance from the middle: 0.25 reads R/L 50 %, 1 reads L/R 100 %.
    // Exactly 0.5 takes the second branch and reads L/R 0 %.
    return feedback < kStereoDelayFeedbackMiddle ? effectValueText("R/L %.0f %%", (0.5 - v) * 200)
                                                 : effectValueText("L/R %.0f %%", (v - 0.5) * 200);
}

} // namespace tonaro
