#pragma once

#include <string>

#include "View/Effects/EffectKnobPanel.h"

namespace tonaro {

/** The early-reflections effect's panel: time, mix, low and high drag knobs; the time reads 0
    to 250 ms, quadratic in the knob. Threads: as every effect panel's (EffectTemplateView). */
class EffectEarlyReflectionsView final : public EffectKnobPanel {
public:
    enum Knob : size_t { kTime = 0, kMix, kLow, kHigh };

    EffectEarlyReflectionsView(Pixwell& pixwell, PWNodeGroup* parent, uint16_t z);

    /** "%.0f ms" of 250 v^2. */
    static std::string timeText(float time);

private:
    void updateFrom(SNEffectTemplate& effect) override { showDragKnobs(effect); }
};

} // namespace tonaro
