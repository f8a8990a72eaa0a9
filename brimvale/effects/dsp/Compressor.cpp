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
constexpr int32_t kAutoReleaseMinCount = 5;
constexpr int32_t kAutoReleaseMaxCount = 1000;

float exp10(float x) {
    return std::pow(10.0f, x);
}

} // namespace

Compressor::Compressor(int32_t maxBlockSize, double rate)
    : Dynamics(maxBlockSize, rate), thresholdLinear(exp10(kInitialThresholdLog)), kneeLow(exp10(-0.95f)),
      kneeHigh(exp10(-0.53f)), kneeInverseWidth(1.0f / (kneeHigh - kneeLow)) {
    threshold = kInitialThresholdLog;
}

void Compressor::setThreshold(float dB) {
    threshold = dB * 0.05f;
    thresholdLinear = exp10(threshold);
    updateCurve();
    updateMakeup();
}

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
    curveFactor = exp10(-exponent * threshold);
    kneeLowLog = threshold - kKneeBelowLog;
    kneeLow = exp10(kneeLowLog);
    kneeHighLog = threshold + (kKneeRatioWidth * ratio + 1.0f) * 2.0f * 0.1f;
    kneeHigh = exp10(kneeHighLog);
    kneeInverseWidth = 1.0f / (kneeHigh - kneeLow);
    kneeLogOffset = threshold - kneeLowLog;
}

void Compressor::updateMakeup() {
    const float t = threshold;
    const float automatic = exp10(t * (t * (1.0f - 1.0f / ratio) * -20.0f) * kMakeupScale / autoMakeupDivisor);
    makeupRamp.setTarget(autoMakeup ? automatic : makeupGain);
}

float Compressor::hardKneeCurve(float detector) const {
    return detector > thresholdLinear ? std::pow(detector, exponent) * curveFactor : 1.0f;
}

float Compressor::softKneeCurve(float detector) const {
    if (detector > kneeHigh) return std::pow(detector, exponent) * curveFactor;
    if (detector <= kneeLow) return 1.0f;
    const float t = (detector - kneeLow) * kneeInverseWidth;
    const auto r = float(1.0 + double(t) * (double(ratio) - 1.0));
    const auto e = float(1.0 / double(r) - 1.0);
    const float m = std::pow(t, 1.0f + t * kKneeCurveBend);
    const float kneeThreshold = kneeLowLog + kneeLogOffset * m;
    return std::min(exp10(-kneeThreshold * e) * std::pow(detector, e), 1.0f);
}

template <bool kSoftKnee, bool kAutoRelease> float Compressor::compress(int32_t c, float x) {
    const float detector = followDetector(c, x);
    float f = heldGain;
    if (++intervalCounter >= gainUpdateInterval) {
        f = kSoftKnee ? softKneeCurve(detector) : hardKneeCurve(detector);
        if (kAutoRelease && detector > (kSoftKnee ? kneeLow : thresholdLinear)) ++autoReleaseCounter;
        heldGain = f;
        intervalCounter = 0;
    }
    float& g = gainState[size_t(c)];
    if (g > f) {
        g = g * attackKeep + f * attackCoefficient;
        holdCounter = 0;
    } else if (holdCounter < holdSamples) {
        ++holdCounter;
        if (kAutoRelease && autoReleaseCounter >= 1) {
            const int32_t n = std::clamp(autoReleaseCounter, kAutoReleaseMinCount, kAutoReleaseMaxCount);
            releaseKeep = float(std::exp(-1000.0 / (sampleRate * double(kAutoReleaseMsPerCount * n))));
            releaseCoefficient = 1.0f - releaseKeep;
            autoReleaseCounter = 0;
        }
    } else {
        g = g * releaseKeep + f * releaseCoefficient;
        if (kAutoRelease) autoReleaseCounter = 0;
    }
    currentMinGain = std::min(currentMinGain, g);
    return g;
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
