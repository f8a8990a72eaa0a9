/*
 * Renders an echo from two interleaved delay lines, one per side, which feed themselves or each
 * other. The sign of the feedback gain picks the routing and its size sets the decay. Each block
 * first aims the taps at the current times, then for each frame reads both taps, writes the damped
 * input plus feedback, and steps position, taps and mix together. The returned flag tells the
 * caller whether the block was silent.
 */
#include "Model/Effects/SNDravikStereoDelay.h"

#include <cmath>

#include "Model/Effects/SNDravikMixRamp.h"

namespace tonaro {
namespace {

constexpr int kLines = 2; // interleaved: left at even, right at odd indices
constexpr float kFreeSeconds = 1.5f;
constexpr float kDefaultFeedback = 0.75f;

} // namespace

SNDravikStereoDelay::SNDravikStereoDelay() : SNDravikEchoTemplate(kLines, kFreeSeconds, kDefaultFeedback) {}

float SNDravikStereoDelay::feedbackGain(float feedback) const {
    // 0.75 gives 0.495 straight, 0.25 gives -0.495 crossed and 0.5 gives no feedback. The size
    // stays below 1, so the repeats die away.
    return 1.98f * feedback - 0.99f;
}

void SNDravikStereoDelay::clearStates() {
    damp0_ = damp1_ = 0.0f;
    // Without this the taps would fade from a distance that belongs to the emptied line.
    tapsCleared_ = true;
}

bool SNDravikStereoDelay::renderLines(float* left, float* right, uint32_t length, SNDravikMixRamp& mix) {
    return right ? render<true>(left, right, length, mix) : render<false>(left, right, length, mix);
}

template <bool Stereo>
bool SNDravikStereoDelay::render(float* L, float* R, uint32_t length, SNDravikMixRamp& mix) {
    float* del = del_.data();
    const int32_t delmax = delmax_.load(std::memory_order_relaxed);
    if (tapsCleared_) {
        leftTap_.reset(timing_.ldel());
        rightTap_.reset(timing_.rdel());
        tapsCleared_ = false;
    } else {
        leftTap_.aim(timing_.ldel());
        rightTap_.aim(timing_.rdel());
    }
    const float fbk = fbk_.load(std::memory_order_relaxed);
    const float o = std::fabs(fbk);
    const float hidamp = hidamp_.load(std::memory_order_relaxed);
    const bool straight = fbk > 0.0f;
    int32_t pos = pos_;
    bool silent = true;
    for (uint32_t i = 0; i < length; ++i) {
        const float m = mix.mix();
        // Halfway, m = 0.5 gives 0.75 for both gains, so the middle doesn't dip as a linear fade
        // would.
        const float dryGain = 1.0f - m * m, wetGain = 2.0f * m - m * m;
        const float a = leftTap_.read(del, pos, delmax, 2, 0), b = rightTap_.read(del, pos, delmax, 2, 1);
        // When crossed, the swap applies to the output as well as to the feedback.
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
        leftTap_.step();
        rightTap_.step();
        if (silent && (xl * xl > 0.0f || xr * xr > 0.0f || L[i] * L[i] > kSilentLevel ||
                       (Stereo && R[i] * R[i] > kSilentLevel)))
            silent = false;
        mix.step();
    }
    pos_ = pos;
    return silent;
}

} // namespace tonaro
