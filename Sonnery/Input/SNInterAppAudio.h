#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "Sonnery/SNRenderScratch.h"
#include "platform/AudioTypes.h"
#include "platform/Sync.h"

namespace platform {
class InterAppAudioUnit;
}

namespace tonaro {

class SNInterAppNode;

/** Hosts the units other apps publish through inter-app audio: lists them once, connects
    them on demand (creating the unit and installing the transport callbacks the other app
    calls), renders the connected generators and instruments once per engine cycle as
    input type 2, and disconnects them. Notifications go out from the default global
    queue. The calls the engine root makes are virtual so that tests can replace the host. */
class SNInterAppAudio {
public:
    using NodePtr = std::shared_ptr<SNInterAppNode>;

    /** Builds the catalogue from the published units. */
    SNInterAppAudio();
    virtual ~SNInterAppAudio();
    SNInterAppAudio(const SNInterAppAudio&) = delete;
    SNInterAppAudio& operator=(const SNInterAppAudio&) = delete;

    // State

    /** The host is usable. */
    virtual bool availability() { return true; }
    /** At least one node has an audio unit instance. */
    virtual bool connected() { return connected_.load(std::memory_order_relaxed); }
    /** Nodes may be disconnected; also re-initialises units on wake-up. */
    bool allowDisconnecting() const { return allowDisconnecting_.load(std::memory_order_relaxed); }
    virtual void setAllowDisconnecting(bool allow) { allowDisconnecting_.store(allow, std::memory_order_relaxed); }
    /** The engine may idle although nodes are connected. */
    virtual bool allowSilence() { return allowSilence_.load(std::memory_order_relaxed); }
    void setAllowSilence(bool v) { allowSilence_.store(v, std::memory_order_relaxed); }
    /** start and stop act on the nodes. */
    bool allowStartStop() const { return allowStartStop_.load(std::memory_order_relaxed); }
    void setAllowStartStop(bool v) { allowStartStop_.store(v, std::memory_order_relaxed); }
    float sampleRate() const { return sampleRate_.load(std::memory_order_relaxed); }

    // Catalogue

    /** Rebuilds the catalogue from the published units; posts "SNInterAppListChanged". */
    void nodeListChanged();
    /** The named nodes of a type, in catalogue order; empty when not available. */
    std::vector<NodePtr> getNodesOfType(int type);
    /** The first node with the id; nullptr for 0 or none. */
    virtual NodePtr getNodeWithId(uint32_t nodeId);

    // Connections

    /** Creates and starts the node's unit; true when it has one afterwards. Posts
        "SNInterAppConnecting", then "SNInterAppConnected" or "SNInterAppConnectionFailed". */
    bool connectNode(const NodePtr& node);
    /** Disposes the node's unit and silences its input; nothing while not allowed. */
    void disconnectNode(const NodePtr& node);
    /** The connection listener: a unit whose app went away is disconnected
        ("SNIAAConnectionChanged"). */
    void handleConnectionChanged(platform::InterAppAudioUnit* unit);

    // Fan-out to the connected nodes

    virtual void start();
    virtual void stop();
    virtual void setSampleRate(float rate);
    virtual void setRenderingOffline(bool offline);

    /** Audio thread. Renders the connected generators and instruments and hands their
        output to the root; skips the cycle when the catalogue is busy for 1 us. */
    virtual void render(uint32_t frames, const platform::AudioTimeStamp* timeStamp);

    // Host callbacks the other apps call (public for the platform's function pointers)

    /** Audio thread. Hands the other app the input that the node holds (`node` is the node). */
    static platform::OSStatus inputCallback(void* node, uint32_t* flags, const platform::AudioTimeStamp* timeStamp,
                                            uint32_t bus, uint32_t frames, platform::AudioBufferList* data);
    static platform::OSStatus tempoCallback(void* host, double* currentBeat, double* currentTempo);
    static platform::OSStatus transportStateCallback(void* host, bool* isPlaying, bool* changed, double* sample,
                                                     bool* isCycling, double* cycleStartBeat, double* cycleEndBeat);
    static platform::OSStatus transportStateCallback2(void* host, bool* isPlaying, bool* isRecording, bool* changed,
                                                      double* sample, bool* isCycling, double* cycleStartBeat,
                                                      double* cycleEndBeat);

private:
    static constexpr int64_t kRenderTryLockNs = 1000;
    static constexpr uint32_t kChannels = 2;

    struct Transport;
    void installHostCallbacks(const NodePtr& node);
    /** Audio thread. One node's block at the engine rate. */
    void renderNode(SNInterAppNode& node, uint32_t frames, const platform::AudioTimeStamp& timeStamp, float engineRate);
    bool anyNodeConnected() const; // with iAALock_ held
    /** Transport of the play-state block; false without one. */
    bool readTransport(Transport& t, bool withRecording) const;
    void cycleBeats(const Transport& t, double* cycleStartBeat, double* cycleEndBeat) const;

    std::atomic<bool> connected_{false};
    std::atomic<bool> allowDisconnecting_{true};
    std::atomic<bool> allowSilence_{false};
    std::atomic<bool> allowStartStop_{true};
    std::atomic<float> sampleRate_{44100.0f};

    platform::Semaphore iAALock_{1}; // guards iAANodes_ and the scratch buffers; held for a render pass
    std::vector<NodePtr> iAANodes_;
    SNRenderScratch iAAABL_{kChannels};       // what the nodes render into
    SNRenderScratch resampled_{kChannels + 1}; // two channels at the engine rate, then the positions

    // Host-callback state shared by every remote app
    struct PlayState;
    std::atomic<std::shared_ptr<const PlayState>> playState_; // the play-state block of the last connection
    std::atomic<bool> oldIsPlaying_{false};
    std::atomic<bool> oldIsPlaying2_{false};
    std::atomic<bool> oldIsRecording2_{false};
};

} // namespace tonaro
