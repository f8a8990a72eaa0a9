/*
 * Sends each side through four swept all-passes in a feedback loop and blends the result with the
 * input. Setters store a value and raise a flag; renderBuffer() answers the flags at the start of
 * a block, clear() before update(). Within the block oscillatorStep() sets new sweep targets every
 * 32 frames, and runSide() glides toward them while it filters one sample.
 */
#include "Model/Effects/SNDravikPhaser.h"

#include <algorithm>

#include "Model/Effects/SNDravikLfo.h"
#include "Model/Effects/SNDravikMixRamp.h"
#include "Model/Effects/SNDravikParameters.h"
#include "Model/Effects/SNDravikRateMatch.h"
#include "Model/Effects/SNDravikResponseMatch.h"

namespace tonaro {
namespace {

constexpr int32_t kStepFrames = 32;
constexpr float kMinRate = 20000.0f;

} // namespace

SNDravikPhaser::SNDravikPhaser() : denorm_(kDravikDenormal) {}

void SNDravikPhaser::setRate(float value) {
    setUnitParameter(*this, rate_, value);
}

void SNDravikPhaser::setDepth(float value) {
    setUnitParameter(*this, depth_, value);
}

void SNDravikPhaser::setFeedback(float value) {
    setUnitParameter(*this, feedback_, value);
}

void SNDravikPhaser::setStereoWidth(float value) {
    setUnitParameter(*this, stereoWidth_, value);
}

void SNDravikPhaser::setPhase(float value) {
    setUnitParameter(*this, phase_, value);
}

void SNDravikPhaser::update() {
    const float rate = std::max(sampleRate(), kMinRate);
    // The LFO runs from -1 to 1, 2 units per cycle, and moves once in 32 frames, hence 64 / rate
    // per Hz: at 48 kHz, 1 Hz gives 0.00133 a step, 1500 steps a second.
    dlfo_ = 1.0f / rate * 64.0f * dravikLfoHz(this->rate());
    // The sweep's coefficients at 44.1 kHz; each step moves its target to the rate.
    const float a = 1.0f / kDravikDesignRate;
    const float sweep = 160.0f * depth();
    depthFactor_ = a * sweep * sweep;
    fbk_ = 0.97f * feedback();
    widthFactor_ = 2.0f * stereoWidth();
    const float centre = 29.5f * phase();
    // With depth and phase in 0..1 the swept coefficient stays between about -0.989 and 0.174,
    // inside the open range -1 to 1 that dravikAllPassAt() moves.
    phaseFactor_ = a * (centre * centre * centre + 500.0f) - 1.0f;
    designRatio_ = dravikDesignRatio(rate);
    // 96 kHz gives 2.18 frames: two whole ones and 0.18 toward the third. The cap of 6 keeps the
    // older neighbour, up to 7 frames back, inside the ring of 8.
    const float loop = std::min(1.0f / designRatio_, float(kPastOutputs - 2));
    loopFrames_ = int32_t(loop);
    loopFraction_ = loop - float(loopFrames_);
    setRequireUpdate(false);
}

void SNDravikPhaser::clear() {
    denorm_ = kDravikDenormal;
    K_ = 1;
    lfo_ = 0.0f;
    left_ = Side{};
    right_ = Side{};
    setRequireClear(false);
}

void SNDravikPhaser::oscillatorStep(bool stereo) {
    lfo_ += dlfo_;
    // The sweep uses the square, so the jump from 1 to -1 leaves no step in it.
    if (lfo_ > 1.0f) lfo_ -= 2.0f;
    const float left = dravikAllPassAt(phaseFactor_ + depthFactor_ * lfo_ * lfo_, designRatio_);
    // The glide of 32 equal parts ends on the target just as the next step falls due.
    left_.step = (left - left_.coefficient) / float(kStepFrames);
    if (stereo) {
        float e = lfo_ + widthFactor_;
        if (e > 1.0f) e -= 2.0f;
        const float right = dravikAllPassAt(phaseFactor_ + depthFactor_ * e * e, designRatio_);
        right_.step = (right - right_.coefficient) / float(kStepFrames);
    }
    K_ = kStepFrames;
}

float SNDravikPhaser::Side::pastOutput(int32_t frames, float fraction) const {
    const float a = out[(newest - frames + 1) & (kPastOutputs - 1)];
    if (fraction == 0.0f) return a;
    const float b = out[(newest - frames) & (kPastOutputs - 1)];
    return a + fraction * (b - a);
}

float SNDravikPhaser::runSide(Side& side, float in, float dryGain, float wetGain) {
    side.coefficient += side.step;
    const float c = side.coefficient;
    // The read comes before this frame's output is stored, so 1 frame back is the previous sample.
    // All-passes have gain 1, so feedback of at most 0.97 lets the loop decay.
    float s = in + denorm_ + fbk_ * side.pastOutput(loopFrames_, loopFraction_);
    for (float& st : side.stage) {
        const float y = c * s + st;
        st = s - c * y;
        s = y;
    }
    side.newest = (side.newest + 1) & (kPastOutputs - 1);
    side.out[side.newest] = s;
    return dryGain * in + wetGain * s;
}

void SNDravikPhaser::renderBuffer(float** buffer, uint32_t length) {
    holdMixSetBeforeFirstBlock();
    if (requireClear()) clear();
    if (requireUpdate()) update();
    SNDravikMixRamp mix(realDry_, realWet_, dry(), wet(), length);
    if (!mix.active() && dryWet() == 0.0f) return;
    const bool stereo = channels() != 1;
    if (buffer && buffer[0] && (!stereo || buffer[1])) {
        float* L = buffer[0];
        float* R = stereo ? buffer[1] : nullptr;
        for (uint32_t i = 0; i < length; ++i) {
            if (--K_ <= 0) oscillatorStep(stereo);
            const float m = mix.mix();
            // m = 1 gives dry 0 and wet 0.5; m = 0.5 gives 0.75 and 0.375.
            const float dryGain = 1.0f - m * m, wetGain = 0.5f * (2.0f * m - m * m);
            L[i] = runSide(left_, L[i], dryGain, wetGain);
            if (stereo) R[i] = runSide(right_, R[i], dryGain, wetGain);
            mix.step();
        }
    }
    denorm_ = -denorm_;
    mix.finish(realDry_, realWet_);
}

void SNDravikPhaser::getParams(std::ostream& out) const {
    SNEffectTemplate::getParams(out);
    for (float v : {rate(), depth(), feedback(), stereoWidth(), phase()})
        writeFloat(out, v);
}

// The order must match getParams(); a field that cannot be read leaves its parameter unchanged.
void SNDravikPhaser::setParams(std::istream& in) {
    SNEffectTemplate::setParams(in);
    float v;
    if (readFloat(in, v)) setRate(v);
    if (readFloat(in, v)) setDepth(v);
    if (readFloat(in, v)) setFeedback(v);
    if (readFloat(in, v)) setStereoWidth(v);
    if (readFloat(in, v)) setPhase(v);
}

} // namespace tonaro
