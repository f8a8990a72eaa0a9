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

float DC::poleFor(double rate) const {
    return 1.0f + cutoff * kMinusTwoPi / float(rate);
}

void DC::configureChannels(int32_t count) {
    inputs = outputs = count;
    coefficient.assign(size_t(count), poleFor(sampleRate));
    prevIn.assign(size_t(count), 0.0f);
    prevOut.assign(size_t(count), 0.0f);
}

int32_t DC::setChannelCounts(int32_t in, int32_t out, int32_t) {
    if (in != out || in < 0) return kAlgoRefused;
    if (in != inputs) configureChannels(in);
    return kAlgoAccepted;
}

int32_t DC::setSampleRate(double rate) {
    if (rate != sampleRate) {
        sampleRate = rate;
        coefficient.assign(coefficient.size(), poleFor(rate));
    }
    return kAlgoAccepted;
}

void DC::reset() {
    prevIn.assign(prevIn.size(), 0.0f);
    prevOut.assign(prevOut.size(), 0.0f);
}

namespace {

/** The kept output, flushed below kOutputFloor: of one channel or of a pair's lanes. The
    flush is rare and its test predicts well, so it stays out of the recursion's chain. */
inline void keepFlushed(float y, float& y1) {
    y1 = y;
    if (std::fabs(y) < kOutputFloor) [[unlikely]]
        y1 = 0.0f;
}

inline void keepFlushed(Lanes y, Lanes& y1) {
    y1 = y;
    const Lanes below = lessLanes(absLanes(y), splatLanes(kOutputFloor));
    if (anyLane(below)) [[unlikely]]
        y1 = selectLanes(below, splatLanes(0.0f), y);
}

/** One step of the blocker. */
template <class T> inline T dcStep(T r, T x, T& x1, T& y1) {
    const T y = r * y1 + (x - x1);
    x1 = x;
    keepFlushed(y, y1);
    return y;
}

} // namespace

void DC::process(float** in, float** out, int32_t frames) {
    // The recursion is serial within a channel: two channels run side by side in one register.
    int32_t c = 0;
    for (; c + 1 < inputs; c += 2) {
        const auto a = size_t(c), b = size_t(c + 1);
        const Lanes r = pairLanes(coefficient[a], coefficient[b]);
        Lanes x1 = pairLanes(prevIn[a], prevIn[b]), y1 = pairLanes(prevOut[a], prevOut[b]);
        const float* inA = in[c];
        const float* inB = in[c + 1];
        float* outA = out[c];
        float* outB = out[c + 1];
        for (int32_t i = 0; i < frames; ++i) {
            const Lanes y = dcStep(r, pairLanes(inA[i], inB[i]), x1, y1);
            outA[i] = y[0];
            outB[i] = y[1];
        }
        prevIn[a] = x1[0];
        prevOut[a] = y1[0];
        prevIn[b] = x1[1];
        prevOut[b] = y1[1];
    }
    if (c < inputs) {
        const auto a = size_t(c);
        const float r = coefficient[a];
        float x1 = prevIn[a], y1 = prevOut[a];
        const float* x = in[c];
        float* y = out[c];
        for (int32_t i = 0; i < frames; ++i)
            y[i] = dcStep(r, x[i], x1, y1);
        prevIn[a] = x1;
        prevOut[a] = y1;
    }
}

void DC::flushDenormals() {
    for (size_t c = 0; c < prevIn.size(); ++c) {
        if (std::fabs(prevIn[c]) < kDenormalFloor) prevIn[c] = 0.0f;
        if (std::fabs(prevOut[c]) < kDenormalFloor) prevOut[c] = 0.0f;
    }
}

float DC::processSampleAt(int32_t channel, float x) {
    const auto c = size_t(channel);
    float y = (x - prevIn[c]) + coefficient[c] * prevOut[c];
    prevIn[c] = x;
    y = (y + 1e-18f) - 1e-18f;
    prevOut[c] = y;
    return y;
}

} // namespace BRIMVALE_DSP_NAMESPACE::inline BRIMVALE_SIDE
