/*
 * Sums both channels to one signal, splits it into bass and treble and gives each side its own
 * modulation of the two. renderBuffer() first runs clear() and then update() when flagged; the
 * order matters, because clear() zeroes the accelerations that update() computes. Every 32 frames
 * rotorStep() turns both rotors and from their angles sets the phaser targets, the delay tap and
 * the bass gains, which the sample loop then uses. The ring is reserved from the sample rate
 * outside the audio path and given its length in clear().
 */
#include "Model/Effects/SNDravikRotarySpeaker.h"

#include <algorithm>
#include <cmath>

#include "Model/Effects/SNDravikMixRamp.h"
#include "Model/Effects/SNDravikParameters.h"
#include "Model/Effects/SNDravikRateMatch.h"
#include "Model/Effects/SNDravikResponseMatch.h"

namespace tonaro {
namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kMinRate = 24000.0f;
constexpr int32_t kStepFrames = 32;
constexpr float kRingSeconds = 0.001f;
// The delay moves between 1 and 3 times this, at most 0.9 ms, and so stays inside the 1 ms ring.
constexpr float kDopplerSeconds = 0.0003f;
constexpr float kTailSeconds = 0.01f;
// Slow starts at rate 0.345 and fast at 0.690; rate 1 gives 2.9, which is still fast.
constexpr float kSwitchSteps = 2.9f;
constexpr float kHornFast = 7.5f, kHornSlow = 0.85f;
constexpr float kDrumFast = 6.63f, kDrumSlow = 1.42f;
constexpr float kHornAccel = 14000.0f, kDrumAccel = 7000.0f;

enum Speed { kStop = 0, kSlow = 1, kFast = 2 };

// Angular frequency per frame of a corner at 200 Hz plus 2400 Hz times the value squared: value
// 0.5 is 800 Hz, or 0.114 at 44.1 kHz.
float filterCoefficient(float value, float a) {
    return a * 2.0f * kPi * (2400.0f * value * value + 200.0f);
}

/** Moves a rotor speed one acceleration step toward its target. */
float accelerate(float speed, float target, float step) {
    // Nothing holds the speed once it arrives: it goes on moving by a step each time and so stays
    // within one step of the target.
    return speed < target ? speed + step : speed - step;
}

} // namespace

SNDravikRotarySpeaker::SNDravikRotarySpeaker() : denorm_(kDravikDenormal), silence_(uint32_t(sampleRate())) {
    setDryWet(1.0f);
    reserveRing(sampleRate());
}

float SNDravikRotarySpeaker::workingRate(float sampleRate) {
    return std::max(sampleRate, kMinRate);
}

void SNDravikRotarySpeaker::reserveRing(float sampleRate) {
    del_.reserve(size_t(int32_t(kRingSeconds * workingRate(sampleRate)) + 2));
}

void SNDravikRotarySpeaker::setSampleRate(float sampleRate) {
    reserveRing(sampleRate);
    SNEffectTemplate::setSampleRate(sampleRate);
}

bool SNDravikRotarySpeaker::isSilent() {
    return !enabled() || wet() == 0.0f || silence_.exceeded();
}

void SNDravikRotarySpeaker::setDirt(float value) {
    setUnitParameter(*this, dirt_, value);
}
void SNDravikRotarySpeaker::setRate(float value) {
    setUnitParameter(*this, rate_, value);
}
void SNDravikRotarySpeaker::setWidth(float value) {
    setUnitParameter(*this, width_, value);
}
void SNDravikRotarySpeaker::setTone(float value) {
    setUnitParameter(*this, tone_, value);
}
void SNDravikRotarySpeaker::setLoHi(float value) {
    setUnitParameter(*this, loHi_, value);
}
void SNDravikRotarySpeaker::setSpeedLow(float value) {
    setUnitParameter(*this, speedLow_, value);
}
void SNDravikRotarySpeaker::setSpeedHigh(float value) {
    setUnitParameter(*this, speedHigh_, value);
}
void SNDravikRotarySpeaker::setAccelLow(float value) {
    setUnitParameter(*this, accelLow_, value);
}
void SNDravikRotarySpeaker::setAccelHigh(float value) {
    setUnitParameter(*this, accelHigh_, value);
}

void SNDravikRotarySpeaker::update() {
    const float a = 1.0f / workingRate(sampleRate());
    dirtFactor_ = dirt();
    widthFactor_ = width();
    designRatio_ = dravikDesignRatio(workingRate(sampleRate()));
    const float design = 1.0f / kDravikDesignRate;
    const SNDravikStateVariable crossover =
        dravikStateVariableAt({filterCoefficient(loHi(), design), 1.0f}, designRatio_);
    const SNDravikStateVariable tone =
        dravikStateVariableAt({filterCoefficient(this->tone(), design), 1.0f}, designRatio_);
    xf_ = crossover.f;
    xq_ = crossover.q;
    df_ = tone.f;
    dq_ = tone.q;
    // Target speeds scale with a and the rotor steps in a second with 1 / a, so a squared keeps
    // the run-up equal in seconds: with both settings at 0.5 the horn goes from rest to fast in
    // 1.1 s at any working rate.
    ddlfo1_ = a * a * kHornAccel * std::exp(4.6f * (accelHigh() - 0.5f));
    ddlfo2_ = a * a * kDrumAccel * std::exp(4.6f * (accelLow() - 0.5f));
    const float sh = a * 64.0f * std::exp(2.0f * (speedHigh() - 0.5f));
    const float sl = a * 64.0f * std::exp(2.0f * (speedLow() - 0.5f));
    switch (int(rate() * kSwitchSteps)) {
    case kFast:
        tlfo1_ = kHornFast * sh;
        tlfo2_ = kDrumFast * sl;
        break;
    case kSlow:
        tlfo1_ = kHornSlow * sh;
        tlfo2_ = kDrumSlow * sl;
        break;
    default:
        tlfo1_ = tlfo2_ = 0.0f;
        break;
    }
    setRequireUpdate(false);
}

void SNDravikRotarySpeaker::clear() {
    const float b = workingRate(sampleRate());
    silence_.setMinimum(uint32_t(kTailSeconds * b));
    K_ = 1;
    // The zero accelerations last only until update(), whose flag is raised at the end.
    lfo1_ = lfo2_ = dlfo1_ = dlfo2_ = ddlfo1_ = ddlfo2_ = 0.0f;
    left_ = Phaser{};
    right_ = Phaser{};
    lmod1_ = lmod2_ = 0.0f;
    xl_ = xb_ = d0_ = d1_ = 0.0f;
    // The phasers' sweep at 44.1 kHz; each rotor step moves its targets to the rate.
    phase_ = 6600.0f / kDravikDesignRate - 1.0f;
    depth_ = 42000.0f / kDravikDesignRate;
    const int32_t n = int32_t(kRingSeconds * b);
    if (n != delmax_ || del_.empty()) {
        delmax_ = n;
        del_.resize(size_t(n + 2));
        delpos_ = deltap_ = 0;
        delfrac_ = 0.0f;
    } else {
        del_.zero();
    }
    delmod_ = kDopplerSeconds * b;
    setRequireClear(false);
    setRequireUpdate(true);
}

void SNDravikRotarySpeaker::rotorStep() {
    dlfo1_ = accelerate(dlfo1_, tlfo1_, ddlfo1_);
    lfo1_ += dlfo1_;
    if (lfo1_ > 1.0f) lfo1_ -= 2.0f;
    const float left =
        dravikAllPassMatchedAt(phase_ + depth_ * lfo1_ * lfo1_, designRatio_, kDravikPhaseMatchedHz);
    left_.step = (left - left_.coefficient) / float(kStepFrames);
    float e = lfo1_ + widthFactor_;
    if (e > 1.0f) e -= 2.0f;
    const float right = dravikAllPassMatchedAt(phase_ + depth_ * e * e, designRatio_, kDravikPhaseMatchedHz);
    right_.step = (right - right_.coefficient) / float(kStepFrames);
    const float T = delmod_ * (std::cos(kPi * (lfo1_ + widthFactor_ * 0.5f)) + 2.0f);
    delfrac_ = T - std::trunc(T);
    // The ring is written downward, so a sample int32_t(T) frames old lies that far above the
    // write position. T is shorter than the ring, so one wrap is enough.
    deltap_ = delpos_ + int32_t(T);
    if (deltap_ >= delmax_) deltap_ -= delmax_;
    dlfo2_ = accelerate(dlfo2_, tlfo2_, ddlfo2_);
    lfo2_ += dlfo2_;
    if (lfo2_ > 2.0f) lfo2_ -= 4.0f;
    // The bass gain follows a triangle up from 0.7 and is flat at 2 once the angle passes 1.3
    // either way.
    lmod1_ = std::min(std::fabs(lfo2_) + 0.7f, 2.0f);
    float e2 = lfo2_ + widthFactor_;
    if (e2 > 2.0f) e2 -= 4.0f;
    lmod2_ = std::min(std::fabs(e2) + 0.7f, 2.0f);
    K_ = kStepFrames;
}

float SNDravikRotarySpeaker::Phaser::run(float in) {
    // Each stage is an all-pass with one state: it turns the phase and keeps the level. Exactly
    // one call per frame lets the coefficient land on its target after 32 frames.
    for (float& st : stage) {
        const float y = coefficient * in + st;
        st = in - coefficient * y;
        in = y;
    }
    coefficient += step;
    return in;
}

void SNDravikRotarySpeaker::renderBuffer(float** buffer, uint32_t length) {
    holdMixSetBeforeFirstBlock();
    if (requireClear()) clear();
    if (requireUpdate()) update();
    SNDravikMixRamp mix(realDry_, realWet_, dry(), wet(), length);
    if (!mix.active() && dryWet() == 0.0f) return;
    // This needs the targets from update(). The first two blocks to get here take the speeds
    // without a run-up, and a stop also parks both rotors. clear() does not reset the count, so
    // after a later clear the rotors speed up gradually.
    if (instant_ > 0) {
        --instant_;
        dlfo1_ = tlfo1_;
        dlfo2_ = tlfo2_;
        if (tlfo1_ == 0.0f) lfo1_ = lfo2_ = widthFactor_ * 0.5f;
    }
    float* del = del_.data();
    if (channels() != 2 || !buffer || !buffer[0] || !buffer[1] || !del || delmax_ <= 0) {
        denorm_ = -denorm_;
        // A block that cannot be processed counts as silence.
        silence_.addBlock(true, length);
        mix.finish(realDry_, realWet_);
        return; // the buffers stay unchanged
    }
    float* Lb = buffer[0];
    float* Rb = buffer[1];
    bool silent = true;
    for (uint32_t i = 0; i < length; ++i) {
        if (--K_ <= 0) rotorStep();
        const float q = 0.5f * mix.mix();
        // A mix of 1 gives q 0.5, so half of the dry signal remains; with dirt 0.5 the wet gain is
        // then 0.275.
        const float B = 1.0f - 2.0f * q * q, A = q * (0.7f - 0.3f * dirtFactor_);
        const float inL = Lb[i], inR = Rb[i];
        const float x = inL + inR;
        // For a constant input h goes to 0 and xl_ to about minus x: the bass comes out inverted,
        // and subtracting the treble below gives both the same sign.
        const float h = x + xq_ * xb_ + xl_ + denorm_;
        xb_ -= xf_ * h;
        xl_ += xf_ * xb_;
        // The drive clips once xb_ passes 0.1 either way, whatever the dirt; dirt 0 turns it off.
        const float D = std::clamp(10.0f * dirtFactor_ * xb_, -dirtFactor_, dirtFactor_);
        del[delpos_] = x;
        if (--delpos_ < 0) {
            delpos_ = delmax_ - 1;
            // The interpolation reads one slot past the tap, so the slot after the ring must
            // repeat the first.
            del[delmax_] = del[0];
        }
        const float v = del[deltap_] + delfrac_ * (del[deltap_ + 1] - del[deltap_]);
        if (--deltap_ < 0) deltap_ = delmax_ - 1;
        const float H = v - dirtFactor_ * D;
        d0_ -= df_ * (H + dq_ * d0_ + d1_);
        d1_ += df_ * d0_;
        const float s = h + d0_;
        Lb[i] = B * inL + A * (lmod1_ * xl_ - left_.run(s));
        Rb[i] = B * inR + A * (lmod2_ * xl_ - right_.run(s));
        if (silent && (inL * inL > 0.0f || inR * inR > 0.0f)) silent = false;
        mix.step();
    }
    denorm_ = -denorm_;
    silence_.addBlock(silent, length);
    mix.finish(realDry_, realWet_);
}

void SNDravikRotarySpeaker::getParams(std::ostream& out) const {
    SNEffectTemplate::getParams(out);
    for (float v :
         {dirt(), rate(), width(), tone(), loHi(), speedLow(), speedHigh(), accelLow(), accelHigh()})
        writeFloat(out, v);
}

// Reads in the order getParams() writes; a field that cannot be read leaves its parameter
// unchanged.
void SNDravikRotarySpeaker::setParams(std::istream& in) {
    SNEffectTemplate::setParams(in);
    float v;
    if (readFloat(in, v)) setDirt(v);
    if (readFloat(in, v)) setRate(v);
    if (readFloat(in, v)) setWidth(v);
    if (readFloat(in, v)) setTone(v);
    if (readFloat(in, v)) setLoHi(v);
    if (readFloat(in, v)) setSpeedLow(v);
    if (readFloat(in, v)) setSpeedHigh(v);
    if (readFloat(in, v)) setAccelLow(v);
    if (readFloat(in, v)) setAccelHigh(v);
}

} // namespace tonaro
