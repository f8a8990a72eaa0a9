/*
 * Every kmax_ frames, resample rounds the input by clearing low bits of its float pattern and sets
 * a per-frame step towards the result. Each frame adds that step, so the output moves in slopes
 * rather than stairs. update derives the mask, offsets and limits before the loop uses them. Both
 * channels share one counter and so resample on the same frame.
 */
#include "Model/Effects/SNDravikBitReduction.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "Model/Effects/SNDravikMixRamp.h"
#include "Model/Effects/SNDravikParameters.h"

namespace tonaro {
namespace {

constexpr float kStepScale = 1.5f;
constexpr float kLinearOffset = 12.5f; // moves -4.5..3.5 into 8..16, one exponent
constexpr float kLinearDc = 12.5001f;
constexpr float kNoSlewLimit = 10.0f;
constexpr float kMinStep = 1e-8f;
constexpr int32_t kCompand = 1;

} // namespace

SNDravikBitReduction::SNDravikBitReduction() = default;

void SNDravikBitReduction::setMode(int32_t value) {
    setSelection(*this, mode_, value);
}

void SNDravikBitReduction::setRate(float value) {
    setUnitParameter(*this, rate_, value);
}

void SNDravikBitReduction::setDepth(float value) {
    setUnitParameter(*this, depth_, value);
}

void SNDravikBitReduction::setSlew(float value) {
    setUnitParameter(*this, slew_, value);
}

// At 44.1 kHz, rate 0 gives 45 frames, 0.5 gives 7 (44100 / 7000 = 6.3, cut to 6, plus 1) and 1
// gives 1. The added 1 keeps the divisor in update and getRateHz above 0.
int32_t SNDravikBitReduction::holdFrames() const {
    const float r = rate();
    return int32_t(sampleRate() / (48000.0f * r * r * r + 1000.0f)) + 1;
}

float SNDravikBitReduction::getRateHz() const {
    return kStepScale / float(holdFrames());
}

void SNDravikBitReduction::update() {
    kmax_ = holdFrames();
    ik_ = kStepScale / float(kmax_);
    const float slew = this->slew();
    slewFactor_ = slew > 0.95f ? kNoSlewLimit : (19800.0f * slew * slew * slew + 200.0f) / sampleRate();
    const bool compand = mode() == kCompand;
    const float depth = this->depth();
    // Depth 1 clears 16 bits in linear mode, a step of 0.0625 between 8 and 16. In compand mode it
    // clears 24, the whole mantissa and the lowest exponent bit, so 0.8 becomes 0.5.
    const uint32_t bits = uint32_t(int32_t(10.9f * depth) + (compand ? 14 : 6)) % 32u;
    mask_ = depth > 0.1f ? (0xFFFFFFFFu << bits) : 0xFFFFFFFFu;
    ofs_ = compand ? 0.0f : kLinearOffset;
    dc_ = compand ? 0.0f : kLinearDc;
    setRequireUpdate(false);
}

void SNDravikBitReduction::clear() {
    // The first frame after a clear resamples, as after creation: a restarted effect holds
    // its values on the frames a new one does.
    k_ = 1;
    l_ = Held{};
    r_ = Held{};
    setRequireClear(false);
}

void SNDravikBitReduction::resample(Held& held, float x) const {
    // Linear at depth 1: 0.1 becomes 12.6001, is cut to 12.5625 and returns 0.0625. dc_ exceeds
    // ofs_ by 0.0001, so an input a hair under 0 still gives 0 instead of a full step down.
    const float q = std::bit_cast<float>(std::bit_cast<uint32_t>(x + dc_) & mask_) - ofs_;
    // Over the hold the steps add up to 1.5 times the gap, so the value overshoots unless the slew
    // limit cuts in: with 7 frames, a gap of 0.7 gives 0.15 a frame.
    float dv = std::clamp(ik_ * (q - held.v), -slewFactor_, slewFactor_);
    if (std::fabs(dv) < kMinStep) dv = 0.0f;
    held.dv = dv;
}

void SNDravikBitReduction::renderBuffer(float** buffer, uint32_t length) {
    holdMixSetBeforeFirstBlock();
    if (requireClear()) clear();
    if (requireUpdate()) update();
    SNDravikMixRamp mix(realDry_, realWet_, dry(), wet(), length);
    if (!mix.active() && dryWet() == 0.0f) return;
    const bool twoChannels = channels() == 2;
    if (buffer && buffer[0] && (!twoChannels || buffer[1])) {
        float* L = buffer[0];
        float* R = twoChannels ? buffer[1] : nullptr;
        for (uint32_t i = 0; i < length; ++i) {
            const float e = mix.mix();
            const float xl = L[i];
            const float xr = twoChannels ? R[i] : xl;
            if (--k_ <= 0) {
                k_ = kmax_;
                resample(l_, xl);
                resample(r_, xr);
            }
            l_.v += l_.dv;
            r_.v += r_.dv;
            if (twoChannels) {
                L[i] = xl + e * (l_.v - xl);
                R[i] = xr + e * (r_.v - xr);
            } else {
                L[i] = xl + e * ((l_.v + r_.v) * 0.5f - xl);
            }
            mix.step();
        }
    }
    mix.finish(realDry_, realWet_);
}

void SNDravikBitReduction::getParams(std::ostream& out) const {
    SNEffectTemplate::getParams(out);
    writeStreamByte(out, uint8_t(mode()));
    for (float v : {rate(), depth(), slew()})
        writeFloat(out, v);
}

void SNDravikBitReduction::setParams(std::istream& in) {
    SNEffectTemplate::setParams(in);
    uint8_t mode;
    if (readStreamByte(in, mode)) setMode(mode);
    float v;
    if (readFloat(in, v)) setRate(v);
    if (readFloat(in, v)) setDepth(v);
    if (readFloat(in, v)) setSlew(v);
}

} // namespace tonaro
