#include "brimvale/effects/dsp/DC.h"

#include <cmath>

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

void DC::process(float** in, float** out, int32_t frames) {
    for (int32_t c = 0; c < inputs; ++c) {
        const float r = coefficient[size_t(c)];
        float x1 = prevIn[size_t(c)];
        float y1 = prevOut[size_t(c)];
        const float* x = in[c];
        float* y = out[c];
        for (int32_t i = 0; i < frames; ++i) {
            const float xi = x[i];
            const float yi = r * y1 + (xi - x1);
            x1 = xi;
            y[i] = yi;
            y1 = std::fabs(yi) < kOutputFloor ? 0.0f : yi;
        }
        prevIn[size_t(c)] = x1;
        prevOut[size_t(c)] = y1;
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
