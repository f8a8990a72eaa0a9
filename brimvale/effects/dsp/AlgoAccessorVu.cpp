#include "brimvale/effects/dsp/AlgoAccessorVu.h"

#include <algorithm>
#include <cmath>

namespace BRIMVALE_DSP_NAMESPACE::inline BRIMVALE_SIDE {

namespace {

/** The block's largest magnitude: |minimum| when it is above the maximum, else the maximum.
    Minimum and maximum run in independent lanes (the compiler vectorises them), joined at the end. */
template <class Sample> float largestMagnitude(const Sample* samples, int32_t frames) {
    constexpr int32_t kLanes = 8;
    Sample lo[kLanes], hi[kLanes];
    std::fill(lo, lo + kLanes, samples[0]);
    std::fill(hi, hi + kLanes, samples[0]);
    int32_t i = 1;
    for (; i + kLanes <= frames; i += kLanes)
        for (int32_t k = 0; k < kLanes; ++k) {
            lo[k] = std::min(lo[k], samples[i + k]);
            hi[k] = std::max(hi[k], samples[i + k]);
        }
    for (; i < frames; ++i) {
        lo[0] = std::min(lo[0], samples[i]);
        hi[0] = std::max(hi[0], samples[i]);
    }
    for (int32_t k = 1; k < kLanes; ++k) {
        lo[0] = std::min(lo[0], lo[k]);
        hi[0] = std::max(hi[0], hi[k]);
    }
    return float(std::abs(lo[0]) > hi[0] ? std::abs(lo[0]) : hi[0]);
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
    measureLevels(inputs, inputLevels.data(), inputPeak, inputChannels, frames);
    algo->process(inputs, outputs, frames);
    measureLevels(outputs, outputLevels.data(), outputPeak, outputChannels, frames);
    detectSilence(outputs, frames, outputChannels);
}

void AlgoAccessorVu::processAlgoWithSideChain(float** inputs, float** outputs, float** sideChainInputs,
                                              int32_t frames) {
    if (!algo) return;
    measureLevels(inputs, inputLevels.data(), inputPeak, inputChannels, frames);
    algo->processWithSideChain(inputs, outputs, sideChainInputs, frames);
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
