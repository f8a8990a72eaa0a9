#pragma once

#include <cstdint>

#include "platform/AudioTypes.h"

namespace tonaro {

/** The Audio Unit host. Minimal form: the calls the engine root makes; no nodes yet. */
class SNAudioUnitExt {
public:
    SNAudioUnitExt() = default;
    virtual ~SNAudioUnitExt() = default;
    SNAudioUnitExt(const SNAudioUnitExt&) = delete;
    SNAudioUnitExt& operator=(const SNAudioUnitExt&) = delete;

    /** Hosting is possible. */
    virtual bool availability() { return true; }
    /** At least one connected node. */
    virtual bool isConnected() { return false; }
    /** Audio thread. Hosted instruments and MIDI processors render. */
    virtual void render(uint32_t /*frames*/, const platform::AudioTimeStamp* /*timeStamp*/) {}
    /** Wakes and sleeps the connected nodes with the engine. */
    virtual void start() {}
    virtual void stop() {}
    /** Forgets recorded automation (all addresses with `all`). */
    virtual void clearAutomationHistory(bool /*all*/) {}
    virtual void setSampleRate(float /*rate*/) {}
    virtual void setRenderingOffline(bool /*offline*/) {}
    /** While false, clearing the song leaves the nodes connected (a project reload). */
    virtual void setAllowDisconnecting(bool /*allow*/) {}
    /** The device's block length changed (frames). */
    virtual void bufferLengthChanged(uint32_t /*frames*/) {}
};

} // namespace tonaro
