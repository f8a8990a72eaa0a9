/*
 * Feeds level meters on top of the base processor. process advances a clock counted in samples,
 * and once an interval is due writeOutputParameterChanges reads the levels from the accessor and
 * writes them as output points. Messages carry the rest: channel counts, the metering switch and
 * the sample rate go out, and peak resets come in through notify. Idle registration keeps its own
 * flags, so that setActive can retry after a failed platform lookup.
 */
#include "brimvale/sdk/pluginset/PluginKmxVu.h"

#include <cstring>

#include "brimvale/effects/dsp/AlgoAccessorVu.h"
#include "brimvale/sdk/host/IAttributeList.h"
#include "brimvale/sdk/host/IHostClasses.h"
#include "brimvale/sdk/host/IMessage.h"
#include "brimvale/sdk/host/IParameterChanges.h"
#include "brimvale/sdk/host/IPlatform.h"
#include "brimvale/sdk/pluginset/PeerMessage.h"

namespace Brimvale::Kmx::inline BRIMVALE_SIDE {

namespace {

constexpr const char* kChannelsMessage = "nChannels";
constexpr const char* kChannelsIn = "nChannelsIn";
constexpr const char* kChannelsOut = "nChannelsOut";
constexpr const char* kMetersMessage = "vuMetersProcessing";
constexpr const char* kSampleRateMessage = "sampleRate";
constexpr const char* kResetInMessage = "resetMaxLevelIn";
constexpr const char* kResetOutMessage = "resetMaxLevelOut";

/** The platform through the host context's class creation (one reference), or null. */
IPlatform* platformOf(FUnknown* context) {
    if (context == nullptr) return nullptr;
    void* answer = nullptr;
    if (context->findInterface(IHostClasses::iid, &answer) != kResultOk || answer == nullptr) return nullptr;
    auto* classes = static_cast<IHostClasses*>(answer);
    void* platform = nullptr;
    const tresult made = classes->createInstance(IPlatform::iid, &platform);
    // The platform has its own reference, so this one goes on success and failure alike. The
    // caller must release the platform.
    classes->release();
    return made == kResultOk ? static_cast<IPlatform*>(platform) : nullptr;
}

} // namespace

PluginKmxVu::PluginKmxVu(const Descriptor* table, int32_t count) : PluginKmx(table, count) {
    // At 48000 Hz the interval of 0.016 s comes to 768 samples.
    meterTimer.setup(false, processSetup_.sampleRate, kMeterIntervalSeconds);
}

tresult PluginKmxVu::findInterface(const FUID& iid, void** obj) {
    if (iid == IIdleHandler::iid) return answerInterface(static_cast<IIdleHandler*>(this), obj);
    return PluginKmx::findInterface(iid, obj);
}

int32_t PluginKmxVu::busChannels(int32_t direction) {
    BusInfo info;
    return buses_.busInfo(kAudio, direction, 0, info) == kResultOk ? info.channelCount : 0;
}

tresult PluginKmxVu::setActive(bool state) {
    const tresult result = PluginKmx::setActive(state);
    if (idleRegistrationPending) registerIdleHandler();
    sendPeerMessage(
        *this, kChannelsMessage,
        [this](IAttributeList& a) {
            a.setInt(kChannelsIn, busChannels(kInput));
            a.setInt(kChannelsOut, busChannels(kOutput));
        },
        kResultFalse);
    metersMessageAccepted = sendIntMessage(kMetersMessage, state ? 1 : 0) == kResultOk;
    return result;
}

tresult PluginKmxVu::setProcessing(bool state) {
    const tresult result = PluginKmx::setProcessing(state);
    sendIntMessage(kMetersMessage, state ? 1 : 0);
    return result;
}

tresult PluginKmxVu::setupProcessing(ProcessSetup& setup) {
    // Read before the base call, since that call may replace processSetup_ and the comparison
    // would then find no change.
    const double previousRate = processSetup_.sampleRate;
    const bool rebuilt = setup.maxSamplesPerBlock != processSetup_.maxSamplesPerBlock ||
                         setup.sampleRate != previousRate || !accessor || (latencyCompensatedBypass && !dryDelay32);
    const tresult result = PluginKmx::setupProcessing(setup);
    if constexpr (kAppSide) {
        // The app side reports the rate on every rebuild, also for a new block size alone.
        if (result != kResultOk || !rebuilt) return result;
        // With the rate staying at 48000 and the block size going from 512 to 1024, this branch
        // still sends the rate; the other one sends only when the rate differs.
        sendValueMessage(kSampleRateMessage, setup.sampleRate);
    } else if (result == kResultOk && setup.sampleRate != previousRate) {
        sendValueMessage(kSampleRateMessage, setup.sampleRate);
    }
    // Uses the stored set-up rather than the argument, because the other branch also gets here
    // when the base call has failed.
    meterTimer.setSampleRate(processSetup_.sampleRate);
    return result;
}

tresult PluginKmxVu::process(ProcessData& data) {
    // Counted before the base call, so the block that completes an interval can already deliver
    // its meters. Blocks without samples leave the clock alone.
    if (data.numSamples > 0) meterTimer.advance(data.numSamples);
    return PluginKmx::process(data);
}

void PluginKmxVu::writeOutputParameterChanges(IParameterChanges* changes) {
    // takeDue comes first so that it also runs during bypass; behind the bypass test it would be
    // skipped there, and an old interval could still be pending when bypass ends.
    if (meterTimer.takeDue() && bypassState == 0) writeMeterValues(changes);
}

void PluginKmxVu::addPoint(IParameterChanges* changes, int32_t id, double value) {
    int32_t index = 0;
    IParamValueQueue* queue = changes->findOrAddQueue(ParamId(id), index);
    if (queue != nullptr) queue->addPoint(0, value, index);
}

void PluginKmxVu::writeLevels(IParameterChanges* changes, int32_t direction, const std::vector<int32_t>& ids,
                              int32_t maxId) {
    const int32_t channels = busChannels(direction);
    // Needs an id for each channel: two ids serve a mono or stereo bus, but with six channels
    // nothing is written, not even the maximum.
    if (ids.empty() || channels <= 0 || int32_t(ids.size()) < channels) return;
    for (int32_t i = 0; i < channels; ++i)
        addPoint(changes, ids[size_t(i)], accessor->getParameter(ids[size_t(i)]));
    if (maxId >= 0) addPoint(changes, maxId, accessor->getParameter(maxId));
}

void PluginKmxVu::writeMeterValues(IParameterChanges* changes) {
    if (!accessor || changes == nullptr) return;
    if (inputMetersOn) writeLevels(changes, kInput, inputMeterIds, inputMaxId);
    if (outputMetersOn) writeLevels(changes, kOutput, outputMeterIds, outputMaxId);
    if (reductionMeterOn && reductionMeterId >= 0) {
        double value = accessor->getParameter(reductionMeterId);
        // Reductions above 0.99 go out as full: 0.995 becomes 1.0, while 0.98 is sent unchanged.
        if (value > double(kFullReduction)) value = 1.0;
        addPoint(changes, reductionMeterId, value);
    }
}

tresult PluginKmxVu::notify(IMessage* message) {
    if (message == nullptr || message->messageId() == nullptr || !accessor) return kResultOk;
    const char* id = message->messageId();
    auto* meters = dynamic_cast<BRIMVALE_DSP_NAMESPACE::AlgoAccessorVu*>(
        accessor->holdsFloat() ? accessor->algo32Accessor() : accessor->algo64Accessor());
    int64_t ignored = 0;
    if (meters == nullptr || message->attributes() == nullptr) return kResultOk;
    // The message id doubles as the attribute's name. The integer must be there, but its value has
    // no effect.
    if (std::strcmp(id, kResetInMessage) == 0 && message->attributes()->getInt(kResetInMessage, ignored) == kResultOk)
        meters->resetInputPeak();
    else if (std::strcmp(id, kResetOutMessage) == 0 &&
             message->attributes()->getInt(kResetOutMessage, ignored) == kResultOk)
        meters->resetOutputPeak();
    return kResultOk;
}

tresult PluginKmxVu::setPresentationLatency(int32_t direction, int32_t busIndex, uint32_t samples) {
    if (direction == kOutput && busIndex == 0 && accessor) accessor->setPresentationLatency(int32_t(samples));
    return kResultOk;
}

bool PluginKmxVu::registerIdleHandler() {
    IPlatform* platform = platformOf(hostContext());
    if (platform == nullptr) {
        // Leaves a mark for setActive to try again. A refusal by a platform that was found does
        // not set it.
        idleRegistrationPending = true;
        return idleRegistered;
    }
    if (platform->addIdleHandler(this) == kResultOk) {
        idleRegistered = true;
        idleRegistrationPending = false;
    }
    platform->release();
    return idleRegistered;
}

bool PluginKmxVu::unregisterIdleHandler() {
    // The answer is whether the handler is still registered, so false means it is gone. Without a
    // platform the flag stays true, and a later call can try again.
    if (!idleRegistered) return idleRegistered;
    if (IPlatform* platform = platformOf(hostContext())) {
        platform->removeIdleHandler(this);
        platform->release();
        idleRegistered = false;
        idleRegistrationPending = false;
    }
    return idleRegistered;
}

} // namespace Brimvale::Kmx::inline BRIMVALE_SIDE
