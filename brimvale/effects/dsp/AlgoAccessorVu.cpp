#include "brimvale/effects/dsp/AlgoAccessorVu.h"

#include <algorithm>
#include <cmath>

#include "brimvale/effects/dsp/SampleLanes.h"

namespace BRIMVALE_DSP_NAMESPACE::inline BRIMVALE_SIDE {

namespace {

constexpr int32_t kMeterLanes = 8;

/** Folds samples 1 .. into lane k = (i - 1) mod 8 of lo and hi, whole rounds of eight only;
    answers the first sample left. */
template <class Sample> int32_t foldLanes(const Sample* samples, int32_t frames, Sample* lo, Sample* hi) {
    int32_t i = 1;
    for (; i + kMeterLanes <= frames; i += kMeterLanes)
        for (int32_t k = 0; k < kMeterLanes; ++k) {
            lo[k] = std::min(lo[k], samples[i + k]);
            hi[k] = std::max(hi[k], samples[i + k]);
        }
    return i;
}

/** The same rounds on float samples, four lanes a register. */
int32_t foldLanes(const float* samples, int32_t frames, float* lo, float* hi) {
    Lanes lo0 = loadLanes(lo), lo1 = loadLanes(lo + kLanes), hi0 = loadLanes(hi), hi1 = loadLanes(hi + kLanes);
    int32_t i = 1;
    for (; i + kMeterLanes <= frames; i += kMeterLanes) {
        const Lanes a = loadLanes(samples + i), b = loadLanes(samples + i + kLanes);
        lo0 = minLanes(lo0, a);
        lo1 = minLanes(lo1, b);
        hi0 = maxLanes(hi0, a);
        hi1 = maxLanes(hi1, b);
    }
    storeLanes(lo, lo0);
    storeLanes(lo + kLanes, lo1);
    storeLanes(hi, hi0);
    storeLanes(hi + kLanes, hi1);
    return i;
}

/** The block's largest magnitude: |minimum| when it is above the maximum, else the maximum.
    Minimum and maximum run in eight independent lanes, joined at the end. */
template <class Sample> float largestMagnitude(const Sample* samples, int32_t frames) {
    Sample lo[kMeterLanes], hi[kMeterLanes];
    std::fill(lo, lo + kMeterLanes, samples[0]);
    std::fill(hi, hi + kMeterLanes, samples[0]);
    int32_t i = foldLanes(samples, frames, lo, hi);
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
