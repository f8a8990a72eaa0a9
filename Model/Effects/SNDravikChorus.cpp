/*
 * The sum of the channels is written into a ring that runs backwards, and each output reads it at
 * a tap whose distance ahead of pos_ is its delay. Every 256 frames oscillatorStep advances the
 * oscillators and aim gives each tap a constant speed towards its new delay, which read applies
 * frame by frame. clear has to come before the loop, as it adopts the ring and sets delmax_.
 */
#include "Model/Effects/SNDravikChorus.h"

#include <algorithm>
#include <cmath>

#include "Model/Effects/SNDravikLfo.h"
#include "Model/Effects/SNDravikMixRamp.h"
#include "Model/Effects/SNDravikParameters.h"

namespace tonaro {
namespace {

constexpr float kTwoPi = 6.28318530717959f;
constexpr int32_t kStepFrames = 256;
constexpr float kRingSeconds = 0.05f;
constexpr float kMaxSeconds = 0.024f;
constexpr float kDepthPeriods = 0.02f; // depth in seconds is at most this share of a period
constexpr float kRightSpeed = 1.41f;
constexpr float kLfoStep = 677.2988f; // radians per step per Hz and frame rate

int32_t ringFrames(float sampleRate) {
    return int32_t(kRingSeconds * sampleRate);
}

} // namespace

SNDravikChorus::SNDravikChorus() {
    reserveRing(sampleRate());
}

void SNDravikChorus::reserveRing(float sampleRate) {
    del_.reserve(size_t(ringFrames(sampleRate) + 2));
}

void SNDravikChorus::setSampleRate(float sampleRate) {
    reserveRing(sampleRate);
    SNEffectTemplate::setSampleRate(sampleRate);
}

void SNDravikChorus::setRate(float value) {
    setUnitParameter(*this, rate_, value);
}

void SNDravikChorus::setDepth(float value) {
    setUnitParameter(*this, depth_, value);
}

void SNDravikChorus::setPreDelay(float value) {
    setUnitParameter(*this, preDelay_, value);
}

void SNDravikChorus::update() {
    const float sr = sampleRate();
    const float hz = dravikLfoHz(rate());
    const float depth = this->depth();
    dlfo_ = kLfoStep * hz / sr;
    // Below about 0.83 Hz the 24 ms cap sets the depth. At 2 Hz, depth 0.5 and 44.1 kHz this is
    // 441 * 0.5 * 0.25 = 55 frames, which the oscillator sweeps from 0 to 110. With full pre-delay
    // the farthest target is 48 ms plus a frame, inside the 50 ms ring.
    depthFactor_ = sr * std::min(kDepthPeriods / hz, kMaxSeconds) * 0.5f * depth * depth;
    // The extra frame keeps the target off distance 0, the cell this frame has yet to write.
    delay_ = sr * kMaxSeconds * preDelay() + 1.0f;
    setRequireUpdate(false);
}

void SNDravikChorus::clear() {
    pos_ = 0;
    left_ = Tap{};
    right_ = Tap{};
    K_ = 1;
    lfo_ = lfo2_ = 0.0f;
    const int32_t n = ringFrames(sampleRate());
    if (n != delmax_ || del_.empty()) {
        delmax_ = n;
        del_.resize(size_t(n + 2));
    } else {
        del_.zero();
    }
    setRequireClear(false);
}

void SNDravikChorus::aim(Tap& tap, float target) const {
    const int32_t distance = ((tap.pos - pos_) % delmax_ + delmax_) % delmax_;
    // pos_ moves back one cell a frame, so a steady delay needs a speed of -1. Going from a delay
    // of 190.5 to 200 takes 9.5 / 256 - 1 = -0.963. The cap at 0 matters because read wraps
    // tap.pos only downwards.
    tap.dfrac = std::min(0.0f, (target - tap.frac - float(distance)) / float(kStepFrames) - 1.0f);
}

void SNDravikChorus::oscillatorStep(bool stereo) {
    lfo_ += dlfo_;
    if (lfo_ > kTwoPi) lfo_ -= kTwoPi;
    aim(left_, delay_ + depthFactor_ * (std::sin(lfo_) + 1.0f));
    if (stereo) {
        lfo2_ += kRightSpeed * dlfo_;
        if (lfo2_ > kTwoPi) lfo2_ -= kTwoPi;
        aim(right_, delay_ + depthFactor_ * (std::cos(lfo2_) + 1.0f));
    }
    K_ = kStepFrames;
}

float SNDravikChorus::read(Tap& tap, const float* ring) const {
    const float y = ring[tap.pos] + tap.frac * (ring[tap.pos + 1] - ring[tap.pos]);
    tap.frac += tap.dfrac;
    // A tap whose delay is shrinking moves more than one cell a frame, so this may have to borrow
    // twice.
    while (tap.frac < 0.0f) {
        tap.frac += 1.0f;
        if (--tap.pos < 0) tap.pos = delmax_ - 1;
    }
    return y;
}

void SNDravikChorus::renderBuffer(float** buffer, uint32_t length) {
    holdMixSetBeforeFirstBlock();
    if (requireClear()) clear();
    if (requireUpdate()) update();
    SNDravikMixRamp mix(realDry_, realWet_, dry(), wet(), length);
    if (!mix.active() && dryWet() == 0.0f) return;
    float* ring = del_.data();
    const bool stereo = channels() != 1;
    if (ring && delmax_ > 0 && buffer && buffer[0] && (!stereo || buffer[1])) {
        float* L = buffer[0];
        float* R = stereo ? buffer[1] : nullptr;
        for (uint32_t i = 0; i < length; ++i) {
            if (--K_ <= 0) oscillatorStep(stereo);
            const float m = mix.mix();
            // At m = 0.5 the gains are 0.75 and 0.375; at m = 1 the dry part is gone and wet is
            // 0.5.
            const float dryGain = 1.0f - m * m, wetGain = 0.5f * (2.0f * m - m * m);
            const float xl = L[i];
            const float xr = stereo ? R[i] : 0.0f;
            L[i] = dryGain * xl + wetGain * read(left_, ring);
            if (stereo) R[i] = dryGain * xr + wetGain * read(right_, ring);
            ring[pos_] = xl + xr;
            if (pos_ <= 0) {
                // read interpolates with ring[tap.pos + 1], which is this copy when tap.pos is
                // delmax_ - 1.
                ring[delmax_] = ring[0];
                pos_ = delmax_ - 1;
            } else {
                --pos_;
            }
            mix.step();
        }
    }
    mix.finish(realDry_, realWet_);
}

void SNDravikChorus::getParams(std::ostream& out) const {
    SNEffectTemplate::getParams(out);
    for (float v : {rate(), depth(), preDelay()})
        writeFloat(out, v);
}

void SNDravikChorus::setParams(std::istream& in) {
    SNEffectTemplate::setParams(in);
    float v;
    if (readFloat(in, v)) setRate(v);
    if (readFloat(in, v)) setDepth(v);
    if (readFloat(in, v)) setPreDelay(v);
}

} // namespace tonaro
