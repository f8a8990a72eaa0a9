/*
 * Holds a process-wide list of component factories, builds units from it, and carries the
 * host-facing half of each unit. The host sets bus formats and the frame limit, then allocates;
 * that opens a gate which lets render calls in until deallocation closes it. Scheduling blocks may
 * run on other threads and fill one fixed queue, which the next accepted render drains, turns into
 * frame offsets, applies to the parameters and hands to internalRender. User changes take another
 * path: setValue reaches the unit first, then the automation observers. Presets, saved state and
 * the view-controller hierarchy have their own locks or atomics and stay out of the render path.
 */
#include "platform/AudioUnit.h"
#include "platform/OverlayHost.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "platform/Dispatch.h"

namespace platform {
namespace {

// A zero in the pattern is a wildcard, but a zero in the registered description is not. With only
// componentType set, every component of that type matches; an all-zero pattern matches everything.
// The flags and their mask are not compared.
bool matches(const AudioComponentDescription& pattern, const AudioComponentDescription& d) {
    return (!pattern.componentType || pattern.componentType == d.componentType) &&
           (!pattern.componentSubType || pattern.componentSubType == d.componentSubType) &&
           (!pattern.componentManufacturer || pattern.componentManufacturer == d.componentManufacturer);
}

// Splits at the first colon followed by a space: "Maker: Unit" gives "Unit", and "A: B: C" gives
// "B: C". A name without that pair is returned whole.
std::string shortNameOf(const std::string& name) {
    const auto colon = name.find(": ");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

// Up to 8 channels per bus (multichannel effects).
constexpr uint32_t kMaxChannels = 8;

} // namespace

// Registry

AudioComponentRegistry& AudioComponentRegistry::shared() {
    // A function-local static is built on the first call, and the language makes that safe when
    // several threads arrive at once.
    static AudioComponentRegistry registry;
    return registry;
}

void AudioComponentRegistry::registerSubclass(const AudioComponentDescription& description, const std::string& name,
                                              uint32_t version, AUAudioUnitFactory factory,
                                              std::vector<std::string> tagNames, ComponentIcon icon) {
    AudioComponentInfo info{description, name, shortNameOf(name), version, std::move(tagNames), std::move(icon)};
    // Only the stored copy gets the flag. Replacing and unregistering compare type, subtype and
    // manufacturer alone, so a caller's description without the flag still finds the entry.
    info.description.componentFlags |= kAudioComponentFlag_IsV3AudioUnit;
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto& entry : entries_) {
        if (entry.info.description.componentType == description.componentType &&
            entry.info.description.componentSubType == description.componentSubType &&
            entry.info.description.componentManufacturer == description.componentManufacturer) {
            // Overwriting in place keeps the entry's position, so the listing order and the first
            // match of a wildcard search do not shift.
            entry = {std::move(info), std::move(factory)};
            return;
        }
    }
    entries_.push_back({std::move(info), std::move(factory)});
}

// The three codes must be equal here; zero is no wildcard as it is in a search. Units already
// built are unaffected, because the registry stores factories, not units.
void AudioComponentRegistry::unregister(const AudioComponentDescription& description) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::erase_if(entries_, [&](const Entry& e) {
        return e.info.description.componentType == description.componentType &&
               e.info.description.componentSubType == description.componentSubType &&
               e.info.description.componentManufacturer == description.componentManufacturer;
    });
}

std::vector<AudioComponentInfo> AudioComponentRegistry::components(const AudioComponentDescription& pattern) const {
    std::vector<AudioComponentInfo> found;
    std::lock_guard<std::mutex> lock(mutex_);
    for (const auto& entry : entries_)
        if (matches(pattern, entry.info.description)) found.push_back(entry.info);
    return found;
}

std::shared_ptr<AUAudioUnit> AudioComponentRegistry::instantiateNow(const AudioComponentDescription& description,
                                                                    OSStatus* error) const {
    // The factory is copied out and called after the mutex is released. The mutex is not
    // recursive, so a factory that uses the registry would otherwise deadlock, and a slow one
    // would hold up every other caller.
    AUAudioUnitFactory factory;
    AudioComponentDescription found;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (const auto& entry : entries_) {
            if (matches(description, entry.info.description)) {
                factory = entry.factory;
                // The factory gets the registered description rather than the search pattern, so
                // wildcard zeros are replaced by the component's real codes.
                found = entry.info.description;
                break;
            }
        }
    }
    std::shared_ptr<AUAudioUnit> unit = factory ? factory(found) : nullptr;
    // An empty factory counts as not found, whether nothing matched or the matching entry had
    // none. A factory that ran and returned null is a failed initialization.
    if (error) *error = !factory ? kAudioComponentErr_NotFound : unit ? kNoErr : kAudioUnitErr_FailedInitialization;
    return unit;
}

void AudioComponentRegistry::instantiate(const AudioComponentDescription& description, uint32_t /*options*/,
                                         Completion completion) const {
    // The description is captured by copy because the caller's may be gone when the queue runs
    // this. The registry is captured as a plain pointer and must outlive the queued work.
    DispatchQueue::global().async([this, description, completion = std::move(completion)] {
        OSStatus error = kNoErr;
        auto unit = instantiateNow(description, &error);
        if (completion) completion(std::move(unit), error);
    });
}

void AudioComponentRegistry::resetForTesting() {
    std::lock_guard<std::mutex> lock(mutex_);
    entries_.clear();
}

// Parameters

AUParameter::AUParameter(AUParameterAddress address, std::string identifier, std::string displayName, float minValue,
                         float maxValue, std::string unitName, float value)
    : address_(address), identifier_(std::move(identifier)), displayName_(std::move(displayName)),
      minValue_(minValue), maxValue_(maxValue), unitName_(std::move(unitName)), value_(value) {}

// The value is stored as given, without applying the range, and before anyone is told, so an
// observer that reads value() already sees it. A parameter outside a tree only stores.
void AUParameter::setValue(float value, AUParameterObserverToken originator, uint64_t hostTime,
                           AUParameterAutomationEventType type) {
    value_.store(value, std::memory_order_relaxed);
    if (tree_) tree_->notify(*this, value, originator, hostTime, type);
}

std::string AUParameter::stringFromValue(float value) const {
    if (tree_ && tree_->implementorStringFromValueCallback) return tree_->implementorStringFromValueCallback(*this, value);
    // The longest finite float takes 39 digits, a sign, a point, two decimals and the terminator,
    // 44 bytes in all, so 48 is enough.
    char text[48];
    std::snprintf(text, sizeof text, "%.2f", double(value));
    return text;
}

AUParameterTree::AUParameterTree(std::vector<std::shared_ptr<AUParameter>> parameters)
    : parameters_(std::move(parameters)) {
    // The back pointer is how setValue and stringFromValue reach the tree. It holds one tree, so a
    // parameter passed to a second tree reports only to that one. Entries must not be null.
    for (auto& p : parameters_) p->tree_ = this;
}

// A linear search without a lock; the list is not altered after construction. With duplicate
// addresses the first parameter wins. The tree keeps ownership of the result.
AUParameter* AUParameterTree::parameterWithAddress(AUParameterAddress address) const {
    for (const auto& p : parameters_)
        if (p->address() == address) return p.get();
    return nullptr;
}

AUParameterObserverToken AUParameterTree::tokenByAddingParameterAutomationObserver(
    AUParameterAutomationObserver observer) {
    std::lock_guard<std::recursive_mutex> lock(observersLock_);
    // Tokens start at 1, which leaves 0, the default originator of setValue, matching no observer:
    // such a change is reported to all interested ones.
    const AUParameterObserverToken token = nextToken_++;
    observers_.push_back({token, true, 0, std::make_shared<AUParameterAutomationObserver>(std::move(observer))});
    return token;
}

AUParameterObserverToken AUParameterTree::tokenByAddingParameterAutomationObserver(
    AUParameterAddress address, AUParameterAutomationObserver observer) {
    std::lock_guard<std::recursive_mutex> lock(observersLock_);
    const AUParameterObserverToken token = nextToken_++;
    // The false flag makes the address count, so 0 is an ordinary address here, whereas the
    // overload for all parameters stores 0 merely as filler.
    observers_.push_back({token, false, address, std::make_shared<AUParameterAutomationObserver>(std::move(observer))});
    return token;
}

void AUParameterTree::removeParameterObserver(AUParameterObserverToken token) {
    std::lock_guard<std::recursive_mutex> lock(observersLock_);
    std::erase_if(observers_, [token](const Observer& o) { return o.token == token; });
}

std::size_t AUParameterTree::observerCount() const {
    std::lock_guard<std::recursive_mutex> lock(observersLock_);
    return observers_.size();
}

// The unit's own observer runs first and outside the lock, so the unit has been handed the value
// before any host observer hears of it. The lock is recursive so that an observer may itself call
// setValue on the same thread.
void AUParameterTree::notify(const AUParameter& parameter, float value, AUParameterObserverToken originator,
                             uint64_t hostTime, AUParameterAutomationEventType type) {
    if (implementorValueObserver) implementorValueObserver(const_cast<AUParameter&>(parameter), value);
    const AURecordedParameterEvent event{hostTime, parameter.address(), value, type};
    // Held while notifying, so that a removed observer is not running when removal returns.
    std::lock_guard<std::recursive_mutex> lock(observersLock_);
    // Skipping the originator spares a control the echo of its own change. An empty function is
    // passed over because calling one throws. The span points at a local event, so an observer
    // must copy what it wants to keep.
    for (const auto& o : observers_)
        if (o.token != originator && (o.allParameters || o.address == parameter.address()) && *o.observer) (*o.observer)(std::span<const AURecordedParameterEvent>(&event, 1));
}

// The unit

AUAudioUnit::AUAudioUnit(const AudioComponentDescription& description, uint32_t inputBusses, uint32_t outputBusses)
    : description_(description), inputBusses_(inputBusses), outputBusses_(outputBusses) {}

// Does not call deallocateResources: from a base destructor the call would reach the base version,
// as the derived part is already gone. Freeing is left to an earlier deallocateRenderResources or
// to the subclass's own members.
AUAudioUnit::~AUAudioUnit() = default;

bool AUAudioUnit::isMusicDeviceOrEffect() const {
    const uint32_t t = description_.componentType;
    return t == kAudioUnitType_MusicDevice || t == kAudioUnitType_MusicEffect || t == kAudioUnitType_MIDIProcessor;
}

// All checks precede the writes, so a refusal leaves the bus untouched. Formats are frozen while
// resources are allocated because allocateResources was given the rate. Channel counts from 1 to 8
// pass.
bool AUAudioUnit::setBusFormat(bool input, uint32_t bus, double sampleRate, uint32_t channels) {
    auto& busses = input ? inputBusses_ : outputBusses_;
    if (renderResourcesAllocated() || bus >= busses.size() || channels == 0 || channels > kMaxChannels ||
        sampleRate <= 0)
        return false;
    busses[bus].sampleRate = sampleRate;
    busses[bus].channelCount = channels;
    return true;
}

// A zero or a call while allocated is ignored without notice; maximumFramesToRender() tells which
// limit holds. The limit must match the one allocateResources received, since render checks
// against it.
void AUAudioUnit::setMaximumFramesToRender(uint32_t frames) {
    if (!renderResourcesAllocated() && frames > 0) maximumFramesToRender_ = frames;
}

bool AUAudioUnit::allocateRenderResources() {
    if (renderResourcesAllocated()) return true;
    // The first output bus sets the rate for the whole unit; 44100 serves a unit that has no
    // output bus.
    const double rate = outputBusses_.empty() ? 44100.0 : outputBusses_[0].sampleRate;
    if (!allocateResources(rate, maximumFramesToRender_)) return false;
    {
        // Events queued before allocation are discarded, so the first render does not play
        // leftovers.
        SemaphoreGuard lock(queueLock_);
        queueCount_ = 0;
    }
    // Opened last: a render call let in earlier could meet resources that are not ready. If
    // allocateResources fails, the gate stays closed.
    resources_.open();
    return true;
}

void AUAudioUnit::deallocateRenderResources() {
    // A render call that saw the resources allocated may still read the busses and the events.
    if (!resources_.closeAndWait()) return;
    deallocateResources();
}

// The base drops only the events still queued. A subclass that overrides this for its DSP state
// needs to call it too, or the pending events survive.
void AUAudioUnit::reset() {
    SemaphoreGuard lock(queueLock_);
    queueCount_ = 0;
}

AURenderBlock AUAudioUnit::renderBlock() {
    // The block holds a plain pointer to the unit, as do both scheduling blocks, so none of them
    // may be called after the unit is destroyed.
    return [this](uint32_t* flags, const AudioTimeStamp* ts, uint32_t frames, int64_t outBus, AudioBufferList* list,
                  const AURenderPullInputBlock* pull) { return render(flags, ts, frames, outBus, list, pull); };
}

AUScheduleMIDIEventBlock AUAudioUnit::scheduleMIDIEventBlock() {
    return [this](int64_t sampleTime, uint8_t cable, int64_t length, const uint8_t* bytes) {
        if (!bytes || length <= 0) return;
        AURenderEvent event;
        event.eventType = AURenderEventType::MIDI;
        event.eventSampleTime = sampleTime;
        event.cable = cable;
        // An event has room for three bytes, so a longer message keeps its first three. The
        // minimum is taken before narrowing: 65537 becomes 3, where a direct cast to 16 bits would
        // give 1.
        event.length = uint16_t(std::min<int64_t>(length, 3));
        std::copy_n(bytes, event.length, event.data);
        enqueue(event);
    };
}

AUScheduleParameterBlock AUAudioUnit::scheduleParameterBlock() {
    return [this](int64_t sampleTime, uint32_t rampFrames, AUParameterAddress address, float value) {
        AURenderEvent event;
        // A ramp of zero frames is an immediate step, so it is queued as a plain parameter event.
        event.eventType = rampFrames ? AURenderEventType::ParameterRamp : AURenderEventType::Parameter;
        event.eventSampleTime = sampleTime;
        event.rampDurationSampleFrames = rampFrames;
        event.parameterAddress = address;
        event.value = value;
        enqueue(event);
    };
}

void AUAudioUnit::enqueue(const AURenderEvent& event) {
    SemaphoreGuard lock(queueLock_);
    // When the queue is full the new event is dropped and counted, while those already waiting
    // keep their places.
    if (queueCount_ == queue_.size()) {
        droppedEvents_.fetch_add(1, std::memory_order_relaxed);
        return;
    }
    queue_[queueCount_++] = event;
}

// Audio thread. Moves the queued events into the cycle's list, relative to its first
// frame and clamped into it, in sample-time order (stable for equal times).
std::size_t AUAudioUnit::takeEvents(const AudioTimeStamp& timeStamp, uint32_t frames) {
    if (!queueLock_.tryWait()) return 0; // a producer holds it: the events wait one cycle
    const std::size_t count = queueCount_;
    for (std::size_t i = 0; i < count; ++i) {
        AURenderEvent e = queue_[i];
        if (e.eventSampleTime == AUEventSampleTimeImmediate) {
            e.eventSampleTime = 0;
        } else {
            // For a 512-frame cycle starting at sample 1000, an event at 1100 gets offset 100, a
            // late one at 900 gets 0, and one at 2000 gets 511 instead of waiting for its own
            // cycle. With zero frames the upper bound is 0, as clamp needs it no lower than the
            // lower one.
            const int64_t offset = e.eventSampleTime - int64_t(timeStamp.mSampleTime);
            e.eventSampleTime = std::clamp<int64_t>(offset, 0, frames ? int64_t(frames) - 1 : 0);
        }
        cycleEvents_[i] = e;
    }
    queueCount_ = 0;
    // Released before sorting: cycleEvents_ belongs to the render alone, so producers wait only
    // for the copy.
    queueLock_.signal();
    // Insertion sort: stable and in place (std::stable_sort may allocate a buffer).
    for (std::size_t i = 1; i < count; ++i) {
        const AURenderEvent e = cycleEvents_[i];
        std::size_t j = i;
        // The strict comparison leaves equal times in queue order. Offsets 5, 2, 5 become 2, 5, 5
        // with the first 5 still ahead of the second, which matters for a note-off and note-on at
        // the same frame.
        for (; j > 0 && cycleEvents_[j - 1].eventSampleTime > e.eventSampleTime; --j) cycleEvents_[j] = cycleEvents_[j - 1];
        cycleEvents_[j] = e;
    }
    return count;
}

OSStatus AUAudioUnit::render(uint32_t* actionFlags, const AudioTimeStamp* timeStamp, uint32_t frames, int64_t outBus,
                             AudioBufferList* list, const AURenderPullInputBlock* pullInput) {
    // Held until the function returns, which is what deallocateRenderResources waits for.
    const RenderGate::Pass pass(resources_);
    if (!pass) return kAudioUnitErr_Uninitialized;
    // The refusals come before takeEvents, so a rejected call leaves the queued events for the
    // next accepted one.
    if (frames > maximumFramesToRender_) return kAudioUnitErr_TooManyFramesToProcess;
    if (!list || !timeStamp || outBus < 0 || size_t(outBus) >= outputBusses_.size()) return kAudioUnitErr_InvalidElement;
    uint32_t localFlags = 0;
    uint32_t& flags = actionFlags ? *actionFlags : localFlags;
    const std::size_t count = takeEvents(*timeStamp, frames);
    for (std::size_t i = 0; i < count; ++i) {
        const AURenderEvent& e = cycleEvents_[i];
        // Parameter values are set before internalRender, so value() already reads the cycle's
        // final value, even for a ramp; the ramp's course is for internalRender to follow from the
        // event. The store is quiet because notifying would take the observers' lock on the audio
        // thread.
        if (e.eventType == AURenderEventType::MIDI || !parameterTree_) continue;
        if (AUParameter* p = parameterTree_->parameterWithAddress(e.parameterAddress)) p->setValueQuietly(e.value);
    }
    return internalRender(flags, *timeStamp, frames, outBus, *list,
                          std::span<const AURenderEvent>(cycleEvents_.data(), count), pullInput);
}

// Presets and state

AUAudioUnitPreset AUAudioUnit::currentPreset() const {
    std::lock_guard<std::mutex> lock(presetLock_);
    return currentPreset_;
}

// Matches by number alone and applies the unit's own entry, not the caller's copy. An unmatched
// preset becomes current without anything being applied. The lock is taken only afterwards, so
// applyFactoryPreset may call currentPreset(), which still gives the previous one.
void AUAudioUnit::setCurrentPreset(const AUAudioUnitPreset& preset) {
    for (const auto& factory : factoryPresets()) {
        if (factory.number == preset.number) {
            applyFactoryPreset(factory);
            break;
        }
    }
    std::lock_guard<std::mutex> lock(presetLock_);
    currentPreset_ = preset;
}

// The codes are unsigned 32-bit values, which int64_t holds without change. "data" is present even
// without a parameter tree, then as an empty dictionary.
PropertyList::Dictionary AUAudioUnit::fullState() const {
    PropertyList::Dictionary state;
    state["type"] = PropertyList(int64_t(description_.componentType));
    state["subtype"] = PropertyList(int64_t(description_.componentSubType));
    state["manufacturer"] = PropertyList(int64_t(description_.componentManufacturer));
    state["version"] = PropertyList(int64_t(version()));
    PropertyList::Dictionary values;
    if (parameterTree_)
        for (const auto& p : parameterTree_->allParameters()) values[p->identifier()] = PropertyList(double(p->value()));
    state["data"] = PropertyList(std::move(values));
    return state;
}

void AUAudioUnit::setFullState(const PropertyList::Dictionary& state) {
    const auto data = state.find("data");
    // Only "data" is read; the stored type, subtype, manufacturer and version are not compared
    // with this unit's. Parameters missing from it keep their present values.
    if (data == state.end() || data->second.type() != PropertyList::Type::Dictionary || !parameterTree_) return;
    for (const auto& p : parameterTree_->allParameters()) {
        const PropertyList* value = data->second.find(p->identifier());
        if (!value || (value->type() != PropertyList::Type::Real && value->type() != PropertyList::Type::Integer))
            continue;
        // A stored value is outside input: what is no finite number is skipped, the rest is
        // held to the parameter's range.
        const double stored = value->asReal();
        if (!std::isfinite(stored)) continue;
        // std::clamp requires low <= high, so a parameter declared from 1 down to -1 is still held
        // to -1 through 1. Clamping happens in double, before narrowing, because a double beyond
        // float's range cannot be converted with a defined result.
        const float low = std::min(p->minValue(), p->maxValue()), high = std::max(p->minValue(), p->maxValue());
        const float v = float(std::clamp(stored, double(low), double(high)));
        // Applied like a preset: the unit takes the value, observers are not told.
        p->setValueQuietly(v);
        if (parameterTree_->implementorValueObserver) parameterTree_->implementorValueObserver(*p, v);
    }
}

void AUAudioUnit::requestViewController(std::function<void(std::shared_ptr<AUViewController>)> completion) {
    // The base has no view and answers at once on the calling thread; an empty completion is
    // ignored.
    if (completion) completion(nullptr);
}

std::vector<size_t> AUAudioUnit::supportedViewConfigurations(const std::vector<AUAudioUnitViewConfiguration>& offered) {
    std::vector<size_t> all(offered.size());
    // Accepting every size means returning each index: three offers give 0, 1, 2, and no offers
    // give an empty list.
    for (size_t i = 0; i < all.size(); ++i) all[i] = i;
    return all;
}

void AUAudioUnit::selectViewConfiguration(const AUAudioUnitViewConfiguration& configuration) {
    std::lock_guard guard(presetLock_);
    viewConfiguration_ = configuration;
}

AUAudioUnitViewConfiguration AUAudioUnit::selectedViewConfiguration() const {
    std::lock_guard guard(presetLock_);
    return viewConfiguration_;
}

// Children are shared and may outlive this controller, so their plain parent pointers are cleared.
// Here a child's lock is taken inside the parent's; the other methods hold one family lock at a
// time, so they cannot deadlock against this order.
AUViewController::~AUViewController() {
    std::lock_guard guard(familyLock_);
    for (const auto& child : children_) {
        std::lock_guard childGuard(child->familyLock_);
        child->parent_ = nullptr;
    }
}

void AUViewController::addChildViewController(const std::shared_ptr<AUViewController>& child) {
    if (!child || child.get() == this) return;
    // Leaving the former parent first keeps a child in one list at most. Adding it again to the
    // same parent moves it to the end.
    child->removeFromParentViewController();
    {
        std::lock_guard guard(familyLock_);
        children_.push_back(child);
    }
    std::lock_guard childGuard(child->familyLock_);
    child->parent_ = this;
}

void AUViewController::removeFromParentViewController() {
    AUViewController* parent = nullptr;
    {
        // Its own lock is released before the parent's list is touched: the erase may drop the
        // last reference to this controller, whose destructor takes familyLock_ again.
        std::lock_guard guard(familyLock_);
        parent = std::exchange(parent_, nullptr);
    }
    if (!parent) return;
    std::lock_guard parentGuard(parent->familyLock_);
    std::erase_if(parent->children_, [this](const auto& child) { return child.get() == this; });
}

AUViewController* AUViewController::parentViewController() const {
    std::lock_guard guard(familyLock_);
    return parent_;
}

std::vector<std::shared_ptr<AUViewController>> AUViewController::childViewControllers() const {
    std::lock_guard guard(familyLock_);
    // Returns a copy, so the caller can iterate without the lock while its shared pointers keep
    // the children alive.
    return children_;
}

std::shared_ptr<OverlayView> AUViewController::view() {
    std::lock_guard guard(viewLock_);
    // Created under the lock, so two threads asking first at the same time get the same view.
    if (!view_) view_ = std::make_shared<OverlayView>("unit view");
    return view_;
}

} // namespace platform
