/*
 * Runs the compressor as an audio processor: it builds the algorithm, restores states, mixes the
 * bypass signal and reports the meters. createAlgorithm takes block size and sample rate from the
 * process setup, so that must be filled in first. While bypassed, the algorithm still processes
 * each block into the fader's channels, and the dry signal goes to the outputs.
 */
#include "brimvale/effects/pluginset/CompressorKmx.h"

#include <cstring>
#include <memory>

#include "brimvale/effects/pluginset/CompressorImp.h"
#include "brimvale/effects/pluginset/CompressorTable.h"

namespace Brimvale::PluginSet::DynamicsPlugin::inline BRIMVALE_SIDE {

using namespace Brimvale::Kmx;

FUnknown* CompressorKmx::create(void*) {
    return static_cast<IAudioProcessor*>(new CompressorKmx());
}

CompressorKmx::CompressorKmx()
    : DynamicsKmx(kCompressorPluginTable, kCompressorPluginRows, kCompressorControllerId,
                  {kCompressorFirstInputMeter, kCompressorFirstOutputMeter, kCompressorInputMax, kCompressorOutputMax,
                   kGainReduction, true}) {
    delaysAlgorithmBypass = true;
}

// The old algorithm goes first. The new one knows nothing of earlier settings, so the arrangement,
// the default values and the Live parameter are applied to it afterwards.
void CompressorKmx::createAlgorithm() {
    releaseAlgorithm();
    accessor =
        Accessor::forFloat(std::make_unique<CompressorImp>(processSetup_.maxSamplesPerBlock, processSetup_.sampleRate));
    reapplyArrangement();
    applyDefaultValues();
    followLatencyParameter(kLiveId);
}

tresult CompressorKmx::setState(IBStream* stream) {
    const tresult result = readStateWithHostMakeupMode(stream, kMakeupModeId, kStrongMakeupHost);
    // Live may have changed with the state, so the latency value is taken over again, but only
    // after a successful read.
    if (result == kResultOk) takeLatencyValue();
    return result;
}

void CompressorKmx::setBypass(double value) {
    changeBypass(value);
}

tresult CompressorKmx::processBypassed(ProcessData& data) {
    float** inputs = data.inputs != nullptr && data.numInputs > 0 ? data.inputs[0].channelBuffers32 : nullptr;
    float** outputs = data.outputs != nullptr && data.numOutputs > 0 ? data.outputs[0].channelBuffers32 : nullptr;
    if (inputs == nullptr || outputs == nullptr) return kResultFalse;
    const int32_t frames = data.numSamples;
    const bool fading = bypassFader().isFading();
    float** processed = faderChannels();
    // Must run before the outputs are written: they may be the same buffers as the inputs, and the
    // dry signal would then replace what the algorithm has to read.
    accessor->process(inputs, processed, frames);
    if (dryDelay32) {
        // Set for each block because Live changes the look-ahead; the dry signal has to stay
        // aligned with the processed one for the cross-fade.
        dryDelay32->setDelaySamples(accessor->getLatencySamples());
        dryDelay32->process(inputs, outputs, frames);
        dryDelayUsed = true;
    } else {
        const int32_t channels = std::min(data.inputs[0].numChannels, data.outputs[0].numChannels);
        for (int32_t c = 0; c < channels; ++c)
            if (inputs[c] != outputs[c]) std::memcpy(outputs[c], inputs[c], sizeof(float) * size_t(frames));
    }
    // The outputs hold the dry signal by now and serve as both fade input and destination. Without
    // a fade the processed block is dropped.
    if (fading) {
        fader32->processWithSideChain(processed, outputs, outputs, frames);
        finishBypassFade(fading);
    }
    return kResultOk;
}

void CompressorKmx::writeMeterValues(IParameterChanges* changes) {
    if (!accessor || changes == nullptr) return;
    writeLevels(changes, kInput, inputMeterIds, inputMaxId);
    writeLevels(changes, kOutput, outputMeterIds, outputMaxId);
    // Both spans must match the minimums in makeCompressorRows: 60 dB for the held maximum, and 40
    // or 20 dB for the reduction and its peak hold.
    writeReduction(changes, accessor->getParameter(kGainReduction), kMaximumRangeDb, kCompressorReductionRangeDb);
}

} // namespace Brimvale::PluginSet::DynamicsPlugin::inline BRIMVALE_SIDE
