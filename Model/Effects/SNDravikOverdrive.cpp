/*
 * Distorts each channel by squaring the driven, biased input and bending the result through
 * shape(), then removes the offset this creates. update() turns the parameters into factors, while
 * clear() resets the followers and sets their speed from the sample rate, so both must have run
 * before the first frame. The gain glide restarts from the same value for each channel, and the
 * value reached is stored only after the last one.
 */
#include "Model/Effects/SNDravikOverdrive.h"

#include <cmath>

#include "Model/Effects/SNDravikMixRamp.h"
#include "Model/Effects/SNDravikParameters.h"

namespace tonaro {
namespace {

constexpr float kFollowerHz = 300.0f;
constexpr float kShaperTop = 0.25f;

/** s - s^2 up to s = 0.5, flat at 0.25 above, linear below 0. */
float shape(float s) {
    // The curve meets 0.25 with slope 0 here and the straight line with slope 1 at 0, so neither
    // joint has a kink.
    if (s > 0.5f) return kShaperTop;
    if (s > 0.0f) return s - s * s;
    return s;
}

} // namespace

SNDravikOverdrive::SNDravikOverdrive() = default;

void SNDravikOverdrive::setDrive(float value) {
    setUnitParameter(*this, drive_, value);
}

void SNDravikOverdrive::setBias(float value) {
    setUnitParameter(*this, bias_, value);
}

void SNDravikOverdrive::setOutputGain(float value) {
    setUnitParameter(*this, outputGain_, value);
}

void SNDravikOverdrive::update() {
    biasFactor_ = bias();
    driveFactor_ = std::exp(3.5f * drive());
    // Bias 0.5 gives shape(-0.25) = -0.25; subtracting it makes silence come out as 0 without
    // waiting for the follower.
    dc_ = shape(biasFactor_ * biasFactor_ - 0.5f);
    setRequireUpdate(false);
}

void SNDravikOverdrive::clear() {
    h_[0] = h_[1] = 0.0f;
    // The follower covers 63 % of a step in 1/300 s, about 3.3 ms.
    hf_ = 1.0f - std::exp(-kFollowerHz / sampleRate());
    setRequireClear(false);
}

void SNDravikOverdrive::renderBuffer(float** buffer, uint32_t length) {
    holdMixSetBeforeFirstBlock();
    if (requireClear()) clear();
    if (requireUpdate()) update();
    const float dry = this->dry();
    const float wet = this->wet();
    const SNDravikMixRamp mix(realDry_, realWet_, dry, wet, length);
    if (!mix.active() && dryWet() == 0.0f) return;
    const float target = outputGain();
    const float step = length ? (target - realGain_) / float(length) : 0.0f;
    const float mixWet = realWet_, mixDry = realDry_;
    const uint8_t count = channels();
    // h_ has two entries, so channels() must not exceed 2.
    for (uint8_t c = 0; buffer && c < count; ++c) {
        float* x = buffer[c];
        if (!x) continue;
        float h = h_[c];
        for (uint32_t i = 0; i < length; ++i) {
            const float g = realGain_ + float(i) * step;
            const float G = g * g;
            const float in = x[i];
            const float a = driveFactor_ * in + biasFactor_;
            // With drive and bias at 0.5 the factor is 5.75: an input of 0.1 gives 0.25 + 0.25 =
            // 0.5, while -0.1 gives about -0.24. This asymmetry shifts the average, which h
            // follows and takes out.
            const float y = shape(a * a - 0.5f) - (h + dc_);
            h += hf_ * y;
            x[i] = dry == 0.0f ? mixWet * (G * y) : mixWet * (G * y) + mixDry * in;
        }
        h_[c] = h;
    }
    realGain_ = target;
    mix.finish(realDry_, realWet_);
}

void SNDravikOverdrive::getParams(std::ostream& out) const {
    SNEffectTemplate::getParams(out);
    for (float v : {drive(), bias(), outputGain()})
        writeFloat(out, v);
}

void SNDravikOverdrive::setParams(std::istream& in) {
    SNEffectTemplate::setParams(in);
    float v;
    if (readFloat(in, v)) setDrive(v);
    if (readFloat(in, v)) setBias(v);
    if (readFloat(in, v)) setOutputGain(v);
}

} // namespace tonaro
