/*
 * Keeps the app's audio category and preferences and turns them into requests to the one device it
 * wraps. Setters store a value under the mutex and, while the session is active, hand the device a
 * fresh request at once; otherwise the stored values wait until setActive(true) opens the device.
 * Values in force are asked of the device, so they can differ from the preferred ones. Device
 * events arrive through the listener methods and are passed on as notifications from the main
 * queue.
 */
#include "platform/AudioSession.h"

#include <algorithm>

#include "platform/Dispatch.h"
#include "platform/NotificationCenter.h"

namespace platform {
namespace {

constexpr uint32_t kDefaultChannels = 2;
constexpr double kDefaultRate = 44100.0;

// Posts on the main queue unless the session died meanwhile.
void postOnMain(std::weak_ptr<void> alive, const void* session, const char* name, UserInfo info) {
    DispatchQueue::main().async([alive = std::move(alive), session, name, info = std::move(info)] {
        // Checked when the block runs, not when it is queued. The raw session pointer does not
        // keep the session alive, so this relies on the session being destroyed on the main
        // thread, where it cannot vanish between check and post.
        if (alive.expired()) return;
        NotificationCenter::defaultCenter().post(name, session, info);
    });
}

} // namespace

AudioSession::AudioSession(std::shared_ptr<AudioDevice> device) : device_(std::move(device)) {
    // The device is used at once, so it must not be null.
    device_->setListener(this);
}

AudioSession::~AudioSession() {
    // The device is shared and may outlive the session, so it must forget this listener; doing so
    // before close() also keeps closing from calling back into an object being destroyed.
    device_->setListener(nullptr);
    if (active_) device_->close();
}

AudioSession& AudioSession::sharedInstance() {
    // Initialising a local static is thread-safe, so simultaneous first calls still create one
    // session. As it is never deleted, destructors running at exit can still use it.
    static AudioSession* session = new AudioSession(createDefaultAudioDevice()); // lives for the process
    return *session;
}

bool AudioSession::setCategory(AudioSessionCategory category, uint32_t options) {
    std::lock_guard lock(mutex_);
    // Asked before anything is stored, so a refusal keeps the old options as well as the old
    // category.
    if (!device_->acceptsCategory(category == AudioSessionCategory::PlayAndRecord)) return false;
    category_ = category;
    options_ = options;
    if (active_) device_->requestChanged(requestLocked());
    return true;
}

AudioSessionCategory AudioSession::category() const {
    std::lock_guard lock(mutex_);
    return category_;
}

uint32_t AudioSession::categoryOptions() const {
    std::lock_guard lock(mutex_);
    return options_;
}

// The caller holds mutex_. Without preferences, a device with 8 outputs is asked for 2, one with a
// single output for 1, and one reporting none still for 1.
AudioDeviceRequest AudioSession::requestLocked() const {
    AudioDeviceRequest r;
    r.sampleRate = preferredRate_ > 0 ? preferredRate_ : kDefaultRate;
    r.sampleRateRequest = rateRequests_;
    r.ioBufferDuration = preferredDuration_;
    const uint32_t maxOut = std::max<uint32_t>(device_->maximumOutputChannels(), 1);
    r.outputChannels = preferredOutputs_ ? preferredOutputs_ : std::min(kDefaultChannels, maxOut);
    r.inputChannels = 0;
    if (category_ == AudioSessionCategory::PlayAndRecord) {
        const uint32_t maxIn = device_->maximumInputChannels();
        // The limit is applied again here because the device's maximum may have dropped since the
        // preference was set. Under Playback the preference is kept but no input is requested.
        r.inputChannels = preferredInputs_ ? std::min(preferredInputs_, maxIn) : std::min(kDefaultChannels, maxIn);
    }
    return r;
}

bool AudioSession::setActive(bool active) {
    std::lock_guard lock(mutex_);
    // Repeating the current state does nothing, so an open device is not opened a second time.
    if (active == active_) return true;
    if (!active) {
        device_->close();
        active_ = false;
        return true;
    }
    // A failed open leaves the session inactive with its preferences kept, so activation can be
    // tried again.
    active_ = device_->open(requestLocked());
    return active_;
}

bool AudioSession::isActive() const {
    std::lock_guard lock(mutex_);
    return active_;
}

bool AudioSession::setPreferredSampleRate(double rate) {
    if (!(rate > 0)) return false;
    std::lock_guard lock(mutex_);
    preferredRate_ = rate;
    // Counts the calls, so asking for the same rate again still gives the device a request that
    // differs from the last.
    ++rateRequests_;
    if (active_) device_->requestChanged(requestLocked());
    return true;
}

double AudioSession::preferredSampleRate() const {
    std::lock_guard lock(mutex_);
    return preferredRate_;
}

bool AudioSession::setPreferredIOBufferDuration(double seconds) {
    if (!(seconds > 0)) return false;
    std::lock_guard lock(mutex_);
    preferredDuration_ = seconds;
    if (active_) device_->requestChanged(requestLocked());
    return true;
}

double AudioSession::preferredIOBufferDuration() const {
    std::lock_guard lock(mutex_);
    return preferredDuration_;
}

bool AudioSession::setPreferredOutputNumberOfChannels(uint32_t channels) {
    std::lock_guard lock(mutex_);
    // Zero is refused because a stored 0 means that no preference was set.
    if (channels == 0 || channels > device_->maximumOutputChannels()) return false;
    preferredOutputs_ = channels;
    if (active_) device_->requestChanged(requestLocked());
    return true;
}

bool AudioSession::setPreferredInputNumberOfChannels(uint32_t channels) {
    std::lock_guard lock(mutex_);
    if (channels == 0 || channels > device_->maximumInputChannels()) return false;
    preferredInputs_ = channels;
    if (active_) device_->requestChanged(requestLocked());
    return true;
}

double AudioSession::sampleRate() const {
    // device_ is not replaced after construction, so the queries from here on read it without
    // mutex_.
    return device_->sampleRate();
}

double AudioSession::ioBufferDuration() const {
    return device_->ioBufferDuration();
}

uint32_t AudioSession::maximumOutputNumberOfChannels() const {
    return device_->maximumOutputChannels();
}

uint32_t AudioSession::maximumInputNumberOfChannels() const {
    return device_->maximumInputChannels();
}

uint32_t AudioSession::outputNumberOfChannels() const {
    return device_->outputChannels();
}

uint32_t AudioSession::inputNumberOfChannels() const {
    return device_->inputChannels();
}

bool AudioSession::isInputAvailable() const {
    return device_->maximumInputChannels() > 0;
}

AudioRouteDescription AudioSession::currentRoute() const {
    return device_->currentRoute();
}

bool AudioSession::isInputGainSettable() const {
    return device_->isInputGainSettable();
}

float AudioSession::inputGain() const {
    return device_->inputGain();
}

bool AudioSession::setInputGain(float gain) {
    return device_->isInputGainSettable() && device_->setInputGain(gain);
}

// Like the other listener methods, this only queues a block and never takes mutex_, so it cannot
// deadlock with a setter that holds the mutex while calling the device.
void AudioSession::deviceInterruption(bool began) {
    postOnMain(alive_, this, kAudioSessionInterruptionNotification,
               UserInfo{{kAudioSessionInterruptionTypeKey,
                         began ? kAudioSessionInterruptionBegan : kAudioSessionInterruptionEnded}});
}

void AudioSession::deviceRouteChanged(uint32_t reason) {
    postOnMain(alive_, this, kAudioSessionRouteChangeNotification,
               UserInfo{{kAudioSessionRouteChangeReasonKey, int64_t(reason)}});
}

void AudioSession::deviceMediaServicesReset() {
    postOnMain(alive_, this, kAudioSessionMediaServicesWereResetNotification, {});
}

} // namespace platform
