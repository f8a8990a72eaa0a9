/*
 * Mutes or lowers quiet passages: a peak envelope is compared with the threshold, a hold counter
 * decides between open and closed, and vca_ glides to the matching level and scales the samples.
 * Before processing, renderBuffer runs a pending clear, then a pending update, which turns the
 * settings into per-frame coefficients. Each processed block ends by storing the envelope, gain
 * and counter for the next one and publishing the meters that isSilent reads.
 */
#include "Model/Effects/SNDravikGate.h"

#include <algorithm>
#include <cmath>

#include "Model/Effects/SNDravikMixRamp.h"
#include "Model/Effects/SNDravikParameters.h"

namespace tonaro {
namespace {

constexpr float kHoldSeconds = 0.05f;
constexpr float kHysteresis = 0.7f; // the hold counts down only below this share of thr

// Gain 0 gives about 0.1, 0.5 gives 1 and 1 gives about 10.
float openLevel(float gain) {
    return std::exp(4.6f * gain - 2.3f);
}

} // namespace

SNDravikGate::SNDravikGate() = default;

void SNDravikGate::setGain(float value) {
    setUnitParameter(*this, gain_, value);
}

void SNDravikGate::setThreshold(float value) {
    setUnitParameter(*this, threshold_, value);
}

void SNDravikGate::setRange(float value) {
    setUnitParameter(*this, range_, value);
}

void SNDravikGate::setAttackTime(float value) {
    setUnitParameter(*this, attackTime_, value);
}

void SNDravikGate::setReleaseTime(float value) {
    setUnitParameter(*this, releaseTime_, value);
}

bool SNDravikGate::isSilent() {
    if (reduction() < 1.0f) return false;
    return inLevel() == 0.0f;
}

void SNDravikGate::update() {
    const float sr = sampleRate();
    // The default 0.5 gives a threshold of about 0.1, or -20 dB.
    thr_ = std::exp(4.6f * threshold() - 4.6f);
    // One-pole coefficients from a rate per second: the default attack 0.1 gives exp(7.3), about
    // 1480 per second, a time constant near 0.7 ms.
    att_ = 1.0f - std::exp(-std::exp(8.0f - 7.0f * attackTime()) / sr);
    rel_ = 1.0f - std::exp(-std::exp(7.0f - 8.0f * releaseTime()) / sr);
    setRequireUpdate(false);
}

void SNDravikGate::clear() {
    vca_ = 0.0f;
    env_ = 0.0f;
    gate_ = 0;
    // The hold in frames, 2205 at 44.1 kHz; it is set only here, not in update.
    gmax_ = int32_t(sampleRate() * kHoldSeconds);
    setInLevel(0.0f);
    setReduction(1.0f);
    setRequireClear(false);
}

void SNDravikGate::renderBuffer(float** buffer, uint32_t length) {
    // Adopting the gain at once keeps the first block from ramping up from the default.
    if (holdMixSetBeforeFirstBlock()) realGain_ = gain();
    if (requireClear()) clear();
    if (requireUpdate()) update();
    const float dry = this->dry();
    const float wet = this->wet();
    const SNDravikMixRamp mix(realDry_, realWet_, dry, wet, length);
    if (!mix.active() && dryWet() == 0.0f) return;
    if (buffer && buffer[0] && (channels() == 1 || (channels() == 2 && buffer[1]))) {
        if (channels() == 2)
            process<true>(buffer, length, wet, dry);
        else
            process<false>(buffer, length, wet, dry);
    }
    mix.finish(realDry_, realWet_);
}

template <bool Stereo> void SNDravikGate::process(float** buffer, uint32_t length, float wet, float dry) {
    const float targetGain = gain();
    const float range = this->range();
    const bool ramping = realGain_ != targetGain;
    const float gainStep = length ? (targetGain - realGain_) / float(length) : 0.0f;
    float G = openLevel(realGain_);
    // The envelope falls at about a fifth of the release speed, so it bridges the gaps between the
    // peaks of a wave.
    const float decay = 1.0f - 0.2f * rel_;
    const float closeBelow = kHysteresis * thr_;
    float meter = 1.0f, peak = 0.0f, env = env_, vca = vca_;
    int32_t gate = gate_;
    float* left = buffer[0];
    float* right = Stereo ? buffer[1] : nullptr;
    for (uint32_t i = 0; i < length; ++i) {
        // Ramping the setting rather than the factor makes the change even in dB.
        if (ramping) G = openLevel(realGain_ + float(i) * gainStep);
        const float p = Stereo ? std::max(std::fabs(left[i]), std::fabs(right[i])) : std::fabs(left[i]);
        env = p > env ? p : env * decay;
        // With a threshold of 0.1, a level of 0.11 refills the hold, 0.08 freezes it and 0.06 runs
        // it down; the gap keeps the gate from chattering.
        if (env > thr_)
            gate = gmax_;
        else if (env < closeBelow && gate > 0)
            --gate;
        if (gate != 0)
            vca += att_ * (G - vca);
        else
            vca += rel_ * (range - vca);
        if (dry == 0.0f) {
            left[i] *= vca;
            if (Stereo) right[i] *= vca;
        } else {
            left[i] = left[i] * vca * wet + left[i] * dry;
            if (Stereo) right[i] = right[i] * vca * wet + right[i] * dry;
        }
        // Reaching 1 restarts the meter, so 0.5, 0.8, 1.0, 0.9 reports 0.9.
        meter = vca < 1.0f ? std::min(meter, vca) : 1.0f;
        peak = std::max(peak, p);
    }
    env_ = flushEnvelope(env);
    vca_ = flushEnvelope(vca);
    gate_ = gate;
    realGain_ = targetGain;
    setInLevel(peak);
    // A block of pure zeros reports no reduction even with the gate closed; otherwise isSilent
    // would stay false for a range below 1.
    setReduction(peak == 0.0f ? 1.0f : meter);
}

void SNDravikGate::getParams(std::ostream& out) const {
    SNEffectTemplate::getParams(out);
    for (float v : {gain(), threshold(), range(), attackTime(), releaseTime()})
        writeFloat(out, v);
}

void SNDravikGate::setParams(std::istream& in) {
    SNEffectTemplate::setParams(in);
    float v;
    // Must follow the order in getParams; a value that can't be read keeps its current setting.
    if (readFloat(in, v)) setGain(v);
    if (readFloat(in, v)) setThreshold(v);
    if (readFloat(in, v)) setRange(v);
    if (readFloat(in, v)) setAttackTime(v);
    if (readFloat(in, v)) setReleaseTime(v);
}

} // namespace tonaro
