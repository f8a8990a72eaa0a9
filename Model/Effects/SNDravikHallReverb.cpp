/*
 * Renders a hall reverb: the summed input passes a pre-delay, a low-pass and a high-pass, then
 * four all-pass stages in series, whose output M feeds six damped comb lines in parallel. Even
 * lines make the left wet signal, odd ones the right, and M is added to both. The lines are
 * reserved off the audio thread for a given rate; renderBuffer then runs a pending clear, which
 * sizes or empties them, before a pending update, which computes delays and coefficients. The
 * write indices count down, so an older frame lies at a higher index. Each rendered block also
 * reports whether it was silent, which isSilent relies on.
 */
#include "Model/Effects/SNDravikHallReverb.h"

#include <algorithm>
#include <cmath>

#include "Model/Effects/SNDravikMixRamp.h"
#include "Model/Effects/SNDravikParameters.h"
#include "Model/Effects/SNDravikRateMatch.h"
#include "Model/Effects/SNDravikResponseMatch.h"

namespace tonaro {
namespace {

constexpr float kLineSeconds = 0.1f;
constexpr int32_t kPreDelayLines = 4; // the pre-delay ring holds 0.4 s
// Slightly under the ring's 0.4 s, so the longest delay fits: 17595 of 17640 frames at 44.1 kHz.
constexpr float kMaxPreDelaySeconds = 0.399f;
constexpr float kInputLimit = 100.0f;
constexpr float kInputLevel = 0.2f;
constexpr float kDiffuserGain[4] = {0.833f, 0.833f, 0.65f, 0.65f};
constexpr float kDiffuserSpread[4] = {0.3747f, 0.2823f, 0.7309f, 1.0f};
// Equals an amplitude of 1e-5, or -100 dB.
constexpr float kSilentLevel = 1e-10f; // squared wet signal

int32_t lineFrames(float sampleRate) {
    return int32_t(kLineSeconds * sampleRate);
}

/** The lowpass coefficient of a 0..1 setting: 10 kHz to 100 kHz on a cubic scale. */
float brightness(float value, float sampleRate) {
    // At 44.1 kHz the settings 0, 0.7 and 1 give about 0.20, 0.60 and 0.90; the result stays below
    // 1, which keeps the one-pole filter stable.
    return 1.0f - std::exp(-(90000.0f * value * value * value + 10000.0f) / sampleRate);
}

/** The comb lines' delays for a longest one of `max` frames. */
void combOffsets(float max, float (&offsets)[SNDravikHallReverb::kCombs]) {
    // Each delay is the one before it times a different factor, so the lines' echoes don't fall on
    // a common grid. From 3969 frames the next are about 3664, 3460, 3104, 2850 and 2544.
    const float o = max * 0.9231f * 0.9444f;
    const float W = o * 0.8971f * 0.918f;
    const float all[SNDravikHallReverb::kCombs] = {max, 0.9231f * max, o, 0.8971f * o, W, 0.8929f * W};
    std::copy(std::begin(all), std::end(all), std::begin(offsets));
}

// Wraps once only: the index must be below twice the size.
int32_t wrapped(int32_t index, int32_t size) {
    return index >= size ? index - size : index;
}

} // namespace

SNDravikHallReverb::SNDravikHallReverb() : denorm_(kDravikDenormal), silence_(uint32_t(sampleRate())) {
    setDryWet(0.5f);
    // Taking over the mix just set keeps the first block from ramping towards it.
    realDry_ = dry();
    realWet_ = wet();
    reserveLines(sampleRate());
}

void SNDravikHallReverb::reserveLines(float sampleRate) {
    const size_t n = size_t(lineFrames(sampleRate));
    pre_.reserve(kPreDelayLines * n);
    del_.reserve(n);
    for (SNDravikBuffer& comb : comb_)
        comb.reserve(n);
}

void SNDravikHallReverb::setSampleRate(float sampleRate) {
    // The base class gets the rate only after the reservation, because clear resizes the lines on
    // the audio thread.
    reserveLines(sampleRate);
    SNEffectTemplate::setSampleRate(sampleRate);
}

bool SNDravikHallReverb::isSilent() {
    return !enabled() || wet() == 0.0f || silence_.exceeded();
}

void SNDravikHallReverb::setTime(float value) {
    setUnitParameter(*this, time_, value);
}

void SNDravikHallReverb::setPreDelay(float value) {
    setUnitParameter(*this, preDelay_, value);
}

void SNDravikHallReverb::setDamp(float value) {
    setUnitParameter(*this, damp_, value);
}

void SNDravikHallReverb::setLowEq(float value) {
    setUnitParameter(*this, lowEq_, value);
}

void SNDravikHallReverb::setHighEq(float value) {
    setUnitParameter(*this, highEq_, value);
}

void SNDravikHallReverb::update() {
    const float sr = sampleRate();
    // The delays are whole frames at 44.1 kHz, scaled to the rate.
    const double scale = double(sr) / double(kDravikDesignRate);
    // The longest comb takes 90 ms, 3969 frames, which leaves room in the 100 ms lines.
    const float designMax = 0.09f * kDravikDesignRate;
    const float t = 0.39f * designMax;
    // The stages share one ring, so their delays must add up to less than it holds: 580 + 436 +
    // 1131 + 1547 = 3694 of 4410 frames at 44.1 kHz.
    for (int k = 0; k < kDiffusers; ++k)
        diffuser_[k].set(double(int32_t(kDiffuserSpread[k] * t)) * scale);
    float offsets[kCombs];
    combOffsets(designMax, offsets);
    for (int k = 0; k < kCombs; ++k)
        combDelay_[k].set(double(int32_t(offsets[k])) * scale);
    // Runs from -0.58 to -0.98: below 1 in magnitude, so the tail decays, while the sign flips on
    // every pass.
    rtim_ = -0.4f * time() - 0.58f;
    const float preDelay = this->preDelay();
    // Squared for finer control of short times: 0.3 gives 0.09 * 0.399 s, about 36 ms.
    predel_ = int32_t(preDelay * (sr * kMaxPreDelaySeconds * preDelay));
    // The damping sits in the comb loops: its gain per pass in Hz is the 44.1 kHz design's.
    dampFactor_ = dravikOnePoleMatchedAt(brightness(damp(), kDravikDesignRate), dravikDesignRatio(sr),
                                         kDravikMatchedHz);
    hpf_ = lowEq() * 2000.0f / sr;
    lpf_ = brightness(highEq(), sr);
    // Sound may still sit in the pre-delay while input and wet output are both quiet, so the
    // silence count has to outlast it.
    silence_.setMinimum(uint32_t(predel_ + 1));
    setRequireUpdate(false);
}

void SNDravikHallReverb::clear() {
    denorm_ = kDravikDenormal;
    prepos_ = pos_ = 0;
    preTapCleared_ = true;
    hpfbuf_ = lpfbuf_ = 0.0f;
    std::fill(std::begin(d_), std::end(d_), 0.0f);
    // The all-pass states go too: update keeps them, and a leftover would sound into the emptied
    // lines.
    for (SNDravikFractionalDelay& delay : diffuser_)
        delay.state = 0.0f;
    for (SNDravikFractionalDelay& delay : combDelay_)
        delay.state = 0.0f;
    const int32_t n = lineFrames(sampleRate());
    if (n != delmax_ || !linesReady()) {
        delmax_ = n;
        pre_.resize(size_t(kPreDelayLines * n));
        del_.resize(size_t(n));
        for (SNDravikBuffer& comb : comb_)
            comb.resize(size_t(n));
    } else {
        pre_.zero();
        del_.zero();
        for (SNDravikBuffer& comb : comb_)
            comb.zero();
    }
    setRequireClear(false);
}

bool SNDravikHallReverb::linesReady() {
    if (pre_.empty() || del_.empty()) return false;
    for (SNDravikBuffer& comb : comb_)
        if (comb.empty()) return false;
    return true;
}

void SNDravikHallReverb::renderBuffer(float** buffer, uint32_t length) {
    holdMixSetBeforeFirstBlock();
    if (requireClear()) clear();
    if (requireUpdate()) update();
    // No shortcut for a dry mix: the lines go on filling, so the tail is current when the wet
    // level is raised.
    if (channels() == 1)
        process<false>(buffer, length);
    else
        process<true>(buffer, length);
}

template <bool Stereo> void SNDravikHallReverb::process(float** buffer, uint32_t length) {
    SNDravikMixRamp mix(realDry_, realWet_, dry(), wet(), length);
    const int32_t n = delmax_;
    if (!linesReady() || n <= 0 || !buffer || !buffer[0] || (Stereo && !buffer[1])) {
        mix.finish(realDry_, realWet_);
        denorm_ = -denorm_;
        return; // no lines: the block passes unchanged
    }
    float* pre = pre_.data();
    float* del = del_.data();
    float* line[kCombs];
    for (int k = 0; k < kCombs; ++k)
        line[k] = comb_[k].data();
    const int32_t preSize = kPreDelayLines * n;

    // Taps of the block: the diffuser's stages write at a and read at r.
    int32_t a[kDiffusers + 1], r[kDiffusers];
    // Rebuilt from pos_ for each block, so new delays from update take effect here. Stage k owns
    // the stretch from a[k] up to a[k + 1].
    a[0] = pos_;
    for (int k = 0; k < kDiffusers; ++k) {
        a[k + 1] = wrapped(a[k] + diffuser_[k].frames, n);
        r[k] = wrapped(a[k] + diffuser_[k].whole, n);
    }
    int32_t idx[kCombs];
    for (int k = 0; k < kCombs; ++k)
        idx[k] = wrapped(pos_ + combDelay_[k].whole, n);
    // After clear there is nothing to fade from, so the tap jumps; otherwise it moves to the new
    // time gradually. A block that returned early leaves the flag set.
    if (preTapCleared_)
        preTap_.reset(predel_);
    else
        preTap_.aim(predel_);
    preTapCleared_ = false;

    float* L = buffer[0];
    float* R = Stereo ? buffer[1] : nullptr;
    bool silent = true;
    for (uint32_t i = 0; i < length; ++i) {
        const float d = mix.dry(), w = mix.wet();
        const float inL = L[i];
        const float inR = Stereo ? R[i] : 0.0f;
        // Mono counts twice, matching a stereo signal with equal sides.
        pre[prepos_] = Stereo ? std::min(inL, kInputLimit) + std::min(inR, kInputLimit)
                              : 2.0f * std::min(inL, kInputLimit);
        lpfbuf_ += lpf_ * (kInputLevel * preTap_.read(pre, prepos_, preSize) - lpfbuf_) + denorm_;
        // The high-pass is the signal minus its own slow average hpfbuf_.
        const float x = lpfbuf_ - hpfbuf_;
        hpfbuf_ += hpf_ * x;
        float s = x;
        for (int k = 0; k < kDiffusers; ++k) {
            const float g = kDiffuserGain[k];
            // A Schroeder all-pass, which smears the signal in time but leaves its spectrum level.
            // Stages must run in ascending order: with a whole-frame delay r[k] is the slot a[k +
            // 1], which the next stage overwrites in this same frame.
            const float y = diffuser_[k].read(del, r[k], n) - g * s;
            del[a[k]] = s + g * y;
            s = y;
        }
        const float M = s;
        if (--prepos_ < 0) prepos_ = preSize - 1;
        preTap_.step();
        if (--pos_ < 0) pos_ = n - 1;
        // The taps step down together with pos_, which keeps their distances, and so the delays,
        // constant.
        for (int32_t& k : a)
            if (--k < 0) k = n - 1;
        for (int32_t& k : r)
            if (--k < 0) k = n - 1;
        float T[kCombs];
        // Descending, because in mono an odd line copies T[k + 1], which has to be computed
        // already.
        for (int k = kCombs - 1; k >= 0; --k) {
            if (--idx[k] < 0) idx[k] = n - 1;
            const bool read = Stereo || k % 2 == 0;
            // In mono the right lines are not read; their states follow the next left line.
            T[k] =
                read ? rtim_ * combDelay_[k].read(line[k], idx[k], n) : (k == kCombs - 1 ? 0.0f : T[k + 1]);
            // Damping inside the loop: each pass loses more treble, so high notes fade sooner than
            // low ones.
            d_[k] += dampFactor_ * (T[k] - d_[k]);
            // Written in mono as well, so the right lines hold current sound if the effect turns
            // stereo.
            line[k][pos_] = M + d_[k];
        }
        const float leftWet = T[4] + T[2] + T[0];
        if (Stereo) {
            const float rightWet = T[5] + T[3] + T[1];
            L[i] = w * (M + leftWet) + d * inL;
            R[i] = w * (M + rightWet) + d * inR;
            // Input counts as silent only at exactly 0, the wet parts already below -100 dB; one
            // louder frame marks the whole block.
            if (silent && (inL * inL > 0.0f || inR * inR > 0.0f || M * M > kSilentLevel ||
                           leftWet * leftWet > kSilentLevel || rightWet * rightWet > kSilentLevel))
                silent = false;
        } else {
            L[i] = w * (M + leftWet) + d * inL;
            if (silent && (inL * inL > 0.0f || leftWet * leftWet > kSilentLevel)) silent = false;
        }
        mix.step();
    }
    denorm_ = -denorm_;
    silence_.addBlock(silent, length);
    mix.finish(realDry_, realWet_);
}

void SNDravikHallReverb::getParams(std::ostream& out) const {
    SNEffectTemplate::getParams(out);
    for (float v : {time(), preDelay(), damp(), lowEq(), highEq()})
        writeFloat(out, v);
}

void SNDravikHallReverb::setParams(std::istream& in) {
    SNEffectTemplate::setParams(in);
    float v;
    // Reads in the order getParams writes; a failed read skips that setter.
    if (readFloat(in, v)) setTime(v);
    if (readFloat(in, v)) setPreDelay(v);
    if (readFloat(in, v)) setDamp(v);
    if (readFloat(in, v)) setLowEq(v);
    if (readFloat(in, v)) setHighEq(v);
}

} // namespace tonaro
