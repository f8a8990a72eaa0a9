/*
 * Adds a short cluster of reflections by sending the filtered sum of the inputs through all-pass
 * stages that share one ring buffer. renderBuffer() first carries out a pending clear() and
 * update(), then process() runs the block with the ring length and coefficients they left. Filter
 * states, ring position and the sign of the denormal offset carry over from block to block. Each
 * block also feeds the silence count that isSilent() consults.
 */
#include "Model/Effects/SNDravikEarlyReflections.h"

#include <cmath>

#include "Model/Effects/SNDravikMixRamp.h"
#include "Model/Effects/SNDravikParameters.h"
#include "Model/Effects/SNDravikRateMatch.h"

namespace tonaro {
namespace {

// At time 1 the five stages take about 3670 frames at 44.1 kHz, well within the ring's 8820.
// Longer stages or a shorter ring would let them overwrite each other.
constexpr float kRingSeconds = 0.2f;
constexpr float kTapSpread[5] = {0.3747f, 0.2823f, 0.7309f, 1.0f, 0.913f};
constexpr float kFirstStages = 0.83333f; // the first two stages' share of the diffusion
constexpr float kMinFrames = 10.0f;
constexpr float kSilentLevel = 1e-10f; // squared wet signal

int32_t ringFrames(float sampleRate) {
    return int32_t(kRingSeconds * sampleRate);
}
int32_t wrapped(int32_t index, int32_t size) {
    // A single subtraction is enough only while the index stays below twice the size.
    return index >= size ? index - size : index;
}

} // namespace

SNDravikEarlyReflections::SNDravikEarlyReflections()
    : denorm_(kDravikDenormal), silence_(uint32_t(sampleRate())) {
    setDryWet(0.5f);
    reserveRing(sampleRate());
}

void SNDravikEarlyReflections::reserveRing(float sampleRate) {
    del_.reserve(size_t(ringFrames(sampleRate)));
}

void SNDravikEarlyReflections::setSampleRate(float sampleRate) {
    // The memory is reserved before the base class takes the new rate, because clear() sizes the
    // ring from sampleRate().
    reserveRing(sampleRate);
    SNEffectTemplate::setSampleRate(sampleRate);
}

bool SNDravikEarlyReflections::isSilent() {
    return !enabled() || wet() == 0.0f || silence_.exceeded();
}

void SNDravikEarlyReflections::setTime(float value) {
    setUnitParameter(*this, time_, value);
}

void SNDravikEarlyReflections::setLowEq(float value) {
    setUnitParameter(*this, lowEq_, value);
}

void SNDravikEarlyReflections::setHighEq(float value) {
    setUnitParameter(*this, highEq_, value);
}

void SNDravikEarlyReflections::updateTime() {
    const float sr = sampleRate(), time = this->time();
    // The stages' lengths are counted in frames of 44.1 kHz, then scaled to the rate.
    const float designMax = std::floor(time * (kDravikDesignRate * 0.025f * time)) + kMinFrames;
    const double scale = double(sr) / double(kDravikDesignRate);
    // At time 0.5 designMax is 275 + 10 = 285, so the first stage gets int(0.3747 * 285) = 106
    // frames at 44.1 kHz and 212 at 88.2 kHz.
    for (int k = 0; k < kTaps - 1; ++k)
        stage_[k].set(double(int32_t(kTapSpread[k] * designMax)) * scale);
    diff_ = 0.9f - 0.4f * time;
    silence_.setMinimum(uint32_t(sr * (time * time * 250.0f * 0.001f)));
}

void SNDravikEarlyReflections::updateLowEq() {
    hpf_ = lowEq() * 2000.0f / sampleRate();
}

void SNDravikEarlyReflections::updateHighEq() {
    const float h = highEq();
    lpf_ = 1.0f - std::exp(-(90000.0f * h * h * h + 10000.0f) / sampleRate());
}

void SNDravikEarlyReflections::update() {
    updateTime();
    updateLowEq();
    updateHighEq();
    setRequireUpdate(false);
}

void SNDravikEarlyReflections::clear() {
    denorm_ = kDravikDenormal;
    pos_ = 0;
    hpfbuf_ = lpfbuf_ = 0.0f;
    for (SNDravikFractionalDelay& stage : stage_)
        stage.state = 0.0f;
    const int32_t n = ringFrames(sampleRate());
    if (n != delmax_ || del_.empty()) {
        delmax_ = n;
        del_.resize(size_t(n));
    } else {
        del_.zero();
    }
    setRequireClear(false);
}

void SNDravikEarlyReflections::renderBuffer(float** buffer, uint32_t length) {
    holdMixSetBeforeFirstBlock();
    if (requireClear()) clear();
    if (requireUpdate()) update();
    if (channels() == 1)
        process<false>(buffer, length);
    else
        process<true>(buffer, length);
}

template <bool Stereo> void SNDravikEarlyReflections::process(float** buffer, uint32_t length) {
    SNDravikMixRamp mix(realDry_, realWet_, dry(), wet(), length);
    float* del = del_.data();
    const int32_t n = delmax_;
    if (!del || n <= 0 || !buffer || !buffer[0] || (Stereo && !buffer[1])) {
        mix.finish(realDry_, realWet_);
        denorm_ = -denorm_;
        return; // no ring: the block passes unchanged
    }
    // Stage k writes at p[k], and the next stage's part begins at p[k + 1]. All positions move
    // down by one each frame, so older samples lie at higher indices and reading at p[k] + whole
    // reaches back that many frames.
    int32_t p[kTaps];
    p[0] = pos_;
    int32_t r[kTaps - 1]; // where each stage reads
    for (int k = 0; k < kTaps - 1; ++k) {
        p[k + 1] = wrapped(p[k] + stage_[k].frames, n);
        r[k] = wrapped(p[k] + stage_[k].whole, n);
    }
    const auto stageOut = [&](int k) { return stage_[k].read(del, r[k], n); };
    const float c1 = diff_ * kFirstStages;
    const float c2 = diff_;
    const float dn = denorm_;
    float* L = buffer[0];
    float* R = Stereo ? buffer[1] : nullptr;
    bool silent = true;
    for (uint32_t i = 0; i < length; ++i) {
        const float m = mix.mix();
        const float inL = L[i];
        const float inR = Stereo ? R[i] : 0.0f;
        // Mono input is doubled to match the level of a stereo sum with equal sides. The tiny
        // offset dn keeps the decaying states out of the slow denormal range.
        lpfbuf_ += lpf_ * ((Stereo ? inL + inR : 2.0f * inL) - lpfbuf_) + dn;
        const float hp = lpfbuf_ - hpfbuf_;
        hpfbuf_ += hp * hpf_ + dn;
        // Each stage reads its delayed sample before storing the new one. With a coefficient of
        // 0.5 and an empty ring, an input of 1 leaves at once as -0.5, and 1 - 0.25 = 0.75 is
        // stored to come out after the delay.
        const float y1 = stageOut(0) - c1 * hp;
        del[p[0]] = dn + hp + c1 * y1;
        const float y2 = stageOut(1) - c1 * y1;
        del[p[1]] = dn + y1 + c1 * y2;
        const float y3 = stageOut(2) - c2 * y2;
        del[p[2]] = dn + y2 + c2 * y3;
        const float y4 = stageOut(3) - c2 * y3;
        del[p[3]] = dn + y3 + c2 * y4;
        const float y5 = stageOut(4) - c2 * y3; // stages 4 and 5 both take stage 3's output
        del[p[4]] = dn + y3 + c2 * y5;
        if (Stereo) {
            L[i] = inL + m * (y5 - inL);
            R[i] = inR + m * (y4 - inR);
        } else {
            // This mixes in the average of both reflections: input 1, y4 0.2, y5 0.4 and m 0.5
            // give 1 + 0.25 * (0.6 - 2) = 0.65.
            L[i] = inL + 0.5f * m * (y4 + y5 - 2.0f * inL);
        }
        // The input must be zero once squared, but the reflections need only fall to 1e-5 in
        // amplitude, since their tail and the offset dn would keep them from reaching exact zero.
        // One louder frame makes the whole block count as not silent.
        if (silent &&
            (inL * inL > 0.0f || inR * inR > 0.0f || y4 * y4 > kSilentLevel || y5 * y5 > kSilentLevel))
            silent = false;
        for (int32_t& k : p)
            if (--k < 0) k = n - 1;
        for (int32_t& k : r)
            if (--k < 0) k = n - 1;
        mix.step();
    }
    // Only the first position is kept; the others are laid out again from the stage lengths at the
    // next block, which is how a new room size takes hold.
    pos_ = p[0];
    denorm_ = -denorm_;
    silence_.addBlock(silent, length);
    mix.finish(realDry_, realWet_);
}

void SNDravikEarlyReflections::getParams(std::ostream& out) const {
    SNEffectTemplate::getParams(out);
    for (float v : {time(), lowEq(), highEq()})
        writeFloat(out, v);
}

void SNDravikEarlyReflections::setParams(std::istream& in) {
    SNEffectTemplate::setParams(in);
    float v;
    if (readFloat(in, v)) setTime(v);
    if (readFloat(in, v)) setLowEq(v);
    if (readFloat(in, v)) setHighEq(v);
}

} // namespace tonaro
