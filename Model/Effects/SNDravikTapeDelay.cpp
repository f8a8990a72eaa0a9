/*
 * Simulates a tape loop with one write point and four read heads; heads 3 and 4 also feed the
 * signal back. In each frame the heads are read, the feedback is levelled by env_, input and
 * feedback are filtered, and wow() delays the result by a wandering few frames before it reaches
 * the tape. Clearing sizes the tape, and must come before update(), which fits the head distances
 * to it. Values that depend on tempo, feedback or vintage are kept in atomics, because their
 * setters compute them directly.
 */
#include "Model/Effects/SNDravikTapeDelay.h"

#include <algorithm>
#include <cmath>

#include "Model/Effects/SNDravikDelayTiming.h"
#include "Model/Effects/SNDravikMixRamp.h"
#include "Model/Effects/SNDravikParameters.h"
#include "Model/Effects/SNDravikRateMatch.h"

namespace tonaro {
namespace {

constexpr float kTapeSeconds = 10.0f;
constexpr float kShortestSeconds = 0.05f;
constexpr float kFreeRangeSeconds = 2.95f;
constexpr float kHeadMin = 0.125f;
// About 5.5 frames at 44100 Hz, the longest delay the wow may reach.
constexpr float kWowSeconds = 0.0025f * 0.05f;
constexpr float kRandomScale = 9.3122576e-10f; // 2 / (2^31 - 1)
constexpr float kSilentLevel = 1e-10f;         // squared output

int32_t tapeFrames(float sampleRate) {
    return int32_t(kTapeSeconds * sampleRate);
}

} // namespace

SNDravikTapeDelay::SNDravikTapeDelay() : denorm_(kDravikDenormal), silence_(uint32_t(sampleRate())) {
    setDryWet(0.5f);
    reserveTape(sampleRate());
    // Two cells more than the ring needs: wow() mirrors cell 0 into cell kWowFrames, so reading
    // one past the last cell works.
    mod_.reserve(size_t(kWowFrames + 2));
}

void SNDravikTapeDelay::reserveTape(float sampleRate) {
    del_.reserve(size_t(tapeFrames(sampleRate)));
}

void SNDravikTapeDelay::setSampleRate(float sampleRate) {
    reserveTape(sampleRate);
    SNEffectTemplate::setSampleRate(sampleRate);
}

bool SNDravikTapeDelay::isSilent() {
    return !enabled() || wet() == 0.0f || silence_.exceeded();
}

void SNDravikTapeDelay::setTempo(float tempo) {
    tempo_.store(tempo > 0.0f ? tempo : SNDravikDelayTiming::kDefaultTempo, std::memory_order_relaxed);
    updateTempo();
}

void SNDravikTapeDelay::setSync(bool value) {
    setSelection(*this, sync_, value);
}

void SNDravikTapeDelay::setTime(float value) {
    setUnitParameter(*this, time_, value);
}

void SNDravikTapeDelay::setFeedback(float value) {
    // update() doesn't compute this gain, so the setter has to; setVintage does the same for its
    // coefficients.
    if (storeUnitParameter(feedback_, value)) updateFeedback();
}

void SNDravikTapeDelay::setVintage(float value) {
    if (storeUnitParameter(vintage_, value)) updateVintage();
}

void SNDravikTapeDelay::setHead(int index, float value) {
    // The index must be 0 to kHeads - 1.
    setUnitParameter(*this, head_[index], value);
}

void SNDravikTapeDelay::setPano34(float value) {
    setUnitParameter(*this, pano34_, value);
}

void SNDravikTapeDelay::setVolume34(float value) {
    setUnitParameter(*this, volume34_, value);
}

void SNDravikTapeDelay::updateTempo() {
    // Frames per beat: 120 beats per minute at 44100 Hz gives 22050.
    fpb_.store(1.0f / (tempo() / (60.0f * sampleRate())), std::memory_order_relaxed);
    if (sync()) {
        fdel_.store(fpb_.load(std::memory_order_relaxed) * syncX_.load(std::memory_order_relaxed),
                    std::memory_order_relaxed);
        // The head distances follow from fdel_, so a synced echo needs them computed again.
        setRequireUpdate(true);
    }
}

void SNDravikTapeDelay::updateTime() {
    const float t = time();
    syncX_.store(1.0f / SNDravikDelayTiming::noteValue(t), std::memory_order_relaxed);
    // The free time runs from 0.05 s to 3 s, squared for finer control at the short end: 0.5 gives
    // about 0.79 s.
    const float fdel = sync() ? fpb_.load(std::memory_order_relaxed) * syncX_.load(std::memory_order_relaxed)
                              : sampleRate() * (kShortestSeconds + kFreeRangeSeconds * t * t);
    fdel_.store(fdel, std::memory_order_relaxed);
    // One full delay time, the farthest a head can be set, so a pause between repeats doesn't
    // count as the end of the tail.
    silence_.setMinimum(uint32_t(fdel));
}

void SNDravikTapeDelay::updateFeedback() {
    const float f = feedback();
    // At most 0.25 per head; the cube leaves fine control over short tails.
    fbk_.store(0.25f * f * f, std::memory_order_relaxed);
}

void SNDravikTapeDelay::updateVintage() {
    const float v = vintage(), sr = sampleRate();
    // Ageing closes the low-pass: at 44100 Hz the step falls from 0.73 at 0 to 0.15 at 1. The
    // high-pass step below is 0 when vintage is 0, which switches that filter off.
    lpfF_.store(1.0f - std::exp(-(57000.0f - 50000.0f * v) / sr), std::memory_order_relaxed);
    hpfF_.store(1.0f - std::exp(-5000.0f * v / sr), std::memory_order_relaxed);
    denv_.store(1.0f - std::exp(-std::exp(6.9f * v) / sr), std::memory_order_relaxed);
    moddepth_.store(v * v * modmax_.load(std::memory_order_relaxed), std::memory_order_relaxed);
}

void SNDravikTapeDelay::update() {
    updateTime();
    float f = fdel_.load(std::memory_order_relaxed);
    // A synced time can exceed the tape at slow tempos. Halving keeps it in rhythm: 500000 frames
    // on a tape of 441000 become 250000. The second condition ends the loop when there is no tape
    // length yet.
    while (f >= float(delmax_) && f > 1.0f)
        f *= 0.5f;
    for (int k = 0; k < kHeads; ++k)
        delK_[k] = int32_t(f * (kHeadMin + (1.0f - kHeadMin) * head_[k].load(std::memory_order_relaxed)));
    // 0 gives 0.5, with heads 3 and 4 equal on both sides; 1 gives 0, with head 4 left and head 3
    // right.
    pan34_ = 0.5f - 0.5f * pano34();
    const float volume = volume34();
    mix34_ = 2.0f * volume * volume;
    setRequireUpdate(false);
}

void SNDravikTapeDelay::clear() {
    random_.seed();
    denorm_ = kDravikDenormal;
    pos_ = 0;
    headsCleared_ = true;
    hpf0_ = lpf0_ = 0.0f;
    modi_ = modp_ = 0;
    modf_ = 0.0f;
    drift_ = std::max(1, int32_t(std::lround(float(kWowFrames) / dravikDesignRatio(sampleRate()))));
    // Makes the first wow() call pick a target at once, which also sets moddf_.
    driftLeft_ = 0;
    env_ = 1.0f;
    if (mod_.empty())
        mod_.resize(size_t(kWowFrames + 2));
    else
        mod_.zero();
    // Must precede updateVintage(), which scales the wow depth by it.
    modmax_.store(sampleRate() * kWowSeconds, std::memory_order_relaxed);
    const int32_t n = tapeFrames(sampleRate());
    if (n != delmax_ || del_.empty()) {
        delmax_ = n;
        del_.resize(size_t(n));
    } else {
        del_.zero();
    }
    updateTempo();
    updateVintage();
    updateFeedback();
    setRequireClear(false);
    setRequireUpdate(true);
}

float SNDravikTapeDelay::wow(float value) {
    float* mod = mod_.data();
    mod[modp_] = value;
    const int32_t written = modp_;
    if (modp_ == 0) {
        modp_ = kWowFrames - 1;
        // The interpolation at the end reads modi_ + 1, which for the last cell is this copy of
        // cell 0.
        mod[kWowFrames] = mod[0];
    } else {
        --modp_;
    }
    // A new target every 256 frames of 44.1 kHz: the drift's speed in seconds.
    if (driftLeft_ == 0) {
        driftLeft_ = drift_;
        // The read position behind the frame just written: the wow's delay.
        const int32_t behind = modi_ >= written ? modi_ - written : modi_ - written + kWowFrames;
        const float c = modf_ + float(behind);
        const float modmax = modmax_.load(std::memory_order_relaxed);
        float T = c + moddepth_.load(std::memory_order_relaxed) * (float(random_()) * kRandomScale - 1.0f);
        // The distance c is taken before the read position makes this frame's step, so a steady 1
        // reads the frame just written; anything less would run ahead of the writer.
        if (T < 1.0f)
            T = 1.0f;
        else if (T > modmax)
            T = modmax;
        // The -1 follows the writer, which moves down one cell per frame. With T equal to c the
        // distance stays constant; the rest spreads the change over drift_ frames.
        moddf_ = (T - c) / float(drift_) - 1.0f;
    }
    --driftLeft_;
    modf_ += moddf_;
    while (modf_ < 0.0f) {
        modf_ += 1.0f;
        // Borrows one cell for each whole frame, so modf_ is never negative when used as the
        // interpolation weight.
        modi_ = modi_ == 0 ? kWowFrames - 1 : modi_ - 1;
    }
    return mod[modi_] + modf_ * (mod[modi_ + 1] - mod[modi_]);
}

void SNDravikTapeDelay::renderBuffer(float** buffer, uint32_t length) {
    holdMixSetBeforeFirstBlock();
    if (requireClear()) clear();
    if (requireUpdate()) update();
    SNDravikMixRamp mix(realDry_, realWet_, dry(), wet(), length);
    if (!mix.active() && dryWet() == 0.0f) return;
    float* del = del_.data();
    const bool stereo = channels() != 1;
    if (!del || mod_.empty() || !buffer || !buffer[0] || (stereo && !buffer[1])) {
        mix.finish(realDry_, realWet_);
        denorm_ = -denorm_;
        return; // no tape: the block passes unchanged
    }
    for (int k = 0; k < kHeads; ++k) {
        // After a clear the tape is empty, so there is no old tap to fade from.
        if (headsCleared_)
            heads_[k].reset(delK_[k]);
        else
            heads_[k].aim(delK_[k]);
    }
    headsCleared_ = false;
    const float vintage = this->vintage();
    const float age = 1.0f + vintage * vintage;
    const float g = age * fbk_.load(std::memory_order_relaxed);
    const float hpfF = hpfF_.load(std::memory_order_relaxed), lpfF = lpfF_.load(std::memory_order_relaxed);
    const float denv = denv_.load(std::memory_order_relaxed);
    float* L = buffer[0];
    float* R = stereo ? buffer[1] : nullptr;
    bool silent = true;
    for (uint32_t i = 0; i < length; ++i) {
        const float m = mix.mix();
        const float dryGain = 1.0f - m * m, wetGain = 0.25f * age * m;
        const float t1 = heads_[0].read(del, pos_, delmax_), t2 = heads_[1].read(del, pos_, delmax_);
        const float t3 = heads_[2].read(del, pos_, delmax_), t4 = heads_[3].read(del, pos_, delmax_);
        const float xl = L[i];
        const float xr = stereo ? R[i] : 0.0f;
        const float sum34 = t3 + t4;
        if (stereo) {
            const float P = t4 + (t3 - t4) * pan34_;
            // P and Q always add up to both heads, so panning moves the sound without changing the
            // total.
            const float Q = sum34 - P;
            L[i] = dryGain * xl + wetGain * (mix34_ * P + t2);
            R[i] = dryGain * xr + wetGain * (mix34_ * Q + t1);
        } else {
            // Half the sum of what the two stereo outputs would carry.
            L[i] = dryGain * xl + 0.5f * wetGain * (t1 + t2 + mix34_ * sum34);
        }
        const float level = 3.0f * std::fabs(sum34);
        // env_ rises towards a louder level and otherwise returns to 1. It starts at 1 and never
        // falls below it, so the division next can't meet 0 and only ever turns the feedback down.
        env_ -= denv * (env_ - (level > env_ ? level : 1.0f));
        const float fb = sum34 * g / env_;
        // Mono counts its input twice, to match a stereo pair with equal sides.
        const float x = (stereo ? xl + xr : 2.0f * xl) + fb;
        const float hp = x - hpf0_;
        hpf0_ += denorm_ + hpfF * hp;
        // The feedback enters twice, once inside x through the high-pass and once directly. With
        // feedback 1, vintage 0 and both heads playing the same quiet tone, that makes 2 * 2 *
        // 0.25 = 1.
        lpf0_ += denorm_ + lpfF * (fb + hp - lpf0_);
        del[pos_] = wow(lpf0_);
        // Moves only after the heads were read and the frame was written, so a distance of n reads
        // what was written n frames ago.
        if (--pos_ < 0) pos_ = delmax_ - 1;
        for (SNDravikTapFade& head : heads_)
            head.step();
        if (silent && (xl * xl > 0.0f || xr * xr > 0.0f || L[i] * L[i] > kSilentLevel ||
                       (stereo && R[i] * R[i] > kSilentLevel)))
            silent = false;
        mix.step();
    }
    silence_.addBlock(silent, length);
    denorm_ = -denorm_;
    mix.finish(realDry_, realWet_);
}

void SNDravikTapeDelay::getParams(std::ostream& out) const {
    SNEffectTemplate::getParams(out);
    writeStreamByte(out, sync() ? 1 : 0);
    for (float v : {time(), feedback(), vintage(), head1(), head2(), head3(), head4(), pano34(), volume34()})
        writeFloat(out, v);
}

void SNDravikTapeDelay::setParams(std::istream& in) {
    SNEffectTemplate::setParams(in);
    uint8_t byte;
    // The fields must be read in the order getParams writes them, sync as a byte first.
    if (readStreamByte(in, byte)) setSync(byte != 0);
    float v;
    if (readFloat(in, v)) setTime(v);
    if (readFloat(in, v)) setFeedback(v);
    if (readFloat(in, v)) setVintage(v);
    if (readFloat(in, v)) setHead1(v);
    if (readFloat(in, v)) setHead2(v);
    if (readFloat(in, v)) setHead3(v);
    if (readFloat(in, v)) setHead4(v);
    if (readFloat(in, v)) setPano34(v);
    if (readFloat(in, v)) setVolume34(v);
}

} // namespace tonaro
