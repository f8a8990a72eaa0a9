#include "Model/Effects/SNDravikStereoDelay.h"

#include <cmath>

#include "Model/Effects/SNDravikMixRamp.h"
#include "Model/Effects/SNDravikParameters.h"

namespace tonaro {
namespace {

constexpr float kLineSeconds = 10.0f;
constexpr float kFreeSeconds = 1.5f;
constexpr float kSilentLevel = 1e-10f; // squared output

int32_t lineFrames(float sampleRate) { return int32_t(kLineSeconds * sampleRate); }

} // namespace

SNDravikStereoDelay::SNDravikStereoDelay()
    : timing_(kFreeSeconds), denorm_(kDravikDenormal), silence_(uint32_t(sampleRate())) {
    setDryWet(0.5f);
    reserveLine(sampleRate());
}

void SNDravikStereoDelay::reserveLine(float sampleRate) {
    del_.reserve(2 * size_t(lineFrames(sampleRate)));
}

void SNDravikStereoDelay::setSampleRate(float sampleRate) {
    reserveLine(sampleRate);
    SNEffectTemplate::setSampleRate(sampleRate);
}

bool SNDravikStereoDelay::isSilent() {
    return !enabled() || wet() == 0.0f || silence_.exceeded();
}

void SNDravikStereoDelay::setTempo(float tempo) {
    timing_.storeTempo(tempo);
    timing_.updateTempo(sampleRate());
    updateTime();
}

void SNDravikStereoDelay::setSync(bool value) {
    if (storeSelection(sync_, value)) setRequireUpdate(true);
}

void SNDravikStereoDelay::setTime(float value) {
    if (storeUnitParameter(time_, value)) setRequireUpdate(true);
}

void SNDravikStereoDelay::setDamp(float value) {
    if (storeUnitParameter(damp_, value)) updateDamp();
}

void SNDravikStereoDelay::setFeedback(float value) {
    if (storeUnitParameter(feedback_, value)) updateFeedback();
}

void SNDravikStereoDelay::setBalance(float value) {
    if (storeUnitParameter(balance_, value)) setRequireUpdate(true);
}

void SNDravikStereoDelay::updateTime() {
    timing_.updateTime(sampleRate(), delmax_.load(std::memory_order_relaxed), sync(), time(), balance(), silence_);
}

void SNDravikStereoDelay::updateFeedback() {
    fbk_.store(1.98f * feedback() - 0.99f, std::memory_order_relaxed);
}

void SNDravikStereoDelay::updateDamp() {
    hidamp_.store(SNDravikDelayTiming::dampingCoefficient(damp(), sampleRate()), std::memory_order_relaxed);
}

void SNDravikStereoDelay::update() {
    updateTime();
    setRequireUpdate(false);
}

void SNDravikStereoDelay::clear() {
    timing_.resetFree();
    pos_ = 0;
    damp0_ = damp1_ = 0.0f;
    const int32_t n = lineFrames(sampleRate());
    if (n != delmax_.load(std::memory_order_relaxed) || del_.empty()) {
        delmax_.store(n, std::memory_order_relaxed);
        del_.resize(2 * size_t(n));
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

void SNDravikStereoDelay::renderBuffer(float** buffer, uint32_t length) {
    if (requireClear()) clear();
    if (requireUpdate()) update();
    if (realDry_ == dry() && realWet_ == wet() && dryWet() == 0.0f) return;
    if (channels() == 1)
        process<false>(buffer, length);
    else
        process<true>(buffer, length);
}

template <bool Stereo> void SNDravikStereoDelay::process(float** buffer, uint32_t length) {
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
    const float o = std::fabs(fbk);
    const float hidamp = hidamp_.load(std::memory_order_relaxed);
    const bool straight = fbk > 0.0f;
    float* L = buffer[0];
    float* R = Stereo ? buffer[1] : nullptr;
    int32_t pos = pos_;
    bool silent = true;
    for (uint32_t i = 0; i < length; ++i) {
        const float m = mix.mix();
        const float dryGain = 1.0f - m * m, wetGain = 2.0f * m - m * m;
        const float a = del[2 * li], b = del[2 * ri + 1];
        const float A = straight ? a : b, B = straight ? b : a;
        const float xl = L[i];
        const float xr = Stereo ? R[i] : xl;
        damp0_ += hidamp * (xl + o * A - damp0_);
        del[2 * pos] = damp0_ + denorm_;
        damp1_ += hidamp * (xr + o * B - damp1_);
        del[2 * pos + 1] = damp1_ + denorm_;
        if (Stereo) {
            L[i] = dryGain * xl + wetGain * A;
            R[i] = dryGain * xr + wetGain * B;
        } else {
            L[i] = dryGain * xl + 0.5f * wetGain * (A + B);
        }
        if (--pos < 0) pos = delmax - 1;
        if (--li < 0) li = delmax - 1;
        if (--ri < 0) ri = delmax - 1;
        if (silent && (xl * xl > 0.0f || xr * xr > 0.0f || L[i] * L[i] > kSilentLevel ||
                       (Stereo && R[i] * R[i] > kSilentLevel)))
            silent = false;
        mix.step();
    }
    pos_ = pos;
    silence_.addBlock(silent, length);
    denorm_ = -denorm_;
    mix.finish(realDry_, realWet_);
}

void SNDravikStereoDelay::getParams(std::ostream& out) const {
    SNEffectTemplate::getParams(out);
    writeStreamByte(out, sync() ? 1 : 0);
    for (float v : {time(), damp(), feedback(), balance()})
        writeFloat(out, v);
}

void SNDravikStereoDelay::setParams(std::istream& in) {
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
