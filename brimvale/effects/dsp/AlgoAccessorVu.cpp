#include "brimvale/effects/dsp/AlgoAccessorVu.h"

#include <algorithm>
#include <cmath>

namespace BRIMVALE_DSP_NAMESPACE::inline BRIMVALE_SIDE {

namespace {

/** The block's largest magnitude: |minimum| when it is above the maximum, else the maximum. */
template <class Sample> float largestMagnitude(const Sample* samples, int32_t frames) {
    Sample lo = samples[0];
    Sample hi = samples[0];
    for (int32_t i = 1; i < frames; ++i) {
        lo = std::min(lo, samples[i]);
        hi = std::max(hi, samples[i]);
    }
    return float(std::abs(lo) > hi ? std::abs(lo) : hi);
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
