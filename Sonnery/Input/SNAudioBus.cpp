/*
 * Registers the app with the inter-app routing client and moves audio between its ports and the
 * engine. initAudio must succeed before initMidi can do anything: it builds the controller and
 * audio ports on the main thread and publishes them by setting registered_, which the audio
 * threads check first. Connection changes refresh atomic flags and a fixed table of sources, which
 * receiveInput walks without a lock. The table entries pass between threads by their state: the
 * main thread marks a vanished source, an input render gives it up, and a later connection change
 * releases it.
 */
#include "Sonnery/Input/SNAudioBus.h"

#include <algorithm>
#include <cstring>

#include "Sonnery/Input/SNRecorder.h"
#include "Sonnery/SNBufferFunctions.h"
#include "Sonnery/Sonnery.h"
#include "platform/Dispatch.h"
#include "platform/RoutingClient.h"

namespace tonaro {
namespace {

using platform::QueuePriority;
using Entry = SNAudiobusPortEntry;

constexpr int kAudiobusInput = 1; // input type of the sources' audio
constexpr size_t kManufacturerCodeLength = 4;
constexpr uint32_t kRemoteGenerator = platform::fourCharCode("aurg"); // the sender port's component type

void postLater(const char* name, QueuePriority priority) {
    platform::postLater(name, priority);
}

/** The code points of UTF-8 text, each with its bytes. */
std::vector<std::string> codePoints(const std::string& text) {
    std::vector<std::string> points;
    for (size_t i = 0; i < text.size();) {
        // The lead byte tells the length of the sequence: 0xC3 starts two bytes, 0xE2 three, 0xF0
        // four. Any other byte counts as one, so the loop always advances.
        size_t length = 1;
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead >= 0xF0) length = 4;
        else if (lead >= 0xE0) length = 3;
        else if (lead >= 0xC0) length = 2;
        points.push_back(text.substr(i, length));
        i += length;
    }
    return points;
}

} // namespace

SNAudioBus::SNAudioBus() = default;

// The observers hold a raw this, and the ports are shared objects that may outlive the wrapper, so
// they are detached before the members go.
SNAudioBus::~SNAudioBus() {
    for (Entry& entry : audioInputSources_)
        if (entry.port) entry.port->setChangeObserver(nullptr);
    if (midiOutputPort_) midiOutputPort_->setChangeObserver(nullptr);
    if (controller_) controller_->setConnectionObserver(nullptr);
}

uint32_t SNAudioBus::manufacturerCode(const std::string& text) {
    // Reversed and read as a little-endian number, the first four characters come out as
    // the code of the text as written; characters outside ASCII have no one-byte form.
    std::vector<std::string> points = codePoints(text);
    std::reverse(points.begin(), points.end());
    std::string reversed;
    // Each multi-byte character becomes a single question mark, so it still takes up one of the
    // four places.
    for (const std::string& p : points) reversed += p.size() == 1 ? p : std::string("?");
    uint32_t code = 0;
    const size_t n = std::min(reversed.size(), kManufacturerCodeLength);
    const size_t skip = reversed.size() - n; // the last characters of the reversed text are the first ones
    // "abcdef" reversed is "fedcba"; skip is 2, so the bytes d, c, b, a go to shifts 0, 8, 16, 24
    // and give 0x61626364. A shorter text fills only the low bytes: "ab" gives 0x6162.
    for (size_t i = 0; i < n; ++i) code |= uint32_t(static_cast<unsigned char>(reversed[skip + i])) << (8 * i);
    return code;
}

// Registration

void SNAudioBus::initAudio(const std::string& key, const std::string& manufacturer, int buttons,
                           const std::string& inPortName, const std::string& inPortTitle,
                           const std::string& outPortName, const std::string& outPortTitle) {
    // A quick check only. Two threads may both pass it before either has registered;
    // registerOnMain tests controller_ again on the main thread, where the calls run one after the
    // other.
    if (registered_.load() || key.empty()) return; // no key: the client would refuse it
    // The lambda captures the parameters by reference, so this relies on the call waiting until
    // the block has run.
    runOnMainThreadWithoutDeadlocking([&] {
        registerOnMain(key, manufacturer, buttons, inPortName, inPortTitle, outPortName, outPortTitle);
    });
}

void SNAudioBus::registerOnMain(const std::string& key, const std::string& manufacturer, int buttons,
                                const std::string& inPortName, const std::string& inPortTitle,
                                const std::string& outPortName, const std::string& outPortTitle) {
    if (controller_) return;
    const uint32_t maker = manufacturerCode(manufacturer);
    controller_ = platform::RoutingController::create(key); // the key is never logged
    // A refused key leaves controller_ null and registered_ false, so a later initAudio can try
    // again.
    if (!controller_) return;
    controller_->setConnectionPanelPosition(0);
    controller_->setAllowsConnectionsToSelf(true);
    controller_->setMultitrackHost(true);

    audioInputPort_ = std::make_shared<platform::RoutingAudioReceiverPort>(inPortName, inPortTitle);
    audioInputPort_->setReceiveMixedAudio(false);
    audioInputPort_->setAutomaticMonitoring(autoMonitoring());
    // Picks up a sample rate or monitoring choice that was set before registration, when the
    // setters could only store it.
    audioInputPort_->setClientFormat(streamFormat());
    controller_->addAudioReceiverPort(audioInputPort_);

    const platform::AudioComponentDescription description{kRemoteGenerator,
                                                          platform::fourCharCode("aout"), maker, 0, 0};
    audioOutputPort_ = std::make_shared<platform::RoutingAudioSenderPort>(outPortName, outPortTitle, description);
    audioOutputPort_->setClientFormat(streamFormat());
    controller_->addAudioSenderPort(audioOutputPort_);

    // Both audio threads get their buffers now, so that they never allocate.
    inputABL_.reserve(SNRenderScratch::kMaxEngineFrames);
    outputABL_.reserve(SNRenderScratch::kMaxEngineFrames);
    addTriggers(buttons);

    // A change reported before registered_ is set below is dropped by
    // connectionsChangedNotification.
    controller_->setConnectionObserver([this] { connectionsChangedNotification(); });
    startNetworkToken_ = platform::NotificationCenter::defaultCenter().observe(
        "audiobusStartNetworkCommunications", nullptr, [this](const auto&) { startNetworkCommunications(); });
    // Must come after the controller, both ports and the buffers are in place: the audio threads
    // load this flag with acquire and then use them without a null check or a lock.
    registered_.store(true);
    platform::post("audiobusInitialized");
}

void SNAudioBus::addTriggers(int buttons) {
    // Any value other than 0 adds rewind and play; only 2 adds record. A button that was not made
    // stays null, and its state setter then does nothing.
    if (buttons == 0) return;
    auto trigger = [this](int type, const char* notice) {
        // The callback keeps only the pointer to the notice, so the name must outlive the trigger;
        // the string literals passed below do.
        auto t = std::make_shared<platform::RoutingTrigger>(type, [notice] { postLater(notice, QueuePriority::Default); });
        controller_->addTrigger(t);
        return t;
    };
    btnRewind_ = trigger(platform::kRoutingTriggerRewind, "SNRewind");
    btnPlay_ = trigger(platform::kRoutingTriggerPlay, "SNTogglePlayback");
    if (buttons == 2) btnRec_ = trigger(platform::kRoutingTriggerRecord, "SNToggleRecording");
}

void SNAudioBus::initMidi(const std::string& inPortName, const std::string& inPortTitle,
                          const std::string& outPortName, const std::string& outPortTitle, bool /*multiInstanceInput*/,
                          MidiInputBlock inputBlock) {
    // The two halves are independent: an empty name or title leaves out that port alone, and a
    // missing inputBlock leaves out the receiver.
    runOnMainThreadWithoutDeadlocking([&] {
        if (!controller_) return;
        if (!inPortName.empty() && !inPortTitle.empty() && inputBlock) {
            controller_->setCoreMidiBlocks([](bool) {}, [](bool) {}); // the app's own ports stay as they are
            // Single instance: the routing client gives the port its unique id.
            const uint32_t id = getHash(("midiin:" + inPortName).c_str());
            midiInputPort_ = std::make_shared<platform::RoutingMidiReceiverPort>(inPortName, inPortTitle, inputBlock, id);
            {
                // The two lists are parallel, with one index for the name and the id of a port.
                // Both grow under one lock so that a reader never sees them with different
                // lengths.
                std::lock_guard<std::mutex> lock(midiListsMutex_);
                midiInputPortNames_.push_back(inPortName);
                midiInputPortIds_.push_back(id);
            }
            controller_->addMidiReceiverPort(midiInputPort_);
        }
        if (!outPortName.empty() && !outPortTitle.empty()) {
            midiOutputPort_ = std::make_shared<platform::RoutingMidiSenderPort>(outPortName, outPortTitle);
            controller_->addMidiSenderPort(midiOutputPort_);
            midiOutputPort_->setChangeObserver([this](platform::RoutingObservable&) {
                localOn_.store(midiOutputPort_->localOn());
                // The mute state comes from the audio sender port, although the change is reported
                // by the MIDI port.
                localMute_.store(audioOutputPort_ && audioOutputPort_->isMuted());
            });
        }
    });
}

void SNAudioBus::startNetworkCommunications() {
    if (controller_) controller_->startNetworkCommunications();
}

// Connection changes

void SNAudioBus::connectionsChangedNotification() {
    if (!registered_.load()) return;
    // Also taken by sourceChanged, so a change of title cannot read the entries' ports while this
    // pass replaces them. The audio threads do not take it; they rely on the atomics alone.
    std::lock_guard<std::mutex> lock(connectionMutex_);
    connected_.store(controller_->connected());
    iaaConnected_.store(controller_->interAppAudioConnected());
    audiobusConnected_.store(controller_->audiobusConnected());
    midiConnected_.store(controller_->midiConnected());
    // Read once so that the four flags below agree. Without the routing app they all become false,
    // whatever the ports themselves report.
    const bool viaRoutingApp = audiobusConnected_.load();
    senderConnected_.store(viaRoutingApp && audioOutputPort_->hasDestinations());
    receiverConnected_.store(viaRoutingApp && audioInputPort_->isConnected());
    connectedToSelf_.store(viaRoutingApp && audioOutputPort_->connectedToSelf());
    senderMuted_.store(viaRoutingApp && audioOutputPort_->isMuted());
    // Without this kind of connection the two values return to their defaults, so a mute left over
    // from an earlier session does not persist.
    if (!controller_->connectedToAudiobus3()) {
        localOn_.store(true);
        localMute_.store(false);
    }
    // Releasing comes first so that entries given up since the last change can take new sources in
    // this same pass. A source that vanishes now keeps its entry at least until the next change.
    releaseFreedEntries();
    const auto sources = audioInputPort_->sources();
    trackNewSources(sources);
    markVanishedSources(sources);
    postLater("SNAudiobusConnectionChanged", QueuePriority::Low);
}

void SNAudioBus::releaseFreedEntries() {
    for (Entry& entry : audioInputSources_) {
        if (entry.state.load(std::memory_order_acquire) != Entry::kReleased) continue;
        // The state becomes kFree only after the port is reset, because trackNewSources treats a
        // free entry as empty and writes a new source into it.
        entry.port.reset(); // the audio thread has let go of it
        entry.state.store(Entry::kFree, std::memory_order_release);
    }
}

void SNAudioBus::trackNewSources(const std::vector<std::shared_ptr<platform::RoutingSource>>& sources) {
    for (const auto& source : sources) {
        // An entry pending removal still counts as holding its source, since the audio thread may
        // be using it. Entries that are free or released are not compared.
        const bool held = std::any_of(audioInputSources_.begin(), audioInputSources_.end(), [&](const Entry& e) {
            const int s = e.state.load();
            return (s == Entry::kHeld || s == Entry::kPendingRemoval) && e.port == source;
        });
        if (held) continue;
        auto free = std::find_if(audioInputSources_.begin(), audioInputSources_.end(),
                                 [](const Entry& e) { return e.state.load() == Entry::kFree; });
        if (free == audioInputSources_.end()) return; // beyond the 30th: not tracked
        free->port = source;
        free->id.store(getIdOfPort(source.get()));
        // The release store publishes the port and id written above. The audio thread loads the
        // state with acquire, so when it sees kHeld it also sees a valid port; storing the state
        // earlier could let it dereference a null one.
        free->state.store(Entry::kHeld, std::memory_order_release);
        observeSource(*source, true);
    }
}

void SNAudioBus::markVanishedSources(const std::vector<std::shared_ptr<platform::RoutingSource>>& sources) {
    for (Entry& entry : audioInputSources_) {
        if (entry.state.load() != Entry::kHeld) continue;
        if (std::find(sources.begin(), sources.end(), entry.port) != sources.end()) continue;
        // Detached here, while the port is still set; from now on the entry waits for the audio
        // thread and its id is no longer kept current.
        observeSource(*entry.port, false);
        int held = Entry::kHeld;
        // The port is not reset here because an input render may be receiving from it at this
        // moment. It stays alive until the audio thread has moved the entry on to kReleased.
        entry.state.compare_exchange_strong(held, Entry::kPendingRemoval, std::memory_order_acq_rel);
    }
}

// Both callers hold connectionMutex_, which is not recursive, and the observer takes it too.
void SNAudioBus::observeSource(platform::RoutingSource& source, bool observe) {
    if (observe)
        source.setChangeObserver([this](platform::RoutingObservable& object) { sourceChanged(object); });
    else
        source.setChangeObserver(nullptr);
}

void SNAudioBus::sourceChanged(platform::RoutingObservable& object) {
    if (auto* port = dynamic_cast<platform::RoutingMidiReceiverPort*>(&object); port && port->uniqueId() != 0) {
        std::lock_guard<std::mutex> lock(midiListsMutex_);
        const auto at = std::find(midiInputPortIds_.begin(), midiInputPortIds_.end(), port->uniqueId());
        if (at != midiInputPortIds_.end()) midiInputPortNames_[size_t(at - midiInputPortIds_.begin())] = port->title();
    }
    if (auto* source = dynamic_cast<platform::RoutingSource*>(&object)) {
        std::lock_guard<std::mutex> lock(connectionMutex_);
        // The id is a hash of the title, so a renamed source gets a new one. The audio thread
        // reads it on its next pass and reports the source's blocks under the new id.
        for (Entry& entry : audioInputSources_)
            if (entry.port.get() == source) entry.id.store(getIdOfPort(source));
    }
    postLater("SNAudiobusPortNameChanged", QueuePriority::Low);
}

// Audio threads

void SNAudioBus::receiveInput(uint32_t frames, const platform::AudioTimeStamp* timeStamp) {
    if (!registered_.load(std::memory_order_acquire)) return;
    if (!audiobusConnected_.load(std::memory_order_relaxed) || !receiverConnected_.load(std::memory_order_relaxed))
        return;
    Sonnery* root = Sonnery::instanceIfCreated();
    // Input is wanted while the recorder runs or the engine is not idle; otherwise the sources are
    // not pulled at all.
    if (!root || (!root->recorder().recording() && root->idle())) return;
    // Runs before any source is used, so this render touches none of the entries it gives up. A
    // source marked later in the render may still be received once more; its port remains set,
    // because only the next run of this loop lets the main thread release it.
    for (Entry& entry : audioInputSources_) { // let go of the vanished sources
        int pending = Entry::kPendingRemoval;
        entry.state.compare_exchange_strong(pending, Entry::kReleased, std::memory_order_acq_rel);
    }
    if (!audioInputPort_->isConnected()) return;
    platform::AudioBufferList* list = inputABL_.list(frames);
    if (!list) return; // beyond the largest engine block
    for (Entry& entry : audioInputSources_) {
        if (entry.state.load(std::memory_order_acquire) != Entry::kHeld) continue;
        platform::RoutingSource& source = *entry.port;
        // Each source starts from its own copy of the engine's time, because receive gets a
        // pointer it may write through. A missing time stamp becomes a zeroed one.
        platform::AudioTimeStamp sourceTime = timeStamp ? *timeStamp : platform::AudioTimeStamp{};
        audioInputPort_->receive(source, list, frames, &sourceTime);
        // The same buffers are filled again for the next source, so the engine must have finished
        // with these samples when the call returns.
        root->receiveInputType(kAudiobusInput, entry.id.load(std::memory_order_relaxed), true,
                               inputABL_.channelPointers(), frames, sourceTime.mHostTime);
    }
    audioInputPort_->endReceiverTimeInterval();
}

void SNAudioBus::output(platform::AudioBufferList* buffers, uint32_t frames,
                        const platform::AudioTimeStamp* timeStamp) {
    if (!registered_.load(std::memory_order_acquire) || !connected_.load(std::memory_order_relaxed) || !buffers)
        return;
    // Two buffers already match the port's format and go out without a copy. Other layouts are
    // copied into the scratch buffers: one buffer fills both channels, and of three or more only
    // the first two are sent.
    if (buffers->mNumberBuffers == kChannels) {
        audioOutputPort_->send(buffers, frames, timeStamp);
        return;
    }
    platform::AudioBufferList* list = outputABL_.list(frames);
    // list is null for a block larger than the scratch buffers, so this test also bounds the
    // copies below; 512 frames copy 2048 bytes per channel.
    if (!list || buffers->mNumberBuffers == 0) return;
    const uint32_t second = buffers->mNumberBuffers > 1 ? 1 : 0; // mono: the same samples twice
    std::memcpy(outputABL_.channel(0), buffers->mBuffers[0].mData, frames * sizeof(float));
    std::memcpy(outputABL_.channel(1), buffers->mBuffers[second].mData, frames * sizeof(float));
    audioOutputPort_->send(list, frames, timeStamp);
}

// Settings

platform::AudioStreamBasicDescription SNAudioBus::streamFormat() const {
    platform::AudioStreamBasicDescription f;
    f.mSampleRate = sampleRate();
    f.mFormatID = platform::kAudioFormatLinearPCM;
    f.mFormatFlags = platform::kAudioFormatFlagIsFloat | platform::kAudioFormatFlagIsPacked |
                     platform::kAudioFormatFlagIsNonInterleaved;
    // In a non-interleaved format the sizes describe one channel: 32 bits make 4 bytes per frame,
    // even with two channels.
    f.mBytesPerPacket = 4;
    f.mFramesPerPacket = 1;
    f.mBytesPerFrame = 4;
    f.mChannelsPerFrame = kChannels;
    f.mBitsPerChannel = 32;
    return f;
}

void SNAudioBus::setSampleRate(float rate) {
    if (rate == sampleRate()) return;
    sampleRate_.store(rate, std::memory_order_relaxed);
    // Before registration storing the rate is enough, as registerOnMain reads it through
    // streamFormat. Afterwards both ports have to be given the new format.
    if (!registered_.load()) return;
    audioInputPort_->setClientFormat(streamFormat());
    audioOutputPort_->setClientFormat(streamFormat());
}

void SNAudioBus::setAutoMonitoring(bool on) {
    autoMonitoring_.store(on, std::memory_order_relaxed);
    if (!registered_.load()) return;
    runOnMainThreadWithoutDeadlocking([this, on] { audioInputPort_->setAutomaticMonitoring(on); });
}

void SNAudioBus::setConnectionPanelPosition(int position) {
    if (!registered_.load()) return;
    runOnMainThreadWithoutDeadlocking([this, position] { controller_->setConnectionPanelPosition(position); });
}

void SNAudioBus::setRecButtonState(int state) {
    // The button pointer is null when initAudio was asked for fewer buttons; the same holds for
    // the two setters below.
    if (!audiobusConnected_.load() || !btnRec_) return;
    runOnMainThreadWithoutDeadlocking([this, state] { btnRec_->setState(state); });
}

void SNAudioBus::setPlayButtonState(int state) {
    if (!audiobusConnected_.load() || !btnPlay_) return;
    runOnMainThreadWithoutDeadlocking([this, state] { btnPlay_->setState(state); });
}

void SNAudioBus::setRewindButtonState(int state) {
    if (!audiobusConnected_.load() || !btnRewind_) return;
    runOnMainThreadWithoutDeadlocking([this, state] { btnRewind_->setState(state); });
}

void SNAudioBus::addTrigger(std::shared_ptr<platform::RoutingTrigger> trigger) {
    if (!registered_.load()) return;
    // The block refers to the caller's parameter, so it must have run before this method returns;
    // removeTrigger relies on the same.
    runOnMainThreadWithoutDeadlocking([this, &trigger] { controller_->addTrigger(trigger); });
}

void SNAudioBus::removeTrigger(const std::shared_ptr<platform::RoutingTrigger>& trigger) {
    if (!registered_.load()) return;
    runOnMainThreadWithoutDeadlocking([this, &trigger] { controller_->removeTrigger(trigger); });
}

void SNAudioBus::sendMidi(const platform::MidiPacketList& packets) {
    if (midiOutputPort_) midiOutputPort_->send(packets);
}

void SNAudioBus::openApp(uint32_t portId) {
    if (portId == 0 || !isConnected()) return;
    // The id is turned into a name first, because MIDI ids are not hashes of a source's title and
    // could not be matched against the sources. An audio source wins over a MIDI port with the
    // same id.
    std::string name = getAudioInputPortName(portId);
    if (name.empty()) name = getMidiInputPortName(portId);
    if (name.empty()) return;
    for (const auto& source : audioInputPort_->sources()) {
        // A source can contain further sources, so each is tried together with those directly
        // inside it. The first match is launched and the search ends.
        std::vector<std::shared_ptr<platform::RoutingSource>> candidates{source};
        for (const auto& inner : source->sources()) candidates.push_back(inner);
        for (const auto& c : candidates)
            if (c->name() == name || c->peerName() == name || getNameOfPort(c.get()) == name) {
                runOnMainThreadWithoutDeadlocking([c] { c->launchApp(); });
                return;
            }
    }
}

// State

bool SNAudioBus::isInitialized() const {
    return registered_.load();
}

bool SNAudioBus::isAudiobusAppRunning() const {
    // registered_ is tested first because controller_ may be null until it is set.
    return registered_.load() && controller_->audiobusAppRunning();
}

bool SNAudioBus::isIAAPortFromAudiobus(const platform::AudioComponentDescription& description) const {
    return registered_.load() && controller_->isRoutingAppPort(description);
}

// Sources

size_t SNAudioBus::getAudioInputCount() const {
    // Asks the controller directly, whereas isConnected answers from the flag of the last
    // connection change; the two can differ for a moment.
    if (!registered_.load() || !controller_->audiobusConnected()) return 0;
    return audioInputPort_->sources().size();
}

uint32_t SNAudioBus::getIdOfPort(const platform::RoutingSource* source) {
    if (!source) return 0;
    const std::string title = source->title();
    // Sources with equal titles share an id, and lookups by id then find the first of them. 0 is
    // kept for no source, which is why the lookups reject it.
    return title.empty() ? 0 : getHash(title.c_str());
}

std::string SNAudioBus::getNameOfPort(const platform::RoutingSource* source) {
    if (!source) return {};
    const std::string title = source->title();
    return title.empty() ? source->name() : title;
}

// The raw pointer is borrowed from the port's list; callers use it at once and do not store it.
platform::RoutingSource* SNAudioBus::connectedSourceWithId(uint32_t portId) {
    if (portId == 0 || !isConnected() || !audioInputPort_) return nullptr;
    for (const auto& source : audioInputPort_->sources())
        if (getIdOfPort(source.get()) == portId) return source.get(); // the port keeps it while connected
    return nullptr;
}

std::vector<uint32_t> SNAudioBus::getAudioInputPortIds() {
    std::vector<uint32_t> ids;
    if (!isConnected() || !audioInputPort_) return ids;
    for (const auto& source : audioInputPort_->sources())
        if (const uint32_t id = getIdOfPort(source.get())) ids.push_back(id);
    return ids;
}

std::vector<std::string> SNAudioBus::getAudioInputPortNames() {
    std::vector<std::string> names;
    if (!isConnected() || !audioInputPort_) return names;
    // An untitled source is listed here by its plain name but adds no id to getAudioInputPortIds,
    // so the two results need not line up by index.
    for (const auto& source : audioInputPort_->sources()) names.push_back(getNameOfPort(source.get()));
    return names;
}

bool SNAudioBus::isAudioInputPortConnected(uint32_t portId) {
    return connectedSourceWithId(portId) != nullptr;
}

std::shared_ptr<const platform::Image> SNAudioBus::getAudioInputPortIcon(uint32_t portId) {
    const platform::RoutingSource* source = connectedSourceWithId(portId);
    // Hands out a copy of the image, which stays valid after the source has disconnected.
    return source && source->icon() ? std::make_shared<const platform::Image>(*source->icon()) : nullptr;
}

std::string SNAudioBus::getAudioInputPortName(uint32_t portId) {
    return getNameOfPort(connectedSourceWithId(portId));
}

std::vector<uint32_t> SNAudioBus::getMidiInputPortIds() {
    if (!isConnected() || !midiInputPort_) return {};
    // The list is copied while the lock is held, so the caller can walk the result without it.
    std::lock_guard<std::mutex> lock(midiListsMutex_);
    return midiInputPortIds_;
}

std::vector<std::string> SNAudioBus::getMidiInputPortNames() {
    if (!isConnected() || !midiInputPort_) return {};
    std::lock_guard<std::mutex> lock(midiListsMutex_);
    return midiInputPortNames_;
}

bool SNAudioBus::isMidiInputPortConnected(uint32_t portId) {
    if (portId == 0 || !isConnected() || !midiInputPort_) return false;
    std::lock_guard<std::mutex> lock(midiListsMutex_);
    return std::find(midiInputPortIds_.begin(), midiInputPortIds_.end(), portId) != midiInputPortIds_.end();
}

// Unlike the lookups above, this does not ask for a connection; an unknown id gives an empty
// string.
std::string SNAudioBus::getMidiInputPortName(uint32_t portId) {
    std::lock_guard<std::mutex> lock(midiListsMutex_);
    const auto at = std::find(midiInputPortIds_.begin(), midiInputPortIds_.end(), portId);
    return at == midiInputPortIds_.end() ? std::string() : midiInputPortNames_[size_t(at - midiInputPortIds_.begin())];
}

// Works from the registered names even while disconnected. If a name occurs twice, the first entry
// gives the id.
uint32_t SNAudioBus::getIdOfMidiInputPortNamed(const std::string& name) {
    if (name.empty() || !midiInputPort_) return 0;
    std::lock_guard<std::mutex> lock(midiListsMutex_);
    const auto at = std::find(midiInputPortNames_.begin(), midiInputPortNames_.end(), name);
    return at == midiInputPortNames_.end() ? 0 : midiInputPortIds_[size_t(at - midiInputPortNames_.begin())];
}

} // namespace tonaro
