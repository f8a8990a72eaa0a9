/*
 * Flips the sign of the samples in place; the mix decides whether a block is processed, not by how
 * much.
 */
#include "Model/Effects/SNPhaseInverter.h"

namespace tonaro {

void SNPhaseInverter::renderBuffer(float** buffer, uint32_t length) {
    holdMixSetBeforeFirstBlock();
    if (requireClear()) clear();
    if (requireUpdate()) update();
    const float dry = this->dry(), wet = this->wet();
    const bool mixChanged = dry != realDry_ || wet != realWet_;
    if ((!mixChanged && dryWet() == 0.0f) || !buffer) return;
    for (uint8_t c = 0; c < channels(); ++c) {
        float* samples = buffer[c];
        if (!samples) continue;
        for (uint32_t i = 0; i < length; ++i) samples[i] = -samples[i];
    }
    // Stored only after the block is processed, so a call without a buffer leaves the change
    // pending.
    if (mixChanged) {
        realDry_ = dry;
        realWet_ = wet;
    }
}

} // namespace tonaro
