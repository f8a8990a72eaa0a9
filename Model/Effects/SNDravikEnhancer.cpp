#include "Model/Effects/SNDravikEnhancer.h"

#include <cmath>

#include "Model/Effects/SNDravikParameters.h"

namespace tonaro {

SNDravikEnhancer::SNDravikEnhancer() : denorm_(kDravikDenormal) {}

void SNDravikEnhancer::setLowDepth(float value) {
    setUnitParameter(*this, lowDepth_, value);
}

void SNDravikEnhancer::setLowTune(float value) {
    setUnitParameter(*this, lowTune_, value);
}

void SNDravikEnhancer::setHighDepth(float value) {
    setUnitParameter(*this, highDepth_, value);
}

void SNDravikEnhancer::setHighTune(float value) {
    setUnitParameter(*this, highTune_, value);
}

void SNDravikEnhancer::update() {
    const float sr = sampleRate();
    const float lowTune = this->lowTune(), highTune = this->highTune();
    bassGain_ = std::exp(1.6f * lowDepth()) - 1.0f;
    bassCoef_ = (1600.0f * lowTune * lowTune + 400.0f) / sr;
    G_ = std::exp(highDepth()) - 1.0f;
    F_ = (45000.0f * highTune + 15000.0f) / sr;
    Q_ = 1.2f * (1.0f - highTune) * (1.0f - highTune) + 0.6f;
    Gx_ = 1.0f - highTune;
    setRequireUpdate(false);
}

void SNDravikEnhancer::clear() {
    left_ = SideFilter{};
    right_ = SideFilter{};
    bassLow1_ = bassLow2_ = 0.0f;
    setRequireClear(false);
}

void SNDravikEnhancer::renderBuffer(float** buffer, uint32_t length) {
    if (requireClear()) clear();
    if (requireUpdate()) update();
    if (dryWet() == 0.0f) return;
    if (channels() == 2 && length > 0 && buffer && buffer[0] && buffer[1]) {
        float* L = buffer[0];
        float* R = buffer[1];
        SideFilter l = left_, r = right_;
        float b1 = bassLow1_, b2 = bassLow2_;
        const float d = denorm_;
        for (uint32_t i = 0; i < length; ++i) {
            const float xL = L[i] + d, xR = R[i] + d;
            const float u = xL + l.prev - l.low - Q_ * l.band;
            l.band += F_ * u;
            l.low += F_ * l.band;
            l.prev = xL;
            const float v = xR + r.prev - r.low - Q_ * r.band;
            r.band += F_ * v;
            r.low += F_ * r.band;
            r.prev = xR;
            const float bass = bassGain_ * (b2 - 0.15f * b1);
            L[i] = xL + bass + G_ * (u + Gx_ * (2.0f * xL - l.low - u) - 2.0f * Gx_ * l.band);
            R[i] = xR + bass + G_ * (v + Gx_ * (2.0f * xR - r.low - v) - 2.0f * Gx_ * r.band);
            b1 += bassCoef_ * (xL + xR - b1);
            b2 += bassCoef_ * (b1 - b2);
        }
        left_ = l;
        right_ = r;
        bassLow1_ = b1;
        bassLow2_ = b2;
    }
    denorm_ = -denorm_;
}

void SNDravikEnhancer::getParams(std::ostream& out) const {
    SNEffectTemplate::getParams(out);
    for (float v : {lowDepth(), lowTune(), highDepth(), highTune()})
        writeFloat(out, v);
}

void SNDravikEnhancer::setParams(std::istream& in) {
    SNEffectTemplate::setParams(in);
    float v;
    if (readFloat(in, v)) setLowDepth(v);
    if (readFloat(in, v)) setLowTune(v);
    if (readFloat(in, v)) setHighDepth(v);
    if (readFloat(in, v)) setHighTune(v);
}

} // namespace tonaro
