/*
 * Processes the channel compressor for the host, in bypass too, and sends its gain reduction as
 * output parameters. In bypass the input is copied through, and the algorithm runs only as long as
 * the fade still needs its signal. Meter writing stops once a bypassed compressor shows no more
 * reduction, and a bypass change starts it again.
 */
#include "brimvale/effects/pluginset/ChCompressorKmx.h"

#include <cstring>
#include <memory>

#include "brimvale/effects/pluginset/ChCompressorImp.h"
#include "brimvale/effects/pluginset/CompressorTable.h"

namespace Brimvale::PluginSet::DynamicsPlugin::inline BRIMVALE_SIDE {

using namespace Brimvale::Kmx;

FUnknown* ChCompressorKmx::create(void*) {
    return static_cast<IAudioProcessor*>(new ChCompressorKmx());
}

ChCompressorKmx::ChCompressorKmx()
    : DynamicsKmx(kChCompressorTable, kCompressorRows, kChCompressorControllerId,
                  {kCompressorFirstInputMeter, kCompressorFirstOutputMeter, kCompressorInputMax, kCompressorOutputMax,
                   kGainReduction, false}) {
    delaysAlgorithmBypass = true;
    setLatencyCompensatedBypass(false);
}

void ChCompressorKmx::createAlgorithm() {
    releaseAlgorithm();
    accessor = Accessor::forFloat(
        std::make_unique<ChCompressorImp>(processSetup_.maxSamplesPerBlock, processSetup_.sampleRate));
    // The new algorithm does not know the channel arrangement yet, so it is reapplied before the
    // default values are.
    reapplyArrangement();
    applyDefaultValues();
}

tresult ChCompressorKmx::setState(IBStream* stream) {
    const tresult result = readStateWithHostMakeupMode(stream, kMakeupModeId, kStrongMakeupHost);
    return result;
}

void ChCompressorKmx::setBypass(double value) {
    if (changeBypass(value)) meterOutput = true;
}

void ChCompressorKmx::writeOutputParameterChanges(IParameterChanges* changes) {
    // The timer is asked first, so it is polled on every call even while the meters are stopped.
    if (meterTimer.takeDue() && meterOutput) writeMeterValues(changes);
}

tresult ChCompressorKmx::processBypassedPlain(ProcessData& data) {
    float** inputs = data.inputs != nullptr && data.numInputs > 0 ? data.inputs[0].channelBuffers32 : nullptr;
    float** outputs = data.outputs != nullptr && data.numOutputs > 0 ? data.outputs[0].channelBuffers32 : nullptr;
    if (inputs == nullptr || outputs == nullptr) return kResultFalse;
    const int32_t frames = data.numSamples;
    // Read once before any processing, because the fade can end within this block and
    // finishBypassFade needs the state from its beginning.
    const bool fading = bypassFader().isFading();
    float** processed = faderChannels();
    if (fading) accessor->process(inputs, processed, frames);
    const int32_t channels = std::min(data.inputs[0].numChannels, data.outputs[0].numChannels);
    // Host buffers may be shared between input and output; such a channel already holds the dry
    // signal.
    for (int32_t c = 0; c < channels; ++c)
        if (inputs[c] != outputs[c]) std::memcpy(outputs[c], inputs[c], sizeof(float) * size_t(frames));
    if (fading) {
        // Blends the compressed signal in the fader's buffers with the dry signal that was just
        // copied to the outputs.
        fader32->processWithSideChain(processed, outputs, outputs, frames);
        finishBypassFade(fading);
    }
    return kResultOk;
}

void ChCompressorKmx::writeMeterValues(IParameterChanges* changes) {
    if (!accessor || changes == nullptr) return;
    const double gain = accessor->getParameter(kGainReduction);
    // Reduction left over from before the bypass is still written until it has faded out. Then
    // both meters get 1.0, the "no reduction" end, one last time.
    if (gain > GainReductionMeter::kNoReductionAbove && isBypassed()) {
        meterOutput = false;
        addPoint(changes, kGainReductionMax, 1.0);
        addPoint(changes, kGainReduction, 1.0);
        return;
    }
    writeReduction(changes, gain, kMaximumRangeDb);
}

} // namespace Brimvale::PluginSet::DynamicsPlugin::inline BRIMVALE_SIDE
