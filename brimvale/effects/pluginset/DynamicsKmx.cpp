/*
 * Handles the buses, meters, bypass and latency that the dynamics processors share on top of the
 * metering base. In a block with samples the peak-hold time advances first, then the base
 * processes. Input changes go through plainValue to the accessor, and the output values are
 * written after them. A latency change takes a detour: notify only stores it in latencyValue, and
 * setActive passes it on to the accessor.
 */
#include "brimvale/effects/pluginset/DynamicsKmx.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "brimvale/effects/pluginset/MeterRows.h"
#include "brimvale/sdk/host/IAttributeList.h"
#include "brimvale/sdk/host/IHostApplication.h"
#include "brimvale/sdk/host/IMessage.h"
#include "brimvale/sdk/host/IParamValueQueue.h"
#include "brimvale/sdk/host/IParameterChanges.h"

namespace Brimvale::PluginSet::DynamicsPlugin::inline BRIMVALE_SIDE {

using namespace Brimvale::Kmx;

namespace {

constexpr double kOn = 0.5;
constexpr int32_t kReductionPeakHoldId = 45;
constexpr int32_t kNameUnits = 128;

std::vector<int32_t> idsFrom(int32_t first) {
    std::vector<int32_t> ids;
    for (int32_t i = 0; i < kMeterChannels; ++i)
        ids.push_back(first + i);
    return ids;
}

} // namespace

DynamicsKmx::DynamicsKmx(const Descriptor* table, int32_t count, const FUID& controller, Meters meters)
    : PluginKmxVu(table, count), meterIds(meters), controllerId(controller) {}

tresult DynamicsKmx::initialize(FUnknown* context) {
    const tresult result = PluginKmxVu::initialize(context);
    controllerClass_ = controllerId;
    addAudioInput(u"Stereo In", kStereo);
    addAudioOutput(u"Stereo Out", kStereo);
    if (meterIds.sideChainBus) {
        addAudioInput(u"Aux In", kStereo, kAux);
        setSideChainSupported(true);
    }
    inputMetersOn = outputMetersOn = meterIds.levels;
    const std::vector<int32_t> inputs = idsFrom(meterIds.firstInput);
    const std::vector<int32_t> outputs = idsFrom(meterIds.firstOutput);
    setInputMeterParameters(inputs.data(), kMeterChannels);
    setOutputMeterParameters(outputs.data(), kMeterChannels);
    inputMaxId = meterIds.inputMax;
    outputMaxId = meterIds.outputMax;
    if (meterIds.reduction >= 0) {
        reductionMeterOn = true;
        setReductionMeterParameter(meterIds.reduction);
    }
    return result;
}

void DynamicsKmx::followLatencyParameter(int32_t id) {
    latencyParameter = id;
    if (accessor) latencyValue = accessor->getParameter(id);
}

// Unlike followLatencyParameter, which keeps the accessor's value as it is, this reduces it to 1
// or 0: 0.5 becomes 1.0 and 0.49 becomes 0.0. Without an accessor or a followed id the stored
// value stays.
void DynamicsKmx::takeLatencyValue() {
    if (accessor && latencyParameter != kNoLatencyParameter)
        latencyValue = accessor->getParameter(latencyParameter) >= kOn ? 1.0 : 0.0;
}

tresult DynamicsKmx::setActive(bool state) {
    if (!state && meterIds.reduction >= 0) sendValueMessage(kResetReductionMessage, 0.0);
    if (accessor) {
        accessor->setProcessing(state);
        if (latencyParameter != kNoLatencyParameter) accessor->setParameter(latencyParameter, latencyValue);
    }
    return PluginKmxVu::setActive(state);
}

tresult DynamicsKmx::notify(IMessage* message) {
    if (message != nullptr && message->messageId() != nullptr &&
        std::strcmp(message->messageId(), kChangeLatencyMessage) == 0) {
        double value = 0.0;
        // A message without a readable "latency" leaves the stored value alone but still counts as
        // handled.
        if (message->attributes() != nullptr && message->attributes()->getFloat("latency", value) == kResultOk)
            latencyValue = value;
        return kResultOk;
    }
    return PluginKmxVu::notify(message);
}

tresult DynamicsKmx::setupProcessing(ProcessSetup& setup) {
    const tresult result = PluginKmxVu::setupProcessing(setup);
    reductionMeter.setup(processSetup_.sampleRate);
    takeLatencyValue();
    return result;
}

tresult DynamicsKmx::process(ProcessData& data) {
    // Counted before the base runs, so a peakHold call during this block already sees the block's
    // time; empty blocks add none.
    if (data.numSamples > 0) reductionMeter.advance(data.numSamples);
    return PluginKmxVu::process(data);
}

bool DynamicsKmx::isHostNamed(const char* name) const {
    void* answer = nullptr;
    if (hostContext() == nullptr || hostContext()->findInterface(IHostApplication::iid, &answer) != kResultOk ||
        answer == nullptr)
        return false;
    auto* application = static_cast<IHostApplication*>(answer);
    char16_t host[kNameUnits] = {};
    // The + 1 compares the terminator too, so "Foo" does not match a host called "Foobar". The
    // name and its terminator must fit in the 128 units of host.
    const bool named = application->hostName(host) == kResultOk &&
                       std::equal(name, name + std::strlen(name) + 1, host,
                                  [](char a, char16_t b) { return char16_t(uint8_t(a)) == b; });
    application->release();
    return named;
}

void DynamicsKmx::writeReduction(IParameterChanges* changes, double gain, double maximumRangeDb,
                                 double reductionRangeDb) {
    // Gains just below 1 are shown as 0 dB, which is 1.0 on the meter. With a range of 20 dB a
    // gain of 0.5 is about -6 dB and gives (-6 + 20) / 20 = 0.7; smaller values mean deeper
    // reduction, as peakHold expects.
    if (gain > GainReductionMeter::kNoReductionAbove) gain = 1.0;
    const double value = GainReductionMeter::normalized(gain, reductionRangeDb);
    addPoint(changes, meterIds.reduction, value);
    addPoint(changes, kReductionPeakHoldId, reductionMeter.peakHold(value));
    // The maximum comes from the accessor as a linear gain, so an accessor must exist here.
    // maximumValue applies its limits to the normalized result, not to the gain.
    const double maximum =
        GainReductionMeter::normalized(accessor->getParameter(meterIds.reductionMax), maximumRangeDb);
    addPoint(changes, meterIds.reductionMax, GainReductionMeter::maximumValue(maximum));
}

bool DynamicsKmx::changeBypass(double value) {
    const int32_t state = value >= kOn ? 1 : 0;
    if (state == bypassState) return false;
    // The qualified call skips virtual dispatch, so an override of setBypass that uses
    // changeBypass does not call itself again.
    PluginKmx::setBypass(value);
    if (state == 1) sendValueMessage(kResetReductionMessage, 0.0);
    return true;
}

double DynamicsKmx::plainValue(uint32_t id, double normalized) {
    return parameterInfo.denormalize(id, normalized);
}

void DynamicsKmx::applyInputParameterChanges(ProcessData& data) {
    IParameterChanges* changes = data.inputParameterChanges;
    // A nonzero silenceFlags on the first input counts as not sounding, and bypass is then not
    // delayed.
    const bool sounding = data.inputs != nullptr && data.numInputs > 0 && data.inputs[0].silenceFlags == 0;
    for (int32_t q = 0; changes != nullptr && q < changes->queueCount(); ++q) {
        IParamValueQueue* queue = changes->queueAt(q);
        if (queue == nullptr) continue;
        int32_t offset = 0;
        ParamValue value = 0;
        if (queue->point(queue->pointCount() - 1, offset, value) != kResultOk) continue;
        const ParamId id = queue->parameterId();
        if (id == bypassId) {
            setBypass(value);
            // The algorithm takes its bypass when the fade has ended (finishBypassFade).
            if (delaysAlgorithmBypass && value >= kOn && sounding) continue;
        }
        // The plain value is rounded to float precision first, so 0.1 arrives as about
        // 0.1000000015.
        if (accessor) accessor->setParameter(int32_t(id), double(float(plainValue(id, value))));
    }
    if (data.outputParameterChanges != nullptr) writeOutputParameterChanges(data.outputParameterChanges);
}

void DynamicsKmx::finishBypassFade(bool wasFading) {
    // Acts only at the step from fading to not fading, so wasFading has to be sampled before the
    // block is processed. A fade that ends with bypass off sends nothing.
    if (wasFading && !fader32->isFading() && isBypassed()) accessor->setParameter(int32_t(bypassId), 1.0);
}

tresult DynamicsKmx::readStateWithHostMakeupMode(IBStream* stream, int32_t modeId, const char* host) {
    if (!accessor) createAlgorithm();
    if (!accessor) return kResultFalse;
    if (stream == nullptr) return kInvalidArgument;
    // Has to precede readCurrentState; set afterwards, the host's default would overwrite a mode
    // loaded from the stream.
    accessor->setParameter(modeId, isHostNamed(host) ? 1.0 : 0.0);
    if (readCurrentState(stream) != kResultOk) return kResultFalse;
    // changeBypass compares against bypassState, so it is brought in line with the loaded value; a
    // stale one would make it drop a real change or report a false one.
    bypassState = accessor->getParameter(int32_t(bypassId)) >= kOn ? 1 : 0;
    return kResultOk;
}

} // namespace Brimvale::PluginSet::DynamicsPlugin::inline BRIMVALE_SIDE
