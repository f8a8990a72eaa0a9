/*
 * Levels and shapes the signal in chunks of up to kChunk frames. A rider follows the loudest
 * detector channel, and all channels of a frame are divided by the same envelope before the curve.
 * When the rider is at rest, one held inverse serves the whole chunk and the per-frame ride is
 * skipped.
 */
#include "brimvale/effects/pluginset/ChTapeSaturator.h"

#include <algorithm>
#include <cmath>

#include "brimvale/effects/dsp/SampleLanes.h"

namespace BRIMVALE_DSP_NAMESPACE::inline BRIMVALE_SIDE {

namespace {

/** One inverse envelope for every frame. */
struct HeldInverse {
    float value;
    float of(int32_t) const { return value; }
    Lanes lanesOf(int32_t) const { return splatLanes(value); }
};

/** One inverse envelope per frame. */
struct InverseList {
    const float* values;
    float of(int32_t i) const { return values[i]; }
    Lanes lanesOf(int32_t i) const { return loadLanes(values + i); }
};

} // namespace

void ChTapeSaturator::processWithSideChain(float** signal, float** outputs, float** detector, int32_t frames) {
    float inverses[kChunk];
    // The detector of a chunk is read for all channels before shape() writes that chunk, which is
    // what lets the outputs share its buffers.
    for (int32_t at = 0; at < frames; at += kChunk) {
        const int32_t n = std::min(kChunk, frames - at);
        if (riderRestsThrough(detector, at, n)) {
            inverseEnvelope = 1.0f / envelope;
            shape(signal, outputs, at, n, HeldInverse{inverseEnvelope});
        } else {
            ride(detector, at, n, inverses);
            shape(signal, outputs, at, n, InverseList{inverses});
        }
    }
}

bool ChTapeSaturator::riderRestsThrough(float** detector, int32_t at, int32_t n) const {
    // The counter must have passed holdLength, as ride() would otherwise still count it up.
    if (holdCounter <= holdLength || std::max(heldPeak * decayFactor, 1.0f) != heldPeak) return false;
    const float k = heldPeak >= envelope ? attackCoef : releaseCoef;
    // Repeats the smoothing step of ride(); an equal result means further frames leave the
    // envelope unchanged.
    if (envelope * k + heldPeak * (1.0f - k) != envelope) return false;
    float loudest = kFloor;
    for (int32_t c = 0; c < channelCount; ++c) {
        const float* d = detector[c] + at;
        Lanes m = splatLanes(kFloor);
        int32_t i = 0;
        for (; i + kLanes <= n; i += kLanes)
            m = maxLanes(m, absLanes(loadLanes(d + i) * drive));
        for (int32_t k = 0; k < kLanes; ++k)
            loudest = std::max(loudest, m[k]);
        for (; i < n; ++i)
            loudest = std::max(loudest, std::abs(d[i] * drive));
    }
    // A frame at the held peak would restart the hold.
    return loudest < heldPeak;
}

void ChTapeSaturator::ride(float** detector, int32_t at, int32_t n, float* inverses) {
    for (int32_t i = 0; i < n; ++i) {
        float e = kFloor;
        for (int32_t c = 0; c < channelCount; ++c)
            e = std::max(e, std::abs(detector[c][at + i] * drive));
        // Hold the peak, then let it fall back towards 1.
        if (heldPeak <= e) {
            // A frame equal to the held peak also restarts the hold.
            heldPeak = e;
            peakAtHoldStart = e;
            holdCounter = 0;
        } else if (holdCounter > holdLength) {
            heldPeak = std::max(heldPeak * decayFactor, 1.0f);
        } else {
            // With holdLength 2, three quieter frames raise the counter to 3 and the fourth is the
            // first to decay.
            ++holdCounter;
        }
        e = heldPeak;
        const float k = e >= envelope ? attackCoef : releaseCoef;
        // k weights the old value: from envelope 1 towards peak 2 with k = 0.9, the next envelope
        // is 1.1.
        envelope = envelope * k + e * (1.0f - k);
        inverseEnvelope = 1.0f / envelope;
        inverses[i] = inverseEnvelope;
    }
}

template <class Inverses>
void ChTapeSaturator::shape(float** signal, float** outputs, int32_t at, int32_t n, Inverses inverses) {
    for (int32_t c = 0; c < channelCount; ++c) {
        const float* x = signal[c] + at;
        float* y = outputs[c] + at;
        int32_t i = 0;
        // The lane path exists for the single-precision curve only; the loop below takes the
        // remaining frames, or all of them in the double-precision build.
        if constexpr (!kCurveTermsInDouble) {
            for (; i + kLanes <= n; i += kLanes) {
                const Lanes m = loadLanes(x + i) * inverses.lanesOf(i) * drive;
                storeLanes(y + i, shapeTerms(m, m * m));
            }
        }
        for (; i < n; ++i)
            y[i] = shapeSample(x[i] * inverses.of(i) * drive);
    }
}

} // namespace BRIMVALE_DSP_NAMESPACE::inline BRIMVALE_SIDE
