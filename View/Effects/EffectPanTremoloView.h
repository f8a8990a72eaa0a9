#pragma once

#include <cstdint>
#include <string>

#include "View/Effects/EffectKnobPanel.h"

namespace tonaro {

/** The pan and tremolo's panel: rate, phase, shape and mix drag knobs on its skin. Threads: as
    every effect panel's (EffectTemplateView). */
class EffectPanTremoloView final : public EffectKnobPanel {
public:
    enum Knob : size_t { kRate = 0, kPhase, kShape, kMix };

    EffectPanTremoloView(Pixwell& pixwell, PWNodeGroup* parent, uint16_t z);

private:
    void updateFrom(SNEffectTemplate& effect) override;
};

} // namespace tonaro
