/*
 * Produces a reverb tail that ends abruptly: the filtered mono sum runs through four all-pass
 * stages, then into four combs that repeat it undamped until a delayed, inverted copy cancels it.
 * renderBuffer() clears and updates as requested before process() renders. Read positions are
 * derived from the write positions and the current time setting at the start of each block, so
 * only the write positions, filter states and line contents persist. The combs and the gate line
 * share rpos_ and must be cleared together.
 */
#include "Model/Effects/SNDravikNonLinearReverb.h"

#include <cmath>

#include "Model/Effects/SNDravikMixRamp.h"
#include "Model/Effects/SNDravikParameters.h"

namespace tonaro {
namespace {

constexpr float kDiffuserSeconds = 0.5f;
constexpr float kCombSeconds = 1.0f;
// Every comb spacing has to divide this number, otherwise the gate copy would miss the echoes it
// must cancel.
constexpr int32_t kGateUnit = 2520; // 5, 7, 8 and 9 times the comb spacings
constexpr int32_t kSpacing[4] = {504, 360, 315, 280};
constexpr float kDiffuserShrink = 0.79f;
constexpr float kAllPass = 0.5f;
constexpr float kWetLevel = 0.2f;
constexpr float kFlushLevel = 1e-8f;
constexpr float kSilentLevel = 1e-10f; // squared wet signal

/** 0 for a value strictly between -1e-8 and 1e-8; without a branch, since silent tails
    hover around the limit. */
float flush(float x) {
    // The combs have unit feedback and do not decay by themselves, so tiny rounding leftovers
    // would go on circulating without this.
    return x * float(std::fabs(x) >= kFlushLevel);
}

int32_t wrapped(int32_t index, int32_t size) {
    return index >= size ? index - size : index;
}

float gateSeconds(float time) {
    return 0.45f * time + 0.05f;
}

} // namespace

SNDravikNonLinearReverb::SNDravikNonLinearReverb()
    : denorm_(kDravikDenormal), silence_(uint32_t(sampleRate())) {
    setDryWet(0.5f);
    reserveLines(sampleRate());
}

void SNDravikNonLinearReverb::reserveLines(float sampleRate) {
    del_.reserve(size_t(kDiffuserSeconds * sampleRate));
    gate_.reserve(size_t(kCombSeconds * sampleRate));
    for (SNDravikBuffer& comb : comb_)
        comb.reserve(size_t(kCombSeconds * sampleRate));
}

void SNDravikNonLinearReverb::setSampleRate(float sampleRate) {
    // Comes before the new rate is set, because clear() sizes the lines from sampleRate() on the
    // audio thread.
    reserveLines(sampleRate);
    SNEffectTemplate::setSampleRate(sampleRate);
}

bool SNDravikNonLinearReverb::isSilent() {
    return !enabled() || wet() == 0.0f || silence_.exceeded();
}

void SNDravikNonLinearReverb::setTime(float value) {
    setUnitParameter(*this, time_, value);
}

void SNDravikNonLinearReverb::setLowEq(float value) {
    setUnitParameter(*this, lowEq_, value);
}

void SNDravikNonLinearReverb::setHighEq(float value) {
    setUnitParameter(*this, highEq_, value);
}

void SNDravikNonLinearReverb::updateTime() {
    const float sr = sampleRate(), time = this->time();
    // Whole gate units, rounded down: time 0.5 at 44100 Hz gives 12127 / 2520 = 4. Short times at
    // this rate give 0, which would leave the combs without a delay, hence the minimum of 1.
    rmax_ = int32_t(gateSeconds(time) * sr / float(kGateUnit));
    if (rmax_ == 0) rmax_ = 1;
    emax_ = std::floor((0.44f * time + 0.1f) * (sr * 0.05209f));
    // Wet output can pause while echoes are still waiting in the lines, so the silence must last
    // about a gate time.
    silence_.setMinimum(uint32_t(sr * gateSeconds(time)));
    // Echoes recorded with the old delays would not meet their cancelling copy at the new ones and
    // would keep circulating. renderBuffer() has already tested the flag, so the lines are emptied
    // in the next block unless this one began with a clear.
    setRequireClear(true);
}

void SNDravikNonLinearReverb::updateLowEq() {
    // Coefficient of the follower that is subtracted as bass: 0 removes nothing, higher values
    // thin out the lows.
    hpfF_ = lowEq() * 2000.0f / sampleRate();
}

void SNDravikNonLinearReverb::updateHighEq() {
    const float h = highEq();
    // At 44100 Hz the coefficient runs from about 0.20 at 0 to 0.90 at 1, so higher values are
    // brighter.
    lpfF_ = 1.0f - std::exp(-(90000.0f * h * h * h + 10000.0f) / sampleRate());
}

void SNDravikNonLinearReverb::update() {
    updateTime();
    updateLowEq();
    updateHighEq();
    setRequireUpdate(false);
}

bool SNDravikNonLinearReverb::linesReady() {
    if (del_.empty() || gate_.empty()) return false;
    for (SNDravikBuffer& comb : comb_)
        if (comb.empty()) return false;
    return true;
}

void SNDravikNonLinearReverb::clear() {
    rpos_ = epos_ = 0;
    lpf_ = hpf_ = 0.0f;
    const int32_t e = int32_t(kDiffuserSeconds * sampleRate());
    // Lines change size only with the sample rate; otherwise zeroing them is enough.
    if (e != edelmax_ || del_.empty()) {
        edelmax_ = e;
        del_.resize(size_t(e));
    } else {
        del_.zero();
    }
    const int32_t r = int32_t(kCombSeconds * sampleRate());
    if (r != rdelmax_ || gate_.empty()) {
        rdelmax_ = r;
        gate_.resize(size_t(r));
        for (SNDravikBuffer& comb : comb_)
            comb.resize(size_t(r));
    } else {
        gate_.zero();
        for (SNDravikBuffer& comb : comb_)
            comb.zero();
    }
    setRequireClear(false);
}

void SNDravikNonLinearReverb::renderBuffer(float** buffer, uint32_t length) {
    holdMixSetBeforeFirstBlock();
    const bool cleared = requireClear();
    if (cleared) clear();
    if (requireUpdate()) update();
    if (cleared) setRequireClear(false); // a new time finds the lines empty already
    if (channels() == 1)
        process<false>(buffer, length);
    else
        process<true>(buffer, length);
}

template <bool Stereo> void SNDravikNonLinearReverb::process(float** buffer, uint32_t length) {
    SNDravikMixRamp mix(realDry_, realWet_, dry(), wet(), length);
    if (!linesReady() || edelmax_ <= 0 || rdelmax_ <= 0 || !buffer || !buffer[0] || (Stereo && !buffer[1])) {
        mix.finish(realDry_, realWet_);
        denorm_ = -denorm_;
        return; // no lines: the block passes unchanged
    }
    float* del = del_.data();
    float* gate = gate_.data();
    float* line[kCombs];
    for (int k = 0; k < kCombs; ++k)
        line[k] = comb_[k].data();

    int32_t h = rmax_;
    // Long gates use combs of half the length in units, so h must be even to stay a whole
    // multiple. For example 7 becomes 6 and l is 3: the gate of 15120 frames holds 10, 14, 16 and
    // 18 comb delays. Up to 5, l equals h and the counts are 5, 7, 8 and 9.
    if (h > 5) h &= ~1;
    const int32_t l = h > 5 ? h / 2 : h;
    int32_t gateRead = wrapped(rpos_ + kGateUnit * h, rdelmax_);
    int32_t idx[kCombs];
    for (int k = 0; k < kCombs; ++k)
        idx[k] = wrapped(rpos_ + kSpacing[k] * l, rdelmax_);
    int32_t b[kDiffusers + 1];
    b[0] = epos_;
    float spread = emax_;
    for (int k = 0; k < kDiffusers; ++k) {
        // The stages lie end to end in one line, each 0.79 times as long as the one before: 735,
        // 580, 458 and 362 frames at 44100 Hz and time 0.5.
        b[k + 1] = wrapped(b[k] + int32_t(spread), edelmax_);
        spread *= kDiffuserShrink;
    }

    float* L = buffer[0];
    float* R = Stereo ? buffer[1] : nullptr;
    bool silent = true;
    for (uint32_t i = 0; i < length; ++i) {
        const float m = mix.mix();
        // The wet part follows the square of the mix: m = 0.5 gives 0.75 dry and 0.05 wet.
        const float dryGain = 1.0f - m * m, wetGain = kWetLevel * m * m;
        const float inL = L[i];
        const float inR = Stereo ? R[i] : 0.0f;
        // Mono input is doubled to match a stereo signal with equal channels.
        lpf_ += lpfF_ * ((Stereo ? inL + inR : 2.0f * inL) - lpf_);
        lpf_ = flush(lpf_);
        hpf_ = flush(hpf_);
        const float hp = lpf_ - hpf_;
        hpf_ += hp * hpfF_;
        float s = hp;
        for (int k = 1; k <= kDiffusers; ++k) {
            // Each stage reads the slot that the next stage overwrites, so the stages must run in
            // ascending order.
            const float y = del[b[k]] - kAllPass * s;
            del[b[k - 1]] = flush(s + kAllPass * y);
            s = y;
        }
        const float I = s;
        for (int32_t& k : b)
            if (--k < 0) k = edelmax_ - 1;
        if (--rpos_ < 0) rpos_ = rdelmax_ - 1;
        if (--gateRead < 0) gateRead = rdelmax_ - 1;
        // An impulse enters the combs as +1 now and as -1 one gate time later, just when its echo
        // comes round again, so the sum written back is 0.
        const float J = I - gate[gateRead];
        gate[rpos_] = I;
        float t[kCombs];
        for (int k = 0; k < kCombs; ++k) {
            if (--idx[k] < 0) idx[k] = rdelmax_ - 1;
            t[k] = line[k][idx[k]];
            line[k][rpos_] = flush(J + t[k]);
        }
        const float leftWet = I + t[0] - t[1] + t[3];
        // The sides differ only in their last comb, which gives the width.
        const float rightWet = I + t[0] - t[1] + t[2];
        if (Stereo) {
            L[i] = dryGain * inL + wetGain * leftWet;
            R[i] = dryGain * inR + wetGain * rightWet;
        } else {
            L[i] = dryGain * inL + 0.5f * wetGain * (leftWet + rightWet);
        }
        if (silent && (inL * inL > 0.0f || inR * inR > 0.0f || leftWet * leftWet > kSilentLevel ||
                       rightWet * rightWet > kSilentLevel))
            silent = false;
        mix.step();
    }
    // The other diffuser positions follow from this one.
    epos_ = b[0];
    denorm_ = -denorm_;
    silence_.addBlock(silent, length);
    mix.finish(realDry_, realWet_);
}

void SNDravikNonLinearReverb::getParams(std::ostream& out) const {
    SNEffectTemplate::getParams(out);
    for (float v : {time(), lowEq(), highEq()})
        writeFloat(out, v);
}

void SNDravikNonLinearReverb::setParams(std::istream& in) {
    SNEffectTemplate::setParams(in);
    float v;
    if (readFloat(in, v)) setTime(v);
    if (readFloat(in, v)) setLowEq(v);
    if (readFloat(in, v)) setHighEq(v);
}

} // namespace tonaro
