/*
 * Sets up a delay panel wholly from a fixed look table handed to the base class, plus the curve
 * that turns the time knob's position into seconds. The table carries freeSeconds as a function
 * pointer.
 */
#include "View/Effects/EffectLongDelayView.h"

#include "Model/Effects/SNDravikLongDelay.h"
#include "Pixwell/Nodes/PWNodeTemplate.h"

namespace tonaro {
namespace {

constexpr double kLongDelaySquareShare = 0.999, kLongDelayMinimumShare = 0.001, kLongDelayLongest = 4.01;

// Built on first call and kept for the program's life, so the reference handed to the base
// constructor stays valid.
const EffectEchoView::EchoLook& longDelayLook() {
    static const EffectEchoView::EchoLook look{
        "effect_longdelay_bg",
        "effect_longdelay_switch_0",
        "effect_longdelay_switch_1",
        PWNodeTemplate::kCentreAlignment,
        497,
        498,
        0x0EC707,
        505,
        {"effect_longdelay_time_knob", 503, 504, -150, 150, "effect_longdelay_time_knob_base", 501, 502},
        499,
        410,
        "effect_longdelay_slider_vert_bg",
        "effect_longdelay_slider_handle",
        487,
        488,
        486,
        489,
        {490, 491, 493, 495},
        {485, 492, 494, 496},
        0,
        1,
        true,
        &EffectLongDelayView::freeSeconds,
    };
    return look;
}

} // namespace

EffectLongDelayView::EffectLongDelayView(Pixwell& pixwell, PWNodeGroup* parent, uint16_t z)
    : EffectEchoView(pixwell, parent, z, longDelayLook()) {
    setEffectClass<SNDravikLongDelay>();
}

// The square gives short times more knob travel: 0 gives 0.00401 s, 0.5 gives 0.25075 x 4.01 =
// about 1.006 s, and 1 gives 4.01 s.
double EffectLongDelayView::freeSeconds(float time) {
    const double v = time;
    return (kLongDelaySquareShare * v * v + kLongDelayMinimumShare) * kLongDelayLongest;
}

} // namespace tonaro
