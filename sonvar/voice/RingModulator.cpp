/*
 * Turns parameter ids into ring modulator settings; ids 2 and 3 each choose one of two
 * oscillators.
 */
#include "sonvar/voice/RingModulator.h"

namespace Sonvar {

void RingModulator::setParameter(int32_t id, double normalized) {
    switch (id) {
    case 1: on = normalized >= 0.5; return;
    case 2:
        useOsc1 = normalized < 0.5;
        useSub = normalized >= 0.5;
        break;
    case 3:
        useOsc2 = normalized < 0.5;
        useOsc3 = normalized >= 0.5;
        break;
    case 10: level = float(normalized); return;
    default: return;
    }
    // Each pair leaves one flag set, so the sum is 2.
    sourceCount = int32_t(useOsc1) + int32_t(useOsc2) + int32_t(useOsc3) + int32_t(useSub);
}

} // namespace Sonvar
