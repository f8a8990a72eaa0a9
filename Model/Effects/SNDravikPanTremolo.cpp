/*
 * Moves the level of each channel with a clipped triangle oscillator; an offset between the two
 * turns a common tremolo into panning. renderBuffer() derives the curve from the shape, and every
 * 256 frames oscillatorStep() advances the oscillator and sets new gain slopes, which the frame
 * loop follows in between. The countdown, phase and gains persist across blocks, so block length
 * does not affect the timing.
 */
#include "Model/Effects/SNDravikPanTremolo.h"

#include <algorithm>
#include <cmath>

#include "Model/Effects/SNDravikLfo.h"
#include "Model/Effects/SNDravikMixRamp.h"
#include "Model/Effects/SNDravikParameters.h"

namespace tonaro {
namespace {

constexpr int32_t kStepFrames = 256;
constexpr float kTailSeconds = 0.05f;

float triangle(float x) {
    return x > 1.0f ? 2.0f - x : x;
}

} // namespace

SNDravikPanTremolo::SNDravikPanTremolo() : silence_(uint32_t(sampleRate())) {}

bool SNDravikPanTremolo::isSilent() {
    return !enabled() || wet() == 0.0f || silence_.exceeded();
}

void SNDravikPanTremolo::setRate(float value) {
    setUnitParameter(*this, rate_, value);
}

void SNDravikPanTremolo::setPhase(float value) {
    setUnitParameter(*this, phase_, value);
}

void SNDravikPanTremolo::setShape(float value) {
    setUnitParameter(*this, shape_, value);
}

void SNDravikPanTremolo::update() {
    // One cycle spans 2, the way up and down of triangle(). At 1 Hz and 44100 Hz a step is 512 /
    // 44100 = 0.0116.
    dlfo_ = dravikLfoHz(rate()) * 2.0f * float(kStepFrames) / sampleRate();
    // Phase 0 moves both channels together; 0.5 gives 1, half a cycle, so one rises while the
    // other falls.
    phaseFactor_ = 2.0f * phase();
    shapeFactor_ = 6.0f * (shape() - 0.25f);
    setRequireUpdate(false);
}

void SNDravikPanTremolo::clear() {
    silence_.setMinimum(uint32_t(kTailSeconds * sampleRate()));
    // Makes the first frame call oscillatorStep(); the gains then rise from 0 over 256 frames.
    K_ = 1;
    lfo_ = l_ = r_ = dl_ = dr_ = 0.0f;
    setRequireClear(false);
}

void SNDravikPanTremolo::oscillatorStep(float m) {
    lfo_ += dlfo_;
    if (lfo_ >= 2.0f) lfo_ -= 2.0f;
    const float uLeft = std::clamp(offset_ + slope_ * triangle(lfo_), 0.0f, ceiling_);
    // m blends between a gain of 1 and the curve. Starting from the actual l_ keeps rounding
    // errors from adding up over the steps.
    dl_ = (m * (uLeft - 1.0f) + 1.0f - l_) / float(kStepFrames);
    float x = lfo_ + phaseFactor_;
    if (x > 2.0f) x -= 2.0f;
    const float uRight = std::clamp(offset_ + slope_ * triangle(x), 0.0f, ceiling_);
    dr_ = (m * (uRight - 1.0f) + 1.0f - r_) / float(kStepFrames);
    K_ = kStepFrames;
}

void SNDravikPanTremolo::renderBuffer(float** buffer, uint32_t length) {
    holdMixSetBeforeFirstBlock();
    if (requireClear()) clear();
    if (requireUpdate()) update();
    SNDravikMixRamp mix(realDry_, realWet_, dry(), wet(), length);
    if (!mix.active() && dryWet() == 0.0f) return;
    // Shape 0.25 gives a ramp clipped at 1.5. Shape 1 gives slope 7.5, offset -4.5 and ceiling
    // 2.0625: silent up to a triangle value of 0.6 and full from 0.875, a short, loud pulse.
    slope_ = std::fabs(shapeFactor_) + 3.0f;
    ceiling_ = shapeFactor_ / 8.0f + 1.5f;
    offset_ = shapeFactor_ > 0.0f ? -shapeFactor_ : 0.0f;
    const bool stereo = channels() != 1;
    bool silent = true;
    if (buffer && buffer[0] && (!stereo || buffer[1])) {
        float* L = buffer[0];
        float* R = stereo ? buffer[1] : nullptr;
        for (uint32_t i = 0; i < length; ++i) {
            if (--K_ <= 0) oscillatorStep(mix.mix());
            const float xl = L[i];
            if (stereo) {
                const float xr = R[i];
                // Testing the input is enough, as the effect only scales it and has no tail.
                if (silent && (xl * xl > 0.0f || xr * xr > 0.0f)) silent = false;
                L[i] = l_ * xl;
                R[i] = r_ * xr;
            } else {
                if (silent && xl * xl > 0.0f) silent = false;
                L[i] = xl * 0.5f * (l_ + r_);
            }
            l_ += dl_;
            r_ += dr_;
            mix.step();
        }
    }
    silence_.addBlock(silent, length);
    mix.finish(realDry_, realWet_);
}

void SNDravikPanTremolo::getParams(std::ostream& out) const {
    SNEffectTemplate::getParams(out);
    for (float v : {rate(), phase(), shape()})
        writeFloat(out, v);
}

void SNDravikPanTremolo::setParams(std::istream& in) {
    SNEffectTemplate::setParams(in);
    float v;
    if (readFloat(in, v)) setRate(v);
    if (readFloat(in, v)) setPhase(v);
    if (readFloat(in, v)) setShape(v);
}

} // namespace tonaro
