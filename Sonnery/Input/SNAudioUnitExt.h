#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/AudioTypes.h"
#include "platform/Sync.h"

namespace tonaro {

class SNAudioUnitExtNode;

/** Hosts Audio Unit extensions in the engine: the installed components (blueprints), the
    app's own embedded plug-ins, and the connected nodes made from them. Renders the
    connected instruments and MIDI processors once per cycle as track input type 3. The
    calls the engine root makes are virtual so that tests can replace the host. */
class SNAudioUnitExt {
public:
    using NodePtr = std::shared_ptr<SNAudioUnitExtNode>;

    /** `machineId`: the device's hardware identifier; some old devices cannot host. */
    explicit SNAudioUnitExt(const std::string& machineId = {});
    virtual ~SNAudioUnitExt();
    SNAudioUnitExt(const SNAudioUnitExt&) = delete;
    SNAudioUnitExt& operator=(const SNAudioUnitExt&) = delete;

    /** Hosting is possible on this device. */
    virtual bool availability() { return availability_; }
    /** At least one connected node. */
    virtual bool isConnected() { return connectedCount_.load(std::memory_order_relaxed) > 0; }
    /** While false, connectNode and disconnectNode do nothing (a project's units are torn
        down and rebuilt). */
    bool allowDisconnecting() const { return allowDisconnecting_.load(); }
    virtual void setAllowDisconnecting(bool allow) { allowDisconnecting_.store(allow); }
    float sampleRate() const { return sampleRate_.load(); }

    // Lists

    /** Rebuilds the system blueprints from the component registry; posts
        "SNAudioUnitExtListChanged" from a global queue. */
    void nodeListChanged();
    /** Blueprints of a node kind with a name: system ones, then embedded ones. */
    std::vector<NodePtr> getBlueprintNodesOfType(int type, bool system, bool embedded);
    /** The first system, else embedded, blueprint with the id; nullptr for 0. */
    NodePtr getBlueprintNodeWithId(uint32_t blueprintId);
    NodePtr getConnectedNodeWithUniqueId(uint32_t uniqueId);
    std::set<uint32_t> getConnectedNodeUniqueIds();
    std::vector<NodePtr> connectedNodes();
    /** One of the app's own plug-in types; before the engine starts. */
    void addEmbeddedNode(NodePtr node);

    /** A new connected node from a blueprint (its unit not yet instantiated); nullptr
        while disconnecting is not allowed. */
    NodePtr connectNode(const NodePtr& blueprint);
    /** Releases the node's unit, silences its input and forgets it. */
    void disconnectNode(const NodePtr& node);

    // Fan-out to the connected nodes

    virtual void setSampleRate(float rate);
    /** The device's block length changed (frames). */
    virtual void bufferLengthChanged(uint32_t frames);
    virtual void setRenderingOffline(bool offline);
    /** Wakes and sleeps the connected nodes with the engine. */
    virtual void start();
    virtual void stop();
    /** Forgets recorded automation (all addresses with `all`). */
    virtual void clearAutomationHistory(bool all);

    /** Audio thread. Renders the connected instruments and MIDI processors and hands their
        output to the root; skips the cycle when the list is busy for 1 us. */
    virtual void render(uint32_t frames, const platform::AudioTimeStamp* timeStamp);

private:
    static constexpr int64_t kRenderTryLockNs = 1000;
    static constexpr uint32_t kRenderedChannels = 2;

    void rebuildBlueprints();
    bool ensureRenderBuffers(uint32_t frames);

    bool availability_ = false;
    std::atomic<bool> allowDisconnecting_{true};
    std::atomic<float> sampleRate_{44100.0f};
    platform::Semaphore auLock_{1}; // guards the three lists and the render buffers
    std::vector<NodePtr> blueprintNodes_;
    std::vector<NodePtr> embeddedNodes_;
    std::vector<NodePtr> connectedNodes_;
    std::atomic<std::size_t> connectedCount_{0};
    // Render buffers: two channels; grown on the audio thread only past every earlier size.
    std::vector<float> renderBuffers_[kRenderedChannels];
    uint32_t renderFramesAllocated_ = 0;
};

} // namespace tonaro
