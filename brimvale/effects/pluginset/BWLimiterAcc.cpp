/*
 * Runs the brick-wall limiter over a block and meters what comes out of it. processAlgo limits
 * first, then measures either the plain outputs or their four-times upsampled copy, and detects
 * silence last. The upsamplers are built once a channel count has been accepted. The levels
 * gathered on the way are picked up through getParameter, where reading an output channel's level
 * also clears it.
 */
#include "brimvale/effects/pluginset/BWLimiterAcc.h"

#include <algorithm>
#include <utility>

#include "brimvale/effects/pluginset/BWLimiterTable.h"
#include "brimvale/effects/pluginset/MeterRows.h"

namespace Brimvale::PluginSet::DynamicsPlugin::inline BRIMVALE_SIDE {

namespace {

constexpr double kOn = 0.5;

float take(float& level) {
    return std::exchange(level, 0.0f);
}

} // namespace

BWLimiterAcc::BWLimiterAcc(int32_t maxBlockSize, double sampleRate)
    : AlgoAccessorVu(kBWLimiterRows, kBWLimiterAccessorTable), maxBlock(maxBlockSize), rate(sampleRate) {
    auto owned = std::make_unique<Limiter>(maxBlockSize, kWindow, sampleRate);
    // The plain pointer has to be taken before the move, because owned is null afterwards; the
    // base's algo then keeps the limiter alive.
    limiterAlgo = owned.get();
    algo = std::move(owned);
    setupParameters(kBWLimiterAccessorTable);
    // Ten seconds in samples, so 48 kHz gives 480000.
    tailSamples = int32_t(sampleRate * kTailSeconds);
}

BWLimiterAcc::~BWLimiterAcc() {
    for (auto& upsampler : upsamplers)
        upsampler->terminate();
}

void BWLimiterAcc::buildUpsamplers(int32_t channels) {
    for (auto& upsampler : upsamplers)
        upsampler->terminate();
    upsamplers.clear();
    for (int32_t c = 0; c < channels; ++c) {
        auto upsampler =
            std::make_unique<BRIMVALE_DSP_NAMESPACE::UpsamplerSinc>(maxBlock, rate, float(kOversampling));
        upsampler->initialize();
        upsampler->reset();
        upsamplers.push_back(std::move(upsampler));
    }
    // Sized here so that measureOversampled only overwrites entries and does not allocate on the
    // audio thread.
    upsampled.assign(size_t(channels), nullptr);
}

void BWLimiterAcc::setParameter(int32_t id, double value) {
    if (id == int32_t(bypassParameterId)) bypass = value >= kOn;
    if (id == kLimiterOversample) oversample = value >= kOn;
    AlgoAccessorVu::setParameter(id, value);
}

int32_t BWLimiterAcc::setChannelCounts(int32_t inputs, int32_t outputs, int32_t sideChainInputs) {
    const int32_t previous = outputChannels;
    const int32_t answer = AlgoAccessorVu::setChannelCounts(inputs, outputs, sideChainInputs);
    // A refused or unchanged count keeps the present upsamplers together with their filter
    // history.
    if (answer == BRIMVALE_DSP_NAMESPACE::kAlgoAccepted && outputChannels != previous) buildUpsamplers(outputChannels);
    return answer;
}

double BWLimiterAcc::getParameter(int32_t id) {
    if (id >= kLimiterFirstInputMeter && id < kLimiterFirstInputMeter + kMeterChannels)
        return limiterAlgo->takeInputPeak(id - kLimiterFirstInputMeter);
    // Id 31 reads output channel 2 and leaves its level at 0, so the next read covers only the
    // blocks measured since. The maximum under id 44 is returned without being cleared.
    if (id >= kLimiterFirstOutputMeter && id < kLimiterFirstOutputMeter + kMeterChannels)
        return take(outputLevels[size_t(id - kLimiterFirstOutputMeter)]);
    if (id == kLimiterInputMax) return limiterAlgo->getInputPeak();
    if (id == kLimiterOutputMax) return outputPeak;
    return AlgoAccessorVu::getParameter(id);
}

void BWLimiterAcc::resetInputPeak() {
    limiterAlgo->setParameter(Limiter::kResetInputPeak, 1.0);
}

void BWLimiterAcc::processAlgo(float** inputs, float** outputs, int32_t frames) {
    if (frames <= 0) return;
    limiterAlgo->process(inputs, outputs, frames);
    // With fewer upsamplers than outputs the plain samples are metered, which keeps
    // measureOversampled from indexing past the vector.
    if (oversample && int32_t(upsamplers.size()) >= outputChannels)
        measureOversampled(outputs, frames);
    else
        measureLevels(outputs, outputLevels.data(), outputPeak, outputChannels, frames);
    detectSilence(outputs, frames, outputChannels);
}

void BWLimiterAcc::measureOversampled(float** outputs, int32_t frames) {
    // The upsamplers take at most one maximum block per call.
    for (int32_t done = 0; done < frames; done += maxBlock) {
        // With a maximum block of 512, 1200 frames are measured as 512, 512 and 176.
        const int32_t n = std::min(maxBlock, frames - done);
        for (int32_t c = 0; c < outputChannels; ++c)
            upsampled[size_t(c)] = upsamplers[size_t(c)]->upsampleInternal(outputs[c] + done, n);
        measureLevels(upsampled.data(), outputLevels.data(), outputPeak, outputChannels, n * kOversampling);
    }
}

} // namespace Brimvale::PluginSet::DynamicsPlugin::inline BRIMVALE_SIDE
