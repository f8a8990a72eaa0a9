/*
 * The louder channel drives one envelope, and its excess over the threshold divides the gain
 * applied to both channels, so the stereo balance holds. renderBuffer picks the mono or stereo
 * process, which ramps gain, threshold and ratio over the block and leaves the peak and reduction
 * that isSilent reads. update sets the envelope speeds from the sample rate; clear resets the
 * envelope and both meters.
 */
#include "Model/Effects/SNDravikCompressor.h"

#include <algorithm>
#include <cmath>

#include "Model/Effects/SNDravikMixRamp.h"
#include "Model/Effects/SNDravikParameters.h"

namespace tonaro {
namespace {

constexpr float kSilentLevel = 0.00001f;

// Gain 0, 0.5 and 1 give factors of about 0.1, 1 and 10.
float makeUpGain(float gain) {
    return std::exp(4.6f * gain - 2.3f);
}
// Runs from about 0.03 at 0 to 3 at 1, passing level 1 near 0.76.
float thresholdLevel(float threshold) {
    return std::exp(4.6f * threshold - 3.5f);
}
float slope(float ratio) {
    return 1.2f * ratio * ratio * ratio;
}

} // namespace

SNDravikCompressor::SNDravikCompressor() = default;

void SNDravikCompressor::setGain(float value) {
    setUnitParameter(*this, gain_, value);
}

void SNDravikCompressor::setThreshold(float value) {
    setUnitParameter(*this, threshold_, value);
}

void SNDravikCompressor::setRatio(float value) {
    setUnitParameter(*this, ratio_, value);
}

void SNDravikCompressor::setAttackTime(float value) {
    setUnitParameter(*this, attackTime_, value);
}

void SNDravikCompressor::setReleaseTime(float value) {
    setUnitParameter(*this, releaseTime_, value);
}

bool SNDravikCompressor::isSilent() {
    if (reduction() < 1.0f) return false;
    return inLevel() <= kSilentLevel;
}

void SNDravikCompressor::update() {
    const float sr = sampleRate();
    // Larger settings are slower: the attack's time constant goes from e^-9 s, about 0.12 ms, to
    // e^-5 s, about 6.7 ms. The release below goes from about 27 to 370 ms.
    att_ = 1.0f - std::exp(-std::exp(9.0f - 4.0f * attackTime()) / sr);
    rel_ = std::exp(-std::exp(3.6f - 2.6f * releaseTime()) / sr);
    setRequireUpdate(false);
}

void SNDravikCompressor::clear() {
    hld_ = 0.0;
    env_ = 0.0f;
    setInLevel(0.0f);
    setReduction(1.0f);
    setRequireClear(false);
}

void SNDravikCompressor::renderBuffer(float** buffer, uint32_t length) {
    // The first block starts at the current settings instead of gliding from the initial ones.
    if (holdMixSetBeforeFirstBlock()) {
        realGain_ = gain();
        realThreshold_ = threshold();
        realRatio_ = ratio();
    }
    if (requireClear()) clear();
    if (requireUpdate()) update();
    const float dry = this->dry();
    const float wet = this->wet();
    const SNDravikMixRamp mix(realDry_, realWet_, dry, wet, length);
    if (!mix.active() && dryWet() == 0.0f) {
        setInLevel(0.0f);
        setReduction(1.0f);
        return;
    }
    if (buffer && buffer[0] && (channels() == 1 || (channels() == 2 && buffer[1]))) {
        if (channels() == 2)
            process<true>(buffer, length, wet, dry);
        else
            process<false>(buffer, length, wet, dry);
    }
    mix.finish(realDry_, realWet_);
}

template <bool Stereo>
void SNDravikCompressor::process(float** buffer, uint32_t length, float wet, float dry) {
    const float targetGain = gain(), targetThreshold = threshold(), targetRatio = ratio();
    const bool ramping =
        realGain_ != targetGain || realThreshold_ != targetThreshold || realRatio_ != targetRatio;
    const float n1 = length ? 1.0f / float(length) : 0.0f;
    const float gainStep = (targetGain - realGain_) * n1;
    const float thresholdStep = (targetThreshold - realThreshold_) * n1;
    const float ratioStep = (targetRatio - realRatio_) * n1;
    float G = makeUpGain(realGain_), T = thresholdLevel(realThreshold_), k = slope(realRatio_);
    float meter = 1.0f, peak = 0.0f, env = env_;
    // Double is needed: with rel at 0.99994, the first change to an hld of 1 is about -4e-9, which
    // a float would round away, so the release would never start.
    double hld = hld_;
    const double rel = rel_;
    float* left = buffer[0];
    float* right = Stereo ? buffer[1] : nullptr;
    for (uint32_t i = 0; i < length; ++i) {
        if (ramping) {
            const float n = float(i);
            G = makeUpGain(realGain_ + n * gainStep);
            T = thresholdLevel(realThreshold_ + n * thresholdStep);
            k = slope(realRatio_ + n * ratioStep);
        }
        const float p = Stereo ? std::max(std::fabs(left[i]), std::fabs(right[i])) : std::fabs(left[i]);
        if (p > env) {
            env += (p - env) * att_;
            hld = 1.0;
        } else {
            env = float(env * hld);
            // hld slides from 1 towards rel, so the envelope almost holds after a peak and then
            // falls faster, up to the full release speed.
            hld += (rel - hld) * (1.0 - rel);
        }
        float g = G * wet;
        if (env > T) {
            // k sets how much of the excess is taken off: an envelope at twice T with k = 0.5
            // gives F = 1.5. k = 1 holds the level at T before make-up gain, and a larger k pushes
            // it below.
            const float F = k * (env / T) + 1.0f - k;
            g /= F;
            meter = std::min(meter, 1.0f / F);
        } else {
            // Restarts the meter, so it reports the strongest reduction since the envelope was
            // last at or below T.
            meter = 1.0f;
        }
        if (dry == 0.0f) {
            left[i] *= g;
            if (Stereo) right[i] *= g;
        } else {
            left[i] = left[i] * g + left[i] * dry;
            if (Stereo) right[i] = right[i] * g + right[i] * dry;
        }
        peak = std::max(peak, p);
    }
    env_ = flushEnvelope(env);
    hld_ = hld;
    realGain_ = targetGain;
    realThreshold_ = targetThreshold;
    realRatio_ = targetRatio;
    setInLevel(peak);
    setReduction(meter);
}

void SNDravikCompressor::getParams(std::ostream& out) const {
    SNEffectTemplate::getParams(out);
    for (float v : {gain(), threshold(), ratio(), attackTime(), releaseTime()})
        writeFloat(out, v);
}

// The order must stay that of getParams, as the values carry no labels.
void SNDravikCompressor::setParams(std::istream& in) {
    SNEffectTemplate::setParams(in);
    float v;
    if (readFloat(in, v)) setGain(v);
    if (readFloat(in, v)) setThreshold(v);
    if (readFloat(in, v)) setRatio(v);
    if (readFloat(in, v)) setAttackTime(v);
    if (readFloat(in, v)) setReleaseTime(v);
}

} // namespace tonaro
