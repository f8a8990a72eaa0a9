#include "brimvale/effects/pluginset/ChCompressorKmx.h"

#include <cstring>
#include <memory>

#include "brimvale/effects/pluginset/ChCompressorImp.h"
#include "brimvale/effects/pluginset/CompressorTable.h"
#include "brimvale/sdk/host/IParamValueQueue.h"
#include "brimvale/sdk/host/IParameterChanges.h"

namespace Brimvale::PluginSet::DynamicsPlugin::inline BRIMVALE_SIDE {

using namespace Brimvale::Kmx;

namespace {

constexpr double kOn = 0.5;

} // namespace

FUnknown* ChCompressorKmx::create(void*) {
    return static_cast<IAudioProcessor*>(new ChCompressorKmx());
}

ChCompressorKmx::ChCompressorKmx()
    : DynamicsKmx(kChCompressorTable, kCompressorRows, kChCompressorControllerId,
                  {kCompressorFirstInputMeter, kCompressorFirstOutputMeter, kCompressorInputMax, kCompressorOutputMax,
                   kGainReduction, false}) {
    setLatencyCompensatedBypass(false);
}

void ChCompressorKmx::createAlgorithm() {
    releaseAlgorithm();
    accessor = Accessor::forFloat(
        std::make_unique<ChCompressorImp>(processSetup_.maxSamplesPerBlock, processSetup_.sampleRate));
    reapplyArrangement();
    applyDefaultValues();
}

tresult ChCompressorKmx::setActive(bool state) {
    if (!state) sendValueMessage(kResetReductionMessage, 0.0);
    return DynamicsKmx::setActive(state);
}

tresult ChCompressorKmx::setState(IBStream* stream) {
    if (!accessor) createAlgorithm();
    if (!accessor) return kResultFalse;
    if (stream == nullptr) return kInvalidArgument;
    accessor->setParameter(kMakeupModeId, isHostNamed(kStrongMakeupHost) ? 1.0 : 0.0);
    if (readCurrentState(stream) != kResultOk) return kResultFalse;
    bypassState = accessor->getParameter(int32_t(bypassId)) >= kOn ? 1 : 0;
    return kResultOk;
}

void ChCompressorKmx::setBypass(double value) {
    const int32_t state = value >= kOn ? 1 : 0;
    if (state == bypassState) return;
    PluginKmx::setBypass(value);
    meterOutput = true;
    if (state == 1) sendValueMessage(kResetReductionMessage, 0.0);
}

void ChCompressorKmx::applyInputParameterChanges(ProcessData& data) {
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
        if (id == bypassId && value >= kOn && sounding) continue;
        if (accessor) accessor->setParameter(int32_t(id), double(float(parameterInfo.denormalize(id, value))));
    }
    if (data.outputParameterChanges != nullptr) writeOutputParameterChanges(data.outputParameterChanges);
}

void ChCompressorKmx::writeOutputParameterChanges(IParameterChanges* changes) {
    if (meterTimer.takeDue() && meterOutput) writeMeterValues(changes);
}

tresult ChCompressorKmx::processBypassedPlain(ProcessData& data) {
    float** inputs = data.inputs != nullptr && data.numInputs > 0 ? data.inputs[0].channelBuffers32 : nullptr;
    float** outputs = data.outputs != nullptr && data.numOutputs > 0 ? data.outputs[0].channelBuffers32 : nullptr;
    if (inputs == nullptr || outputs == nullptr) return kResultFalse;
    const int32_t frames = data.numSamples;
    const bool fading = bypassFader().isFading();
    float** processed = faderChannels();
    if (fading) accessor->process(inputs, processed, frames);
    const int32_t channels = std::min(data.inputs[0].numChannels, data.outputs[0].numChannels);
    for (int32_t c = 0; c < channels; ++c)
        if (inputs[c] != outputs[c]) std::memcpy(outputs[c], inputs[c], sizeof(float) * size_t(frames));
    if (fading) {
        fader32->processWithSideChain(processed, outputs, outputs, frames);
        if (!fader32->isFading() && isBypassed()) accessor->setParameter(int32_t(bypassId), 1.0);
    }
    return kResultOk;
}

void ChCompressorKmx::writeMeterValues(IParameterChanges* changes) {
    if (!accessor || changes == nullptr) return;
    const double gain = accessor->getParameter(kGainReduction);
    if (gain > GainReductionMeter::kNoReductionAbove && isBypassed()) {
        meterOutput = false;
        addPoint(changes, kGainReductionMax, 1.0);
        addPoint(changes, kGainReduction, 1.0);
        return;
    }
    writeReduction(changes, gain, kMaximumRangeDb);
}

} // namespace Brimvale::PluginSet::DynamicsPlugin::inline BRIMVALE_SIDE
