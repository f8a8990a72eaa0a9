/*
 * Keeps a catalogue of the audio units other apps publish and moves sound and transport state
 * between them and the engine. nodeListChanged() fills the catalogue; connectNode() gives a node
 * its unit, installs the callbacks and starts it; after that render() pulls blocks from the
 * connected sound sources and passes them to the root. The remote apps call back through the
 * static functions, which read tempo and position from the stored play-state block. One semaphore
 * guards the catalogue and the scratch buffers, and a render pass gives up rather than wait long
 * for it.
 */
#include "Sonnery/Input/SNInterAppAudio.h"

#include <cmath>

#include "Sonnery/Input/SNInputMonitor.h"
#include "Sonnery/Input/SNInterAppNode.h"
#include "Sonnery/SNBufferFunctions.h"
#include "Sonnery/SNEngine.h"
#include "Sonnery/Sonnery.h"
#include "platform/InterAppAudio.h"
#include "platform/NotificationCenter.h"

namespace tonaro {
namespace {

constexpr int kInterAppInput = 2; // input type of the nodes' audio

platform::UserInfo nodeInfo(const SNInterAppAudio::NodePtr& node) {
    return {{"node", std::static_pointer_cast<void>(node)}};
}

void postLater(const char* name, platform::UserInfo info = {}) {
    platform::postLater(name, platform::QueuePriority::Default, std::move(info));
}

} // namespace

// Wraps the block so that it can be swapped atomically through a shared pointer. A callback that
// loaded the former state keeps it alive until its call ends, even if a new connection replaces
// it.
struct SNInterAppAudio::PlayState {
    SNPlayStateBlock block;
};

// One reading of the play-state block. The locators are in samples and the tempo in beats per
// minute; a tempo still at 0 makes cycleBeats() write nothing.
struct SNInterAppAudio::Transport {
    bool playing = false;
    bool recording = false;
    double sample = 0;
    bool looping = false;
    double leftLocator = 0;
    double rightLocator = 0;
    double tempo = 0;
};

SNInterAppAudio::SNInterAppAudio() {
    nodeListChanged();
}

SNInterAppAudio::~SNInterAppAudio() = default;

// Catalogue

void SNInterAppAudio::nodeListChanged() {
    // In the constructor this resolves to this class's own availability(), as overrides of a
    // derived class do not apply yet.
    if (!availability()) return;
    const auto components = platform::InterAppAudioRegistry::shared().components({});
    {
        platform::SemaphoreGuard lock(iAALock_);
        // Nodes that somebody else still holds survive the rebuild; the others are destroyed here,
        // and their destructor disposes the unit.
        iAANodes_.clear();
        for (const platform::InterAppComponentRef& component : components) {
            const int type = SNInterAppNode::typeOfComponentType(component->description.componentType);
            if (type < 0) continue;
            auto node = std::make_shared<SNInterAppNode>();
            node->setCompDesc(component->description);
            node->setComp(component);
            node->setImage(component->icon);
            node->setName(component->name);
            node->setShortName(component->managerName.empty() ? node->name() : component->managerName);
            node->autoSetId();
            node->setType(type);
            iAANodes_.push_back(std::move(node));
        }
    }
    // Posted after the lock is released, so an observer that reads the catalogue does not have to
    // wait for this call.
    postLater("SNInterAppListChanged");
}

// The result shares ownership of the nodes, so they stay valid for the caller when the catalogue
// is rebuilt.
std::vector<SNInterAppAudio::NodePtr> SNInterAppAudio::getNodesOfType(int type) {
    std::vector<NodePtr> found;
    if (!availability()) return found;
    platform::SemaphoreGuard lock(iAALock_);
    for (const NodePtr& node : iAANodes_)
        if (node->type() == type && !node->name().empty()) found.push_back(node);
    return found;
}

SNInterAppAudio::NodePtr SNInterAppAudio::getNodeWithId(uint32_t nodeId) {
    if (nodeId == 0 || !availability()) return nullptr;
    platform::SemaphoreGuard lock(iAALock_);
    for (const NodePtr& node : iAANodes_)
        if (node->nodeId() == nodeId) return node;
    return nullptr;
}

bool SNInterAppAudio::anyNodeConnected() const {
    for (const NodePtr& node : iAANodes_)
        if (node->audioUnit()) return true;
    return false;
}

// Connections

bool SNInterAppAudio::connectNode(const NodePtr& node) {
    if (!node || !availability()) return false;
    // An existing connection counts as success, without notifications and without installing the
    // callbacks again.
    if (node->audioUnit()) return true;
    postLater("SNInterAppConnecting", nodeInfo(node));
    Sonnery* root = Sonnery::instanceIfCreated();
    if (root && !root->engine().isAudioUnitRunning()) root->startAudioEngine();
    if (!node->createAudioUnit()) {
        postLater("SNInterAppConnectionFailed", nodeInfo(node));
        return false;
    }
    // Must sit between creation and initialize(): it needs the unit, and initialize() starts it,
    // after which the other app may call back.
    installHostCallbacks(node);
    {
        platform::SemaphoreGuard lock(iAALock_); // no render pass uses the buffers meanwhile
        iAAABL_.reserve(SNRenderScratch::kMaxNodeFrames);
        resampled_.reserve(SNRenderScratch::kMaxEngineFrames);
    }
    // The rate goes in before initialize(), which builds the stream format from it.
    node->setSampleRate(sampleRate());
    node->initialize();
    // render(), start() and stop() return early while this is false, so the first node joins them
    // only after its unit has been initialised.
    connected_.store(true);
    // Woken here rather than from a queue: connecting never runs on the audio thread, and a
    // queued task could outlive the root.
    if (root) root->setIdle(false);
    postLater("SNInterAppConnected", nodeInfo(node));
    return true;
}

// Precondition: the node has a unit, as the pointer is used unchecked. The host callbacks and the
// connection listener hold `this` as a plain pointer, so this object has to outlive their use.
void SNInterAppAudio::installHostCallbacks(const NodePtr& node) {
    platform::InterAppAudioUnit* unit = node->audioUnit();
    unit->setRemoteControlEventListener([](uint32_t event) {
        switch (event) {
        case platform::kRemoteControlEvent_TogglePlayPause: postLater("SNTogglePlayback"); break;
        case platform::kRemoteControlEvent_ToggleRecord: postLater("SNToggleRecording"); break;
        case platform::kRemoteControlEvent_Rewind: postLater("SNRewind"); break;
        default: break;
        }
    });
    Sonnery* root = Sonnery::instanceIfCreated();
    // Taken anew at each connection and shared by all connected nodes. Without a root or a block
    // it becomes null, and the callbacks then leave the caller's values untouched.
    playState_.store(root && root->playStateBlock() ? std::make_shared<const PlayState>(PlayState{root->playStateBlock()})
                                                    : nullptr);
    platform::HostCallbackInfo info;
    info.hostUserData = this;
    info.beatAndTempoProc = &SNInterAppAudio::tempoCallback;
    info.transportStateProc = &SNInterAppAudio::transportStateCallback;
    info.transportStateProc2 = &SNInterAppAudio::transportStateCallback2;
    unit->setHostCallbacks(info);
    unit->setConnectedListener([this](platform::InterAppAudioUnit* changed) { handleConnectionChanged(changed); });
    if (node->hasInput()) unit->setInputCallback(&SNInterAppAudio::inputCallback, node.get()); // dies with its node
}

void SNInterAppAudio::disconnectNode(const NodePtr& node) {
    if (!availability() || !connected() || !node) return;
    if (!node->audioUnit() || !allowDisconnecting()) return;
    // Done before iAALock_ is taken: shutting a unit down can take a while, and holding the lock
    // would make render() skip the other nodes too.
    node->uninitialize();
    if (Sonnery* root = Sonnery::instanceIfCreated())
        root->inputMonitor().setSilentForType(kInterAppInput, node->nodeId(), true);
    platform::SemaphoreGuard lock(iAALock_);
    // Recomputed rather than cleared: with two nodes connected, dropping one leaves this true, and
    // dropping the second makes it false.
    connected_.store(anyNodeConnected());
}

void SNInterAppAudio::handleConnectionChanged(platform::InterAppAudioUnit* unit) {
    if (!availability() || !connected() || !unit) return;
    // Only a lost connection matters here; the listener's report of a unit that is connected is
    // ignored.
    if (unit->isInterAppConnected() != 0) return;
    NodePtr found;
    {
        platform::SemaphoreGuard lock(iAALock_);
        for (const NodePtr& node : iAANodes_)
            if (node->audioUnit() == unit) {
                // A node that is re-initialising its unit is left alone, so a change reported
                // during the restart does not dispose the unit.
                if (!node->restarting()) found = node;
                break;
            }
    }
    if (!found) return;
    // Runs outside the block above because disconnectNode() takes iAALock_ itself; with a count of
    // one, calling it under the lock would block forever. The shared pointer keeps the node alive
    // in between.
    disconnectNode(found);
    postLater("SNIAAConnectionChanged");
}

// Fan-out

void SNInterAppAudio::start() {
    // The lock is held for the whole fan-out, so render passes skip their cycle while units
    // restart. With allowDisconnecting() off, the nodes get a plain start instead of a
    // re-initialisation.
    if (!availability() || !connected() || !allowStartStop()) return;
    platform::SemaphoreGuard lock(iAALock_);
    for (const NodePtr& node : iAANodes_)
        if (node->audioUnit()) node->startAndReinitialize(allowDisconnecting());
}

void SNInterAppAudio::stop() {
    if (!availability() || !connected() || !allowStartStop()) return;
    platform::SemaphoreGuard lock(iAALock_);
    for (const NodePtr& node : iAANodes_)
        if (node->audioUnit()) node->stop();
}

void SNInterAppAudio::setSampleRate(float rate) {
    if (rate == sampleRate()) return;
    // Stored before the lock is taken, so a render pass may still get in between. It then sees the
    // new engine rate with the nodes' old rate, and renderNode() resamples.
    sampleRate_.store(rate, std::memory_order_relaxed);
    platform::SemaphoreGuard lock(iAALock_);
    for (const NodePtr& node : iAANodes_) node->setSampleRate(rate);
}

void SNInterAppAudio::setRenderingOffline(bool offline) {
    platform::SemaphoreGuard lock(iAALock_);
    for (const NodePtr& node : iAANodes_)
        if (node->audioUnit()) node->setRenderingOffline(offline);
}

// Render

void SNInterAppAudio::render(uint32_t frames, const platform::AudioTimeStamp* timeStamp) {
    if (!availability() || !connected() || !timeStamp) return;
    // Taken by hand because of the time limit. Once the wait succeeds, each path has to reach the
    // signal() below; an early return in the loop would lock out later callers.
    if (!iAALock_.wait(kRenderTryLockNs)) return;
    // Read once, so that all nodes of a pass are converted to the same rate.
    const float engineRate = sampleRate();
    for (const NodePtr& node : iAANodes_) {
        // enabled() is set as the last step of initialize(), and restarting() covers the gap in
        // which a unit is uninitialised, so units that are not ready are passed over.
        if (!node->audioUnit() || !node->enabled() || node->restarting()) continue;
        if (node->type() != SNInterAppNode::kGenerator && node->type() != SNInterAppNode::kInstrument) continue;
        renderNode(*node, frames, *timeStamp, engineRate);
    }
    iAALock_.signal();
}

// Asks the unit for as many frames as cover the engine's block, then delivers them directly at
// equal rates or through resampled_ otherwise. The caller holds iAALock_, which protects both
// scratch buffers.
void SNInterAppAudio::renderNode(SNInterAppNode& node, uint32_t frames, const platform::AudioTimeStamp& timeStamp,
                                 float engineRate) {
    Sonnery* root = Sonnery::instanceIfCreated();
    const double ratio = double(node.sampleRate()) / double(engineRate);
    // Rounded up so the source covers the whole block: node at 44100, engine at 48000 and 512
    // frames give 0.91875 * 512 = 470.4, so 471 frames are rendered.
    const uint32_t n = ratio == 1.0 ? frames : uint32_t(std::ceil(ratio * frames));
    platform::AudioBufferList* abl = iAAABL_.list(n);
    if (!abl || !root) return;
    uint32_t flags = 0;
    constexpr uint32_t kOutputElement = 1;
    // A failed render delivers nothing for this cycle, for example when the unit was disposed
    // after the check in render().
    if (node.renderUnit(&flags, &timeStamp, kOutputElement, n, abl) != platform::kNoErr) return;
    if (ratio == 1.0) {
        root->receiveInputType(kInterAppInput, node.nodeId(), true, iAAABL_.channelPointers(), frames,
                               timeStamp.mHostTime);
        return;
    }
    // Zero frames would make n zero and rendered[n - 1] point before the buffer; n + 1 leaves room
    // for the guard sample.
    if (frames == 0 || frames > resampled_.capacity() || n + 1 > iAAABL_.capacity()) return;
    float* positions = resampled_.channel(kChannels);
    for (uint32_t c = 0; c < kChannels; ++c) {
        float* rendered = iAAABL_.channel(c);
        // At a ratio of 0.5, 512 output frames need 256 rendered ones; stepping from 0, the last
        // position is 255.5, between sample 255 and this guard at index 256.
        rendered[n] = rendered[n - 1]; // guard sample for the interpolation
        resampleBuffer(rendered, n, resampled_.channel(c), frames, positions, 0.0f, ratio);
    }
    root->receiveInputType(kInterAppInput, node.nodeId(), true, resampled_.channelPointers(), frames,
                           timeStamp.mHostTime);
}

// Host callbacks

bool SNInterAppAudio::readTransport(Transport& t, bool withRecording) const {
    // The local shared pointer keeps the block alive during the call. On false, `t` keeps its
    // defaults and the callers write no output.
    const std::shared_ptr<const PlayState> state = playState_.load();
    if (!state || !state->block) return false;
    state->block(&t.playing, withRecording ? &t.recording : nullptr, &t.sample, nullptr, nullptr, &t.looping,
                 &t.leftLocator, &t.rightLocator, &t.tempo, nullptr, nullptr);
    return true;
}

// Turns the locators from samples into beats. At 44100 Hz and a tempo of 120 a beat lasts 22050
// samples, so a locator at 88200 becomes beat 4. The tempo check avoids a division by zero, and a
// negative locator leaves its own output as it was.
void SNInterAppAudio::cycleBeats(const Transport& t, double* cycleStartBeat, double* cycleEndBeat) const {
    if (!t.looping || (!cycleStartBeat && !cycleEndBeat) || t.tempo <= 0) return;
    const double samplesPerBeat = double(sampleRate()) * 60.0 / t.tempo;
    if (cycleStartBeat && t.leftLocator >= 0) *cycleStartBeat = t.leftLocator / samplesPerBeat;
    if (cycleEndBeat && t.rightLocator >= 0) *cycleEndBeat = t.rightLocator / samplesPerBeat;
}

platform::OSStatus SNInterAppAudio::inputCallback(void* node, uint32_t*, const platform::AudioTimeStamp*, uint32_t,
                                                  uint32_t frames, platform::AudioBufferList* data) {
    static_cast<SNInterAppNode*>(node)->copyBufferToABL(data, frames);
    return platform::kNoErr;
}

// Passes the caller's pointers straight to the block, so there is nothing to copy back. Without a
// host or block the values stay untouched and the result is still kNoErr.
platform::OSStatus SNInterAppAudio::tempoCallback(void* host, double* currentBeat, double* currentTempo) {
    auto* self = static_cast<SNInterAppAudio*>(host);
    const std::shared_ptr<const PlayState> state = self ? self->playState_.load() : nullptr;
    if (state && state->block)
        state->block(nullptr, nullptr, nullptr, currentBeat, nullptr, nullptr, nullptr, nullptr, currentTempo,
                     nullptr, nullptr);
    return platform::kNoErr;
}

platform::OSStatus SNInterAppAudio::transportStateCallback(void* host, bool* isPlaying, bool* changed, double* sample,
                                                           bool* isCycling, double* cycleStartBeat,
                                                           double* cycleEndBeat) {
    auto* self = static_cast<SNInterAppAudio*>(host);
    Transport t;
    if (!self || !self->readTransport(t, false)) return platform::kNoErr;
    if (isPlaying) *isPlaying = t.playing;
    // Compares with the state the previous call stored: if playback starts between two polls, the
    // first poll afterwards reports true and the next one false.
    if (changed) *changed = t.playing != self->oldIsPlaying_.load();
    if (sample) *sample = t.sample;
    if (isCycling) *isCycling = t.looping;
    self->cycleBeats(t, cycleStartBeat, cycleEndBeat);
    // Stored last, since the comparison above needs the old value, and also when the caller passed
    // no `changed` pointer.
    self->oldIsPlaying_.store(t.playing);
    return platform::kNoErr;
}

// Like transportStateCallback() with recording added. It keeps its own pair of old values, so a
// poll through one callback does not use up the change the other has yet to report.
platform::OSStatus SNInterAppAudio::transportStateCallback2(void* host, bool* isPlaying, bool* isRecording,
                                                            bool* changed, double* sample, bool* isCycling,
                                                            double* cycleStartBeat, double* cycleEndBeat) {
    auto* self = static_cast<SNInterAppAudio*>(host);
    Transport t;
    if (!self || !self->readTransport(t, true)) return platform::kNoErr;
    if (isPlaying) *isPlaying = t.playing;
    if (isRecording) *isRecording = t.recording;
    if (changed)
        *changed = t.recording != self->oldIsRecording2_.load() || t.playing != self->oldIsPlaying2_.load();
    if (sample) *sample = t.sample;
    if (isCycling) *isCycling = t.looping;
    self->cycleBeats(t, cycleStartBeat, cycleEndBeat);
    self->oldIsPlaying2_.store(t.playing);
    self->oldIsRecording2_.store(t.recording);
    return platform::kNoErr;
}

} // namespace tonaro
