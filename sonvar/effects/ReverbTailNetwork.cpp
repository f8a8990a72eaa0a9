/*
 * Renders a reverb tail in place, sample by sample, around a loop of delays. The previous sample's
 * feedback is mixed by the matrix, weighted in three bands and added to the input; the sum passes
 * the chorusing delay and then the branches, whose middles and ends form the output, and the ends
 * return through the modulated allpasses as the next feedback. Live size and density requests are
 * only counted by their setters, and endBlock() applies them at the bottom of a fade.
 * setSampleRate() sizes the lines, so it has to come before any processing.
 */
#include "sonvar/effects/ReverbTailNetwork.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Sonvar {

namespace {

// Stage delays at 48 kHz, all prime.
constexpr int32_t kPrimes[ReverbTailNetwork::kBranches][ReverbTailNetwork::kStages] = {
    {593, 773, 1151, 1699, 2683, 3677},
    {601, 829, 1213, 1789, 2657, 3907},
    {709, 1049, 1549, 2281, 3371, 4973},
    {797, 1181, 1741, 2579, 3803, 5591},
};
constexpr double kStageGains[ReverbTailNetwork::kStages] = {0.7, 0.6, 0.5, 0.4, 0.3, 0.2};
// The matrix in process() raises the level by the square root of 2, so 0.7 holds the loop at about
// 0.99 with the decay at its longest, and the tail still dies away.
constexpr double kLoopGain = 0.7;
constexpr float kDenormalGuard = 1e-18f;
constexpr double kFadeFloor = 0.00001;

// Equals tan(pi/4 - t): 1 at t = 0 and 0 at t = pi/4. Between 0 and pi/2 the result stays inside
// -1 to 1, which the recursive allpass using it needs for stability.
double allpassCoefficient(double t) {
    return (std::cos(t) - std::sin(t)) / (std::cos(t) + std::sin(t));
}

// The factor (1 - k) / 2 gives a constant input a gain of exactly 1, so dL_ alone decides how much
// the low band adds. highpass() has the same unity gain at half the sample rate and blocks a
// constant.
float lowpass(float x, double k, float& x1, float& y1) {
    const float y = float((x + x1) * (1.0 - k) * 0.5 + k * y1);
    x1 = x;
    y1 = y;
    return y;
}

float highpass(float x, double k, float& x1, float& y1) {
    const float y = float((x - x1) * (1.0 + k) * 0.5 + k * y1);
    x1 = x;
    y1 = y;
    return y;
}

void flush(float& v) {
    if (std::fabs(v) < 1e-18f) v = 0.0f;
}

} // namespace

void ReverbTailNetwork::setSampleRate(double rate) {
    rate_ = rate;
    ratePrime_ = std::max(rate, 32000.0);
    for (int32_t b = 0; b < kBranches; ++b) {
        Branch& branch = branches_[b];
        // The last prime is the largest of its row, so one length serves the whole branch. At 48
        // kHz branch 0 gets 3677 + 2 = 3679 slots, enough for its longest delay of 3678 at size 1.
        branch.length = int32_t(ratePrime_ / 48000.0 * kPrimes[b][kStages - 1]) + 2;
        branch.lines.resize(size_t(branch.length) * kStages);
    }
    chorusLength_ = int32_t(0.03 * ratePrime_) + 3;
    chorusLines_.resize(size_t(chorusLength_) * kBranches);
    crossStep_ = 100.0 / ratePrime_;
    fadeStep_ = 50.0 / ratePrime_;
    phase1Increment_ = 0.15708 * 64.0 / ratePrime_;
    // Must precede the density check below: clear() marks counted changes as applied and would
    // swallow the one added there.
    clear();
    size_ = requestedSize_ = 1.0;
    computeDelays();
    requestedDensity_ = 1.0;
    if (!live_) {
        density_ = 1.0;
        computeGains(1.0);
    } else if (density_ != 1.0) {
        ++changes_;
    }
    T_ = L_ = H_ = 0.5;
    recomputeDecay();
    middleWeight_ = endWeight_ = reverbLevelCurve(0.5);
    chorusEnabled_ = false;
    crossfading_ = true;
    crossRamp_ = 1.0;
    crossA_ = 0.0;
    crossB_ = 1.0;
    depth_ = targetDepth_;
    targetDepth_ = 0.25;
    live_ = true;
}

void ReverbTailNetwork::clear() {
    for (Branch& branch : branches_) {
        branch.lines.clear();
        branch.position = 0;
        branch.middle = branch.end = 0.0f;
    }
    chorusLines_.clear();
    chorusPosition_ = 0;
    posA_ = posB_ = stepA_ = stepB_ = 0.0;
    for (int32_t j = 0; j < kBranches; ++j) {
        fb_[j] = 0.0f;
        allpass_[j] = low_[j] = high_[j] = FirstOrder{};
    }
    c1_ = c2_ = stepC1_ = stepC2_ = 0.0;
    phase1_ = phase2_ = 0.0;
    // A negative counter makes the first sample after a clear run controlUpdate(), which renews
    // the steps zeroed above.
    updateCounter_ = -1;
    fading_ = fadingIn_ = false;
    fadeRamp_ = 0.0;
    fadeA_ = 1.0;
    fadeB_ = 0.0;
    crossfading_ = false;
    applied_ = changes_;
}

void ReverbTailNetwork::computeDelays() {
    // Size 0 still leaves 1% of the full delay: at 48 kHz the first stage of branch 0 gets
    // int(5.93) + 1 = 6 samples. The clamp below keeps delays within the line, so one subtraction
    // is enough to wrap the read index in runBranch().
    const double y = ratePrime_ / 48000.0 * (0.99 * size_ + 0.01);
    for (int32_t b = 0; b < kBranches; ++b) {
        Branch& branch = branches_[b];
        for (int32_t k = 0; k < kStages; ++k)
            branch.delay[k] = std::min(branch.length - 1, std::max(1, int32_t(y * kPrimes[b][k]) + 1));
    }
}

void ReverbTailNetwork::computeGains(double density) {
    for (int32_t k = 0; k < kStages; ++k) gain_[k] = density * kStageGains[k];
}

void ReverbTailNetwork::recomputeDecay() {
    // A band's total gain is dT_ plus its weight, and runs from 0 at v = 0 through dT_ at 0.5 to
    // 0.7 at 1. With T_ = 0.5 and L_ = 0.75 the weight is 0.7 * 0.5 * 0.5 = 0.175, so the lows get
    // 0.35 + 0.175 = 0.525.
    const auto weight = [this](double v) { return kLoopGain * (2.0 * v - 1.0) * (v > 0.5 ? 1.0 - T_ : T_); };
    dT_ = kLoopGain * T_;
    dL_ = weight(L_);
    dH_ = weight(H_);
}

void ReverbTailNetwork::setTime(double t) {
    T_ = t;
    recomputeDecay();
}

void ReverbTailNetwork::setLowTime(double l) {
    L_ = l;
    recomputeDecay();
}

void ReverbTailNetwork::setHighTime(double h) {
    H_ = h;
    recomputeDecay();
}

// Moving the read positions in a sounding tail would click, so a live change waits for the fade.
// Asking again for the value already requested starts no new fade; setDensity() follows the same
// rule.
void ReverbTailNetwork::setRoomSize(double size) {
    if (!live_) {
        size_ = requestedSize_ = size;
        computeDelays();
        return;
    }
    if (size != requestedSize_) ++changes_;
    requestedSize_ = size;
}

void ReverbTailNetwork::setDensity(double density) {
    if (!live_) {
        density_ = requestedDensity_ = density;
        computeGains(density);
        return;
    }
    if (density != requestedDensity_) ++changes_;
    requestedDensity_ = density;
}

void ReverbTailNetwork::setShape(double shape) {
    middleWeight_ = reverbLevelCurve(shape);
    endWeight_ = reverbLevelCurve(1.0 - shape);
}

// The blend is crossA_ + crossB_ * crossRamp_ while the ramp falls from 1 to 0, so it rises from 0
// to 1 when switching on and does the reverse when switching off. A call restarts the ramp even if
// the state stays the same.
void ReverbTailNetwork::setChorusing(bool on) {
    chorusEnabled_ = on;
    crossfading_ = true;
    crossRamp_ = 1.0;
    crossA_ = on ? 1.0 : 0.0;
    crossB_ = on ? -1.0 : 1.0;
    depth_ = targetDepth_;
}

float ReverbTailNetwork::chorusRead(int32_t line, double p) const {
    // Needs p within 0 to 1, as clamped in process(), for the single wrap below to suffice. With
    // 1443 slots p = 0.25 gives 360.5, the mean of two neighbouring samples.
    const double offset = p * double(chorusLength_ - 1);
    const int32_t whole = int32_t(offset);
    const float fraction = float(offset - whole);
    int32_t i = chorusPosition_ + whole;
    if (i >= chorusLength_) i -= chorusLength_;
    const int32_t next = i + 1 >= chorusLength_ ? 0 : i + 1;
    const float* samples = chorusLines_.data() + size_t(line) * chorusLength_;
    return samples[i] + fraction * (samples[next] - samples[i]);
}

float ReverbTailNetwork::runBranch(Branch& branch, float input, float fade) {
    const int32_t n = branch.length;
    float u = input;
    for (int32_t k = 0; k < kStages; ++k) {
        float* line = branch.lines.data() + size_t(k) * n;
        int32_t read = branch.position + branch.delay[k];
        if (read >= n) read -= n;
        const float g = float(gain_[k]);
        // Positions run downwards, so adding the delay finds the older sample. Fading what is
        // read, and not just the input, also mutes the tail already stored in the lines.
        const float v = line[read] * fade - g * u;
        line[branch.position] = u + g * v;
        u = v;
        if (k == 2) branch.middle = v;
    }
    branch.end = u;
    branch.position = branch.position == 0 ? n - 1 : branch.position - 1;
    return u;
}

void ReverbTailNetwork::controlUpdate() {
    constexpr double pi = std::numbers::pi;
    phase1_ += phase1Increment_;
    if (phase1_ > 1.0) phase1_ -= 2.0;
    const double s = std::sin(pi * phase1_);
    const double base = (2.0 * pi / ratePrime_) * (pi / 2.0);
    // The two coefficients swing in opposite directions, the first one less at small sizes.
    // Spreading the distance over per-sample steps avoids audible jumps.
    stepC1_ = (allpassCoefficient(std::exp2(s * (0.99 * size_ + 0.01)) * base) - c1_) / 32.0;
    stepC2_ = (allpassCoefficient(std::exp2(-s) * base) - c2_) / 32.0;
    // Also runs while chorusing fades out, so the taps keep moving through the crossfade. They
    // mirror each other: one lengthens as the other shortens.
    if (chorusEnabled_ || crossfading_) {
        phase2_ += phase2Increment_;
        if (phase2_ > 1.0) phase2_ -= 2.0;
        const double l = (std::sin(pi * phase2_) + 1.0) * 0.5;
        stepA_ = (depth_ * l - posA_) / 32.0;
        stepB_ = (depth_ * (1.0 - l) - posB_) / 32.0;
    }
    const double most = 128.0 / ratePrime_;
    depth_ += std::clamp(targetDepth_ - depth_, -most, most);
}

template <int32_t Channels> void ReverbTailNetwork::process(float* const* channels, int32_t count) {
    static_assert(Channels == 2 || Channels == 4);
    for (int32_t i = 0; i < count; ++i) {
        const float m[kBranches] = {fb_[0] - fb_[1], fb_[2] - fb_[3], -fb_[2] - fb_[3], fb_[0] + fb_[1]};
        float x[kBranches];
        for (int32_t j = 0; j < kBranches; ++j) {
            const float feed = Channels == 2 ? channels[j & 1][i] : channels[j][i];
            x[j] = float(feed + dT_ * m[j] + dL_ * lowpass(m[j], kL_, low_[j].x1, low_[j].y1) +
                         dH_ * highpass(m[j], kH_, high_[j].x1, high_[j].y1));
            // Written even with chorusing off, so the delay already holds recent signal when it is
            // switched on.
            chorusLines_[size_t(j) * chorusLength_ + chorusPosition_] = x[j];
        }
        if (crossfading_ || chorusEnabled_) {
            posA_ += stepA_;
            posB_ += stepB_;
            const double a = std::clamp(posA_, 0.0, 1.0), b = std::clamp(posB_, 0.0, 1.0);
            float d[kBranches];
            for (int32_t j = 0; j < kBranches; ++j) d[j] = chorusRead(j, (j & 1) == 0 ? a : b);
            if (crossfading_) {
                crossRamp_ = std::max(0.0, crossRamp_ - crossStep_);
                const float c = float(crossA_ + crossB_ * crossRamp_);
                for (int32_t j = 0; j < kBranches; ++j) x[j] = x[j] * (1.0f - c) + c * d[j];
            } else {
                for (int32_t j = 0; j < kBranches; ++j) x[j] = d[j];
            }
        }
        chorusPosition_ = chorusPosition_ == 0 ? chorusLength_ - 1 : chorusPosition_ - 1;

        float fade = 1.0f;
        if (fading_) {
            fadeRamp_ = std::max(0.0, fadeRamp_ - fadeStep_);
            fade = float(fadeA_ + fadeB_ * fadeRamp_);
        }
        // The tiny offset keeps a dying tail out of the denormal range, where arithmetic can
        // become very slow.
        for (int32_t j = 0; j < kBranches; ++j) runBranch(branches_[j], x[j] * fade + kDenormalGuard, fade);

        const float mw = float(middleWeight_), ew = float(endWeight_);
        if constexpr (Channels == 2) {
            channels[0][i] = mw * (branches_[0].middle + branches_[2].middle) + ew * (branches_[0].end + branches_[2].end);
            channels[1][i] = mw * (branches_[1].middle + branches_[3].middle) + ew * (branches_[1].end + branches_[3].end);
        } else {
            for (int32_t j = 0; j < kBranches; ++j) channels[j][i] = mw * branches_[j].middle + ew * branches_[j].end;
        }

        if (updateCounter_-- < 0) {
            updateCounter_ = 31;
            controlUpdate();
        }
        c1_ += stepC1_;
        c2_ += stepC2_;
        for (int32_t j = 0; j < kBranches; ++j) {
            const double c = (j & 1) == 0 ? c1_ : c2_;
            FirstOrder& s = allpass_[j];
            const float e = branches_[j].end;
            const float y = float(s.x1 - c * e + c * s.y1);
            s.x1 = e;
            s.y1 = y;
            fb_[j] = y;
        }
    }
    endBlock();
}

void ReverbTailNetwork::endBlock() {
    for (int32_t j = 0; j < kBranches; ++j) {
        flush(low_[j].x1);
        flush(low_[j].y1);
        flush(high_[j].x1);
        flush(high_[j].y1);
    }
    if (crossfading_ && crossRamp_ <= 0.0) crossfading_ = false;
    if (!fading_) {
        if (changes_ != applied_) {
            fading_ = true;
            fadingIn_ = false;
            fadeRamp_ = 1.0;
            fadeA_ = kFadeFloor;
            fadeB_ = 1.0 - kFadeFloor;
        }
        return;
    }
    // The ramp rests at 0 until a block ends, so a fade may outlast its nominal time by part of a
    // block. New delays and gains therefore take effect at a level of 0.00001. Requests made
    // during the fade-out are included; those made during the fade-in start another round
    // afterwards.
    if (fadeRamp_ > 0.0) return;
    if (!fadingIn_) {
        applied_ = changes_;
        density_ = requestedDensity_;
        computeGains(density_);
        size_ = requestedSize_;
        computeDelays();
        fadingIn_ = true;
        fadeRamp_ = 1.0;
        fadeA_ = 1.0;
        fadeB_ = -(1.0 - kFadeFloor);
    } else {
        fading_ = false;
        fadingIn_ = false;
    }
}

template void ReverbTailNetwork::process<2>(float* const*, int32_t);
template void ReverbTailNetwork::process<4>(float* const*, int32_t);

} // namespace Sonvar
