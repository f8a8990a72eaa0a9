#include "brimvale/effects/pluginset/ChTapeSaturator.h"

#include <algorithm>
#include <cmath>

namespace BRIMVALE_DSP_NAMESPACE::inline BRIMVALE_SIDE {

void ChTapeSaturator::processWithSideChain(float** signal, float** outputs, float** detector, int32_t frames) {
    attackCoef = float(std::exp(-1000.0 / (sampleRate * double(kAttackMs))));
    releaseCoef = float(std::exp(-1000.0 / (sampleRate * double(kReleaseMs))));
    for (int32_t i = 0; i < frames; ++i) {
        float e = kFloor;
        for (int32_t c = 0; c < channelCount; ++c)
            e = std::max(e, std::abs(detector[c][i] * drive));
        // Hold the peak, then let it fall back towards 1.
        if (heldPeak <= e) {
            heldPeak = e;
            peakAtHoldStart = e;
            holdCounter = 0;
        } else if (holdCounter > holdLength) {
            heldPeak = std::max(heldPeak * decayFactor, 1.0f);
        } else {
            ++holdCounter;
        }
        e = heldPeak;
        const float k = e >= envelope ? attackCoef : releaseCoef;
        envelope = envelope * k + e * (1.0f - k);
        inverseEnvelope = 1.0f / envelope;
        for (int32_t c = 0; c < channelCount; ++c)
            outputs[c][i] = shapeSample(signal[c][i] * inverseEnvelope * drive);
    }
}

} // namespace BRIMVALE_DSP_NAMESPACE::inline BRIMVALE_SIDE
