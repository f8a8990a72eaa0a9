#pragma once

#include <cstdint>
#include <string>

#include "View/Effects/EffectKnobPanel.h"

namespace tonaro {

/** The rotary speaker's panel: ten drag knobs on its skin. The crossover, the rotor speeds and
    the accelerations are never automated, yet each drag still saves its undo step. Threads: as
    every effect panel's (EffectTemplateView). */
class EffectRotarySpeakerView final : public EffectKnobPanel {
public:
    enum Knob : size_t {
        kDirt = 0, kRate, kWidth, kTone, kLoHi, kSpeedLow, kSpeedHigh, kAccelLow, kAccelHigh, kMix
    };

    EffectRotarySpeakerView(Pixwell& pixwell, PWNodeGroup* parent, uint16_t z);

    /** "Stop", "Slow" or "Fast" (localised): the whole part of v x 2.9. */
    static std::string speedClassText(float rate);
    /** "%.0f Hz" of the effect's tone law, 200 + 2400 v^2. */
    static std::string frequencyText(float value);

private:
    void updateFrom(SNEffectTemplate& effect) override;
};

} // namespace tonaro
