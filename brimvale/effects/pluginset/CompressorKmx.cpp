#include "brimvale/effects/pluginset/CompressorKmx.h"

#include <cstring>
#include <memory>

#include "brimvale/effects/pluginset/CompressorImp.h"
#include "brimvale/effects/pluginset/CompressorTable.h"
#include "brimvale/sdk/host/IParamValueQueue.h"
#include "brimvale/sdk/host/IParameterChanges.h"

namespace Brimvale::PluginSet::DynamicsPlugin::inline BRIMVALE_SIDE {

using namespace Brimvale::Kmx;

namespace {

constexpr double kOn = 0.5;

} // namespace

FUnknown* CompressorKmx::create(void*) {
    return static_cast<IAudioProcessor*>(new CompressorKmx());
}

CompressorKmx::CompressorKmx()
    : DynamicsKmx(kCompressorTable, kCompressorRows, kCompressorControllerId,
                  {kCompressorFirstInputMeter, kCompressorFirstOutputMeter, kCompressorInputMax, kCompressorOutputMax,
                   kGainReduction, true}) {}

void CompressorKmx::createAlgorithm() {
    releaseAlgorithm();
    accessor =
        Accessor::forFloat(std::make_unique<CompressorImp>(processSetup_.maxSamplesPerBlock, processSetup_.sampleRate));
    reapplyArrangement();
    applyDefaultValues();
    followLatencyParameter(kLiveId);
}

tresult CompressorKmx::setActive(bool state) {
    if (!state) sendValueMessage(kResetReductionMessage, 0.0);
    return DynamicsKmx::setActive(state);
}

tresult CompressorKmx::setState(IBStream* stream) {
    if (!accessor) createAlgorithm();
    if (!accessor) return kResultFalse;
    if (stream == nullptr) return kInvalidArgument;
    // The make-up mode follows the host unless the state stores one.
    accessor->setParameter(kMakeupModeId, isHostNamed(kStrongMakeupHost) ? 1.0 : 0.0);
    if (readCurrentState(stream) != kResultOk) return kResultFalse;
    bypassState = accessor->getParameter(int32_t(bypassId)) >= kOn ? 1 : 0;
    takeLatencyValue();
    return kResultOk;
}

void CompressorKmx::setBypass(double value) {
    const int32_t state = value >= kOn ? 1 : 0;
    if (state == bypassState) return;
    PluginKmx::setBypass(value);
    if (state == 1) sendValueMessage(kResetReductionMessage, 0.0);
}

void CompressorKmx::applyInputParameterChanges(ProcessData& data) {
    IParameterChanges* changes = data.inputParameterChanges;
    const bool sounding = data.inputs != nullptr && data.numInputs > 0 && data.inputs[0].silenceFlags == 0;
    for (int32_t q = 0; changes != nullptr && q < changes->queueCount(); ++q) {
        IParamValueQueue* queue = changes->queueAt(q);
        if (queue == nullptr) continue;
        int32_t offset = 0;
        ParamValue value = 0;
        if (queue->point(queue->pointCount() - 1, offset, value) != kResultOk) continue;
        const ParamId id = queue->parameterId();
        if (id == bypassId) setBypass(value);
        // The algorithm takes its bypass when the fade has ended (processBypassed).
        if (id == bypassId && value >= kOn && sounding) continue;
        if (accessor) accessor->setParameter(int32_t(id), double(float(parameterInfo.denormalize(id, value))));
    }
    if (data.outputParameterChanges != nullptr) writeOutputParameterChanges(data.outputParameterChanges);
}

tresult CompressorKmx::processBypassed(ProcessData& data) {
    float** inputs = data.inputs != nullptr && data.numInputs > 0 ? data.inputs[0].channelBuffers32 : nullptr;
    float** outputs = data.outputs != nullptr && data.numOutputs > 0 ? data.outputs[0].channelBuffers32 : nullptr;
    if (inputs == nullptr || outputs == nullptr) return kResultFalse;
    const int32_t frames = data.numSamples;
    const bool fading = bypassFader().isFading();
    float** processed = faderChannels();
    accessor->process(inputs, processed, frames);
    if (dryDelay32) {
        dryDelay32->setDelaySamples(accessor->getLatencySamples());
        dryDelay32->process(inputs, outputs, frames);
        dryDelayUsed = true;
    } else {
        const int32_t channels = std::min(data.inputs[0].numChannels, data.outputs[0].numChannels);
        for (int32_t c = 0; c < channels; ++c)
            if (inputs[c] != outputs[c]) std::memcpy(outputs[c], inputs[c], sizeof(float) * size_t(frames));
    }
    if (fading) {
        fader32->processWithSideChain(processed, outputs, outputs, frames);
        if (!fader32->isFading() && isBypassed()) accessor->setParameter(int32_t(bypassId), 1.0);
    }
    return kResultOk;
}

void CompressorKmx::writeMeterValues(IParameterChanges* changes) {
    if (!accessor || changes == nullptr) return;
    writeLevels(changes, kInput, inputMeterIds, inputMaxId);
    writeLevels(changes, kOutput, outputMeterIds, outputMaxId);
    writeReduction(changes, accessor->getParameter(kGainReduction), kMaximumRangeDb);
}

} // namespace Brimvale::PluginSet::DynamicsPlugin::inline BRIMVALE_SIDE
