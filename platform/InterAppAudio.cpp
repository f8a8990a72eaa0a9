/*
 * Connects a host to units that other apps publish. The registry keeps immutable, shared component
 * records; creating an instance runs a record's factory and wraps the resulting remote unit in a
 * handle. That handle forwards life cycle, render and MIDI calls to the remote unit, which in turn
 * reads host callbacks, pulls input and reports events through the same handle. A unit must be
 * initialized before it can start or render. Atomic flags hold its state, while a mutex guards the
 * properties, and listeners are copied under that mutex but called after it is released.
 */
#include "platform/InterAppAudio.h"

namespace platform {
namespace {

// A zero field in the pattern matches everything. A pattern with just the type "auri" finds
// instruments of every subtype and maker, and an all-zero pattern finds every component.
bool matches(const AudioComponentDescription& pattern, const AudioComponentDescription& d) {
    return (!pattern.componentType || pattern.componentType == d.componentType) &&
           (!pattern.componentSubType || pattern.componentSubType == d.componentSubType) &&
           (!pattern.componentManufacturer || pattern.componentManufacturer == d.componentManufacturer);
}

// Identity for replacing and removing: here zero is an ordinary value and equals only zero.
bool sameComponent(const AudioComponentDescription& a, const AudioComponentDescription& b) {
    return a.componentType == b.componentType && a.componentSubType == b.componentSubType &&
           a.componentManufacturer == b.componentManufacturer;
}

} // namespace

// Unit instance

InterAppAudioUnit::InterAppAudioUnit(std::unique_ptr<InterAppRemoteUnit> remote) : remote_(std::move(remote)) {}

InterAppAudioUnit::~InterAppAudioUnit() {
    // Stopping comes first so the remote unit sees its calls in the reverse order of start. Each
    // call does nothing when its flag is already clear.
    stop();
    uninitialize();
}

void InterAppAudioUnit::setRemoteControlEventListener(std::function<void(uint32_t)> listener) {
    std::lock_guard<std::mutex> lock(mutex_);
    remoteControlListener_ = std::move(listener);
}

void InterAppAudioUnit::setHostCallbacks(const HostCallbackInfo& info) {
    std::lock_guard<std::mutex> lock(mutex_);
    hostCallbacks_ = info;
}

void InterAppAudioUnit::setConnectedListener(std::function<void(InterAppAudioUnit*)> listener) {
    std::lock_guard<std::mutex> lock(mutex_);
    connectedListener_ = std::move(listener);
}

void InterAppAudioUnit::setInputCallback(AURenderCallback callback, void* context) {
    // Callback and context change together under the lock, but pullInput reads them without it, so
    // they must be set before rendering starts.
    std::lock_guard<std::mutex> lock(mutex_);
    inputCallback_ = callback;
    inputContext_ = context;
}

void InterAppAudioUnit::setStreamFormat(AudioUnitScope scope, const AudioStreamBasicDescription& format) {
    std::lock_guard<std::mutex> lock(mutex_);
    (scope == AudioUnitScope::Input ? inputFormat_ : outputFormat_) = format;
}

AudioStreamBasicDescription InterAppAudioUnit::streamFormat(AudioUnitScope scope) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return scope == AudioUnitScope::Input ? inputFormat_ : outputFormat_;
}

void InterAppAudioUnit::setSampleRate(AudioUnitScope scope, double rate) {
    // Changes just the rate and keeps the rest of that scope's format. Any scope other than Input
    // selects the output format.
    std::lock_guard<std::mutex> lock(mutex_);
    (scope == AudioUnitScope::Input ? inputFormat_ : outputFormat_).mSampleRate = rate;
}

OSStatus InterAppAudioUnit::peerURL(std::string* url) const {
    std::string found = remote_->peerURL();
    // A null url gives the same error as an app without a URL, and on failure the caller's string
    // stays untouched.
    if (found.empty() || !url) return kAudioUnitErr_InvalidParameter;
    *url = std::move(found);
    return kNoErr;
}

OSStatus InterAppAudioUnit::initialize() {
    // A repeated call succeeds without reaching the remote unit again. After a failure the flag
    // stays false, so the call can be retried; the remote unit's own error code is replaced by the
    // general one.
    if (initialized_.load()) return kNoErr;
    const OSStatus status = remote_->initialize(*this);
    initialized_.store(status == kNoErr);
    return status == kNoErr ? kNoErr : kAudioUnitErr_FailedInitialization;
}

void InterAppAudioUnit::uninitialize() {
    // The exchange lets one caller through for each successful initialize. running_ is not touched
    // here, so stopping is a separate step.
    if (!initialized_.exchange(false)) return;
    remote_->uninitialize();
}

OSStatus InterAppAudioUnit::start() {
    if (!initialized_.load()) return kAudioUnitErr_Uninitialized;
    // Only the change from stopped to running reaches the remote unit; a second start still
    // answers kNoErr.
    if (!running_.exchange(true)) remote_->start();
    return kNoErr;
}

void InterAppAudioUnit::stop() {
    if (running_.exchange(false)) remote_->stop();
}

OSStatus InterAppAudioUnit::render(uint32_t* flags, const AudioTimeStamp* timeStamp, uint32_t bus, uint32_t frames,
                                   AudioBufferList* data) {
    // The acquire load pairs with the store in initialize, so the audio thread sees what the
    // remote unit set up there. Rendering depends on this flag and not on running_.
    if (!initialized_.load(std::memory_order_acquire)) return kAudioUnitErr_Uninitialized;
    if (!timeStamp || !data) return kAudioUnitErr_InvalidParameter;
    return remote_->render(*this, flags, *timeStamp, bus, frames, *data);
}

void InterAppAudioUnit::midiEvent(uint8_t status, uint8_t data1, uint8_t data2, uint32_t offset) {
    remote_->midiEvent(status, data1, data2, offset);
}

HostCallbackInfo InterAppAudioUnit::hostCallbacks() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return hostCallbacks_;
}

void InterAppAudioUnit::sendRemoteControlEvent(uint32_t event) {
    // The listener is called on a copy outside the lock, because it may call a setter of this
    // unit, and the mutex is not recursive.
    std::function<void(uint32_t)> listener;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        listener = remoteControlListener_;
    }
    if (listener) listener(event);
}

void InterAppAudioUnit::setInterAppConnected(bool connected) {
    // connected_ starts at 1, so a first call with true tells nobody while a first call with false
    // reaches the listener. The new value is stored before the listener runs, so it can read the
    // state from the unit it receives.
    if (connected_.exchange(connected ? 1 : 0) == (connected ? 1u : 0u)) return;
    std::function<void(InterAppAudioUnit*)> listener;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        listener = connectedListener_;
    }
    if (listener) listener(this);
}

OSStatus InterAppAudioUnit::pullInput(uint32_t* flags, const AudioTimeStamp* timeStamp, uint32_t frames,
                                      AudioBufferList* data) {
    // Takes no lock, which keeps the audio thread from waiting on a setter. Input is requested on
    // bus 0.
    if (!inputCallback_) return kAudioUnitErr_NoConnection;
    return inputCallback_(inputContext_, flags, timeStamp, 0, frames, data);
}

// Registry

InterAppAudioRegistry& InterAppAudioRegistry::shared() {
    static InterAppAudioRegistry registry;
    return registry;
}

InterAppComponentRef InterAppAudioRegistry::registerComponent(const AudioComponentDescription& description,
                                                              const std::string& name, const std::string& managerName,
                                                              std::shared_ptr<const Image> icon,
                                                              InterAppRemoteUnitFactory factory) {
    // Built before the lock is taken, which keeps the locked section short.
    auto component = std::make_shared<const InterAppComponent>(
        InterAppComponent{description, name, managerName, std::move(icon), std::move(factory)});
    std::lock_guard<std::mutex> lock(mutex_);
    // A component with the same type, subtype and manufacturer is replaced in its place in the
    // list, so there is at most one entry per description. Holders of the old reference keep the
    // old record.
    for (auto& entry : components_)
        if (sameComponent(entry->description, description)) return entry = component;
    components_.push_back(component);
    return component;
}

void InterAppAudioRegistry::unregister(const AudioComponentDescription& description) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::erase_if(components_, [&](const InterAppComponentRef& c) { return sameComponent(c->description, description); });
}

std::vector<InterAppComponentRef> InterAppAudioRegistry::components(const AudioComponentDescription& pattern) const {
    // The result shares the records but not the list, so a caller can walk it while others
    // register or unregister.
    std::vector<InterAppComponentRef> found;
    std::lock_guard<std::mutex> lock(mutex_);
    for (const auto& c : components_)
        if (matches(pattern, c->description)) found.push_back(c);
    return found;
}

std::unique_ptr<InterAppAudioUnit> InterAppAudioRegistry::newInstance(const InterAppComponentRef& component) const {
    // Works from the record alone, so a reference obtained earlier still makes instances after its
    // component is unregistered. The registry lock is not held while the factory runs.
    if (!component || !component->factory) return nullptr;
    std::unique_ptr<InterAppRemoteUnit> remote = component->factory();
    return remote ? std::make_unique<InterAppAudioUnit>(std::move(remote)) : nullptr;
}

bool InterAppAudioRegistry::openURL(const std::string& url) const {
    std::function<bool(const std::string&)> handler;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        handler = urlHandler_;
    }
    // Called outside the lock, so the handler may use the registry itself. Without a handler the
    // answer is false.
    return handler && handler(url);
}

void InterAppAudioRegistry::setURLHandler(std::function<bool(const std::string&)> handler) {
    std::lock_guard<std::mutex> lock(mutex_);
    urlHandler_ = std::move(handler);
}

void InterAppAudioRegistry::resetForTesting() {
    std::lock_guard<std::mutex> lock(mutex_);
    // Drops the registry's own references; records and units held elsewhere live on.
    components_.clear();
    urlHandler_ = nullptr;
}

} // namespace platform
