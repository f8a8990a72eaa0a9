/*
 * Renders an echo from a single circular line that is written backwards, so a tap at pos + n reads
 * what was written n frames earlier. renderLines() picks the mono or stereo loop; each frame reads
 * both taps, mixes them with the input and then writes the damped sum of input and feedback. Only
 * the write position and the damping state carry over, as the taps are placed anew from timing_
 * for each block.
 */
#include "Model/Effects/SNDravikLongDelay.h"

#include "Model/Effects/SNDravikMixRamp.h"

namespace tonaro {
namespace {

constexpr int kLines = 1;
constexpr float kFreeSeconds = 4.01f;
constexpr float kDefaultFeedback = 0.5f;

} // namespace

SNDravikLongDelay::SNDravikLongDelay() : SNDravikEchoTemplate(kLines, kFreeSeconds, kDefaultFeedback) {}

float SNDravikLongDelay::feedbackGain(float feedback) const {
    // Staying below 1 makes the echoes die away even at full feedback.
    return 0.995f * feedback;
}

void SNDravikLongDelay::clearStates() {
    damp0_ = 0.0f;
    timing_.resetFramesPerBeat();
}

bool SNDravikLongDelay::renderLines(float* left, float* right, uint32_t length, SNDravikMixRamp& mix) {
    return right ? render<true>(left, right, length, mix) : render<false>(left, right, length, mix);
}

template <bool Stereo>
bool SNDravikLongDelay::render(float* L, float* R, uint32_t length, SNDravikMixRamp& mix) {
    float* del = del_.data();
    const int32_t delmax = delmax_.load(std::memory_order_relaxed);
    int32_t li = pos_ + timing_.ldel(), ri = pos_ + timing_.rdel();
    // One subtraction is enough only while a tap delay does not exceed delmax.
    if (li >= delmax) li -= delmax;
    if (ri >= delmax) ri -= delmax;
    const float fbk = fbk_.load(std::memory_order_relaxed);
    const float hidamp = hidamp_.load(std::memory_order_relaxed);
    // The longer tap feeds back, so the tap shortened by the balance does not change the repeat
    // period.
    const bool leftFedBack = timing_.ldel() > timing_.rdel();
    int32_t pos = pos_;
    bool silent = true;
    for (uint32_t i = 0; i < length; ++i) {
        const float m = mix.mix();
        // m = 0.5 gives 0.75 for both gains; 0 and 1 give pure dry and pure wet.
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
        // The low-pass sits inside the loop, so each repeat loses more treble.
        damp0_ += hidamp * (x + fbk * (leftFedBack ? a : b) - damp0_);
        del[pos] = damp0_ + denorm_;
        if (--pos < 0) pos = delmax - 1;
        if (--li < 0) li = delmax - 1;
        if (--ri < 0) ri = delmax - 1;
        const float in = Stereo ? xl + xr : xl; // the long delay hears its input as the sum
        if (silent &&
            (in * in > 0.0f || L[i] * L[i] > kSilentLevel || (Stereo && R[i] * R[i] > kSilentLevel)))
            silent = false;
        mix.step();
    }
    pos_ = pos;
    return silent;
}

} // namespace tonaro
