/*
 * Traces the host's calls and passes them to the engine, to the SDK base, or to the state handler
 * of the connected controller. The two sides meet through tokens: connect sends this object's
 * token to the peer, and notify turns the peer's token back into an object and keeps its state
 * handler until a disconnect, a newer connect message or destruction. setState and getState depend
 * on that handler, so they do real work only after the exchange. Buses are added and the engine
 * initialised in initialize; setupProcessing then has to succeed in the base before the engine
 * gets the set-up that process runs with.
 */
#include "sonvar/core/PlugProcessor.h"

#include <cstring>
#include <string>

#include "brimvale/base/DebugTrace.h"
#include "brimvale/sdk/host/IAttributeList.h"
#include "brimvale/sdk/host/IMessage.h"
#include "brimvale/sdk/host/KmxMessage.h"
#include "sonvar/core/Engine.h"
#include "sonvar/core/InstanceProcessor.h"
#include "sonvar/core/ModuleProcessor.h"
#include "sonvar/core/ParameterTypeText.h"
#include "sonvar/registry/ComponentTokenRegistry.h"
#include "sonvar/registry/IPlugComponentState.h"
#include "sonvar/registry/OutAndSideChainBuses.h"

namespace Sonvar {

using Brimvale::tresult;

// Shared by every instance: when one of them is set up or started, the next block of whichever
// instance runs first is traced.
std::atomic<bool> PlugProcessor::processTraced_{false};

namespace {

void tracePlugCall(const char* name) {
    Brimvale::debugTrace(PlugProcessor::kTraceCategory, "TID=%p: %s", Brimvale::getTraceThreadId(), name);
}

/** "<base>", or "<base> A", "<base> B", ... for more than one port. */
std::u16string plugPortName(const char* single, const char* prefix, int32_t index, int32_t count) {
    // A lone port carries no letter. With three inputs, index 1 gives "Port B"; the space comes
    // from the prefix.
    if (count == 1) return ParameterTypeText::fromAscii(single);
    const std::string name = std::string(prefix) + char('A' + index);
    return ParameterTypeText::fromAscii(name.c_str());
}

} // namespace

// The engine is given description_, not the parameter, which may be null; this relies on
// description_ being declared before engine_. The token is registered for the IAudioProcessor
// base, the pointer that a lookup of kClassId starts from.
PlugProcessor::PlugProcessor(const PlugDescription* description)
    : description_(description != nullptr ? description : &defaultPlugDescription()),
      engine_(new Engine(description_)), token_(ComponentTokenRegistry::add(static_cast<Brimvale::Kmx::IAudioProcessor*>(this), kClassId)) {
    tracePlugCall("PlugProcessor");
}

PlugProcessor::~PlugProcessor() {
    tracePlugCall("~PlugProcessor");
    // The token goes first, so that a lookup by a peer no longer finds an object whose engine is
    // already released.
    ComponentTokenRegistry::remove(token_);
    engine_->release();
    replaceStateHandler(nullptr);
}

Brimvale::Kmx::IAudioProcessor* PlugProcessor::createInstance(const PlugDescription* description) {
    return static_cast<Brimvale::Kmx::IAudioProcessor*>(new PlugProcessor(description));
}

// For kClassId the caller receives the PlugProcessor address itself and must cast the void pointer
// back to PlugProcessor, not to one of the interfaces: with several bases their addresses can
// differ. The reference taken here belongs to the caller.
tresult PlugProcessor::findInterface(const Brimvale::FUID& iid, void** obj) {
    if (iid == kClassId) {
        retain();
        *obj = this;
        return Brimvale::kResultOk;
    }
    if (iid == Brimvale::Kmx::IProgramListData::iid)
        return answerInterface(static_cast<Brimvale::Kmx::IProgramListData*>(this), obj);
    return AudioEffect::findInterface(iid, obj);
}

void PlugProcessor::addMidiBuses() {
    const int32_t inputs = description_->midiInputPortCount;
    // Event inputs that exist already are kept, so a second initialize does not double them.
    if (buses_.busCount(Brimvale::Kmx::kEvent, Brimvale::Kmx::kInput) == 0)
        for (int32_t i = 0; i < inputs; ++i)
            addEventInput(plugPortName("MIDI", "Port ", i, inputs).c_str(), 16);
    const int32_t outputs = description_->midiOutputPortCount;
    for (int32_t i = 0; i < outputs; ++i)
        addEventOutput(plugPortName("MIDI Out", "MIDI Out ", i, outputs).c_str(), 16);
}

tresult PlugProcessor::initialize(Brimvale::FUnknown* context) {
    tracePlugCall("initialize");
    addMidiBuses();
    // The check looks at audio outputs alone, and one existing output also keeps the side chain
    // from being added.
    if (buses_.busCount(Brimvale::Kmx::kAudio, Brimvale::Kmx::kOutput) == 0) addOutAndSideChainBuses(*this, *description_);
    engine_->initialize();
    return AudioEffect::initialize(context);
}

tresult PlugProcessor::terminate() {
    tracePlugCall("terminate");
    // The engine is only reset here; the object stays until the destructor, so getEngine remains
    // valid after terminate.
    engine_->reset();
    return AudioEffect::terminate();
}

tresult PlugProcessor::connect(Brimvale::Kmx::IConnectionPoint* other) {
    tracePlugCall("connect");
    if (other != nullptr) {
        Brimvale::Kmx::IMessage* message = createMessage();
        // The host may supply no message object, in which case the SDK's own class stands in.
        // Either way one reference is held here and dropped after the peer has been notified.
        if (message == nullptr) message = new Brimvale::Kmx::KmxMessage;
        message->setMessageId(kConnectMessage);
        // The token travels as a signed 64-bit integer because attributes hold int64_t; the cast
        // back to uint64_t in notify restores the same bits.
        message->attributes()->setInt(kControllerAttribute, int64_t(token_));
        other->notify(message);
        message->release();
    }
    return AudioEffect::connect(other);
}

tresult PlugProcessor::disconnect(Brimvale::Kmx::IConnectionPoint* other) {
    tracePlugCall("disconnect");
    // From here on setState reads nothing and getState answers kNoInterface, until another connect
    // message brings a handler.
    replaceStateHandler(nullptr);
    return AudioEffect::disconnect(other);
}

// Takes over the caller's reference to the handler; null just drops the current one. The new
// pointer is stored before the old handler is released, so code reached from that release never
// sees a stale pointer.
void PlugProcessor::replaceStateHandler(IPlugComponentState* handler) {
    IPlugComponentState* old = stateHandler_;
    stateHandler_ = handler;
    if (old != nullptr) old->release();
}

// A connect message whose token finds nothing still replaces the handler, with null. One without
// the token attribute leaves the handler as it was. The base gets the message in every case, null
// included.
tresult PlugProcessor::notify(Brimvale::Kmx::IMessage* message) {
    tracePlugCall("notify");
    const char* id = message != nullptr ? message->messageId() : nullptr;
    int64_t token = 0;
    if (id != nullptr && std::strcmp(id, kConnectMessage) == 0 &&
        message->attributes()->getInt(kControllerAttribute, token) == Brimvale::kResultOk) {
        // A token of no live plug controller (or of another class) finds nothing.
        IPlugComponentState* handler = nullptr;
        // The lookup hands over a reference to the peer, released below once the handler has been
        // asked for; the handler keeps its own reference from findInterface.
        if (Brimvale::FUnknown* peer = ComponentTokenRegistry::find(uint64_t(token), description_->controllerClassId)) {
            void* found = nullptr;
            if (peer->findInterface(IPlugComponentState::iid, &found) == Brimvale::kResultOk)
                handler = static_cast<IPlugComponentState*>(found);
            peer->release();
        }
        replaceStateHandler(handler);
    } else if (id != nullptr && std::strcmp(id, kIdleMessage) == 0) {
        engine_->onIdle();
    }
    return AudioEffect::notify(message);
}

tresult PlugProcessor::getControllerClassId(uint8_t classId[16]) {
    tracePlugCall("getControllerClassId");
    std::memcpy(classId, &description_->controllerClassId, 16);
    return Brimvale::kResultOk;
}

tresult PlugProcessor::setIoMode(int32_t mode) {
    // The mode takes effect when setInstanceProcessor reads it; nothing here passes it on to a
    // root that was set earlier.
    ioMode_ = mode;
    Brimvale::debugTrace(kTraceCategory, "TID=%p: %s mode=%d", Brimvale::getTraceThreadId(), "setIoMode", mode);
    return AudioEffect::setIoMode(mode);
}

int32_t PlugProcessor::getBusCount(int32_t mediaType, int32_t direction) {
    tracePlugCall("getBusCount");
    return AudioEffect::getBusCount(mediaType, direction);
}

tresult PlugProcessor::getBusInfo(int32_t mediaType, int32_t direction, int32_t index, Brimvale::Kmx::BusInfo& info) {
    tracePlugCall("getBusInfo");
    return AudioEffect::getBusInfo(mediaType, direction, index, info);
}

tresult PlugProcessor::getRoutingInfo(void* inInfo, void* outInfo) {
    tracePlugCall("getRoutingInfo");
    return AudioEffect::getRoutingInfo(inInfo, outInfo);
}

tresult PlugProcessor::activateBus(int32_t mediaType, int32_t direction, int32_t index, bool state) {
    Brimvale::debugTrace(kTraceCategory, "TID=%p: %s type=%d, dir=%d, index=%d, state=%d", Brimvale::getTraceThreadId(),
                         "activateBus", mediaType, direction, index, int(state));
    const tresult result = AudioEffect::activateBus(mediaType, direction, index, state);
    // Only audio outputs have an active bit in the engine; inputs and event buses are the base's
    // business alone.
    if (mediaType == Brimvale::Kmx::kAudio && direction == Brimvale::Kmx::kOutput) engine_->setBusActive(index, state);
    return result;
}

tresult PlugProcessor::setActive(bool state) {
    Brimvale::debugTrace(kTraceCategory, "TID=%p: %s state=%d", Brimvale::getTraceThreadId(), "setActive", int(state));
    return AudioEffect::setActive(state);
}

tresult PlugProcessor::setState(Brimvale::IBStream* state) {
    tracePlugCall("setState");
    if (stateHandler_ == nullptr) return Brimvale::kResultOk;
    // The destructor lowers the flag on every way out, an exception included, so isLoadingState is
    // true just while the handler reads the stream.
    struct LoadingScope {
        explicit LoadingScope(bool& flag) : flag(flag) { flag = true; }
        ~LoadingScope() { flag = false; }
        bool& flag;
    } loading(loadingState_);
    return stateHandler_->setState(state);
}

tresult PlugProcessor::getState(Brimvale::IBStream* state) {
    tracePlugCall("getState");
    return stateHandler_ != nullptr ? stateHandler_->getState(state) : Brimvale::kNoInterface;
}

tresult PlugProcessor::setBusArrangements(Brimvale::Kmx::SpeakerArrangement* inputs, int32_t numIns,
                                          Brimvale::Kmx::SpeakerArrangement* outputs, int32_t numOuts) {
    tracePlugCall("setBusArrangements");
    return AudioEffect::setBusArrangements(inputs, numIns, outputs, numOuts);
}

tresult PlugProcessor::getBusArrangement(int32_t direction, int32_t index,
                                         Brimvale::Kmx::SpeakerArrangement& arrangement) {
    tracePlugCall("getBusArrangement");
    return AudioEffect::getBusArrangement(direction, index, arrangement);
}

tresult PlugProcessor::canProcessSampleSize(int32_t symbolicSampleSize) {
    tracePlugCall("canProcessSampleSize");
    return AudioEffect::canProcessSampleSize(symbolicSampleSize);
}

uint32_t PlugProcessor::getLatencySamples() {
    tracePlugCall("getLatencySamples");
    return 0;
}

tresult PlugProcessor::setupProcessing(Brimvale::Kmx::ProcessSetup& setup) {
    Brimvale::debugTrace(kTraceCategory, "TID=%p: %s mode=%d, splsize=%d, splblk=%d, rate=%.0f",
                         Brimvale::getTraceThreadId(), "setupProcessing", setup.processMode, setup.symbolicSampleSize,
                         setup.maxSamplesPerBlock, setup.sampleRate);
    processTraced_.store(false, std::memory_order_relaxed);
    const tresult result = AudioEffect::setupProcessing(setup);
    if (result != Brimvale::kResultOk) return result;
    // The engine gets the base's stored copy of the set-up, which is why the base has to run and
    // accept first. After a refusal the engine keeps its previous set-up.
    engine_->setupProcessing(processSetup_, false);
    return Brimvale::kResultOk;
}

tresult PlugProcessor::setProcessing(bool state) {
    Brimvale::debugTrace(kTraceCategory, "TID=%p: %s state=%d", Brimvale::getTraceThreadId(), "setProcessing",
                         int(state));
    processTraced_.store(false, std::memory_order_relaxed);
    // The base is not called: the engine alone tracks whether processing is on.
    engine_->setProcessing(state);
    return Brimvale::kResultOk;
}

tresult PlugProcessor::process(Brimvale::Kmx::ProcessData& data) {
    // The flag is read on each block but written only on the traced one. Relaxed order is enough
    // since it guards no other data; two instances racing here can at worst both trace.
    if (!processTraced_.load(std::memory_order_relaxed)) {
        tracePlugCall("process");
        processTraced_.store(true, std::memory_order_relaxed);
    }
    return engine_->process(data);
}

uint32_t PlugProcessor::getTailSamples() {
    tracePlugCall("getTailSamples");
    return 0;
}

tresult PlugProcessor::supportsProgramData(int32_t listId) {
    // This method and the two below are traced under other names than their own, so search a trace
    // for "programDataSupported", "getProgramData" and "setProgramData".
    tracePlugCall("programDataSupported");
    return listId == 0 ? Brimvale::kResultOk : Brimvale::kNoInterface;
}

tresult PlugProcessor::writeProgramData(int32_t, int32_t, Brimvale::IBStream*) {
    tracePlugCall("getProgramData");
    return Brimvale::kNoInterface;
}

tresult PlugProcessor::readProgramData(int32_t, int32_t, Brimvale::IBStream*) {
    tracePlugCall("setProgramData");
    return Brimvale::kNoInterface;
}

void PlugProcessor::setInstanceProcessor(ModuleProcessor* processor) {
    // Both flags are set before the engine gets the processor, so it never runs as root without
    // them. The initial mode is 1, hence not simple unless the host chose 0.
    if (processor != nullptr) processor->setSimpleIoMode(ioMode_ == 0);
    // A null processor passes through both tests and clears the root. The output count is taken
    // now, so the buses must have been added before; none or one counts as single.
    if (auto* instance = dynamic_cast<InstanceProcessor*>(processor))
        instance->setSingleOutput(buses_.busCount(Brimvale::Kmx::kAudio, Brimvale::Kmx::kOutput) <= 1);
    engine_->setRootProcessor(processor);
}

} // namespace Sonvar
