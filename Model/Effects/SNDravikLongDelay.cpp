#include "Model/Effects/SNDravikLongDelay.h"

#include <cmath>

#include "Model/Effects/SNDravikMixRamp.h"
#include "Model/Effects/SNDravikParameters.h"

namespace tonaro {
namespace {

constexpr float kLineSeconds = 10.0f;
constexpr float kFreeSeconds = 4.01f;
constexpr float kSilentLevel = 1e-10f; // squared output

int32_t lineFrames(float sampleRate) { return int32_t(kLineSeconds * sampleRate); }

} // namespace

SNDravikLongDelay::SNDravikLongDelay()
    : timing_(kFreeSeconds), denorm_(kDravikDenormal), silence_(uint32_t(sampleRate())) {
    setDryWet(0.5f);
    reserveLine(sampleRate());
}

void SNDravikLongDelay::reserveLine(float sampleRate) {
    del_.reserve(size_t(lineFrames(sampleRate)));
}

void SNDravikLongDelay::setSampleRate(float sampleRate) {
    reserveLine(sampleRate);
    SNEffectTemplate::setSampleRate(sampleRate);
}

bool SNDravikLongDelay::isSilent() {
    return !enabled() || wet() == 0.0f || silence_.exceeded();
}

void SNDravikLongDelay::setTempo(float tempo) {
    timing_.storeTempo(tempo);
    timing_.updateTempo(sampleRate());
    updateTime();
}

void SNDravikLongDelay::setSync(bool value) {
    if (storeSelection(sync_, value)) setRequireUpdate(true);
}

void SNDravikLongDelay::setTime(float value) {
    if (storeUnitParameter(time_, value)) setRequireUpdate(true);
}

void SNDravikLongDelay::setDamp(float value) {
    if (storeUnitParameter(damp_, value)) updateDamp();
}

void SNDravikLongDelay::setFeedback(float value) {
    if (storeUnitParameter(feedback_, value)) updateFeedback();
}

void SNDravikLongDelay::setBalance(float value) {
    if (storeUnitParameter(balance_, value)) setRequireUpdate(true);
}

void SNDravikLongDelay::updateTime() {
    timing_.updateTime(sampleRate(), delmax_.load(std::memory_order_relaxed), sync(), time(), balance(), silence_);
}

void SNDravikLongDelay::updateFeedback() {
    fbk_.store(0.995f * feedback(), std::memory_order_relaxed);
}

void SNDravikLongDelay::updateDamp() {
    hidamp_.store(SNDravikDelayTiming::dampingCoefficient(damp(), sampleRate()), std::memory_order_relaxed);
}

void SNDravikLongDelay::update() {
    updateTime();
    setRequireUpdate(false);
}

void SNDravikLongDelay::clear() {
    timing_.resetFree();
    pos_ = 0;
    damp0_ = 0.0f;
    timing_.resetFramesPerBeat();
    const int32_t n = lineFrames(sampleRate());
    if (n != delmax_.load(std::memory_order_relaxed) || del_.empty()) {
        delmax_.store(n, std::memory_order_relaxed);
        del_.resize(size_t(n));
    } else {
        del_.zero();
    }
    updateFeedback();
    updateDamp();
    timing_.updateTempo(sampleRate());
    updateTime();
    setRequireClear(false);
    setRequireUpdate(true);
}

void SNDravikLongDelay::renderBuffer(float** buffer, uint32_t length) {
    if (requireClear()) clear();
    if (requireUpdate()) update();
    if (realDry_ == dry() && realWet_ == wet() && dryWet() == 0.0f) return;
    if (channels() == 1)
        process<false>(buffer, length);
    else
        process<true>(buffer, length);
}

template <bool Stereo> void SNDravikLongDelay::process(float** buffer, uint32_t length) {
    SNDravikMixRamp mix(realDry_, realWet_, dry(), wet(), length);
    float* del = del_.data();
    const int32_t delmax = delmax_.load(std::memory_order_relaxed);
    if (!del || !buffer || !buffer[0] || (Stereo && !buffer[1])) {
        mix.finish(realDry_, realWet_);
        denorm_ = -denorm_;
        return; // no line: the block passes unchanged
    }
    int32_t li = pos_ + timing_.ldel(), ri = pos_ + timing_.rdel();
    if (li >= delmax) li -= delmax;
    if (ri >= delmax) ri -= delmax;
    const float fbk = fbk_.load(std::memory_order_relaxed);
    const float hidamp = hidamp_.load(std::memory_order_relaxed);
    const bool leftFedBack = timing_.ldel() > timing_.rdel();
    float* L = buffer[0];
    float* R = Stereo ? buffer[1] : nullptr;
    int32_t pos = pos_;
    bool silent = true;
    for (uint32_t i = 0; i < length; ++i) {
        const float m = mix.mix();
        const float dryGain = 1.0f - m * m, wetGain = 2.0f * m - m * m;
        const float a = del[li], b = del[ri];
        const float xl = L[i];
        const float xr = Stereo ? R[i] : 0.0f;
        float x;
        if (Stereo) {
            L[i] = dryGain * xl + wetGain * a;
            R[i] = dryGain * xr + wetGain * b;
            x = (xl + xr) * 0.5f;
        } else {
            L[i] = dryGain * xl + 0.5f * wetGain * (a + b);
            x = xl;
        }
        damp0_ += hidamp * (x + fbk * (leftFedBack ? a : b) - damp0_);
        del[pos] = damp0_ + denorm_;
        if (--pos < 0) pos = delmax - 1;
        if (--li < 0) li = delmax - 1;
        if (--ri < 0) ri = delmax - 1;
        const float in = Stereo ? xl + xr : xl;
        if (silent && (in * in > 0.0f || L[i] * L[i] > kSilentLevel || (Stereo && R[i] * R[i] > kSilentLevel)))
            silent = false;
        mix.step();
    }
    pos_ = pos;
    silence_.addBlock(silent, length);
    denorm_ = -denorm_;
    mix.finish(realDry_, realWet_);
}

void SNDravikLongDelay::getParams(std::ostream& out) const {
    SNEffectTemplate::getParams(out);
    writeStreamByte(out, sync() ? 1 : 0);
    for (float v : {time(), damp(), feedback(), balance()})
        writeFloat(out, v);
}

void SNDravikLongDelay::setParams(std::istream& in) {
    SNEffectTemplate::setParams(in);
    uint8_t byte;
    if (readStreamByte(in, byte)) setSync(byte != 0);
    float v;
    if (readFloat(in, v)) setTime(v);
    if (readFloat(in, v)) setDamp(v);
    if (readFloat(in, v)) setFeedback(v);
    if (readFloat(in, v)) setBalance(v);
}

} // namespace tonaro
