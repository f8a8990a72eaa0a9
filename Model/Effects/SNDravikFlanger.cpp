/*
 * Renders a flanger: a ring of interleaved frames is written at pos_, which counts down, and read
 * back at tap_ plus the fraction frac_. Setters store the settings and update turns them into
 * frame counts and gains; renderBuffer runs a pending clear, then a pending update, then process.
 * Every 256 frames oscillatorStep chooses the speed at which the tap travels until the next step,
 * so the delay glides instead of jumping. The tap's output is fed back into the next write with
 * negative gain and subtracted from the dry signal.
 */
#include "Model/Effects/SNDravikFlanger.h"

#include <algorithm>
#include <cmath>

#include "Model/Effects/SNDravikLfo.h"
#include "Model/Effects/SNDravikMixRamp.h"
#include "Model/Effects/SNDravikParameters.h"
#include "Model/Effects/SNDravikRateMatch.h"

namespace tonaro {
namespace {

constexpr float kTwoPi = 6.28318530717959f;
constexpr int32_t kStepFrames = 256;
// Has to hold sweep plus base delay, 12 + 12 = 24 ms: at 44.1 kHz about 1058 of 1102 frames.
constexpr float kRingSeconds = 0.025f;
constexpr float kSweepSeconds = 0.012f;

int32_t ringFloats(float sampleRate) {
    // Cutting to whole frames before doubling keeps the count even (1102 frames, 2204 floats at
    // 44.1 kHz), so a wrap to delmax_ - 1 lands on an odd, left index.
    return 2 * int32_t(kRingSeconds * sampleRate);
}

} // namespace

SNDravikFlanger::SNDravikFlanger() : denorm_(kDravikDenormal) {
    reserveRing(sampleRate());
}

void SNDravikFlanger::reserveRing(float sampleRate) {
    del_.reserve(size_t(ringFloats(sampleRate) + 2));
}

void SNDravikFlanger::setSampleRate(float sampleRate) {
    // Comes before the base class takes the rate, since clear sizes the ring from sampleRate() on
    // the audio thread.
    reserveRing(sampleRate);
    SNEffectTemplate::setSampleRate(sampleRate);
}

void SNDravikFlanger::setRate(float value) {
    setUnitParameter(*this, rate_, value);
}

void SNDravikFlanger::setDepth(float value) {
    setUnitParameter(*this, depth_, value);
}

void SNDravikFlanger::setFeedback(float value) {
    setUnitParameter(*this, feedback_, value);
}

void SNDravikFlanger::setPreDelay(float value) {
    setUnitParameter(*this, preDelay_, value);
}

void SNDravikFlanger::update() {
    const float sr = sampleRate();
    dlfo_ = kTwoPi * float(kStepFrames) * dravikLfoHz(rate()) / sr;
    depthFactor_ = sr * kSweepSeconds * depth();
    delay_ = sr * kSweepSeconds * preDelay();
    // With feedback up to 1 the loop gain stays at 0.95 or less in magnitude, so repeats die away.
    fbk_ = -0.95f * feedback();
    designRatio_ = dravikDesignRatio(sr);
    readOffset_ = 1.0f / designRatio_ - 1.0f;
    setRequireUpdate(false);
}

void SNDravikFlanger::clear() {
    denorm_ = kDravikDenormal;
    // Equal indices mean a delay of 0, from which the tap glides to its target. K_ = 1 makes the
    // first frame run oscillatorStep.
    tap_ = pos_ = 1;
    K_ = 1;
    lbuf_ = rbuf_ = frac_ = dfrac_ = lfo_ = 0.0f;
    const int32_t n = ringFloats(sampleRate());
    if (n != delmax_ || del_.empty()) {
        delmax_ = n;
        del_.resize(size_t(n + 2));
    } else {
        del_.zero();
    }
    setRequireClear(false);
}

void SNDravikFlanger::oscillatorStep() {
    lfo_ += dlfo_;
    if (lfo_ > kTwoPi) lfo_ -= kTwoPi;
    // When the sweep exceeds the base delay, the negative part is mirrored: 106 - 265 = -159
    // frames becomes a delay of 159.
    const float target = std::max(0.0f, std::fabs(delay_ + depthFactor_ * std::sin(lfo_)) - readOffset_);
    // The remainder keeps the sign of tap_ - pos_, hence the second one; halving turns floats into
    // frames.
    const int32_t distance = ((tap_ - pos_) % delmax_ + delmax_) % delmax_ / 2;
    // At -1 the tap keeps pace with the writer and the delay holds; at 0 it stands still and the
    // delay grows one frame per frame, the fastest allowed. From 300 frames to a target of 44
    // gives -256 / 256 - 1 = -2, so the tap catches up.
    dfrac_ = std::min(0.0f, (target - frac_ - float(distance)) / float(kStepFrames) - 1.0f);
    K_ = kStepFrames;
}

float SNDravikFlanger::inputAt(const float* ring, float age, int32_t side) const {
    // The upper bound keeps the cubic's oldest frame, whole + 2, inside the ring; the lower one
    // catches the negative age designRead yields when the tap meets the writer.
    const float frames = std::clamp(age, 0.0f, float(delmax_ / 2 - 3));
    const auto whole = int32_t(frames);
    const float t = frames - float(whole);
    const auto wrap = [this](int32_t i) { return i >= delmax_ ? i - delmax_ : i; };
    const int32_t at = wrap(pos_ + 2 + 2 * whole);
    const float a = ring[at + side], b = ring[wrap(at + 2) + side];
    // One step newer than age 0 lies the slot written next, which still holds the oldest frame.
    if (whole == 0) return a + t * (b - a); // no newer frame for the cubic
    // Between the four frames around the age: a cubic that keeps the treble.
    const float before = ring[(at >= 2 ? at : at + delmax_) - 2 + side];
    const float after = ring[wrap(at + 4) + side];
    // Catmull-Rom coefficients: the curve passes through a at t = 0 and b at t = 1.
    const float c1 = 0.5f * (b - before), c2 = before - 2.5f * a + 2.0f * b - 0.5f * after;
    const float c3 = 0.5f * (after - before) + 1.5f * (a - b);
    return a + t * (c1 + t * (c2 + t * c3));
}

float SNDravikFlanger::designRead(const float* ring, int32_t side) const {
    const int32_t distance = ((tap_ - pos_) % delmax_ + delmax_) % delmax_ / 2;
    // pos_ has already moved on, so distance 1 is the frame just written, age 0. With a ratio of
    // 0.5, distance 10 and frac_ 0.5 give 4.75: a blend of ages 8 and 10 with share 0.75.
    const float design = (float(distance - 1) + frac_) * designRatio_;
    const float whole = std::floor(design), share = design - whole;
    const float newer = inputAt(ring, whole / designRatio_, side);
    const float older = inputAt(ring, (whole + 1.0f) / designRatio_, side);
    return newer + share * (older - newer);
}

void SNDravikFlanger::renderBuffer(float** buffer, uint32_t length) {
    holdMixSetBeforeFirstBlock();
    if (requireClear()) clear();
    if (requireUpdate()) update();
    if (realDry_ == dry() && realWet_ == wet() && dryWet() == 0.0f) return;
    if (channels() == 1)
        process<false>(buffer, length);
    else
        process<true>(buffer, length);
}

template <bool Stereo> void SNDravikFlanger::process(float** buffer, uint32_t length) {
    SNDravikMixRamp mix(realDry_, realWet_, dry(), wet(), length);
    float* ring = del_.data();
    if (ring && delmax_ >= 2 && buffer && buffer[0] && (!Stereo || buffer[1])) {
        float* L = buffer[0];
        float* R = Stereo ? buffer[1] : nullptr;
        for (uint32_t i = 0; i < length; ++i) {
            if (--K_ <= 0) oscillatorStep();
            const float m = mix.mix();
            // A mix of 0.5 gives dry 0.75 and wet 0.375; a mix of 1 gives 0 and 0.5.
            const float dryGain = 1.0f - m * m, wetGain = 0.5f * (2.0f * m - m * m);
            ring[pos_] = L[i] + fbk_ * lbuf_ + denorm_;
            if (Stereo) ring[pos_ - 1] = R[i] + fbk_ * rbuf_ + denorm_;
            if (pos_ > 1) {
                pos_ -= 2;
            } else {
                // The guards repeat the first frame past the end, so the linear read at tap_ + 2
                // needs no wrap when tap_ is delmax_ - 1.
                ring[delmax_] = ring[0];
                ring[delmax_ + 1] = ring[1];
                pos_ = delmax_ - 1;
            }
            const bool atDesignRate = designRatio_ == 1.0f;
            const float wL =
                atDesignRate ? ring[tap_] + frac_ * (ring[tap_ + 2] - ring[tap_]) : designRead(ring, 0);
            lbuf_ = wL;
            L[i] = dryGain * L[i] - wetGain * wL;
            if (Stereo) {
                const float wR = atDesignRate ? ring[tap_ - 1] + frac_ * (ring[tap_ + 1] - ring[tap_ - 1])
                                              : designRead(ring, -1);
                rbuf_ = wR;
                R[i] = dryGain * R[i] - wetGain * wR;
            }
            frac_ += dfrac_;
            // A loop, as dfrac_ may be below -1 and move the tap several frames at once.
            while (frac_ < 0.0f) {
                frac_ += 1.0f;
                tap_ -= 2;
                if (tap_ < 0) tap_ = delmax_ - 1;
            }
            mix.step();
        }
    }
    denorm_ = -denorm_;
    mix.finish(realDry_, realWet_);
}

void SNDravikFlanger::getParams(std::ostream& out) const {
    SNEffectTemplate::getParams(out);
    for (float v : {rate(), depth(), feedback(), preDelay()})
        writeFloat(out, v);
}

void SNDravikFlanger::setParams(std::istream& in) {
    SNEffectTemplate::setParams(in);
    float v;
    // Same order as getParams writes; a failed read leaves that setting as it was.
    if (readFloat(in, v)) setRate(v);
    if (readFloat(in, v)) setDepth(v);
    if (readFloat(in, v)) setFeedback(v);
    if (readFloat(in, v)) setPreDelay(v);
}

} // namespace tonaro
