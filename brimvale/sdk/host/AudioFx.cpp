/*
 * Hosts one plug-in: finds its class in a factory, joins component, processor and controller, runs
 * blocks and keeps the controller in step with them. The constructor loads the plug-in; activate
 * starts it, prepare restarts it for a new rate or block size, and shutdown ends and releases it.
 * Parameter changes wait in inputChanges_ until process hands them over. Changes coming back reach
 * the controller in onIdle, through transfer_ on the app side and the echo rings on the synth
 * side. Transport values pass through atomics into context_ before a block.
 */
#include "brimvale/sdk/host/AudioFx.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "brimvale/sdk/host/AudioConnectionProxy.h"
#include "brimvale/sdk/host/AudioHost.h"
#include "brimvale/sdk/host/AudioPlatform.h"
#include "brimvale/sdk/host/IConnectionPoint.h"
#include "brimvale/sdk/host/ParameterChanges.h"
#include "brimvale/sdk/host/SimpleEventList.h"
#include "brimvale/sdk/kmx/CPluginFactory.h"
#include "brimvale/sdk/kmx/IAudioProcessor.h"
#include "brimvale/sdk/kmx/IComponent.h"
#include "brimvale/sdk/kmx/IEditController.h"
#include "brimvale/sdk/kmx/IPluginFactory3.h"
#if defined(BRIMVALE_SIDE_SYNTH)
#include "brimvale/sdk/host/AudioMessage.h"
#include "brimvale/sdk/host/IAttributeList.h"
#include "brimvale/sdk/host/MemStream.h"
#include "brimvale/sdk/kmx/PresetFile.h"
#endif

namespace Brimvale::Kmx::inline BRIMVALE_SIDE {

namespace {

constexpr int kUtf8 = 65001;
constexpr uint32_t kNoId = uint32_t(-1);
// Flags set in every filled context, playing or not; fillContext adds the playing and loop flags
// on top.
constexpr uint32_t kStoppedState = ProcessContext::kProjectTimeMusicValid | ProcessContext::kTempoValid |
                                   ProcessContext::kBarPositionValid | ProcessContext::kTimeSigValid;
constexpr uint32_t kLoopState = ProcessContext::kCycleValid | ProcessContext::kCycleActive;

// App side: the platform and host live while hosts of the effect set do.
int32_t theLiveHosts = 0;

template <class T> void releaseAndClear(T*& object) {
    if (object != nullptr) object->release();
    object = nullptr;
}

// A non-null answer carries one reference that the caller must release. A null object is allowed
// and answers null, so callers can pass members that were never loaded.
template <class T> T* queryInterface(FUnknown* object) {
    void* out = nullptr;
    if (object == nullptr || object->findInterface(T::iid, &out) != kResultOk) return nullptr;
    return static_cast<T*>(out);
}

/** The smallest power of two not below 5 x parameters + 5. */
int32_t ringSize(int32_t parameters) {
    // With 12 parameters the ring needs 5 x 12 + 5 = 65 entries, so 8 doubles up to 128.
    int32_t size = 8;
    while (size < 5 * parameters + 5)
        size *= 2;
    return size;
}

/** UTF-16 title as UTF-8; empty when it has no 8-bit form. */
std::string utf8(const char16_t* text) {
    String converted(text);
    if (!converted.toMultiByte(kUtf8)) return {};
    return converted.text8();
}

/** Appends `text` as UTF-8 and a zero byte to `pool` (only the zero byte when the text has no
    8-bit form); answers where it starts. */
size_t appendUtf8(std::string& pool, const char16_t* text) {
    // An offset is answered rather than a pointer, because growing the pool later can move its
    // characters.
    const size_t start = pool.size();
    // The first call, without a destination, measures. The written count is taken to include the
    // terminator, so one is subtracted and a single zero byte is appended for every outcome: "Mix"
    // adds four bytes, a failed conversion adds one.
    const int maximum = String::wideToMultiByte(nullptr, text, 0, kUtf8);
    pool.resize(start + size_t(std::max(maximum, 0)) + 1);
    const int written = maximum > 0 ? String::wideToMultiByte(pool.data() + start, text, maximum, kUtf8) : 0;
    pool.resize(start + (written > 0 ? size_t(written - 1) : 0));
    pool.push_back('\0');
    return start;
}

/** How many bytes of `text` fit into `capacity` - 1 without splitting a UTF-8 character. */
size_t fittingBytes(const std::string& text, size_t capacity) {
    // capacity must be at least 1, or the subtraction wraps. For a two-byte character and capacity
    // 2, n starts at 1, finds a continuation byte there and drops to 0, so no half character is
    // copied.
    size_t n = std::min(text.size(), capacity - 1);
    if (n == text.size()) return n;
    while (n > 0 && (uint8_t(text[n]) & 0xC0) == 0x80)
        --n; // text[n] continues the character that begins before it
    return n;
}

// Anything but kResultOk counts as a refusal, kResultFalse included.
bool refused(tresult result) {
    return result != kResultOk;
}

} // namespace

#if defined(BRIMVALE_SIDE_SYNTH)
AudioFx::AudioFx(const char* className) : AudioFx(className, CPluginFactory::globalFactory()) {}
#endif

AudioFx::AudioFx(const char* className, IPluginFactory* factory) : transfer_(kAppSide ? kTransferSize : 0) {
    if constexpr (kAppSide) {
        // Created before load, which passes the host to the plug-in as its context. An instance
        // that already exists is used as it is.
        if (AudioPlatform::instance() == nullptr && theLiveHosts == 0)
            AudioPlatform::setInstance(new AudioPlatform());
        if (AudioHost::instance() == nullptr && theLiveHosts == 0) AudioHost::setInstance(new AudioHost());
        ++theLiveHosts;
    }
    load(className, factory);
    // Needs the controller that load has found; without one the parameter count is 0 and the index
    // stays empty. sizeRings depends on the same count.
    buildTitleIndex();
    if constexpr (!kAppSide) sizeRings();
}

AudioFx::~AudioFx() {
    // A refused shutdown keeps the plug-in's objects, and releasePlugin below then ends them.
    // After a successful one every pointer is null and the second pass does nothing.
    if (active_) shutdown();
    removeIdleHandler();
    releasePlugin();
    if (eventList_ != nullptr) eventList_->release();
    if constexpr (kAppSide) {
        if (theLiveHosts > 0) --theLiveHosts;
        if (theLiveHosts == 0) {
            // The shared objects go after this host's plug-in, which was initialised with the host
            // as context. The instance is cleared before the release, so code that runs during
            // destruction no longer finds it.
            if (AudioPlatform* platform = AudioPlatform::instance()) {
                AudioPlatform::setInstance(nullptr);
                platform->release();
            }
            if (AudioHost* host = AudioHost::instance()) {
                AudioHost::setInstance(nullptr);
                host->release();
            }
        }
    }
}

int32_t AudioFx::liveHostCount() {
    return theLiveHosts;
}

tresult AudioFx::findInterface(const FUID& iid, void** obj) {
    if (iid == IIdleHandler::iid) return answerInterface(static_cast<IIdleHandler*>(this), obj);
    return FObject::findInterface(iid, obj);
}

// ---- Loading

void AudioFx::load(const char* className, IPluginFactory* factory) {
    // The object stays usable without a plug-in: queries answer their empty values, and process
    // and activate answer 0.
    if (factory == nullptr) return;
    IPluginFactory3* factory3 = queryInterface<IPluginFactory3>(factory);
    if (factory3 != nullptr && AudioHost::instance() != nullptr)
        factory3->attachHostContext(static_cast<IHostApplication*>(AudioHost::instance()));
    bool taken = false;
    for (int32_t index = 0; !taken && index < factory->classCount(); ++index) {
        ClassInfo info;
        if (factory->describeClass(index, &info) != kResultOk) continue;
        // The comparison stops at the size of the name field, so the length test also rejects a
        // longer requested name that would match on its first bytes alone.
        if (className == nullptr || std::strncmp(info.name, className, sizeof info.name) != 0 ||
            std::strlen(className) >= sizeof info.name)
            continue;
        // A class that fails to start does not end the search; a later class with the same name
        // may still be taken.
        if (!takeClass(*factory, FUID(info.cid))) continue;
        className_ = className;
        if constexpr (!kAppSide) classId_ = FUID(info.cid);
        taken = true;
    }
    releaseAndClear(factory3);
}

// Builds the plug-in from one class and answers whether it is complete. On each failing path the
// component is released and its pointer cleared, so load can try another class with clean members.
bool AudioFx::takeClass(IPluginFactory& factory, const FUID& classId) {
    void* out = nullptr;
    if (factory.createInstance(classId, IComponent::iid, &out) != kResultOk || out == nullptr) return false;
    component_ = static_cast<IComponent*>(out);
    FUnknown* context = static_cast<IHostApplication*>(AudioHost::instance());
    if (refused(component_->initialize(context))) {
        releaseAndClear(component_);
        return false;
    }
    processor_ = queryInterface<IAudioProcessor>(component_);
    // From here on the component is initialised, so a failure has to terminate it before releasing
    // it.
    if (processor_ == nullptr) {
        component_->terminate();
        releaseAndClear(component_);
        return false;
    }
    // On the synth side one object may be both component and controller. It is then already
    // initialised, and the block below, which creates and initialises a separate controller, is
    // skipped.
    if constexpr (!kAppSide) controller_ = queryInterface<IEditController>(component_);
    if (controller_ == nullptr) {
        uint8_t controllerId[16] = {};
        const bool named =
            component_->getControllerClassId(controllerId) == kResultOk && FUID(controllerId).isValid();
        if (named && factory.createInstance(FUID(controllerId), IEditController::iid, &out) == kResultOk)
            controller_ = static_cast<IEditController*>(out);
        // Reached with a null controller when the component names no valid class or the factory
        // cannot make it.
        if (controller_ == nullptr || refused(controller_->initialize(context))) {
            // The component was initialised: it is ended before it goes.
            component_->terminate();
            // Releases a controller that refused initialize without terminating it.
            forgetPlugin();
            return false;
        }
    }
    connectProxies();
    return true;
}

void AudioFx::connectProxies() {
    // The points are kept even when just one side offers one; no proxies are made then, and
    // forgetPlugin releases the point that exists.
    componentPoint_ = queryInterface<IConnectionPoint>(processor_);
    controllerPoint_ = queryInterface<IConnectionPoint>(controller_);
    if (componentPoint_ == nullptr || controllerPoint_ == nullptr) return;
    // Two proxies, one per direction: this one has the component as source and carries its
    // messages to the controller, the other carries the controller's messages to the component.
    componentProxy_ = new AudioConnectionProxy(componentPoint_);
    componentProxy_->connect(controllerPoint_);
    controllerProxy_ = new AudioConnectionProxy(controllerPoint_);
    controllerProxy_->connect(componentPoint_);
}

void AudioFx::buildTitleIndex() {
    const int32_t count = parameterCount();
    titles_.reserve(size_t(count));
    for (int32_t index = 0; index < count; ++index) {
        ParameterInfo info;
        if (controller_->describeParameter(index, info) != kResultOk) continue;
        // The title and default are copied once at construction, so lookups by title need no
        // controller call and do not notice titles that change later. Rows that cannot be
        // described are left out.
        titles_.push_back({appendUtf8(titleText_, info.title), info.id, info.defaultNormalizedValue});
    }
}

void AudioFx::sizeRings() {
    // All three rings get the same capacity, derived from the parameter count after loading.
    const int32_t size = ringSize(parameterCount());
    pendingChanges_.setSize(size);
    inputEcho_.setSize(size);
    outputEcho_.setSize(size);
}

// ---- Lifetime

int32_t AudioFx::activate() {
    // A repeated call succeeds without touching the plug-in. After a completed shutdown processor_
    // is null, so the query below fails and the answer is 0.
    if (active_) return 1;
    IComponent* component = queryInterface<IComponent>(processor_);
    if (component == nullptr || controller_ == nullptr) {
        releaseAndClear(component);
        return 0;
    }
    // Stores the bus count in the given member and switches on bus 0 of that kind. Further buses,
    // such as a side chain, are not activated here.
    auto busCount = [component](int32_t mediaType, int32_t direction, int32_t& field) {
        field = component->getBusCount(mediaType, direction);
        if (field >= 1) component->activateBus(mediaType, direction, 0, true);
    };
    busCount(kEvent, kInput, eventInputBuses_);
    busCount(kEvent, kOutput, eventOutputBuses_);
    busCount(kAudio, kInput, audioInputBuses_);
    busCount(kAudio, kOutput, audioOutputBuses_);
    context_.tempo = tempo_.load(std::memory_order_relaxed);
    context_.sampleRate = sampleRate_;
    context_.state |= ProcessContext::kTempoValid;
    contextChanged();

    ProcessSetup setup{kRealtime, kSample32, maxSamplesPerBlock_, sampleRate_};
    bool ok = processor_->setupProcessing(setup) == kResultOk;
    // Each step runs just when the one before succeeded. componentActive remembers how far it got,
    // so a refused setProcessing undoes setActive and leaves nothing half started.
    const bool componentActive = ok && component->setActive(true) == kResultOk;
    ok = componentActive && processor_->setProcessing(true) == kResultOk;
    if (!ok && componentActive) component->setActive(false);
    component->release();
    if (!ok) return 0; // not marked active: a later activate tries again
    active_ = true;
    if (AudioPlatform* platform = AudioPlatform::instance())
        idleRegistered_ = platform->addIdleHandler(this) == kResultOk;
    if constexpr (!kAppSide) {
        // Without an event input bus there is no list; queueNoteEvent then answers 0 and process
        // passes no events.
        if (eventInputBuses_ >= 1) eventList_ = new SimpleEventList();
    }
    return 1;
}

int32_t AudioFx::shutdown() {
    if (!active_) return 1;
    if (processor_ == nullptr || controller_ == nullptr || component_ == nullptr) return 0;
    IComponent* component = queryInterface<IComponent>(processor_);
    if (component == nullptr) return 0;
    // Comes first, so that no idle call reaches the plug-in while it is being stopped.
    removeIdleHandler();
    // Stops in the reverse order of activate. If either call is refused, active_ and the objects
    // stay as they are and shutdown can be called again.
    const bool stopped =
        processor_->setProcessing(false) == kResultOk && component->setActive(false) == kResultOk;
    component->release();
    if (!stopped) return 0;
    // A refused terminate is answered, but the objects are released all the same.
    const bool ended = releasePlugin();
    active_ = false;
    readyToProcess_ = false;
    releaseAndClear(eventList_);
    return ended ? 1 : 0;
}

// Ends the plug-in in three stages: break the connections, terminate both parts, release every
// reference. Answers false if either terminate was refused; parts that do not exist count as
// ended.
bool AudioFx::releasePlugin() {
    if (componentProxy_ != nullptr && controllerPoint_ != nullptr)
        componentProxy_->disconnect(controllerPoint_);
    if (controllerProxy_ != nullptr && componentPoint_ != nullptr)
        controllerProxy_->disconnect(componentPoint_);
    bool ended = true;
    if (controller_ != nullptr) ended = controller_->terminate() == kResultOk;
    // terminate stands left of the &&, so the component is terminated even when the controller has
    // refused.
    if (component_ != nullptr) ended = component_->terminate() == kResultOk && ended;
    forgetPlugin();
    return ended;
}

// Drops the references without terminating anything. Null pointers are skipped, so it also serves
// a half-loaded plug-in and repeated calls.
void AudioFx::forgetPlugin() {
    releaseAndClear(componentPoint_);
    releaseAndClear(controllerPoint_);
    releaseAndClear(processor_);
    releaseAndClear(controller_);
    releaseAndClear(component_);
    releaseAndClear(componentProxy_);
    releaseAndClear(controllerProxy_);
}

void AudioFx::removeIdleHandler() {
    if (!idleRegistered_) return;
    if (AudioPlatform* platform = AudioPlatform::instance()) platform->removeIdleHandler(this);
    // Cleared even when the platform is already gone, so there is no second attempt.
    idleRegistered_ = false;
}

// ---- Set-up

void AudioFx::setSampleRate(double hz) {
    // An unchanged rate returns early, which spares the plug-in a stop and restart.
    if (hz == sampleRate_) return;
    sampleRate_ = hz;
    contextChanged();
    prepare();
}

int32_t AudioFx::setMaxSamplesPerBlock(int32_t frames) {
    if (frames != maxSamplesPerBlock_) {
        maxSamplesPerBlock_ = frames;
        prepare();
    }
    // Answers 1 even if the restart was refused or no plug-in is loaded; the new size is stored
    // and used by the next set-up.
    return 1;
}

void AudioFx::setTimeSignature(int32_t numerator, int32_t denominator) {
    timeSigNumerator_.store(numerator, std::memory_order_relaxed);
    timeSigDenominator_.store(denominator, std::memory_order_relaxed);
    // Has to follow the stores: announced earlier, a block could refill its context from the old
    // values and see no further change.
    contextChanged();
}

// Restarts the processor with the current rate and block size: processing off, inactive, new
// set-up, active, processing on. The first refusal ends the chain and answers false.
bool AudioFx::prepare() {
    IComponent* component = queryInterface<IComponent>(processor_);
    if (component == nullptr) return false;
    bool ok = processor_->setProcessing(false) == kResultOk && component->setActive(false) == kResultOk;
    if (ok) {
        // process answers 0 until this is set; shutdown clears it again.
        readyToProcess_ = true;
        ProcessSetup setup{kRealtime, kSample32, maxSamplesPerBlock_, sampleRate_};
        ok = processor_->setupProcessing(setup) == kResultOk && component->setActive(true) == kResultOk &&
             processor_->setProcessing(true) == kResultOk;
    }
    component->release();
    return ok;
}

uint32_t AudioFx::latencySamples() {
    return processor_ != nullptr ? processor_->getLatencySamples() : 0;
}

// ---- One block

int32_t AudioFx::process(float** inputs, int32_t inputCount, float** outputs, int32_t outputCount,
                         int32_t frames) {
    // These early exits leave the outputs unwritten and the queued parameter changes in place for
    // a later block.
    if (inputCount != inputChannels_ || outputCount != outputChannels_ || processor_ == nullptr) return 0;
    if (!readyToProcess_ || inputCount > kChannels || outputCount > kChannels) return 0;
    // The block's channel tables and buses lie on the stack, whose lines every block finds in
    // the cache, rather than in this object.
    std::array<float*, size_t(kChannels)> inputTable{};
    std::array<float*, size_t(kChannels)> outputTable{};
    // Copies channel pointers, not samples; the kChannels test above keeps them within the tables.
    // The plug-in gets these tables and not the caller's arrays.
    std::copy(inputs, inputs + inputCount, inputTable.begin());
    std::copy(outputs, outputs + outputCount, outputTable.begin());
    BusBuffers inputBuffers{inputChannels_, 0, inputTable.data()};
    BusBuffers outputBuffers{outputChannels_, 0, outputTable.data()};

    ProcessData data;
    data.processMode = kRealtime;
    data.symbolicSampleSize = kSample32;
    data.numSamples = frames;
    // One bus each way is passed, even if the plug-in has further inputs.
    data.numInputs = 1;
    data.numOutputs = 1;
    data.inputs = &inputBuffers;
    data.outputs = &outputBuffers;
    data.inputParameterChanges = &inputChanges_;
    data.outputParameterChanges = &outputChanges_;
    data.processContext = &context_;
#if defined(BRIMVALE_SIDE_SYNTH)
    // Recorded before the pending changes join the queue: queueParameterChange has already given
    // those to the controller, and echoing them would set them a second time.
    recordInto(inputEcho_, inputChanges_);
    movePendingChanges();
#endif
    updateContext();
    if (eventList_ != nullptr) {
        // Pairs with releaseBlockEvents after the call, which runs whether or not the plug-in
        // accepted the block.
        eventList_->fixBlockEvents();
        data.inputEvents = eventList_;
    }
    const bool ok = processor_->process(data) == kResultOk;
    if (eventList_ != nullptr) eventList_->releaseBlockEvents();
#if defined(BRIMVALE_SIDE_SYNTH)
    outputSilenceFlags_.store(outputBuffers.silenceFlags, std::memory_order_relaxed);
    recordInto(outputEcho_, outputChanges_);
#else
    // The changes the plug-in made wait in transfer_ until onIdle gives them to the controller.
    if (outputChanges_.queueCount() > 0) transfer_.addChanges(outputChanges_);
#endif
    // Both queues are emptied even after a failed block, so a change is offered to the plug-in
    // once.
    inputChanges_.clearQueue();
    outputChanges_.clearQueue();
    return ok ? 1 : 0;
}

namespace {

constexpr size_t kLineBytes = 64;

/** Every line that holds a byte of [begin, end). */
void prefetchLines(const void* begin, const void* end) {
    // Rounds down to a line start, since a range can begin in the middle of a line: bytes 100 to
    // 129 touch the lines at 64 and 128.
    auto at = reinterpret_cast<uintptr_t>(begin) & ~uintptr_t(kLineBytes - 1);
    for (; at < reinterpret_cast<uintptr_t>(end); at += kLineBytes)
        __builtin_prefetch(reinterpret_cast<const void*>(at));
}

} // namespace

void AudioFx::prefetchBlockState() const {
    // Covers this object from its start to the head of outputChanges_, so the result depends on
    // the order in which the members are declared. Prefetching is a hint and does not fault, even
    // for a null processor_.
    prefetchLines(this, outputChanges_.endOfHead());
    __builtin_prefetch(processor_);
}

void AudioFx::updateContext() {
    // The counter is read before the values. A change that arrives during the fill makes it differ
    // from contextFilledAt_ again, and the next block refills.
    const uint32_t changes = contextChanges_.load(std::memory_order_acquire);
    // The app side skips an unchanged context; the synth side refills for every block, which also
    // brings in the current system time.
    if (kAppSide && changes == contextFilledAt_) return;
    contextFilledAt_ = changes;
    fillContext();
}

void AudioFx::fillContext() {
    constexpr auto relaxed = std::memory_order_relaxed;
    context_.tempo = tempo_.load(relaxed);
    context_.sampleRate = sampleRate_;
    context_.timeSigNumerator = timeSigNumerator_.load(relaxed);
    context_.timeSigDenominator = timeSigDenominator_.load(relaxed);
    context_.projectTimeMusic = projectTimeMusic_.load(relaxed);
    context_.barPositionMusic = barPositionMusic_.load(relaxed);
    context_.cycleStartMusic = cycleStartMusic_.load(relaxed);
    context_.cycleEndMusic = cycleEndMusic_.load(relaxed);
    if constexpr (!kAppSide) context_.systemTime = int64_t(systemTime_.load(std::memory_order_relaxed));
    // The state is built anew rather than added to, so the playing and loop flags disappear as
    // soon as their switches are off.
    context_.state = kStoppedState | (cycleActive_.load(relaxed) ? kLoopState : 0) |
                     (playing_.load(relaxed) ? ProcessContext::kPlaying : 0);
}

// Takes a change by one of two routes. The app side, and any offset from 0 up, puts it straight
// into the next block's queue. On the synth side a negative offset sends it through the pending
// ring and sets the controller at once.
int32_t AudioFx::queueParameterChange(uint32_t id, int32_t sampleOffset, double normalized) {
    if (kAppSide || sampleOffset >= 0) {
        int32_t index = 0;
        IParamValueQueue* queue = inputChanges_.findOrAddQueue(id, index);
        if (queue == nullptr) return 0;
        return queue->addPoint(sampleOffset, normalized, index) == kResultOk ? 1 : 0;
    }
#if defined(BRIMVALE_SIDE_SYNTH)
    // Time 0 makes the entry due at the next block. A full ring answers 0 and leaves the
    // controller unchanged, so the two do not drift apart.
    if (!pendingChanges_.push(0, int32_t(id), normalized)) return 0;
    if (controller_ != nullptr) return controller_->setNormalizedValue(id, normalized) == kResultOk ? 1 : 0;
#endif
    return 1;
}

// ---- Idle

void AudioFx::onIdle() {
    if (controller_ == nullptr) return;
#if defined(BRIMVALE_SIDE_SYNTH)
    const double now = systemTime_.load(std::memory_order_relaxed);
    // An echo waits until the system time reaches the moment its change sounds, so the controller
    // follows the audio and not the earlier hand-over.
    auto due = [now](const AudioParameterChanges& entry) { return entry.time <= now; };
    AudioParameterChanges change;
    while (inputEcho_.take(due, change))
        controller_->setNormalizedValue(ParamId(change.id), change.value);
    while (outputEcho_.take(due, change))
        controller_->setNormalizedValue(ParamId(change.id), change.value);
    if (componentPoint_ != nullptr) {
        AudioMessage* message = new AudioMessage();
        message->setMessageId("idle");
        componentPoint_->notify(message);
        // Gives back the reference from creation; a receiver that wants to keep the message must
        // hold its own.
        message->release();
    }
#else
    ParamId id = 0;
    ParamValue value = 0;
    int32_t offset = 0;
    while (transfer_.nextChange(id, value, offset))
        controller_->setNormalizedValue(id, value);
    // Messages sent off the main thread wait in the proxies until now.
    if (componentProxy_ != nullptr) componentProxy_->onIdle();
    if (controllerProxy_ != nullptr) controllerProxy_->onIdle();
#endif
}

// ---- Parameters

int32_t AudioFx::parameterCount() {
    return controller_ != nullptr ? controller_->parameterCount() : 0;
}

uint32_t AudioFx::parameterIdAt(int32_t index) {
    ParameterInfo info;
    // An index out of range or a missing controller gives the largest 32-bit value, not 0, which
    // is a usable id: the phaser's mix row has it.
    if (controller_ == nullptr || controller_->describeParameter(index, info) != kResultOk) return kNoId;
    return info.id;
}

// Searches the rows one by one. On false, info may still hold the last row that was described, so
// callers must check the answer before reading it.
bool AudioFx::describeById(ParamId id, ParameterInfo& info) {
    const int32_t count = parameterCount();
    for (int32_t index = 0; index < count; ++index) {
        if (controller_->describeParameter(index, info) == kResultOk && info.id == id) return true;
    }
    return false;
}

int32_t AudioFx::copyParameterTitle(uint32_t id, char* destination, size_t capacity) {
    ParameterInfo info;
    if (destination == nullptr || capacity == 0 || !describeById(id, info)) return 0;
    const std::string title = utf8(info.title);
    // At most capacity - 1 bytes are copied, which leaves room for the zero. A shortened title
    // still answers 1.
    const size_t n = fittingBytes(title, capacity);
    std::memcpy(destination, title.data(), n);
    destination[n] = 0;
    return 1;
}

double AudioFx::normalizedValue(uint32_t id) {
    return controller_ != nullptr ? controller_->normalizedValue(id) : 0.0;
}

int32_t AudioFx::stepCount(uint32_t id) {
    ParameterInfo info;
    // -1 marks an unknown id, since 0 can be a real step count.
    return describeById(id, info) ? info.stepCount : -1;
}

double AudioFx::defaultValue(uint32_t id) {
    ParameterInfo info;
    return describeById(id, info) ? info.defaultNormalizedValue : 0.0;
}

// The text lives in textBuffer_, which parameterTitle also uses: the pointer holds until the next
// call of either. Null means the controller gave no text, an empty string that it could not be
// converted.
const char* AudioFx::valueText(uint32_t id, double normalized) {
    char16_t text[kTextUnits] = {};
    if (controller_ == nullptr || controller_->valueToText(id, normalized, text) != kResultOk) return nullptr;
    textBuffer_.assign(text);
    return textBuffer_.toMultiByte(kUtf8) ? textBuffer_.text8() : "";
}

const char* AudioFx::parameterTitle(uint32_t id) {
    ParameterInfo info;
    if (!describeById(id, info)) return nullptr;
    textBuffer_.assign(info.title);
    return textBuffer_.toMultiByte(kUtf8) ? textBuffer_.text8() : "";
}

const AudioFx::TitleEntry* AudioFx::findTitle(const char* title) const {
    if (title == nullptr) return nullptr;
    for (const TitleEntry& entry : titles_) {
        // Compares exactly, with case, and takes the first of several equal titles.
        if (std::strcmp(titleText_.c_str() + entry.offset, title) == 0) return &entry;
    }
    return nullptr;
}

int32_t AudioFx::setParameterByTitle(const char* title, double normalized) {
    const TitleEntry* entry = findTitle(title);
    if (entry == nullptr) return 0;
    // The result is not passed on: 1 tells that the title is known, not that the change was
    // queued.
    queueParameterChange(entry->id, 0, normalized);
    return 1;
}

double AudioFx::defaultValueByTitle(const char* title) {
    const TitleEntry* entry = findTitle(title);
    return entry != nullptr ? entry->defaultValue : 0.0;
}

#if defined(BRIMVALE_SIDE_SYNTH)

// ---- Synth side: echo rings, notes, texts and state

void AudioFx::recordInto(AudioParameterChangesList& ring, ParameterChanges& changes) {
    // At 48000 Hz a sample lasts about 20833 ns, so a change at offset 480 is stamped 10 ms after
    // the block's system time.
    const double nanosecondsPerSample = 1e9 / sampleRate_;
    const double now = systemTime_.load(std::memory_order_relaxed);
    for (int32_t q = 0; q < changes.queueCount(); ++q) {
        IParamValueQueue* queue = changes.queueAt(q);
        int32_t offset = 0;
        ParamValue value = 0;
        // Just the first point of each queue is echoed; later points in the same block do not
        // reach the ring.
        if (queue == nullptr || queue->point(0, offset, value) != kResultOk) continue;
        ring.push(now + offset * nanosecondsPerSample, int32_t(queue->parameterId()), value); // full: dropped
    }
}

void AudioFx::movePendingChanges() {
    // Pending entries are pushed with time 0, so all of them are due and the loop empties the ring
    // into offset 0 of this block.
    auto due = [](const AudioParameterChanges& entry) { return entry.time <= 0; };
    AudioParameterChanges change;
    while (pendingChanges_.take(due, change)) {
        int32_t index = 0;
        if (IParamValueQueue* queue = inputChanges_.findOrAddQueue(ParamId(change.id), index))
            queue->addPoint(0, change.value, index);
    }
}

int32_t AudioFx::isParameterReadOnly(uint32_t id) {
    ParameterInfo info;
    return describeById(id, info) && (info.flags & kIsReadOnly) != 0 ? 1 : 0;
}

int32_t AudioFx::setParameterByText(uint32_t id, const char* text) {
    // The message goes directly to the controller's connection point, so this works even when the
    // component has none and no proxies exist.
    if (controllerPoint_ == nullptr) return 0;
    AudioMessage* message = new AudioMessage();
    message->setMessageId("setParameterByText");
    message->attributes()->setInt("paramId", int64_t(id));
    // A null text is sent as an empty one.
    String wide(text != nullptr ? text : "", kUtf8, -1, true);
    wide.toWideString(kUtf8);
    message->attributes()->setString("text", wide.text16());
    const tresult result = controllerPoint_->notify(message);
    message->release();
    return result == kResultOk ? 1 : 0;
}

int32_t AudioFx::queueNoteEvent(int32_t pitch, int32_t noteOn, int32_t velocity, int32_t sampleOffset) {
    if (eventList_ == nullptr) return 0;
    constexpr float kMidiVelocity = 127.0f;
    Event event;
    event.sampleOffset = sampleOffset;
    if (noteOn != 0) {
        event.type = Event::kNoteOn;
        // Velocity is scaled from the MIDI range to 0 to 1: 127 gives 1.0 and 64 about 0.504.
        // Values outside that range are not clamped.
        event.noteOn = {0, int16_t(pitch), 0.0f, float(velocity) / kMidiVelocity, 0, -1};
    } else {
        event.type = Event::kNoteOff;
        event.noteOff = {0, int16_t(pitch), float(velocity) / kMidiVelocity, -1, 0.0f};
    }
    return eventList_->queueEvent(event) ? 1 : 0;
}

int32_t AudioFx::loadState(const void* data, int32_t size) {
    IComponent* component = queryInterface<IComponent>(processor_);
    if (component == nullptr || data == nullptr || size < 0) {
        releaseAndClear(component);
        return 0;
    }
    auto* stream = new MemStream(const_cast<void*>(data), size);
    bool ok;
    // The first four bytes choose the format: a preset file restores component and controller,
    // anything else is taken as the component's bare state. The size test comes first, so memcmp
    // does not read past short data.
    if (size > 4 && std::memcmp(data, PresetFile::kMagic, 4) == 0)
        ok = PresetFile::load(stream, classId_, component, controller_, nullptr);
    else
        ok = component->setState(stream) == kResultOk;
    stream->release();
    component->release();
    return ok ? 1 : 0;
}

int32_t AudioFx::saveState(void* buffer, int32_t capacity, const char* infoText, int32_t infoSize) {
    IComponent* component = queryInterface<IComponent>(processor_);
    if (component == nullptr || buffer == nullptr || capacity < 0) {
        releaseAndClear(component);
        return -1;
    }
    auto* stream = new MemStream(buffer, capacity);
    bool ok;
    // Without info text the component's bare state is written; with it, a preset file. loadState
    // tells the two apart by the leading bytes.
    if (infoText == nullptr)
        ok = component->getState(stream) == kResultOk;
    else
        ok = PresetFile::save(stream, classId_, component, controller_, infoText, infoSize);
    int64_t written = 0;
    // The stream's position after writing is the answer. It is read before the release, which may
    // destroy the stream.
    stream->tell(&written);
    stream->release();
    component->release();
    return ok ? int32_t(written) : -1;
}

#endif

} // namespace Brimvale::Kmx::inline BRIMVALE_SIDE
