/*
 * Rebuilds a stereo pair from its sum and a delayed, three-band version of either its difference
 * or its sum. renderBuffer first runs a pending clear, which sizes the line, then a pending
 * update, which turns parameters into frames and gains. The line runs downwards, with the read
 * index a fixed number of frames above the write index. Line position and filter states survive
 * between blocks, and the result of the last block feeds isSilent().
 */
#include "Model/Effects/SNDravikStereoWidth.h"

#include <cmath>

#include "Model/Effects/SNDravikParameters.h"

namespace tonaro {
namespace {

constexpr float kLineSeconds = 0.02f;
constexpr float kMaxDelaySeconds = 0.016f;
constexpr float kLowSplitHz = 2000.0f;
constexpr float kMidSplitHz = 15000.0f;
constexpr float kSilentLevel = 1e-10f; // squared output

enum Mode : int32_t { kAdjust = 0, kSwap = 1, kComb = 2, kHaas = 3 };

int32_t lineFrames(float sampleRate) {
    // 20 ms is longer than the 16 ms maximum delay, so the read offset always stays inside the
    // line. At 44100 Hz that is 882 frames against at most 705.
    return int32_t(kLineSeconds * sampleRate);
}

} // namespace

SNDravikStereoWidth::SNDravikStereoWidth() : denorm_(kDravikDenormal) {
    reserveLine(sampleRate());
}

void SNDravikStereoWidth::reserveLine(float sampleRate) {
    del_.reserve(size_t(2 * lineFrames(sampleRate)));
}

void SNDravikStereoWidth::setSampleRate(float sampleRate) {
    // Uses the same length formula as clear(), so the room asked for here matches what the resize
    // there needs.
    reserveLine(sampleRate);
    SNEffectTemplate::setSampleRate(sampleRate);
}

void SNDravikStereoWidth::setDelay(float value) {
    setUnitParameter(*this, delay_, value);
}

void SNDravikStereoWidth::setWidth(float value) {
    setUnitParameter(*this, width_, value);
}

void SNDravikStereoWidth::setGain(float value) {
    setUnitParameter(*this, gain_, value);
}

void SNDravikStereoWidth::setLow(float value) {
    setUnitParameter(*this, low_, value);
}

void SNDravikStereoWidth::setMid(float value) {
    setUnitParameter(*this, mid_, value);
}

void SNDravikStereoWidth::setHigh(float value) {
    setUnitParameter(*this, high_, value);
}

bool SNDravikStereoWidth::isSilent() {
    return !enabled() || wet() == 0.0f || isSilent_.load(std::memory_order_relaxed);
}

void SNDravikStereoWidth::update() {
    const float sr = sampleRate();
    const float d = delay();
    // The square gives finer control over short delays: at 44100 Hz 0.5 gives 176 frames, a
    // quarter of the maximum.
    delayFactor_ = int32_t(kMaxDelaySeconds * sr * d * d);
    widthFactor_ = 4.0f * width();
    // 0.5 gives about 0.5, which cancels the doubling in sum + side = 2 * left. With width and all
    // bands at 0.5 the side gain is 4 * 0.5 * 0.5 = 1, so mode 0 without delay returns the input
    // almost exactly.
    gainFactor_ = std::exp(2.77588f * gain() - 2.07944f);
    lG_ = low();
    mG_ = mid();
    hG_ = high();
    // The exponent has no 2 pi, so the corner lies near 2000 / 6.28 = 318 Hz, and the upper one
    // near 2390 Hz.
    lf_ = 1.0f - std::exp(-kLowSplitHz / sr);
    mf_ = 1.0f - std::exp(-kMidSplitHz / sr);
    setRequireUpdate(false);
}

void SNDravikStereoWidth::clear() {
    delpos_ = 0;
    m0_ = l0_ = 0.0f;
    const int32_t n = lineFrames(sampleRate());
    if (n != delmax_ || del_.empty()) {
        delmax_ = n;
        del_.resize(size_t(2 * n));
    } else {
        del_.zero();
    }
    setRequireClear(false);
    // delayFactor_ and the filter steps depend on the sample rate, so they are worked out again
    // after the line is sized; renderBuffer therefore checks clear before update.
    setRequireUpdate(true);
}

void SNDravikStereoWidth::renderBuffer(float** buffer, uint32_t length) {
    if (requireClear()) clear();
    if (requireUpdate()) update();
    if (dryWet() == 0.0f) return;
    if (channels() != 2 || length == 0 || !buffer || !buffer[0] || !buffer[1]) {
        // The block itself passes unchanged; only the flag says silent.
        isSilent_.store(true, std::memory_order_relaxed);
        denorm_ = -denorm_;
        return;
    }
    float* del = del_.data();
    if (!del || delmax_ <= 0) {
        denorm_ = -denorm_;
        return; // no delay line: the block passes unchanged
    }
    const int32_t mode = this->mode();
    int32_t pos = delpos_;
    int32_t rd = pos + delayFactor_;
    if (rd >= delmax_) rd -= delmax_;
    // A negative side turns sum + side into twice the right input and sum - side into twice the
    // left, which swaps the channels.
    const float w = mode == kSwap ? -widthFactor_ : widthFactor_;
    const float H = w * hG_, M = w * mG_, Lw = w * lG_;
    const bool sumThroughLine = mode == kComb || mode == kHaas;
    float* L = buffer[0];
    float* R = buffer[1];
    float m0 = m0_, l0 = l0_;
    bool silent = true;
    for (uint32_t i = 0; i < length; ++i) {
        const float sum = L[i] + R[i];
        const float diff = L[i] - R[i];
        // Written before the read, so a delay of 0 frames returns this very sample.
        del[pos] = (sumThroughLine ? sum : diff) + denorm_;
        if (--pos < 0) pos = delmax_ - 1;
        const float s = del[rd];
        if (--rd < 0) rd = delmax_ - 1;
        m0 += mf_ * (s - m0);
        l0 += lf_ * (m0 - l0);
        // With equal band gains the three parts add up to s again, so the split alone doesn't
        // colour the sound.
        const float side = H * (s - m0) + M * (m0 - l0) + Lw * l0;
        float left, right;
        if (mode == kHaas) {
            left = sum * gainFactor_;
            right = side * gainFactor_;
        } else {
            // In mode 2 side is the delayed sum, so one channel adds it and the other subtracts
            // it: the peaks of one fall on the notches of the other.
            left = (sum + side) * gainFactor_;
            right = (sum - side) * gainFactor_;
        }
        L[i] = left;
        R[i] = right;
        if (silent && (sum * sum > 0.0f || left * left > kSilentLevel || right * right > kSilentLevel))
            silent = false;
    }
    delpos_ = pos;
    m0_ = m0;
    l0_ = l0;
    denorm_ = -denorm_;
    isSilent_.store(silent, std::memory_order_relaxed);
}

void SNDravikStereoWidth::getParams(std::ostream& out) const {
    SNEffectTemplate::getParams(out);
    writeStreamByte(out, uint8_t(mode()));
    for (float v : {delay(), width(), gain(), low(), mid(), high()})
        writeFloat(out, v);
}

void SNDravikStereoWidth::setParams(std::istream& in) {
    SNEffectTemplate::setParams(in);
    uint8_t mode;
    // The reads follow the write order of getParams; a read that fails leaves its parameter as it
    // was.
    if (readStreamByte(in, mode)) setMode(mode);
    float v;
    if (readFloat(in, v)) setDelay(v);
    if (readFloat(in, v)) setWidth(v);
    if (readFloat(in, v)) setGain(v);
    if (readFloat(in, v)) setLow(v);
    if (readFloat(in, v)) setMid(v);
    if (readFloat(in, v)) setHigh(v);
}

} // namespace tonaro
