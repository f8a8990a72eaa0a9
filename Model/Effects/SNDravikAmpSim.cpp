/*
 * Each frame, a chain clips and filters the input plus the feedback tap, stores that in a cabinet
 * line, adds two older taps and filters the sum; the low-passed result then enters the feedback
 * line. The lines run backwards, so a write index plus a delay finds an older sample. renderBuffer
 * calls clear before update because clear sets the Fs_ that update scales by, and retune last,
 * since it needs fmax_. Memory is reserved off the audio thread and only adopted in clear.
 */
#include "Model/Effects/SNDravikAmpSim.h"

#include <algorithm>
#include <cmath>

#include "Model/Effects/SNDravikMixRamp.h"
#include "Model/Effects/SNDravikParameters.h"
#include "Model/Effects/SNDravikRateMatch.h"

namespace tonaro {
namespace {

constexpr float kMinWorkingRate = 18000.0f;
constexpr float kCabinetSeconds = 0.005f;
constexpr float kFeedbackSeconds = 0.05f;
constexpr float kFeedbackLowPassHz = 2000.0f;
constexpr float kLowestPitchHz = 16.3516f; // the feedback tap's delay at pitch 0
constexpr float kLowestPitch = -9.0f;
constexpr float kLineRecirculation = 0.99f;
constexpr float kSatLow = -0.3f, kSatHigh = 0.6f;
constexpr float kOutputLevel = 0.05f;
constexpr float kSilentLevel = 1e-10f; // squared output

struct AmpModel {
    float ld, lfHz, lq, hfHz, hq, tap1, cmix1, tap2, cmix2;
};

// Indexed by model(). The longest tap, 0.0018 s, has to stay below kCabinetSeconds, because
// renderBuffer wraps a tap index only once. A tap of 0 s reads the sample just written: row 5
// gives hp + 1.52 hp = 2.52 hp.
constexpr AmpModel kModels[SNDravikAmpSim::kModelCount] = {
    {0.5f, 22000.0f, 0.8f, 628.0f, 1.0f, 0.00034f, 1.41f, 0.00056f, 1.03f},
    {1.0f, 17200.0f, 0.84f, 208.0f, 0.38f, 0.0004f, 1.57f, 0.00036f, -0.18f},
    {0.42f, 22000.0f, 0.48f, 424.0f, 0.55f, 0.0004f, 0.952f, 0.00036f, 0.952f},
    {0.5f, 22000.0f, 0.5f, 126.0f, 0.28f, 0.00088f, 0.76f, 0.00048f, 1.41f},
    {1.0f, 15000.0f, 0.43f, 628.0f, 0.22f, 0.0018f, 0.8f, 0.001f, 0.4f},
    {0.25f, 20200.0f, 0.53f, 1500.0f, 0.83f, 0.0f, 1.52f, 0.0f, 0.0f},
    {0.33f, 22000.0f, 0.73f, 733.0f, 0.44f, 0.0011f, 0.8f, 0.00008f, 1.0f},
    {1.0f, 17200.0f, 0.74f, 5600.0f, 0.54f, 0.00072f, 0.0f, 0.00048f, -1.0f},
};

int32_t cabinetFrames(float fs) {
    return int32_t(kCabinetSeconds * fs);
}
int32_t feedbackFrames(float fs) {
    return int32_t(kFeedbackSeconds * fs);
}

} // namespace

SNDravikAmpSim::SNDravikAmpSim() : denorm_(kDravikDenormal) {
    reserveLines(sampleRate());
}

float SNDravikAmpSim::workingRate(float sampleRate) {
    return std::max(sampleRate, kMinWorkingRate);
}

// The sizes and the rate floor must match those in clear, or resize leaves a line empty and the
// block passes unprocessed.
void SNDravikAmpSim::reserveLines(float sampleRate) {
    const float fs = workingRate(sampleRate);
    comb_.reserve(size_t(cabinetFrames(fs) + 2));
    COMB_.reserve(size_t(cabinetFrames(fs) + 2));
    fbk_.reserve(size_t(feedbackFrames(fs) + 2));
}

void SNDravikAmpSim::setSampleRate(float sampleRate) {
    // Reserved before the base class takes the new rate, since clear sizes the lines from
    // sampleRate() and must find the memory ready.
    reserveLines(sampleRate);
    SNEffectTemplate::setSampleRate(sampleRate);
}

void SNDravikAmpSim::setModel(int32_t value) {
    setSelection(*this, model_, value);
}

void SNDravikAmpSim::setDrive(float value) {
    setUnitParameter(*this, drive_, value);
}

void SNDravikAmpSim::setFeedback(float value) {
    setUnitParameter(*this, feedback_, value);
}

void SNDravikAmpSim::setTreble(float value) {
    setUnitParameter(*this, treble_, value);
}

void SNDravikAmpSim::setStereo(bool value) {
    setSelection(*this, stereo_, value);
}

bool SNDravikAmpSim::isSilent() {
    return !enabled() || wet() == 0.0f || isSilent_.load(std::memory_order_relaxed);
}

void SNDravikAmpSim::update() {
    const int32_t model = this->model();
    // An unlisted model, or an Fs_ still 0 before the first clear, keeps the old coefficients;
    // drive, feedback and treble are renewed regardless.
    if (model >= 0 && model < kModelCount && Fs_ > 0.0f) {
        const AmpModel& m = kModels[model];
        // The filters were tuned as coefficients at 44.1 kHz: each keeps those poles in Hz.
        const float ratio = dravikDesignRatio(Fs_);
        const SNDravikTwoPole out = dravikTwoPoleAt({m.lq, m.lfHz / kDravikDesignRate}, ratio);
        lq_ = out.d;
        lf_ = out.g;
        const SNDravikStateVariable out2 = dravikStateVariableAt({m.ld, 1.0f}, ratio);
        ld_ = out2.f;
        ldq_ = out2.q;
        const SNDravikStateVariable in = dravikStateVariableAt({m.hfHz / kDravikDesignRate, m.hq}, ratio);
        hf_ = in.f;
        hq_ = in.q;
        // Whole frames: at 44.1 kHz model 4 gets taps of 79 and 44 frames in a line of 220.
        cdel1_ = int32_t(Fs_ * m.tap1);
        cmix1_ = m.cmix1;
        cdel2_ = int32_t(Fs_ * m.tap2);
        cmix2_ = m.cmix2;
    }
    driveFactor_ = std::exp(6.0f * drive());
    const float feedback = this->feedback();
    fback_ = 0.06f * feedback * feedback;
    const float t = treble() - 0.5f;
    // A signed square: treble 0, 0.5 and 1 give -0.025, 0 and 0.025, with finer control near the
    // middle.
    treb_ = 0.1f * t * std::fabs(t);
    setRequireUpdate(false);
}

void SNDravikAmpSim::clear() {
    denorm_ = kDravikDenormal;
    Fs_ = workingRate(sampleRate());
    // With 0 here, retune runs again for any other pitch and restores the ffrac_ and fbfb_ zeroed
    // in this method.
    oldPitch_ = 0.0f;
    ffrac_ = 0.0f;
    left_ = Chain{};
    right_ = Chain{};
    fbuf_ = 0.0f;
    fblpf_ = kFeedbackLowPassHz / Fs_;
    fbfb_ = 0.0f;
    const int32_t n = cabinetFrames(Fs_);
    // A new length restarts the index, as the old one could lie past the new end. An empty line is
    // tried again even at the same length, in case memory has been reserved since.
    if (n != cmax_ || comb_.empty() || COMB_.empty()) {
        cmax_ = n;
        cpos_ = 0;
        comb_.resize(size_t(n + 2));
        COMB_.resize(size_t(n + 2));
    } else {
        comb_.zero();
        COMB_.zero();
    }
    const int32_t m = feedbackFrames(Fs_);
    if (m != fmax_ || fbk_.empty()) {
        fmax_ = m;
        fpos_ = 0;
        fdel_ = 1;
        fbk_.resize(size_t(m + 2));
    } else {
        fbk_.zero();
    }
    setRequireClear(false);
}

void SNDravikAmpSim::retune() {
    const float p = *curPitch_;
    if (p == oldPitch_) return;
    oldPitch_ = p;
    if (p <= kLowestPitch) return;
    // The delay shrinks by a factor of e per unit of pitch. Pitch 1 at 44.1 kHz gives 44100 /
    // 44.45 = 992.16, so fdel_ is 992 and ffrac_ about 0.16. Pitch 0 would need 2697 frames and is
    // cut to the line's 2205.
    const float t = Fs_ / (kLowestPitchHz * std::exp(p));
    fdel_ = std::min(int32_t(t), fmax_);
    ffrac_ = t - std::trunc(t);
    fbfb_ = kLineRecirculation;
}

float SNDravikAmpSim::runChain(Chain& ch, float* comb, float in, int32_t cpos, int32_t c1, int32_t c2,
                               float denorm) const {
    // Clips unevenly: with a drive factor of 20, an input of 0.01 passes as 0.2, while 0.1 stops
    // at 0.6 and -0.1 at -0.3.
    const float sat = std::clamp(driveFactor_ * in, kSatLow, kSatHigh);
    const float hp = sat + (in - ch.inLow - hq_ * ch.inBand + denorm);
    ch.inBand += hf_ * hp;
    ch.inLow += hf_ * ch.inBand;
    // Stored before the taps are read, so that a tap of 0 frames sees this frame's value.
    comb[cpos] = hp;
    const float y = hp + cmix1_ * comb[c1] + cmix2_ * comb[c2];
    // outPrev still holds the previous frame's y here, so it may be replaced only after K is
    // formed.
    const float K = y + lq_ * ch.outBand + ch.outLow + ch.outPrev + denorm;
    ch.outBand -= K;
    ch.outLow += lf_ * ch.outBand;
    ch.outPrev = y;
    ch.outBand2 -= ld_ * (ch.outLow + ldq_ * ch.outBand2 + ch.outLow2);
    ch.outLow2 += ld_ * ch.outBand2;
    return kOutputLevel * ch.outLow2 - treb_ * K;
}

void SNDravikAmpSim::renderBuffer(float** buffer, uint32_t length) {
    holdMixSetBeforeFirstBlock();
    if (requireClear()) clear();
    if (requireUpdate()) update();
    const float dry = this->dry();
    const float wet = this->wet();
    const SNDravikMixRamp mix(realDry_, realWet_, dry, wet, length);
    if (!mix.active() && dryWet() == 0.0f) return;
    float* comb = comb_.data();
    float* COMB = COMB_.data();
    float* fbk = fbk_.data();
    const bool twoChannels = channels() == 2;
    if (!buffer || !buffer[0] || (twoChannels && !buffer[1]) || !comb || !COMB || !fbk || cmax_ <= 0 ||
        fmax_ <= 0) {
        mix.finish(realDry_, realWet_);
        return; // no lines: the block passes unchanged
    }
    retune();
    const float c = fback_;
    int32_t cpos = cpos_;
    int32_t c1 = cpos + cdel1_, c2 = cpos + cdel2_;
    if (c1 >= cmax_) c1 -= cmax_;
    if (c2 >= cmax_) c2 -= cmax_;
    int32_t fpos = fpos_;
    int32_t rd = fpos + fdel_;
    if (rd >= fmax_) rd -= fmax_;
    const bool apart = twoChannels && stereo();
    const float d = denorm_;
    float* L = buffer[0];
    float* R = twoChannels ? buffer[1] : nullptr;
    bool silent = true;
    for (uint32_t i = 0; i < length; ++i) {
        // Read before fbk[fpos] is rewritten: with fdel_ equal to fmax_, rd wraps onto fpos and
        // gets the value from fmax_ frames ago. rd + 1 can reach the guard cell at fmax_, which
        // mirrors cell 0.
        const float E = fbk[rd] + ffrac_ * (fbk[rd + 1] - fbk[rd]);
        if (--rd < 0) rd = fmax_ - 1;
        const float xl = L[i];
        const float xr = twoChannels ? R[i] : 0.0f;
        float outL, outR, v;
        if (apart) {
            outL = runChain(left_, comb, 2.0f * xl + E, cpos, c1, c2, d);
            outR = runChain(right_, COMB, 2.0f * xr + E, cpos, c1, c2, d);
            v = 0.5f * (outL + outR);
        } else {
            const float in = twoChannels ? (xl + xr) * 0.5f + E : xl + E;
            outL = outR = v = runChain(left_, comb, in, cpos, c1, c2, d);
        }
        fbuf_ += fblpf_ * (v - fbuf_);
        // The line's own output returns inverted at 0.99, below 1 so that this loop dies away.
        fbk[fpos] = c * fbuf_ - fbfb_ * E;
        if (fpos == 0) {
            fpos = fmax_ - 1;
            fbk[fmax_] = fbk[0];
        } else {
            --fpos;
        }
        if (--cpos < 0) cpos = cmax_ - 1;
        if (--c1 < 0) c1 = cmax_ - 1;
        if (--c2 < 0) c2 = cmax_ - 1;
        L[i] = wet * outL + dry * xl;
        if (twoChannels) R[i] = wet * outR + dry * xr;
        // The input must be exactly 0 and each output within 0.00001 before the wet gain, so a
        // ringing tail does not count as silence.
        if (silent && (xl != 0.0f || xr != 0.0f || outL * outL > kSilentLevel || outR * outR > kSilentLevel))
            silent = false;
    }
    cpos_ = cpos;
    fpos_ = fpos;
    denorm_ = -denorm_;
    isSilent_.store(silent, std::memory_order_relaxed);
    mix.finish(realDry_, realWet_);
}

void SNDravikAmpSim::getParams(std::ostream& out) const {
    SNEffectTemplate::getParams(out);
    writeStreamByte(out, uint8_t(model()));
    for (float v : {drive(), feedback(), treble()})
        writeFloat(out, v);
    writeStreamByte(out, stereo() ? 1 : 0);
}

// Reads in the order getParams writes; a failed read keeps the present setting.
void SNDravikAmpSim::setParams(std::istream& in) {
    SNEffectTemplate::setParams(in);
    uint8_t byte;
    if (readStreamByte(in, byte)) setModel(byte);
    float v;
    if (readFloat(in, v)) setDrive(v);
    if (readFloat(in, v)) setFeedback(v);
    if (readFloat(in, v)) setTreble(v);
    if (readStreamByte(in, byte)) setStereo(byte != 0);
}

} // namespace tonaro
