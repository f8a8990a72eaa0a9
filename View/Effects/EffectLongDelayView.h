#pragma once

#include "View/Effects/EffectEchoView.h"

namespace tonaro {

/** The long delay's panel: free times from 4 ms to 4.010 s, or note values. Threads: as every
    effect panel's (EffectTemplateView). */
class EffectLongDelayView final : public EffectEchoView {
public:
    EffectLongDelayView(Pixwell& pixwell, PWNodeGroup* parent, uint16_t z);

    /** (0.999 v^2 + 0.001) x 4.01 seconds. */
    static double freeSeconds(float time);
};

} // namespace tonaro
