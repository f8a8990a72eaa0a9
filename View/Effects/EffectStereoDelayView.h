#pragma once

#include <string>

#include "View/Effects/EffectEchoView.h"

namespace tonaro {

/** The stereo delay's panel: free times from 1 ms to 1.500 s, or note values; the feedback runs
    from crossed (ping-pong) to straight. Threads: as every effect panel's (EffectTemplateView). */
class EffectStereoDelayView final : public EffectEchoView {
public:
    EffectStereoDelayView(Pixwell& pixwell, PWNodeGroup* parent, uint16_t z);

    /** (0.999 v^2 + 0.001) x 1.5 seconds. */
    static double freeSeconds(float time);
    /** "R/L %.0f %%" of (0.5 - v) x 200 below the middle, else "L/R %.0f %%" of (v - 0.5) x 200. */
    static std::string feedbackTextOf(float feedback);

private:
    std::string feedbackText(float feedback) const override { return feedbackTextOf(feedback); }
};

} // namespace tonaro
