/*
 * Filters each side through two resonators whose frequencies wander through a vowel table.
 * renderBuffer collects the input level in env_ for each frame, and controlStep, run every
 * kControlFrames frames, turns that level and the LFO into a table position and new coefficients
 * f1_ and f2_. Both sides share these coefficients but keep their own states. Parameter changes
 * pass through update() and reach the resonators at the next control step.
 */
#include "Model/Effects/SNDravikTalkBox.h"

#include <cmath>

#include "Model/Effects/SNDravikMixRamp.h"
#include "Model/Effects/SNDravikParameters.h"

namespace tonaro {
namespace {

constexpr float kTwoPi = 6.28318530717959f;
constexpr float kDamping = 0.07f;
constexpr int32_t kControlFrames = int32_t(SNDravikTempoSync::kControlFrames);

/** Formant 1 and 2 in Hz; the last pair is never read. */
constexpr float kVowels[20][2] = {
    {300, 900},  {350, 800},  {410, 800},  {540, 850},  {700, 940},  {780, 1090}, {880, 1400},
    {650, 1700}, {550, 1750}, {410, 2020}, {300, 2450}, {300, 2020}, {360, 1760}, {440, 1350},
    {520, 1030}, {550, 880},  {450, 680},  {300, 770},  {300, 900},  {0, 0},
};

float lfoHz(float rate) {
    // 0 gives 0.05 Hz, 0.5 gives 1 Hz and 1 gives 20 Hz.
    return std::exp(5.991464f * rate - 2.995732f);
}
float cube(float x) {
    return x * x * x;
}
float envelopeRate(float v, float iFs) {
    // Higher settings are slower: the factor on iFs falls from 126 at 0 to 1 at 1.
    return 1.0f - std::exp(-(125.0f * (1.0f - v) * (1.0f - v) + 1.0f) * iFs);
}

} // namespace

SNDravikTalkBox::SNDravikTalkBox() : denorm_(kDravikDenormal) {}

void SNDravikTalkBox::setTempo(float tempo) {
    tempoSync_.setTempo(tempo, sampleRate());
}

void SNDravikTalkBox::setBeat(double beat) {
    tempoSync_.setBeat(beat);
}

void SNDravikTalkBox::setVowel(int32_t value) {
    setSelection(*this, vowel_, value);
}

void SNDravikTalkBox::setSync(bool value) {
    setSelection(*this, sync_, value);
}

void SNDravikTalkBox::setRate(float value) {
    setUnitParameter(*this, rate_, value);
}

void SNDravikTalkBox::setDepth(float value) {
    setUnitParameter(*this, depth_, value);
}

void SNDravikTalkBox::setAttack(float value) {
    setUnitParameter(*this, attack_, value);
}

void SNDravikTalkBox::setRelease(float value) {
    setUnitParameter(*this, release_, value);
}

void SNDravikTalkBox::setEnvAmount(float value) {
    setUnitParameter(*this, envAmount_, value);
}

void SNDravikTalkBox::update() {
    iFs_ = kTwoPi / sampleRate();
    base_ = float(uint32_t(vowel()));
    const float rate = this->rate();
    Hz_ = lfoHz(rate);
    // Added once per control step, not per frame, so the free LFO speed also depends on
    // kControlFrames.
    dlfo_ = 10.0f * iFs_ * Hz_;
    syncX_ = 2.0f / SNDravikTempoSync::syncPeriod(rate);
    // The cube keeps the sign and is flat around the middle: 0.7 gives 0.8 of a vowel step, 1
    // gives 12.5 and 0 gives -12.5.
    lfomod_ = 100.0f * cube(depth() - 0.5f);
    att_ = envelopeRate(attack(), iFs_);
    rel_ = envelopeRate(release(), iFs_);
    envmod_ = 100.0f * cube(envAmount() - 0.5f);
    setRequireUpdate(false);
}

void SNDravikTalkBox::clear() {
    f1_ = f2_ = 0.0f;
    tempoSync_.resetBpf();
    // The first frame counts this down to 0 and runs controlStep at once, so no frame is filtered
    // with the zeroed coefficients.
    K_ = 1;
    envs_ = env_ = lfo_ = 0.0f;
    left_ = Side{};
    right_ = Side{};
    setRequireClear(false);
}

void SNDravikTalkBox::controlStep(float advance) {
    envs_ += (env_ - envs_) * (env_ > envs_ ? att_ : rel_);
    // env_ is a sum over the frames since the last step, not an average, so it starts over here.
    env_ = 0.0f;
    lfo_ += advance;
    if (lfo_ > 1.0f) lfo_ -= 2.0f;
    // The absolute value folds the LFO's ramp from -1 to 1 into a triangle from 0 to 1. In silence
    // log(0.1) + 2.3 is nearly 0, so the envelope moves nothing.
    float D = base_ + lfomod_ * std::fabs(lfo_) + envmod_ * (std::log(envs_ + 0.1f) + 2.3f);
    // Adds whole cycles to reach a position that isn't negative: -0.5 becomes 17.5.
    if (D < 0.0f) D += float(kVowelCycle) * std::ceil(-D / float(kVowelCycle));
    if (!std::isfinite(D)) D = 0.0f;
    const float i = std::trunc(D);
    const float frac = D - i;
    // j is 0 to 17, which keeps j + 1 inside the table.
    const int32_t j = int32_t(std::fmod(i, float(kVowelCycle)));
    f1_ = iFs_ * (kVowels[j][0] + frac * (kVowels[j + 1][0] - kVowels[j][0]));
    f2_ = iFs_ * (kVowels[j][1] + frac * (kVowels[j + 1][1] - kVowels[j][1]));
    K_ = kControlFrames;
}

float SNDravikTalkBox::runSide(Side& s, float x, float g, float f) const {
    s.f1Pos += f1_ * s.f1Vel;
    // Uses the position just updated, not the old one; this order keeps the lightly damped
    // resonator from gaining energy at low frequencies.
    s.f1Vel -= f1_ * (s.f1Pos + kDamping * s.f1Vel - x);
    s.f2Pos += f2_ * s.f2Vel;
    s.f2Out = s.f2Pos + kDamping * s.f2Vel - x;
    s.f2Vel -= f2_ * s.f2Out;
    // The first formant gives its low-pass output; f2Out is the negated high-pass of the second,
    // so subtracting it adds that band.
    return g * x + f * (s.f1Pos - s.f2Out);
}

void SNDravikTalkBox::renderBuffer(float** buffer, uint32_t length) {
    holdMixSetBeforeFirstBlock();
    if (requireClear()) clear();
    if (requireUpdate()) update();
    SNDravikMixRamp mix(realDry_, realWet_, dry(), wet(), length);
    if (!mix.active() && dryWet() == 0.0f) return;
    float advance = dlfo_;
    if (sync()) {
        // Each block takes the phase from the song position again, so the LFO can't drift away
        // from it. Values above 1 are wrapped by controlStep.
        lfo_ = float(std::fmod(double(syncX_) * tempoSync_.beatNow(), 2.0)) - 0.5f;
        advance = syncX_ * tempoSync_.bpf();
    }
    if (channels() == 2 && length > 0 && buffer && buffer[0] && buffer[1]) {
        float* L = buffer[0];
        float* R = buffer[1];
        for (uint32_t i = 0; i < length; ++i) {
            if (--K_ <= 0) controlStep(advance);
            const float m = mix.mix();
            const float g = 1.0f - m * m, f = 0.5f * m;
            const float xl = L[i] + denorm_, xr = R[i] + denorm_;
            L[i] = runSide(left_, xl, g, f);
            R[i] = runSide(right_, xr, g, f);
            env_ += std::fabs(xl + xr);
            mix.step();
        }
    }
    denorm_ = -denorm_;
    mix.finish(realDry_, realWet_);
}

void SNDravikTalkBox::getParams(std::ostream& out) const {
    SNEffectTemplate::getParams(out);
    writeStreamByte(out, sync() ? 1 : 0);
    writeStreamByte(out, uint8_t(vowel()));
    for (float v : {rate(), depth(), attack(), release(), envAmount()})
        writeFloat(out, v);
}

void SNDravikTalkBox::setParams(std::istream& in) {
    SNEffectTemplate::setParams(in);
    uint8_t byte;
    if (readStreamByte(in, byte)) setSync(byte != 0);
    if (readStreamByte(in, byte)) setVowel(byte);
    float v;
    if (readFloat(in, v)) setRate(v);
    if (readFloat(in, v)) setDepth(v);
    if (readFloat(in, v)) setAttack(v);
    if (readFloat(in, v)) setRelease(v);
    if (readFloat(in, v)) setEnvAmount(v);
}

} // namespace tonaro
