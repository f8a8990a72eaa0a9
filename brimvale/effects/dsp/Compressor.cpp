/*
 * Turns detector samples into smoothed compressor gains, with the curve laid out in log10
 * amplitude, where 1.0 is 20 dB. Each setter stores its parameter and recomputes the curve
 * constants or make-up target that depend on it, so the sample loop reads finished values. The
 * loop runs the followers on every sample, evaluates the static curve at intervals and moves the
 * gain toward the result by attack, hold and release. Followers and smoothed gain are kept per
 * channel; the held curve value, counters, release coefficients and lowest gain are single members
 * carried from call to call.
 */
#include "brimvale/effects/dsp/Compressor.h"

#include <algorithm>
#include <cmath>

namespace BRIMVALE_DSP_NAMESPACE::inline BRIMVALE_SIDE {

namespace {

constexpr float kInitialThresholdLog = -0.75f; // -15 dB
constexpr float kKneeRatioWidth = 0.1f;
constexpr float kKneeCurveBend = -0.77777f;
constexpr float kMakeupScale = -0.025f;
/** Automatic release: this many ms per recomputation spent above the threshold, within bounds. */
constexpr int32_t kAutoReleaseMsPerCount = 5;
// At 5 ms per count, these bounds keep the automatic release between 25 ms and 5000 ms.
constexpr int32_t kAutoReleaseMinCount = 5;
constexpr int32_t kAutoReleaseMaxCount = 1000;

float exp10(float x) {
    return std::pow(10.0f, x);
}

} // namespace

// The knee edges match what updateCurve gives for ratio 1: -0.75 - 0.2 = -0.95 and -0.75 + 1.1 *
// 0.2 = -0.53. The inverse width reads both edges, so it must stay declared after them.
Compressor::Compressor(int32_t maxBlockSize, double rate)
    : Dynamics(maxBlockSize, rate), thresholdLinear(exp10(kInitialThresholdLog)), kneeLow(exp10(-0.95f)),
      kneeHigh(exp10(-0.53f)), kneeInverseWidth(1.0f / (kneeHigh - kneeLow)) {
    threshold = kInitialThresholdLog;
}

void Compressor::setThreshold(float dB) {
    // Dividing by 20 gives log10 amplitude: -20 dB becomes -1 and a linear threshold of 0.1.
    // updateCurve does not refresh the linear value, so it is set here.
    threshold = dB * 0.05f;
    thresholdLinear = exp10(threshold);
    updateCurve();
    updateMakeup();
}

// The manual gain is stored even while automatic make-up is on, and takes effect once that is
// switched off.
void Compressor::setMakeupGain(float dB) {
    makeupGain = exp10(dB * 0.05f);
    updateMakeup();
}

void Compressor::setRatio(float value) {
    ratio = value;
    updateCurve();
    updateMakeup();
}

void Compressor::setAutoMakeup(bool on) {
    autoMakeup = on;
    updateMakeup();
}

void Compressor::setAutoMakeupDivisor(float divisor) {
    autoMakeupDivisor = divisor;
    updateMakeup();
}

void Compressor::updateCurve() {
    exponent = 1.0f / ratio - 1.0f;
    // With this factor the gain equals (detector / threshold) ^ exponent. At ratio 4 and -20 dB
    // the exponent is -0.75 and the factor 0.178, so a full-scale detector is cut by 15 dB and
    // ends 5 dB above the threshold.
    curveFactor = exp10(-exponent * threshold);
    kneeLowLog = threshold - kKneeBelowLog;
    kneeLow = exp10(kneeLowLog);
    // The upper edge moves out with the ratio: ratio 4 puts it 0.28, or 5.6 dB, above the
    // threshold.
    kneeHighLog = threshold + (kKneeRatioWidth * ratio + 1.0f) * 2.0f * 0.1f;
    kneeHigh = exp10(kneeHighLog);
    kneeInverseWidth = 1.0f / (kneeHigh - kneeLow);
    kneeLogOffset = threshold - kneeLowLog;
}

void Compressor::updateMakeup() {
    const float t = threshold;
    // The threshold enters squared and the two negative scales cancel, so the exponent is t * t *
    // (1 - 1 / ratio) * 0.5 / divisor. For t = -1, ratio 4 and divisor 3 that is 0.125, a boost of
    // 2.5 dB; ratio 1 gives unity.
    const float automatic =
        exp10(t * (t * (1.0f - 1.0f / ratio) * -20.0f) * kMakeupScale / autoMakeupDivisor);
    makeupRamp.setTarget(autoMakeup ? automatic : makeupGain);
}

float Compressor::hardKneeCurve(float detector) const {
    return detector > thresholdLinear ? std::pow(detector, exponent) * curveFactor : 1.0f;
}

float Compressor::softKneeCurve(float detector) const {
    if (detector > kneeHigh) return std::pow(detector, exponent) * curveFactor;
    if (detector <= kneeLow) return 1.0f;
    // Across the knee t runs from 0 to 1, taking the effective ratio from 1 to the full ratio and
    // the effective threshold from the lower knee edge to the real threshold. At t = 1 the formula
    // therefore meets the curve used above the knee without a jump.
    const float t = (detector - kneeLow) * kneeInverseWidth;
    const auto r = float(1.0 + double(t) * (double(ratio) - 1.0));
    const auto e = float(1.0 / double(r) - 1.0);
    const float m = std::pow(t, 1.0f + t * kKneeCurveBend);
    const float kneeThreshold = kneeLowLog + kneeLogOffset * m;
    // The cap keeps the knee from boosting where the detector lies below the effective threshold.
    return std::min(exp10(-kneeThreshold * e) * std::pow(detector, e), 1.0f);
}

template <bool kSoftKnee, bool kAutoRelease>
void Compressor::compressBlock(int32_t c, const float* detector, float* gains, int32_t n) {
    // The state in locals for the block; the settings a block cannot change are read once.
    float meanSquare = meanSquareState[size_t(c)], peak = peakState[size_t(c)], g = gainState[size_t(c)];
    float held = heldGain, lowest = currentMinGain, keep = releaseKeep, release = releaseCoefficient;
    int32_t interval = intervalCounter, hold = holdCounter, above = autoReleaseCounter;
    const float attackK = attackKeep, attackC = attackCoefficient;
    const int32_t holdLength = holdSamples, every = gainUpdateInterval;
    for (int32_t k = 0; k < n; ++k) {
        stepFollowers(meanSquare, peak, detector[k]);
        float f = held;
        if (++interval >= every) {
            // Only the curve reads the detector value.
            const float level = detectorLevel(meanSquare, peak);
            f = kSoftKnee ? softKneeCurve(level) : hardKneeCurve(level);
            if (kAutoRelease && level > (kSoftKnee ? kneeLow : thresholdLinear)) ++above;
            held = f;
            interval = 0;
        }
        // Any sample that needs a lower gain restarts the hold, so release begins only after
        // holdLength samples without attack.
        if (g > f) {
            g = g * attackK + f * attackC;
            hold = 0;
        } else if (hold < holdLength) {
            ++hold;
            if (kAutoRelease && above >= 1) {
                // A count of 40 gives a 200 ms release. Clearing the count afterwards means the
                // exponential runs again only once another curve evaluation has found the level
                // above the threshold.
                const int32_t count = std::clamp(above, kAutoReleaseMinCount, kAutoReleaseMaxCount);
                keep = float(std::exp(-1000.0 / (sampleRate * double(kAutoReleaseMsPerCount * count))));
                release = 1.0f - keep;
                above = 0;
            }
        } else {
            g = g * keep + f * release;
            if (kAutoRelease) above = 0;
        }
        lowest = std::min(lowest, g);
        gains[k] = g;
    }
    meanSquareState[size_t(c)] = meanSquare;
    peakState[size_t(c)] = peak;
    gainState[size_t(c)] = g;
    heldGain = held;
    currentMinGain = lowest;
    releaseKeep = keep;
    releaseCoefficient = release;
    intervalCounter = interval;
    holdCounter = hold;
    autoReleaseCounter = above;
}

template <bool kSoftKnee, bool kAutoRelease> float Compressor::compress(int32_t c, float x) {
    float g;
    compressBlock<kSoftKnee, kAutoRelease>(c, &x, &g, 1);
    return g;
}

// Choosing the variant once per block makes both flags compile-time constants inside the sample
// loop.
void Compressor::computeGains(int32_t c, const float* detector, float* gains, int32_t n) {
    // The variant of the gain function; its four functions are final here.
    if (variantSoftKnee)
        variantAutoRelease ? compressBlock<true, true>(c, detector, gains, n)
                           : compressBlock<true, false>(c, detector, gains, n);
    else
        variantAutoRelease ? compressBlock<false, true>(c, detector, gains, n)
                           : compressBlock<false, false>(c, detector, gains, n);
}

float Compressor::computeGain(int32_t channel, float detector) {
    return compress<false, false>(channel, detector);
}

float Compressor::computeGainAutoRelease(int32_t channel, float detector) {
    return compress<false, true>(channel, detector);
}

float Compressor::computeGainSoftKnee(int32_t channel, float detector) {
    return compress<true, false>(channel, detector);
}

float Compressor::computeGainSoftKneeAutoRelease(int32_t channel, float detector) {
    return compress<true, true>(channel, detector);
}

} // namespace BRIMVALE_DSP_NAMESPACE::inline BRIMVALE_SIDE
