/*
 * Runs two channels through a resonator whose frequency is recomputed once per control step, about
 * 32 frames of 44.1 kHz, and held in between. renderBuffer() sums the input energy frame by frame;
 * controlStep() turns it into an envelope, advances the LFO, picks a target by mode and glides
 * freq_ toward it. moveResonator() then converts freq_, kept in 44.1 kHz terms, to the
 * coefficients runSide() uses. clear() has to run before update(), which scales its speeds by the
 * controlFrames_ set there.
 */
#include "Model/Effects/SNDravikWahPedal.h"

#include <algorithm>
#include <cmath>

#include "Model/Effects/SNDravikMixRamp.h"
#include "Model/Effects/SNDravikParameters.h"
#include "Model/Effects/SNDravikRateMatch.h"

namespace tonaro {
namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kTwoPi = 2.0f * kPi;
constexpr float kLfoWrap = 64.0f * kPi;
constexpr float kMinRate = 10000.0f;
constexpr float kInputLowPassHz = 8000.0f;
// Divided by the design rate these act as radians per frame, 1700 / 44100 to 14900 / 44100, so the
// resonance itself lies near 270 Hz to 2.4 kHz.
constexpr float kLowestHz = 1700.0f;
constexpr float kHighestHz = 14900.0f;
constexpr float kGlideHz = 1500.0f;
constexpr float kStartFreq = 0.1f;
constexpr int32_t kControlFrames = int32_t(SNDravikTempoSync::kControlFrames);

enum Mode : int32_t { kAuto = 0, kPedal = 1, kMod = 2 };

float lfoHz(float rate) {
    return std::exp(5.991464f * rate - 2.995732f);
}

} // namespace

SNDravikWahPedal::SNDravikWahPedal() : denorm_(kDravikDenormal) {}

SNDravikWahPedal::SoftLimit SNDravikWahPedal::SoftLimit::at(float ratio) {
    // g(p) = p - r p^2 + a3 p^3 + a4 p^4 + a5 p^5 with g(p - p^2) = g(p) - g(p)^2. Its terms
    // grow with r above 1: there the step stays p - r p^2.
    const float r = ratio;
    if (r >= 1.0f) return {r};
    // For ratio 0.5 the terms are -0.25, -0.25 and -0.3125: two steps take 0.4 to 0.294 and then
    // 0.242, where one step of the full curve gives 0.24.
    return {r, r * (r - 1.0f), -0.5f * r * (r - 1.0f) * (2.0f * r - 3.0f),
            r * (r - 1.0f) * (r - 2.0f) * (3.0f * r - 4.0f) / 3.0f};
}

void SNDravikWahPedal::setTempo(float tempo) {
    tempoSync_.setTempo(tempo, sampleRate());
}

void SNDravikWahPedal::setBeat(double beat) {
    tempoSync_.setBeat(beat);
}

void SNDravikWahPedal::setMode(int32_t value) {
    setSelection(*this, mode_, value);
}

void SNDravikWahPedal::setSync(bool value) {
    setSelection(*this, sync_, value);
}

void SNDravikWahPedal::setPedal(float value) {
    setUnitParameter(*this, pedal_, value);
}

void SNDravikWahPedal::setRate(float value) {
    setUnitParameter(*this, rate_, value);
}

void SNDravikWahPedal::setDepth(float value) {
    setUnitParameter(*this, depth_, value);
}

void SNDravikWahPedal::setResonance(float value) {
    setUnitParameter(*this, resonance_, value);
}

void SNDravikWahPedal::setTracking(float value) {
    setUnitParameter(*this, tracking_, value);
}

void SNDravikWahPedal::update() {
    const float sr = std::max(sampleRate(), kMinRate);
    const float pedal = this->pedal(), rate = this->rate(), tracking = this->tracking();
    // Per control step: the rates per second hold for a step of any length.
    const float steps = float(controlFrames_) / float(kControlFrames);
    pedalFactor_ = pedal * pedal;
    Hz_ = lfoHz(rate);
    dlfo_ = 64.0f * kPi * Hz_ / sr * steps;
    syncX_ = kTwoPi / SNDravikTempoSync::syncPeriod(rate);
    // Runs from -1.5 to 1.5: depth 0.5 stops the sweep, and a lower depth turns its direction
    // round.
    depthFactor_ = 3.0f * depth() - 1.5f;
    resoFactor_ = 0.415f - 0.4f * resonance();
    elfo_ = 3.0f * tracking - 1.5f;
    erat_ = 1.0f - std::exp(-(4000.0f * tracking * tracking + 50.0f) / sr * steps);
    offs_ = kTwoPi * (tracking - 0.5f) + 4.5f;
    moveResonator();
    setRequireUpdate(false);
}

void SNDravikWahPedal::clear() {
    // The coefficients are those of 44.1 kHz, moved to the rate: the resonator keeps its
    // poles in Hz, the low-pass and the glide their times in seconds, and a control step
    // lasts about 32 frames of 44.1 kHz, so that the envelope measures the same stretch.
    ratio_ = dravikDesignRatio(std::max(sampleRate(), kMinRate));
    // At 88.2 kHz the ratio is 0.5, so a step takes 64 frames and energyScale_ is 0.5, which
    // brings the sum of 64 frames back to the level of 32.
    controlFrames_ = std::max(1, int32_t(std::lround(float(kControlFrames) / ratio_)));
    const float designSteps = float(controlFrames_) * ratio_ / float(kControlFrames);
    energyScale_ = float(kControlFrames) / float(controlFrames_);
    esum_ = env_ = lfo_ = 0.0f;
    tempoSync_.resetBpf();
    left_ = Side{};
    right_ = Side{};
    K_ = 1;
    softLimit_ = SoftLimit::at(ratio_);
    hpfF_ = dravikOnePoleAt(kInputLowPassHz / kDravikDesignRate, ratio_);
    min_ = kLowestHz / kDravikDesignRate;
    max_ = kHighestHz / kDravikDesignRate - kLowestHz / kDravikDesignRate;
    smth_ = dravikOnePoleAt(kGlideHz / kDravikDesignRate, designSteps);
    glideDecay_ = dravikOnePoleAt(0.1f * (kGlideHz / kDravikDesignRate), designSteps);
    freq_ = kStartFreq;
    moveResonator();
    setRequireClear(false);
}

void SNDravikWahPedal::moveResonator() {
    const SNDravikStateVariable moved = dravikStateVariableAt({freq_, resoFactor_}, ratio_);
    runFreq_ = moved.f;
    runReso_ = moved.q;
}

void SNDravikWahPedal::controlStep(int32_t mode, float advance, float decay) {
    // Silence gives log(0.1) + 1.3, about -1.0. As env_ starts at 0, jumps up to a larger value
    // and otherwise decays toward 0, a scaled energy below about 0.17 cannot raise it.
    const float es = std::log(esum_ * energyScale_ + 0.1f) + 1.3f;
    env_ = es > env_ ? es : env_ - decay * env_;
    const float speed = sync() ? 1.0f : std::clamp(env_ * elfo_ + 1.0f, 0.5f, 2.0f);
    lfo_ += advance * speed;
    // The wrap is 32 whole turns, so the cosine does not jump.
    if (lfo_ > kLfoWrap) lfo_ -= kLfoWrap;
    float target = pedalFactor_;
    if (mode == kAuto) {
        target += depthFactor_ * env_;
    } else if (mode == kMod) {
        const float c = std::cos(lfo_);
        // The inverted cosine, cut off at 0.5 either way: the sweep rests at its ends for a third
        // of the period each.
        const float s = c > 0.5f ? -0.5f : (c < -0.5f ? 0.5f : -c);
        target += depthFactor_ * s;
    }
    // Pedal 0.5 alone gives a target of 0.25, hence (1700 + 0.25 * 13200) / 44100 = 5000 / 44100.
    // The clamp holds the goal in range however far envelope or LFO push it.
    freq_ += smth_ * (min_ + std::clamp(target, 0.0f, 1.0f) * max_ - freq_);
    moveResonator();
    esum_ = 0.0f;
    K_ = controlFrames_;
}

float SNDravikWahPedal::runSide(Side& side, float x, float m, float h) const {
    // The soft limit of the position acts once a 44.1 kHz frame: at another rate the clamp
    // by the share of such a frame that the frame lasts, the curve by its fractional step.
    float& p = side.pos;
    // The curve peaks at 0.5 with the value 0.25, so both branches aim at the same level there;
    // beyond it p - p^2 would fall again. Negative positions are not limited.
    if (p > 0.5f)
        p = dravikStepAt(p, 0.25f, ratio_);
    else if (p > 0.0f)
        p = softLimit_(p);
    const float u = 0.5f * x - side.low + denorm_;
    side.low += hpfF_ * u;
    // The position moves first and the velocity then uses the new position. Updating both from old
    // values would add energy to the resonance on every frame.
    side.pos += runFreq_ * side.vel;
    side.vel -= runFreq_ * (side.pos + u + runReso_ * side.vel);
    // Mix 0 returns x and mix 1 returns 4 * pos alone, since h is then 0; the low-passed input is
    // only heard in between.
    return x + m * (4.0f * side.pos + h * side.low - x);
}

void SNDravikWahPedal::renderBuffer(float** buffer, uint32_t length) {
    holdMixSetBeforeFirstBlock();
    if (requireClear()) clear();
    if (requireUpdate()) update();
    SNDravikMixRamp mix(realDry_, realWet_, dry(), wet(), length);
    if (!mix.active() && dryWet() == 0.0f) return;
    const int32_t mode = this->mode();
    const float decay = mode == kAuto ? erat_ : glideDecay_;
    float advance = dlfo_;
    if (sync()) {
        // Each block takes the phase afresh from the song position, so the LFO cannot drift from
        // it. The remainder is taken in double, because a float would lose phase precision at high
        // beat counts.
        lfo_ = float(std::fmod(double(syncX_) * tempoSync_.beatNow(), double(kTwoPi))) - kPi + offs_;
        advance = syncX_ * tempoSync_.bpf() * (float(controlFrames_) / float(kControlFrames));
    }
    if (channels() == 2 && length > 0 && buffer && buffer[0] && buffer[1]) {
        float* L = buffer[0];
        float* R = buffer[1];
        for (uint32_t i = 0; i < length; ++i) {
            if (--K_ <= 0) controlStep(mode, advance, decay);
            const float m = mix.mix();
            const float h = 1.0f - m * m;
            const float xl = L[i], xr = R[i];
            L[i] = runSide(left_, xl, m, h);
            esum_ += (xl + xr) * (xl + xr);
            R[i] = runSide(right_, xr, m, h);
            mix.step();
        }
    }
    denorm_ = -denorm_;
    mix.finish(realDry_, realWet_);
}

void SNDravikWahPedal::getParams(std::ostream& out) const {
    SNEffectTemplate::getParams(out);
    writeStreamByte(out, sync() ? 1 : 0);
    writeStreamByte(out, uint8_t(mode()));
    for (float v : {pedal(), rate(), depth(), resonance(), tracking()})
        writeFloat(out, v);
}

void SNDravikWahPedal::setParams(std::istream& in) {
    SNEffectTemplate::setParams(in);
    uint8_t byte;
    // The reads follow the order getParams() writes, so a new value belongs at the end of both. A
    // failed read leaves its parameter as it was.
    if (readStreamByte(in, byte)) setSync(byte != 0);
    if (readStreamByte(in, byte)) setMode(byte);
    float v;
    if (readFloat(in, v)) setPedal(v);
    if (readFloat(in, v)) setRate(v);
    if (readFloat(in, v)) setDepth(v);
    if (readFloat(in, v)) setResonance(v);
    if (readFloat(in, v)) setTracking(v);
}

} // namespace tonaro
