/*
 * Runs the channel input on audio blocks. processMain hands parameter changes to the accessor,
 * lets the algorithm process the block or treat it as silence, and then caches whether the
 * algorithm is idle; that flag allows a later block without changes to be copied from input to
 * output. setState writes through the same accessor and, depending on the build, forces the next
 * block past the copy. Blocks that are not copied need the accessor from createAlgorithm and
 * otherwise return kInternalError.
 */
#include "brimvale/effects/pluginset/ChannelInputKmx.h"

#include <cstring>
#include <memory>

#include "brimvale/sdk/host/IParamValueQueue.h"
#include "brimvale/sdk/host/IParameterChanges.h"
#include "brimvale/effects/pluginset/ChannelInputAcc.h"
#include "brimvale/effects/pluginset/ChannelInputTable.h"

namespace Brimvale::PluginSet::ChannelInputPlugin::inline BRIMVALE_SIDE {

using namespace Brimvale::Kmx;

namespace {

constexpr double kOn = 0.5;

// Normalized 0.5 maps to kCutoffMidHz, as in the controller, so both sides agree on the middle
// position.
void configureCutoff(SkewMapping& mapping, double minimumHz) {
    mapping.configure(0.0, 1.0, minimumHz, kChannelInputTable[5].maximum, 0.5, kCutoffMidHz);
}

} // namespace

FUnknown* ChannelInputKmx::create(void*) {
    return static_cast<IAudioProcessor*>(new ChannelInputKmx());
}

ChannelInputKmx::ChannelInputKmx() : PluginKmx(kChannelInputTable, kChannelInputRows) {
    configureCutoff(lowCutMapping, kChannelInputTable[3].minimum);
    configureCutoff(highCutMapping, kChannelInputTable[5].minimum);
    activityTimer.setup(false, processSetup_.sampleRate, kActivityReportSeconds);
}

tresult ChannelInputKmx::initialize(FUnknown* context) {
    const tresult result = PluginKmx::initialize(context);
    controllerClass_ = kChannelInputControllerId;
    addAudioInput(u"Stereo In", kStereo);
    addAudioOutput(u"Stereo Out", kStereo);
    return result;
}

// The old algorithm is released before the new one is built with the current block size and rate.
// Defaults are applied last, so parameter values from the previous accessor are not carried over
// here.
void ChannelInputKmx::createAlgorithm() {
    releaseAlgorithm();
    accessor = Accessor::forFloat(
        std::make_unique<ChannelInputAcc>(processSetup_.maxSamplesPerBlock, processSetup_.sampleRate));
    reapplyArrangement();
    applyDefaultValues();
}

tresult ChannelInputKmx::setActive(bool state) {
    if (accessor) accessor->setProcessing(state);
    return PluginKmx::setActive(state);
}

tresult ChannelInputKmx::setupProcessing(ProcessSetup& setup) {
    const tresult result = PluginKmx::setupProcessing(setup);
    // Comes after the base call because it reads the rate from processSetup_. The timer counts
    // samples, so a new rate needs a new interval.
    activityTimer.setup(false, processSetup_.sampleRate, kActivityReportSeconds);
    return result;
}

double ChannelInputKmx::plainValue(uint32_t id, double normalized) {
    if (id == kLowCutFrequencyId) return lowCutMapping.toPlain(normalized);
    if (id == kHighCutFrequencyId) return highCutMapping.toPlain(normalized);
    return parameterInfo.denormalize(id, normalized);
}

void ChannelInputKmx::applyInputParameterChanges(ProcessData& data) {
    IParameterChanges* changes = data.inputParameterChanges;
    for (int32_t q = 0; changes != nullptr && q < changes->queueCount(); ++q) {
        IParamValueQueue* queue = changes->queueAt(q);
        if (queue == nullptr) continue;
        int32_t offset = 0;
        ParamValue value = 0;
        // Only the last point of a queue is used, and it applies to the whole block: with points
        // at offsets 0, 64 and 128, the one at 128 wins.
        if (queue->point(queue->pointCount() - 1, offset, value) != kResultOk) continue;
        const ParamId id = queue->parameterId();
        if (accessor) accessor->setParameter(int32_t(id), double(float(plainValue(id, value))));
    }
}

// Has to follow a processed or silent block, since the accessor refreshes its activity value
// there. The value is 1 or 0, and idle is its inverse.
void ChannelInputKmx::updateIdle() {
    idle = accessor.held().getParameter(ChannelInputAcc::kActivityId) < kOn ? 1 : 0;
}

tresult ChannelInputKmx::processMain(ProcessData& data) {
    // Only a list that is present and empty counts as no changes; a null list sends the block down
    // the full path.
    const bool noChanges = data.inputParameterChanges != nullptr && data.inputParameterChanges->queueCount() == 0;
    if (noChanges && idle != 0 && stateLoaded == 0 && data.inputs != nullptr && data.outputs != nullptr &&
        data.numInputs > 0 && data.numOutputs > 0) {
        // Nothing would change the signal: copy without touching the algorithm.
        BusBuffers& in = data.inputs[0];
        BusBuffers& out = data.outputs[0];
        const int32_t channels = std::min(in.numChannels, out.numChannels);
        // Buffers shared by input and output already hold the result, and memcpy must not be given
        // overlapping memory. Only channels present on both sides are copied.
        for (int32_t c = 0; c < channels && data.numSamples > 0; ++c)
            if (in.channelBuffers32[c] != out.channelBuffers32[c])
                std::memcpy(out.channelBuffers32[c], in.channelBuffers32[c], sizeof(float) * size_t(data.numSamples));
        out.silenceFlags = in.silenceFlags;
        if constexpr (kReportsWhileIdle) {
            // The report goes on, so that the step back to inactive reaches the host as well.
            activityTimer.advance(data.numSamples);
            if (accessor) reportActivity(data);
        }
        return kResultOk;
    }
    // A block without a change list leaves the mark set, so the copy stays blocked until a block
    // that carries a list has come through here.
    if (data.inputParameterChanges != nullptr) stateLoaded = 0;
    if (!accessor) return kInternalError;
    if (data.numSamples < 0 || data.numSamples > processSetup_.maxSamplesPerBlock) return kResultFalse;
    activityTimer.advance(data.numSamples);
    const bool zeroLength = data.numSamples == 0;
    // An empty block only delivers parameters: the changes are applied with processing switched
    // off, and the accessor then returns to the current active state.
    if (zeroLength) accessor.held().setProcessing(false);
    applyInputParameterChanges(data);
    if (zeroLength) accessor.held().setProcessing(active);
    if constexpr (kReportsWithTheChanges) reportActivity(data);

    if (data.inputs != nullptr && data.numInputs > 0 && (zeroLength || data.inputs[0].silenceFlags != 0)) {
        if (zeroLength) {
            accessor.held().processSilence(0);
            updateIdle();
            return kResultOk;
        }
        // A silence flag on the input is not enough. The accessor must report itself silent too;
        // otherwise the block falls through to full processing, with the output's silence flags
        // cleared first.
        if (accessor.held().isSilent()) {
            if (data.outputs != nullptr && data.numOutputs > 0) data.outputs[0].silenceFlags = data.inputs[0].silenceFlags;
            clearOutputs(data);
            if (data.processContext != nullptr) accessor.held().setProcessContext(data.processContext);
            accessor.held().processSilence(data.numSamples);
            updateIdle();
            return kResultOk;
        }
        if (data.outputs != nullptr && data.numOutputs > 0) data.outputs[0].silenceFlags = 0;
    }

    float** inputs = data.inputs != nullptr && data.numInputs > 0 ? data.inputs[0].channelBuffers32 : nullptr;
    float** outputs = data.outputs != nullptr && data.numOutputs > 0 ? data.outputs[0].channelBuffers32 : nullptr;
    if (inputs == nullptr || outputs == nullptr || !mainInputActive || !mainOutputActive) return kResultFalse;
    accessor.held().process(inputs, outputs, data.numSamples);
    updateIdle();
    if constexpr (!kReportsWithTheChanges) reportActivity(data);
    afterProcess(data);
    return kResultOk;
}

// Reads the stored parameter 7, not the activity query 14 used by updateIdle. Without an output
// list the timer is not asked at all. The reported value is remembered only after the point has
// been added, so a missing queue leaves the change for a later report.
void ChannelInputKmx::reportActivity(ProcessData& data) {
    if (data.outputParameterChanges == nullptr || !activityTimer.takeDue()) return;
    const uint8_t nowActive = accessor->getParameter(int32_t(kActiveId)) >= kOn ? 1 : 0;
    if (nowActive == reportedActive) return;
    int32_t index = 0;
    IParamValueQueue* queue = data.outputParameterChanges->findOrAddQueue(kActiveId, index);
    if (queue == nullptr) return;
    queue->addPoint(0, nowActive != 0 ? 1.0 : 0.0, index);
    reportedActive = nowActive;
}

tresult ChannelInputKmx::setState(IBStream* stream) {
    // A state may arrive before the algorithm exists, and the values need an accessor to land in.
    if (!accessor) createAlgorithm();
    if (!accessor) return kResultFalse;
    if (stream == nullptr) return kInvalidArgument;
    const bool project = isProjectStateStream(stream);
    const double fastParamChange = accessor->getParameter(int32_t(kFastParamChangeId));
    // Set before reading, so that slopes in the state overwrite these values and a state without
    // them keeps index 2.
    accessor->setParameter(int32_t(kLowCutSlopeId), kMissingSlope);
    accessor->setParameter(int32_t(kHighCutSlopeId), kMissingSlope);
    if (readCurrentState(stream) != kResultOk) return kResultFalse;
    if (!project) accessor->setParameter(int32_t(kFastParamChangeId), fastParamChange);
    if constexpr (kLoadedStateProcessedInFull) {
        // Clearing idle alone would not last: an empty block without a change list can set it
        // again, while stateLoaded survives that block.
        idle = 0;
        stateLoaded = 1;
    }
    // The loaded bypass value is mirrored into the processor's own flag, since the load wrote it
    // only to the accessor.
    bypassState = accessor->getParameter(int32_t(bypassId)) >= kOn ? 1 : 0;
    return kResultOk;
}

} // namespace Brimvale::PluginSet::ChannelInputPlugin::inline BRIMVALE_SIDE
