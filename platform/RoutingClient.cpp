/*
 * Keeps both sides of the routing link in process memory: what one side stores in a port, source
 * or controller, the other reads back. Names, icons, lists, formats and observers sit behind their
 * object's mutex, while the values the audio calls touch are atomics, so receiving and sending
 * take no lock. A change is stored first, then the observer runs on the changing thread with no
 * lock held. Controllers made by the factory are also published through one process-wide pointer,
 * which the destructor clears.
 */
#include "platform/RoutingClient.h"

#include <algorithm>
#include <cctype>

namespace platform {
namespace {

/** Manufacturer of the inter-app ports the routing app publishes for itself. */
constexpr uint32_t kRoutingAppManufacturer = fourCharCode("Abus");

// Checks the form only and decodes nothing. "QQ==" passes; "Q===" fails because its first '=' is
// at index 1, before the last two places.
bool isBase64Text(const std::string& key) {
    if (key.empty() || key.size() % 4 != 0) return false;
    size_t padding = 0;
    for (size_t i = 0; i < key.size(); ++i) {
        // The cast matters: std::isalnum is undefined for a negative char, which bytes above 0x7f
        // can be.
        const unsigned char c = static_cast<unsigned char>(key[i]);
        if (c == '=') {
            if (++padding > 2 || i < key.size() - 2) return false;
            continue;
        }
        // Once padding has begun, nothing but padding may follow, so "QQ=A" fails here.
        if (padding != 0) return false;
        if (!std::isalnum(c) && c != '+' && c != '/') return false;
    }
    return true;
}

} // namespace

// Observable

void RoutingObservable::setChangeObserver(std::function<void(RoutingObservable&)> observer) {
    std::lock_guard<std::mutex> lock(observerMutex_);
    observer_ = std::move(observer);
}

void RoutingObservable::changed() {
    std::function<void(RoutingObservable&)> observer;
    {
        std::lock_guard<std::mutex> lock(observerMutex_);
        // The copy lets the observer call back into this object, even to replace itself, without
        // deadlocking on the mutex. A call already under way may thus still reach an observer that
        // has just been replaced.
        observer = observer_;
    }
    if (observer) observer(*this);
}

// Source

RoutingSource::RoutingSource(std::string title, std::string name, std::string peerName)
    : title_(std::move(title)), name_(std::move(name)), peerName_(std::move(peerName)) {}

std::string RoutingSource::title() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return title_;
}

std::string RoutingSource::name() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return name_;
}

std::shared_ptr<const Image> RoutingSource::icon() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return icon_;
}

void RoutingSource::setTitle(std::string title) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        title_ = std::move(title);
    }
    changed();
}

void RoutingSource::setIcon(std::shared_ptr<const Image> icon) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        icon_ = std::move(icon);
    }
    changed();
}

// Receiver

AudioStreamBasicDescription RoutingAudioReceiverPort::clientFormat() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return format_;
}

void RoutingAudioReceiverPort::setClientFormat(const AudioStreamBasicDescription& format) {
    std::lock_guard<std::mutex> lock(mutex_);
    format_ = format;
}

std::vector<RoutingSourcePtr> RoutingAudioReceiverPort::sources() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return sources_;
}

void RoutingAudioReceiverPort::receive(const RoutingSource& source, AudioBufferList* list, uint32_t frames,
                                       AudioTimeStamp* timeStamp) {
    if (!list) return;
    for (uint32_t c = 0; c < list->mNumberBuffers; ++c) {
        auto* data = static_cast<float*>(list->mBuffers[c].mData);
        // Buffer 0 gets the left level, and every later buffer the right one.
        const float level = c == 0 ? source.left() : source.right();
        for (uint32_t i = 0; i < frames; ++i) data[i] = level;
    }
    // Sources received in the same cycle get equal stamps: after 3 completed cycles each one gets
    // 4. The stamp moves on only through endReceiverTimeInterval.
    if (timeStamp) timeStamp->mHostTime = cycles_.load() + 1;
}

void RoutingAudioReceiverPort::connectSource(RoutingSourcePtr source) {
    std::lock_guard<std::mutex> lock(mutex_);
    sources_.push_back(std::move(source));
    // Stored under the lock so that the count follows the list; isConnected reads it without
    // locking.
    sourceCount_.store(sources_.size());
}

void RoutingAudioReceiverPort::disconnectSource(const RoutingSourcePtr& source) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Removes every entry for this source, so one connected twice goes entirely; the count is
    // therefore taken from the list, not decremented.
    std::erase(sources_, source);
    sourceCount_.store(sources_.size());
}

// Sender

AudioStreamBasicDescription RoutingAudioSenderPort::clientFormat() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return format_;
}

void RoutingAudioSenderPort::setClientFormat(const AudioStreamBasicDescription& format) {
    std::lock_guard<std::mutex> lock(mutex_);
    format_ = format;
}

void RoutingAudioSenderPort::send(const AudioBufferList* list, uint32_t frames, const AudioTimeStamp*) {
    if (!list || list->mNumberBuffers == 0 || frames == 0) return;
    lastLeft_.store(static_cast<const float*>(list->mBuffers[0].mData)[0]);
    // A single-buffer list reports its one channel as both left and right.
    lastRight_.store(static_cast<const float*>(list->mBuffers[list->mNumberBuffers > 1 ? 1 : 0].mData)[0]);
    lastFrames_.store(frames);
    // Counted last, so a reader that sees the new count also finds this send's values or later
    // ones. Empty sends are not counted.
    ++sends_;
}

// MIDI ports

std::string RoutingMidiReceiverPort::title() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return title_;
}

void RoutingMidiReceiverPort::setTitle(std::string title) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        title_ = std::move(title);
    }
    changed();
}

void RoutingMidiSenderPort::setLocalOn(bool v) {
    localOn_.store(v);
    changed();
}

void RoutingMidiSenderPort::setMuted(bool v) {
    muted_.store(v);
    changed();
}

// Controller

static std::atomic<RoutingController*> currentController{nullptr}; // the routing app sees this one

std::unique_ptr<RoutingController> RoutingController::create(const std::string& registrationKey) {
    // A rejected key leaves the current controller as it was.
    if (!isBase64Text(registrationKey)) return nullptr;
    auto controller = std::make_unique<RoutingController>();
    currentController.store(controller.get());
    return controller;
}

RoutingController* RoutingController::current() {
    return currentController.load();
}

RoutingController::~RoutingController() {
    RoutingController* self = this;
    // Clears the pointer only if it still names this controller; a newer one stays published. The
    // exchange needs a local variable because it writes the found value there on failure.
    currentController.compare_exchange_strong(self, nullptr);
}

void RoutingController::addTrigger(std::shared_ptr<RoutingTrigger> trigger) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (trigger) triggers_.push_back(std::move(trigger));
}

void RoutingController::removeTrigger(const std::shared_ptr<RoutingTrigger>& trigger) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::erase(triggers_, trigger);
}

std::vector<std::shared_ptr<RoutingTrigger>> RoutingController::triggers() const {
    std::lock_guard<std::mutex> lock(mutex_);
    // A copy, so a caller can press triggers whose actions add or remove triggers.
    return triggers_;
}

bool RoutingController::isRoutingAppPort(const AudioComponentDescription& d) const {
    return d.componentManufacturer == kRoutingAppManufacturer;
}

void RoutingController::setConnectionObserver(std::function<void()> observer) {
    std::lock_guard<std::mutex> lock(mutex_);
    observer_ = std::move(observer);
}

void RoutingController::setState(const State& s) {
    connected_.store(s.connected);
    iaaConnected_.store(s.iaaConnected);
    audiobusConnected_.store(s.audiobusConnected);
    midiConnected_.store(s.midiConnected);
    audiobus3_.store(s.audiobus3);
    appRunning_.store(s.appRunning);
    std::function<void()> observer;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        observer = observer_;
    }
    // Runs after all six flags are stored, even when none of them changed.
    if (observer) observer();
}

} // namespace platform
