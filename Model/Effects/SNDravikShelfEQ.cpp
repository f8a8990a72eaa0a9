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
    gainFactor_ = std::exp(2.7631f * outputGain() - 1.38155f);
    const float c = bass() - 0.5f;
    if (c > 0.0f) {
        lF_ = kBassBoostHz / sr;
        lG_ = 12.0f * c * c;
    } else {
        lF_ = kBassCutHz / sr;
        lG_ = 1.9f * c;
    }
    const float t = treble() - 0.5f;
    if (t > 0.0f) {
        hF_ = kTrebleBoostHz / sr;
        hG_ = 12.0f * t * t;
    } else {
        hF_ = kTrebleCutHz / sr;
        hG_ = 1.8f * t;
    }
    hF_ = std::min(hF_, kMaxTrebleCoefficient);
    setRequireUpdate(false);
}

void SNDravikShelfEQ::clear() {
    l_[0] = l_[1] = h_[0] = h_[1] = 0.0f;
    setRequireClear(false);
}

void SNDravikShelfEQ::renderBuffer(float** buffer, uint32_t length) {
    if (requireClear()) clear();
    if (requireUpdate()) update();
    const float dry = this->dry();
    const float wet = this->wet();
    const SNDravikMixRamp mix(realDry_, realWet_, dry, wet, length);
    if (!mix.active() && dryWet() == 0.0f) return;
    const uint8_t count = channels();
    for (uint8_t c = 0; buffer && c < count; ++c) {
        float* x = buffer[c];
        if (!x) continue;
        float l = l_[c], h = h_[c];
        for (uint32_t i = 0; i < length; ++i) {
            const float in = x[i];
            l += lF_ * (in - l) + denorm_;
            const float hp = in - h;
            h += hF_ * hp + denorm_;
            const float y = std::clamp(gainFactor_ * (in + lG_ * l + hG_ * hp), -1.0f, 1.0f);
            x[i] = dry == 0.0f ? wet * y : wet * y + dry * in;
        }
        l_[c] = l;
        h_[c] = h;
    }
    mix.finish(realDry_, realWet_);
    denorm_ = -denorm_;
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
