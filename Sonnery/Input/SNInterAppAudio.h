#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "platform/AudioTypes.h"

namespace tonaro {

class SNInterAppNode;

/** The inter-app audio host. Minimal form: the calls the engine root and the
    mixdown make; no nodes yet. */
class SNInterAppAudio {
public:
    SNInterAppAudio() = default;
    virtual ~SNInterAppAudio() = default;
    SNInterAppAudio(const SNInterAppAudio&) = delete;
    SNInterAppAudio& operator=(const SNInterAppAudio&) = delete;

    /** The host is usable. */
    virtual bool availability() { return true; }
    /** At least one node has an audio unit instance. */
    virtual bool connected() { return false; }
    /** The connected node with this id; nullptr when none. */
    virtual std::shared_ptr<SNInterAppNode> getNodeWithId(uint32_t /*nodeId*/) { return nullptr; }
    /** The engine may idle although nodes are connected. */
    virtual bool allowSilence() { return allowSilence_.load(std::memory_order_relaxed); }
    void setAllowSilence(bool v) { allowSilence_.store(v, std::memory_order_relaxed); }
    /** Inter-app hosts may start and stop the transport. */
    bool allowStartStop() const { return allowStartStop_.load(std::memory_order_relaxed); }
    void setAllowStartStop(bool v) { allowStartStop_.store(v, std::memory_order_relaxed); }
    /** Audio thread. Connected instruments and generators feed their buses. */
    virtual void render(uint32_t /*frames*/, const platform::AudioTimeStamp* /*timeStamp*/) {}
    /** Wakes and sleeps the connected nodes with the engine. */
    virtual void start() {}
    virtual void stop() {}
    virtual void setSampleRate(float /*rate*/) {}
    virtual void setRenderingOffline(bool /*offline*/) {}
    /** While false, clearing the song leaves the nodes connected (a project reload). */
    virtual void setAllowDisconnecting(bool /*allow*/) {}

private:
    std::atomic<bool> allowSilence_{false};
    std::atomic<bool> allowStartStop_{true};
};

} // namespace tonaro
