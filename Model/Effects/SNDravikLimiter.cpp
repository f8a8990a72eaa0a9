/*
 * Amplifies the input, follows its peak with one envelope for both channels and scales the result
 * so that the processed signal stays within the output level. renderBuffer() first takes up
 * pending clears and coefficient updates, then hands the block to process() for one or two
 * channels. The envelope and the gain and drive last reached carry over between blocks. Each
 * processed block also publishes its input peak and strongest reduction, from which isSilent()
 * judges.
 */
#include "Model/Effects/SNDravikLimiter.h"

#include <algorithm>
#include <cmath>

#include "Model/Effects/SNDravikMixRamp.h"
#include "Model/Effects/SNDravikParameters.h"

namespace tonaro {
namespace {

float outputLevel(float outputGain) {
    return std::exp(4.6052f * outputGain - 3.0f);
}
float driveLevel(float drive) {
    return 2.0f * std::exp(3.4539f * drive);
}
float cube(float x) {
    return x * x * x;
}

} // namespace

SNDravikLimiter::SNDravikLimiter() = default;

void SNDravikLimiter::setOutputGain(float value) {
    setUnitParameter(*this, outputGain_, value);
}

void SNDravikLimiter::setDrive(float value) {
    setUnitParameter(*this, drive_, value);
}

void SNDravikLimiter::setAttackTime(float value) {
    setUnitParameter(*this, attackTime_, value);
}

void SNDravikLimiter::setReleaseTime(float value) {
    setUnitParameter(*this, releaseTime_, value);
}

bool SNDravikLimiter::isSilent() {
    if (reduction() < 1.0f) return false;
    return inLevel() == 0.0f;
}

void SNDravikLimiter::update() {
    const float sr = sampleRate();
    // Share of the remaining distance that the envelope covers per frame. The cube leaves much of
    // the range to short times: attack 0.5 gives 50000 * 0.125 + 100 = 6350 per second, about 0.16
    // ms.
    att_ = 1.0f - std::exp(-(50000.0f * cube(1.0f - attackTime()) + 100.0f) / sr);
    rel_ = 1.0f - std::exp(-(50.0f * cube(1.0f - releaseTime()) + 1.0f) / sr);
    setRequireUpdate(false);
}

void SNDravikLimiter::clear() {
    env_ = 0.0f;
    setInLevel(0.0f);
    setReduction(1.0f);
    setRequireClear(false);
}

void SNDravikLimiter::renderBuffer(float** buffer, uint32_t length) {
    // Here the glide is skipped: gain and drive start at the parameters instead of moving there
    // from the field defaults.
    if (holdMixSetBeforeFirstBlock()) {
        realGain_ = outputGain();
        realDrive_ = drive();
    }
    if (requireClear()) clear();
    if (requireUpdate()) update();
    const float dry = this->dry();
    const float wet = this->wet();
    const SNDravikMixRamp mix(realDry_, realWet_, dry, wet, length);
    // While blocks are skipped here, envelope, glide and meters stand still.
    if (!mix.active() && dryWet() == 0.0f) return;
    if (buffer && buffer[0]) {
        if (channels() != 1 && buffer[1])
            process<true>(buffer, length, wet, dry);
        else if (channels() == 1)
            process<false>(buffer, length, wet, dry);
    }
    mix.finish(realDry_, realWet_);
}

template <bool Stereo> void SNDravikLimiter::process(float** buffer, uint32_t length, float wet, float dry) {
    const float targetGain = outputGain(), targetDrive = drive();
    const bool ramping = realGain_ != targetGain || realDrive_ != targetDrive;
    const float n1 = length ? 1.0f / float(length) : 0.0f;
    const float gainStep = (targetGain - realGain_) * n1;
    const float driveStep = (targetDrive - realDrive_) * n1;
    const bool wetOnly = dryWet() == 1.0f;
    float O = outputLevel(realGain_), D = driveLevel(realDrive_);
    float meter = 1.0f, peak = 0.0f, env = env_;
    float* left = buffer[0];
    float* right = Stereo ? buffer[1] : nullptr;
    for (uint32_t i = 0; i < length; ++i) {
        if (ramping) {
            // The last frame stops one step short of the target: 0.4 to 0.8 over 4 frames gives
            // 0.4, 0.5, 0.6, 0.7, and the next block starts at 0.8.
            O = outputLevel(realGain_ + float(i) * gainStep);
            D = driveLevel(realDrive_ + float(i) * driveStep);
        }
        const float xl = left[i];
        const float xr = Stereo ? right[i] : 0.0f;
        const float yl = D * xl, yr = D * xr;
        // The louder channel sets one gain for both, which keeps the stereo balance.
        const float p = Stereo ? std::max(std::fabs(yl), std::fabs(yr)) : std::fabs(yl);
        env += (p - env) * (env < p ? att_ : rel_);
        // The envelope lags a sharp attack: the last stage holds the driven peak at O.
        const float envelopeGain = env > 1.0f ? O / env : O;
        // With O = 1, p = 4 and an envelope that has only reached 2, envelopeGain is 0.5 and would
        // let 2 through, so v becomes 1 / 4. The division needs no zero test: envelopeGain is at
        // most O, so p is above 1 here.
        const float v = p * envelopeGain > O ? O / p : envelopeGain;
        if (wetOnly) {
            left[i] = yl * v;
            if (Stereo) right[i] = yr * v;
        } else {
            left[i] = dry * xl + wet * yl * v;
            if (Stereo) right[i] = dry * xr + wet * yr * v;
        }
        // Dividing by O takes the output gain out of the meter: 1 means no reduction.
        meter = std::min(meter, v / O);
        peak = std::max(peak, Stereo ? std::max(std::fabs(xl), std::fabs(xr)) : std::fabs(xl));
    }
    env_ = flushEnvelope(env);
    realGain_ = targetGain;
    realDrive_ = targetDrive;
    setInLevel(peak);
    setReduction(meter);
}

void SNDravikLimiter::getParams(std::ostream& out) const {
    SNEffectTemplate::getParams(out);
    for (float v : {outputGain(), drive(), attackTime(), releaseTime()})
        writeFloat(out, v);
}

void SNDravikLimiter::setParams(std::istream& in) {
    SNEffectTemplate::setParams(in);
    float v;
    // The order must match getParams().
    if (readFloat(in, v)) setOutputGain(v);
    if (readFloat(in, v)) setDrive(v);
    if (readFloat(in, v)) setAttackTime(v);
    if (readFloat(in, v)) setReleaseTime(v);
}

} // namespace tonaro
