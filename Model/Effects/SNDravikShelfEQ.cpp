/*
 * Shapes each channel in place by adding scaled copies of a low band and a high band back to the
 * input. The setters only store values; the next rendered block turns them into target_, and
 * processChannel moves from applied_ to target_ while it filters. After the block target_ becomes
 * applied_, so a later change starts from the setting last heard. The filter memories l_ and h_
 * carry over between blocks.
 */
#include "Model/Effects/SNDravikShelfEQ.h"

#include <algorithm>
#include <cmath>

#include "Model/Effects/SNDravikMixRamp.h"
#include "Model/Effects/SNDravikParameters.h"

namespace tonaro {
namespace {

constexpr float kBassBoostHz = 700.2f;
constexpr float kBassCutHz = 3500.0f;
constexpr float kTrebleBoostHz = 67000.0f;
constexpr float kTrebleCutHz = 17000.0f;
constexpr float kMaxTrebleCoefficient = 1.6f;

} // namespace

SNDravikShelfEQ::SNDravikShelfEQ() : denorm_(kDravikDenormal) {}

void SNDravikShelfEQ::setOutputGain(float value) {
    setUnitParameter(*this, outputGain_, value);
}

void SNDravikShelfEQ::setBass(float value) {
    setUnitParameter(*this, bass_, value);
}

void SNDravikShelfEQ::setTreble(float value) {
    setUnitParameter(*this, treble_, value);
}

void SNDravikShelfEQ::update() {
    const float sr = sampleRate();
    Shelves& t = target_;
    // 0 gives exp(-1.38155) = 0.25, 0.5 gives 1 and 1 gives 3.98.
    t.gainFactor = std::exp(2.7631f * outputGain() - 1.38155f);
    const float c = bass() - 0.5f;
    if (c > 0.0f) {
        t.lF = kBassBoostHz / sr;
        // Full boost has c = 0.5 and lG = 3, so low tones leave at 1 + 3 = 4 times their level.
        t.lG = 12.0f * c * c;
    } else {
        t.lF = kBassCutHz / sr;
        // Full cut is 1.9 * -0.5 = -0.95, leaving 0.05 of the low tones; a factor below 2 keeps
        // that remainder positive.
        t.lG = 1.9f * c;
    }
    const float tr = treble() - 0.5f;
    if (tr > 0.0f) {
        t.hF = kTrebleBoostHz / sr;
        t.hG = 12.0f * tr * tr;
    } else {
        t.hF = kTrebleCutHz / sr;
        t.hG = 1.8f * tr;
    }
    // A one-pole step of 2 or more no longer settles. At 32000 Hz the boost would give 67000 /
    // 32000 = 2.09, so it is held at 1.6.
    t.hF = std::min(t.hF, kMaxTrebleCoefficient);
    setRequireUpdate(false);
}

void SNDravikShelfEQ::clear() {
    l_[0] = l_[1] = h_[0] = h_[1] = 0.0f;
    setRequireClear(false);
}

void SNDravikShelfEQ::renderBuffer(float** buffer, uint32_t length) {
    holdMixSetBeforeFirstBlock();
    const bool cleared = requireClear();
    if (cleared) clear();
    if (requireUpdate()) update();
    if (cleared) applied_ = target_; // a fresh start takes the parameters at once
    const float dry = this->dry();
    const float wet = this->wet();
    const SNDravikMixRamp mix(realDry_, realWet_, dry, wet, length);
    // applied_ stays as it was here, so a change made while bypassed still glides once rendering
    // resumes.
    if (!mix.active() && dryWet() == 0.0f) return;
    const bool glide = !(applied_ == target_);
    const uint8_t count = channels();
    for (uint8_t c = 0; buffer && c < count; ++c) {
        if (!buffer[c]) continue;
        if (glide)
            processChannel<true>(buffer[c], length, c, applied_, target_, dry, wet);
        else
            processChannel<false>(buffer[c], length, c, target_, target_, dry, wet);
    }
    applied_ = target_;
    mix.finish(realDry_, realWet_);
    denorm_ = -denorm_;
}

template <bool Glide>
void SNDravikShelfEQ::processChannel(float* x, uint32_t length, int channel, const Shelves& from, const Shelves& to,
                                     float dry, float wet) {
    const float n1 = length ? 1.0f / float(length) : 0.0f;
    Shelves k = to;
    float l = l_[channel], h = h_[channel];
    for (uint32_t i = 0; i < length; ++i) {
        if constexpr (Glide) {
            // Runs from 0 to just under 1: a block of 4 uses 0, 0.25, 0.5 and 0.75, and the next
            // block starts on the target itself.
            const float a = float(i) * n1;
            k.gainFactor = from.gainFactor + a * (to.gainFactor - from.gainFactor);
            k.lF = from.lF + a * (to.lF - from.lF);
            k.lG = from.lG + a * (to.lG - from.lG);
            k.hF = from.hF + a * (to.hF - from.hF);
            k.hG = from.hG + a * (to.hG - from.hG);
        }
        const float in = x[i];
        l += k.lF * (in - l) + denorm_;
        // Taken before h moves, so the treble band is measured against the previous low-pass
        // state.
        const float hp = in - h;
        h += k.hF * hp + denorm_;
        // No clipping here: the bus has the headroom, a boosted tone stays clean.
        const float y = k.gainFactor * (in + k.lG * l + k.hG * hp);
        x[i] = dry == 0.0f ? wet * y : wet * y + dry * in;
    }
    l_[channel] = l;
    h_[channel] = h;
}

void SNDravikShelfEQ::getParams(std::ostream& out) const {
    SNEffectTemplate::getParams(out);
    for (float v : {outputGain(), bass(), treble()})
        writeFloat(out, v);
}

void SNDravikShelfEQ::setParams(std::istream& in) {
    SNEffectTemplate::setParams(in);
    float v;
    if (readFloat(in, v)) setOutputGain(v);
    if (readFloat(in, v)) setBass(v);
    if (readFloat(in, v)) setTreble(v);
}

} // namespace tonaro
