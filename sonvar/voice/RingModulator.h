#pragma once
// The synth zone's ring modulator settings.

#include <cstdint>

#include "sonvar/core/Component.h"

namespace Sonvar {

/** Which oscillators the voice multiplies, and how much of the product it mixes in. */
class RingModulator : public Component<RingModulator> {
public:
    void setParameter(int32_t id, double normalized) override;

    float level = 0.0f;
    int32_t sourceCount = 2;
    bool useOsc1 = true;
    bool useOsc2 = true;
    bool useOsc3 = false;
    bool useSub = false;
    bool on = false;
};

} // namespace Sonvar
