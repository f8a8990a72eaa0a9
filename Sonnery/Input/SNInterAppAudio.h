#pragma once

#include <cstdint>

#include "platform/AudioTypes.h"

namespace tonaro {

/** The inter-app audio host. Minimal form: the calls the engine root makes; no nodes yet. */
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
    /** The engine may idle although nodes are connected. */
    virtual bool allowSilence() { return false; }
    /** Audio thread. Connected instruments and generators feed their buses. */
    virtual void render(uint32_t /*frames*/, const platform::AudioTimeStamp* /*timeStamp*/) {}
    /** Wakes and sleeps the connected nodes with the engine. */
    virtual void start() {}
    virtual void stop() {}
    virtual void setSampleRate(float /*rate*/) {}
    virtual void setRenderingOffline(bool /*offline*/) {}
    /** While false, clearing the song leaves the nodes connected (a project reload). */
    virtual void setAllowDisconnecting(bool /*allow*/) {}
};

} // namespace tonaro
