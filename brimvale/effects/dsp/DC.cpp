/*
 * Removes the constant offset from each channel with a one-pole recursion that feeds on input
 * differences. The pole follows from cutoff and sample rate, while the last input and output of
 * each channel carry the filter from block to block. Block and single-sample processing share that
 * state, and both keep decaying outputs from lingering as denormals.
 */
#include "brimvale/effects/dsp/DC.h"

#include <cmath>

#include "brimvale/effects/dsp/SampleLanes.h"

namespace BRIMVALE_DSP_NAMESPACE::inline BRIMVALE_SIDE {

namespace {

constexpr float kMinusTwoPi = -6.2831855f;
constexpr float kDenormalFloor = 1e-9f;
constexpr float kOutputFloor = 1e-11f;

} // namespace

DC::DC(int32_t maxBlockSize, double rate) : Algo<double>(rate, maxBlockSize) {
    configureChannels(kDefaultChannels);
}

// This first-order approximation of the pole suits cutoffs far below the sample rate; 10 Hz at
// 48000 Hz would give about 0.9987.
float DC::poleFor(double rate) const {
    return 1.0f + cutoff * kMinusTwoPi / float(rate);
}

// Every channel restarts with zero history, and the vector is filled only when the count exceeds
// the fixed array.
void DC::configureChannels(int32_t count) {
    inputs = outputs = count;
    const ChannelState fresh{poleFor(sampleRate)};
    heldState.fill(fresh);
    if (count > kHeldChannels)
        moreState.assign(size_t(count), fresh);
    else
        moreState.clear();
}

int32_t DC::setChannelCounts(int32_t in, int32_t out, int32_t) {
    if (in != out || in < 0) return kAlgoRefused;
    // An unchanged count leaves the filter history alone, so repeating the call causes no break in
    // the signal.
    if (in != inputs) configureChannels(in);
    return kAlgoAccepted;
}

int32_t DC::setSampleRate(double rate) {
    if (rate != sampleRate) {
        sampleRate = rate;
        // Only the pole changes; the history stays and the recursion runs on.
        for (ChannelState& channel : states())
            channel.pole = poleFor(rate);
    }
    return kAlgoAccepted;
}

void DC::reset() {
    for (ChannelState& channel : states())
        channel.x1 = channel.y1 = 0.0f;
}

namespace {

/** The kept output, flushed below kOutputFloor: of one channel or of a pair's lanes. The
    flush is rare and its test predicts well, so it stays out of the recursion's chain. */
inline void keepFlushed(float y, float& y1) {
    // Only the stored value is flushed; the caller still outputs y. Under constant input the
    // output shrinks by the pole each sample and would otherwise sink into denormals.
    y1 = y;
    if (std::fabs(y) < kOutputFloor) [[unlikely]]
        y1 = 0.0f;
}

inline void keepFlushed(Lanes y, Lanes& y1) {
    y1 = y;
    const Lanes below = lessLanes(absLanes(y), splatLanes(kOutputFloor));
    // The select works per lane, so a quiet channel is cleared without touching its neighbour.
    if (anyLane(below)) [[unlikely]]
        y1 = selectLanes(below, splatLanes(0.0f), y);
}

/** One step of the blocker. */
template <class T> inline T dcStep(T r, T x, T& x1, T& y1) {
    // From a cleared state, a steady input of 0.5 gives 0.5, then 0.5 * r, then 0.5 * r * r,
    // fading to zero.
    const T y = r * y1 + (x - x1);
    x1 = x;
    keepFlushed(y, y1);
    return y;
}

} // namespace

void DC::process(float** in, float** out, int32_t frames) {
    // The recursion is serial within a channel: two channels run side by side in one register.
    const std::span<ChannelState> state = states();
    int32_t c = 0;
    // Five channels run as pairs 0-1 and 2-3, leaving channel 4 to the scalar loop below.
    for (; c + 1 < inputs; c += 2) {
        ChannelState& a = state[size_t(c)];
        ChannelState& b = state[size_t(c + 1)];
        const Lanes r = pairLanes(a.pole, b.pole);
        Lanes x1 = pairLanes(a.x1, b.x1), y1 = pairLanes(a.y1, b.y1);
        const float* inA = in[c];
        const float* inB = in[c + 1];
        float* outA = out[c];
        float* outB = out[c + 1];
        for (int32_t i = 0; i < frames; ++i) {
            // Both inputs are read before either output is written, so a channel can be processed
            // in place.
            const Lanes y = dcStep(r, pairLanes(inA[i], inB[i]), x1, y1);
            outA[i] = y[0];
            outB[i] = y[1];
        }
        a.x1 = x1[0];
        a.y1 = y1[0];
        b.x1 = x1[1];
        b.y1 = y1[1];
    }
    if (c < inputs) {
        ChannelState& a = state[size_t(c)];
        const float r = a.pole;
        float x1 = a.x1, y1 = a.y1;
        const float* x = in[c];
        float* y = out[c];
        for (int32_t i = 0; i < frames; ++i)
            y[i] = dcStep(r, x[i], x1, y1);
        a.x1 = x1;
        a.y1 = y1;
    }
}

void DC::flushDenormals() {
    for (ChannelState& channel : states()) {
        if (std::fabs(channel.x1) < kDenormalFloor) channel.x1 = 0.0f;
        if (std::fabs(channel.y1) < kDenormalFloor) channel.y1 = 0.0f;
    }
}

float DC::processSampleAt(int32_t channel, float x) {
    ChannelState& c = states()[size_t(channel)];
    float y = (x - c.x1) + c.pole * c.y1;
    c.x1 = x;
    // Adding and subtracting 1e-18 rounds values far below it to exactly zero and leaves ordinary
    // levels practically unchanged. It relies on the two operations not being folded together.
    y = (y + 1e-18f) - 1e-18f;
    c.y1 = y;
    return y;
}

} // namespace BRIMVALE_DSP_NAMESPACE::inline BRIMVALE_SIDE
