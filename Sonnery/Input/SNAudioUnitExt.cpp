/*
 * Builds a list of plug-in blueprints from the system registry, copies a chosen blueprint into a
 * new connected node, and renders the connected instruments and MIDI processors on the audio
 * thread into two shared buffers, whose content goes to the Sonnery root. The node loads its own
 * unit later, and render skips it until then. auLock_ ties the threads together: changes to the
 * connected list and the fan-out calls wait for it, while render gives up after 1 us.
 * connectedCount_ mirrors the size of connectedNodes_ so that isConnected needs no lock.
 */
#include "Sonnery/Input/SNAudioUnitExt.h"

#include <algorithm>
#include <array>

#include "Sonnery/Input/SNAudioUnitExtNode.h"
#include "Sonnery/Input/SNInputMonitor.h"
#include "Sonnery/Input/SNInputType.h"
#include "Sonnery/SNBufferFunctions.h"
#include "Sonnery/SNEngine.h"
#include "Sonnery/Sonnery.h"
#include "platform/AudioUnit.h"
#include "platform/NotificationCenter.h"

namespace tonaro {

using platform::SemaphoreGuard;

namespace {

constexpr std::array<const char*, 10> kExcludedMachines = {"iPad2,1", "iPad2,2", "iPad2,3", "iPad2,4", "iPad2,5",
                                                           "iPad2,6", "iPad2,7", "iPad3,1", "iPad3,2", "iPad3,3"};
constexpr const char* kMidiOnlyTag = "MIDIOnly";
// Paired with a node's unique id, this names the same input in render, which feeds it, and in
// disconnectNode, which silences it; both must use one value.
constexpr int kAudioUnitInput = 3;

int nodeTypeOf(const platform::AudioComponentInfo& info) {
    switch (info.description.componentType) {
    case platform::kAudioUnitType_Effect:
        return SNAudioUnitExtNode::kEffect;
    case platform::kAudioUnitType_MusicEffect:
        return SNAudioUnitExtNode::kMusicEffect;
    case platform::kAudioUnitType_MIDIProcessor:
        return SNAudioUnitExtNode::kMidiProcessor;
    // rebuildBlueprints passes in hostable components alone, so this branch receives music
    // devices. A component tagged MIDIOnly is listed as a MIDI processor, any other as an
    // instrument.
    default: {
        const auto& tags = info.tagNames;
        return std::find(tags.begin(), tags.end(), kMidiOnlyTag) != tags.end() ? SNAudioUnitExtNode::kMidiProcessor
                                                                               : SNAudioUnitExtNode::kInstrument;
    }
    }
}

bool isHostable(const platform::AudioComponentInfo& info) {
    const uint32_t t = info.description.componentType;
    const bool known = t == platform::kAudioUnitType_Effect || t == platform::kAudioUnitType_MusicEffect ||
                       t == platform::kAudioUnitType_MIDIProcessor || t == platform::kAudioUnitType_MusicDevice;
    // Both conditions must hold: a music device without the version 3 flag is left out of the
    // blueprints.
    return known && (info.description.componentFlags & platform::kAudioComponentFlag_IsV3AudioUnit) != 0;
}

} // namespace

SNAudioUnitExt::SNAudioUnitExt(const std::string& machineId)
    : availability_(std::find(kExcludedMachines.begin(), kExcludedMachines.end(), machineId) ==
                    kExcludedMachines.end()) {
    // Allocated here at the engine's largest block so that render normally has nothing to allocate
    // on the audio thread.
    for (auto& channel : renderBuffers_) channel.assign(kSNMaxFramesPerBlock, 0.0f);
    renderFramesAllocated_ = kSNMaxFramesPerBlock;
    if (availability_) nodeListChanged();
}

SNAudioUnitExt::~SNAudioUnitExt() = default;

// Lists

void SNAudioUnitExt::nodeListChanged() {
    if (!availability_) return;
    rebuildBlueprints();
    // Posted after rebuildBlueprints has released auLock_, so a listener can query the lists
    // without waiting on this call.
    platform::postLater("SNAudioUnitExtListChanged", platform::QueuePriority::Default);
}

void SNAudioUnitExt::rebuildBlueprints() {
    // The registry is queried before the lock is taken, which shortens the time in which render
    // would find it busy.
    const auto components = platform::AudioComponentRegistry::shared().components({});
    SemaphoreGuard lock(auLock_);
    blueprintNodes_.clear();
    for (const auto& info : components) {
        if (!isHostable(info)) continue;
        auto node = std::make_shared<SNAudioUnitExtNode>();
        node->setCompDesc(info.description);
        node->setImage(info.icon);
        node->setName(info.name);
        node->setShortName(info.shortName.empty() ? info.name : info.shortName);
        // Hashes the name and component type, so setCompDesc and setName must come first. The id
        // thus stays the same when the list is rebuilt.
        node->autoSetBlueprintId();
        node->setType(nodeTypeOf(info));
        blueprintNodes_.push_back(std::move(node));
    }
}

std::vector<SNAudioUnitExt::NodePtr> SNAudioUnitExt::getBlueprintNodesOfType(int type, bool system, bool embedded) {
    std::vector<NodePtr> found;
    if (!availability_) return found;
    SemaphoreGuard lock(auLock_);
    auto collect = [&](const std::vector<NodePtr>& list) {
        for (const auto& node : list)
            if (node->type() == type && !node->name().empty()) found.push_back(node);
    };
    if (system) collect(blueprintNodes_);
    if (embedded) collect(embeddedNodes_);
    return found;
}

SNAudioUnitExt::NodePtr SNAudioUnitExt::getBlueprintNodeWithId(uint32_t blueprintId) {
    if (blueprintId == 0 || !availability_) return nullptr;
    SemaphoreGuard lock(auLock_);
    for (const auto* list : {&blueprintNodes_, &embeddedNodes_})
        for (const auto& node : *list)
            if (node->blueprintId() == blueprintId) return node;
    return nullptr;
}

SNAudioUnitExt::NodePtr SNAudioUnitExt::getConnectedNodeWithUniqueId(uint32_t uniqueId) {
    if (uniqueId == 0 || !availability_) return nullptr;
    SemaphoreGuard lock(auLock_);
    for (const auto& node : connectedNodes_)
        if (node->uniqueId() == uniqueId) return node;
    return nullptr;
}

std::set<uint32_t> SNAudioUnitExt::getConnectedNodeUniqueIds() {
    std::set<uint32_t> ids;
    SemaphoreGuard lock(auLock_);
    for (const auto& node : connectedNodes_) ids.insert(node->uniqueId());
    return ids;
}

std::vector<SNAudioUnitExt::NodePtr> SNAudioUnitExt::connectedNodes() {
    SemaphoreGuard lock(auLock_);
    // A copy, so the caller can walk it without the lock; its nodes stay alive even if they are
    // disconnected meanwhile.
    return connectedNodes_;
}

void SNAudioUnitExt::addEmbeddedNode(NodePtr node) {
    if (node) embeddedNodes_.push_back(std::move(node));
}

// Connecting

SNAudioUnitExt::NodePtr SNAudioUnitExt::connectNode(const NodePtr& blueprint) {
    if (!blueprint || !availability_ || !allowDisconnecting()) return nullptr;
    Sonnery* root = Sonnery::instanceIfCreated();
    if (root && !root->engine().isAudioUnitRunning()) root->startAudioEngine();
    // The constructor gives the node a unique id of its own, so one blueprint can be connected
    // several times and the copies told apart.
    auto node = std::make_shared<SNAudioUnitExtNode>(blueprint->blueprintId());
    node->setName(blueprint->name());
    node->setShortName(blueprint->shortName());
    node->setImage(blueprint->image());
    node->setType(blueprint->type());
    node->setCompDesc(blueprint->compDesc());
    node->setEmbedded(blueprint->embedded());
    node->setEmbeddedInstantiationBlock(blueprint->embeddedInstantiationBlock());
    node->setEmbeddedViewControllerBlock(blueprint->embeddedViewControllerBlock());
    node->setEmbeddedViewControllerUnloadBlock(blueprint->embeddedViewControllerUnloadBlock());
    node->setEmbeddedReleaseBlock(blueprint->embeddedReleaseBlock());
    node->setSampleRate(root ? root->engine().sampleRate() : sampleRate());
    blueprint->copyStateToLoadToNode(*node);
    SemaphoreGuard lock(auLock_);
    connectedNodes_.push_back(node);
    connectedCount_.store(connectedNodes_.size(), std::memory_order_relaxed);
    return node;
}

void SNAudioUnitExt::disconnectNode(const NodePtr& node) {
    if (!node || !availability_ || !allowDisconnecting()) return;
    // Done before auLock_ is taken: waiting under it for a slow unit to free its resources would
    // make render skip cycles.
    node->releaseAudioUnitBrutally(false);
    if (Sonnery* root = Sonnery::instanceIfCreated())
        root->inputMonitor().setSilentForType(kAudioUnitInput, node->uniqueId(), true);
    // Must be declared before the guard: locals are destroyed in reverse order, so the guard lets
    // go first and a node destructor triggered by last runs unlocked.
    NodePtr last; // the list's reference is dropped outside the lock
    SemaphoreGuard lock(auLock_);
    auto it = std::find(connectedNodes_.begin(), connectedNodes_.end(), node);
    if (it == connectedNodes_.end()) return;
    last = std::move(*it);
    connectedNodes_.erase(it);
    connectedCount_.store(connectedNodes_.size(), std::memory_order_relaxed);
}

// Fan-out

void SNAudioUnitExt::setSampleRate(float rate) {
    if (rate == sampleRate()) return;
    sampleRate_.store(rate);
    // Held while the nodes rebuild their units one after another; render skips its cycles in the
    // meantime.
    SemaphoreGuard lock(auLock_);
    for (const auto& node : connectedNodes_) node->setSampleRate(rate);
}

void SNAudioUnitExt::bufferLengthChanged(uint32_t frames) {
    SemaphoreGuard lock(auLock_);
    for (const auto& node : connectedNodes_) node->setBufferLength(frames);
}

void SNAudioUnitExt::setRenderingOffline(bool offline) {
    SemaphoreGuard lock(auLock_);
    for (const auto& node : connectedNodes_) node->setRenderingOffline(offline);
}

void SNAudioUnitExt::start() {
    if (!availability_ || !isConnected()) return;
    SemaphoreGuard lock(auLock_);
    for (const auto& node : connectedNodes_)
        if (node->auAudioUnit()) node->start();
}

void SNAudioUnitExt::stop() {
    if (!availability_ || !isConnected()) return;
    SemaphoreGuard lock(auLock_);
    for (const auto& node : connectedNodes_)
        if (node->auAudioUnit()) node->stop();
}

void SNAudioUnitExt::clearAutomationHistory(bool all) {
    if (!availability_ || !isConnected()) return;
    SemaphoreGuard lock(auLock_);
    for (const auto& node : connectedNodes_) node->clearAutomationHistory(all);
}

// Render

bool SNAudioUnitExt::ensureRenderBuffers(uint32_t frames) {
    if (renderFramesAllocated_ >= frames) return true;
    // Only past every earlier size (the buffers start at the engine's largest block).
    for (auto& channel : renderBuffers_) channel.resize(frames);
    renderFramesAllocated_ = frames;
    return true;
}

void SNAudioUnitExt::render(uint32_t frames, const platform::AudioTimeStamp* timeStamp) {
    if (!availability_ || !isConnected() || !timeStamp) return;
    // Paired by hand with the signal at the end, so the loop may skip a node with continue but
    // must not return.
    if (!auLock_.wait(kRenderTryLockNs)) return; // busy: no hosted input this cycle
    Sonnery* root = Sonnery::instanceIfCreated();
    // The list ends in a variable number of buffers, so room for two is reserved on the stack,
    // which avoids an allocation on the audio thread.
    alignas(platform::AudioBufferList) uint8_t listBytes[platform::AudioBufferList::byteSizeFor(kRenderedChannels)];
    auto* list = reinterpret_cast<platform::AudioBufferList*>(listBytes);
    for (const auto& node : connectedNodes_) {
        const int type = node->type();
        if (!node->initialized() || (type != SNAudioUnitExtNode::kInstrument && type != SNAudioUnitExtNode::kMidiProcessor))
            continue;
        // Comes before the pointers are taken, because growing a vector can move its storage.
        ensureRenderBuffers(frames);
        float* channels[kRenderedChannels];
        list->mNumberBuffers = kRenderedChannels;
        for (uint32_t c = 0; c < kRenderedChannels; ++c) {
            channels[c] = renderBuffers_[c].data();
            // One mono buffer per channel: 512 frames of 4-byte floats give a byte size of 2048.
            // Filled anew for each node, since the list was last in the hands of another unit.
            list->mBuffers[c] = {1, uint32_t(frames * sizeof(float)), channels[c]};
        }
        bool silent = false;
        if (node->renderToBuffer(list, frames, timeStamp, false, &silent) == platform::kNoErr && root)
            root->receiveInputType(kAudioUnitInput, node->uniqueId(), true, channels, frames, timeStamp->mHostTime);
    }
    auLock_.signal();
}

} // namespace tonaro
