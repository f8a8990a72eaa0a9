#include "brimvale/effects/dsp/AlgoAccessorVu.h"

#include <algorithm>
#include <cmath>

#include "brimvale/effects/dsp/SampleLanes.h"

namespace BRIMVALE_DSP_NAMESPACE::inline BRIMVALE_SIDE {

namespace {

constexpr int32_t kMeterLanes = 8;

/** Joins the lanes: the samples from i on go into lane 0, then lanes 1 .. 7 into lane 0; answers
    |minimum| when it is above the maximum, else the maximum. */
template <class Sample> float joinLanes(Sample* lo, Sample* hi, const Sample* samples, int32_t i, int32_t frames) {
    for (; i < frames; ++i) {
        lo[0] = std::min(lo[0], samples[i]);
        hi[0] = std::max(hi[0], samples[i]);
    }
    for (int32_t k = 1; k < kMeterLanes; ++k) {
        lo[0] = std::min(lo[0], lo[k]);
        hi[0] = std::max(hi[0], hi[k]);
    }
    return float(std::abs(lo[0]) > hi[0] ? std::abs(lo[0]) : hi[0]);
}

/** The block's largest magnitude. Minimum and maximum run in eight independent lanes: sample
    i >= 1 goes into lane (i - 1) mod 8 in whole rounds of eight. */
template <class Sample> float largestMagnitude(const Sample* samples, int32_t frames) {
    Sample lo[kMeterLanes], hi[kMeterLanes];
    std::fill(lo, lo + kMeterLanes, samples[0]);
    std::fill(hi, hi + kMeterLanes, samples[0]);
    int32_t i = 1;
    for (; i + kMeterLanes <= frames; i += kMeterLanes)
        for (int32_t k = 0; k < kMeterLanes; ++k) {
            lo[k] = std::min(lo[k], samples[i + k]);
            hi[k] = std::max(hi[k], samples[i + k]);
        }
    return joinLanes(lo, hi, samples, i, frames);
}

/** The same on float samples, four lanes a register over the whole block. Samples join the
    lanes in another order: min and max give the same values whatever the order, since a NaN
    sample never enters a lane (the lanes keep their value), and one at the front is every
    lane's start; only the sign of a zero may differ, which no level comparison sees. */
float largestMagnitude(const float* samples, int32_t frames) {
    Lanes lo = splatLanes(samples[0]), hi = lo;
    int32_t i = 1;
    for (; i + kLanes <= frames; i += kLanes) {
        const Lanes a = loadLanes(samples + i);
        lo = minLanes(lo, a);
        hi = maxLanes(hi, a);
    }
    float low = lo[0], high = hi[0];
    for (int32_t k = 1; k < kLanes; ++k) {
        low = std::min(low, lo[k]);
        high = std::max(high, hi[k]);
    }
    for (; i < frames; ++i) {
        low = std::min(low, samples[i]);
        high = std::max(high, samples[i]);
    }
    return std::abs(low) > high ? std::abs(low) : high;
}

template <class Sample>
void measure(Sample** buffers, float* levels, float& peak, int32_t channels, int32_t frames) {
    if (frames <= 0) return;
    for (int32_t c = 0; c < channels; ++c) {
        const float magnitude = largestMagnitude(buffers[c], frames);
        if (levels[c] < magnitude) levels[c] = magnitude;
        if (levels[c] > peak) peak = levels[c];
    }
}

} // namespace

AlgoAccessorVu::AlgoAccessorVu(int32_t parameterCount, const Descriptor* descriptors)
    : AlgoAccessor(parameterCount, descriptors) {}

void AlgoAccessorVu::setProcessing(bool on) {
    resetMeters();
    AlgoAccessor::setProcessing(on);
}

void AlgoAccessorVu::processAlgo(float** inputs, float** outputs, int32_t frames) {
    if (!algo) return;
    measureInput(inputs, frames);
    algo->process(inputs, outputs, frames);
    measureOutput(outputs, frames);
}

void AlgoAccessorVu::processAlgoWithSideChain(float** inputs, float** outputs, float** sideChainInputs,
                                              int32_t frames) {
    if (!algo) return;
    measureInput(inputs, frames);
    algo->processWithSideChain(inputs, outputs, sideChainInputs, frames);
    measureOutput(outputs, frames);
}

void AlgoAccessorVu::measureInput(float** inputs, int32_t frames) {
    measureLevels(inputs, inputLevels.data(), inputPeak, inputChannels, frames);
}

void AlgoAccessorVu::measureOutput(float** outputs, int32_t frames) {
    measureLevels(outputs, outputLevels.data(), outputPeak, outputChannels, frames);
    detectSilence(outputs, frames, outputChannels);
}

void AlgoAccessorVu::resetMeters() {
    inputLevels.fill(0.0f);
    outputLevels.fill(0.0f);
    inputPeak = 0.0f;
    outputPeak = 0.0f;
}

void AlgoAccessorVu::measureLevels(float** buffers, float* levels, float& peak, int32_t channels,
                                   int32_t frames) {
    measure(buffers, levels, peak, channels, frames);
}

void AlgoAccessorVu::measureLevels64(double** buffers, float* levels, float& peak, int32_t channels,
                                     int32_t frames) {
    measure(buffers, levels, peak, channels, frames);
}

void AlgoAccessorVu::detectSilenceFromLevels(const float* levels, int32_t count) {
    float sum = 0.0f;
    for (int32_t i = 0; i < count; ++i)
        sum += levels[i];
    silent = count <= 0 || !(sum / float(count) > silenceThreshold);
}

} // namespace BRIMVALE_DSP_NAMESPACE::inline BRIMVALE_SIDE
