/*
 * Turns a level into a gate gain, sample by sample. The detector value picks a target, 1 or the
 * range gain, and the channel's stored gain then rises by the attack, waits out the hold or falls
 * by the release. One template serves both the fixed and the automatic release. Gains and follower
 * values are kept per channel, while the hold counter and the release values are shared by the
 * channels.
 */
#include "brimvale/effects/dsp/Gate.h"

#include <algorithm>
#include <cmath>

namespace Brimvale::PluginSet::DynamicsPlugin::inline BRIMVALE_SIDE {

namespace {

constexpr float kStateClosedBelow = 0.01f;
constexpr float kStateOpenFrom = 0.99f;
/** Automatic release: this many ms per sample spent closed, within bounds. */
constexpr float kAutoReleaseMsPerCount = 10.0f;
constexpr int32_t kAutoReleaseMinCount = 10;
constexpr int32_t kAutoReleaseMaxCount = 1000;

} // namespace

Gate::Gate(int32_t maxBlockSize, double rate) : Dynamics(maxBlockSize, rate) {
    setSoftKnee(false);
}

void Gate::setRange(float dB) {
    const float gain = std::pow(10.0f, dB * 0.05f);
    // For example -100 dB gives 1e-5, which is below the limit and becomes 0, while -90 dB gives
    // about 3.2e-5 and is kept.
    rangeGain = gain < kClosedBelow ? 0.0f : gain;
}

float Gate::getGateState() const {
    // With no gain states yet, the gate reports open.
    if (gainState.empty()) return 1.0f;
    const float g = gainState[0];
    if (g < kStateClosedBelow) return 0.0f;
    return g < kStateOpenFrom ? 0.5f : 1.0f;
}

template <bool kAutoRelease> float Gate::gate(int32_t c, float x) {
    const float detector = followDetector(c, x);
    if constexpr (!kAutoRelease) {
        // The followers settle to exact silence; this sample's detector was taken before.
        float& meanSquare = meanSquareState[size_t(c)];
        float& peak = peakState[size_t(c)];
        if (meanSquare < kFlushBelow) meanSquare = 0.0f;
        if (peak < kFlushBelow) peak = 0.0f;
    }
    const float target = decide(detector);
    if (kAutoRelease && detector < threshold) ++autoReleaseCounter;
    targetGain = target;
    float& g = gainState[size_t(c)];
    // The attack applies whenever the gain is under its target, which may also be a raised range
    // gain.
    if (g < target) {
        g = g * attackKeep + target * attackCoefficient;
        holdCounter = 0;
    } else if (detector >= threshold) {
        holdCounter = 0; // open: the hold starts when the level falls below the threshold
    } else if (holdCounter < holdSamples) {
        ++holdCounter;
        if (kAutoRelease && autoReleaseCounter >= 1) {
            const int32_t n = std::clamp(autoReleaseCounter, kAutoReleaseMinCount, kAutoReleaseMaxCount);
            releaseKeep = float(std::exp(-1000.0 / (sampleRate * double(kAutoReleaseMsPerCount * float(n)))));
            releaseCoefficient = 1.0f - releaseKeep;
            autoReleaseCounter = 0;
        }
    } else {
        // Reached once holdSamples samples have been counted below the threshold; until then the
        // gain stays as it was.
        g = g * releaseKeep + target * releaseCoefficient;
        if (kAutoRelease) autoReleaseCounter = 0;
    }
    if (!kAutoRelease && g < kFlushBelow) g = 0.0f;
    return g;
}

// The argument is the input of followDetector, whose result is what meets the threshold.
float Gate::computeGain(int32_t channel, float detector) {
    return gate<false>(channel, detector);
}

float Gate::computeGainAutoRelease(int32_t channel, float detector) {
    return gate<true>(channel, detector);
}

} // namespace Brimvale::PluginSet::DynamicsPlugin::inline BRIMVALE_SIDE
