#pragma once

#include <cstdint>

#include "platform/AudioTypes.h"

namespace tonaro {

/** The inter-app routing connection. Minimal form: the calls the engine root and the I/O
    callbacks make; no connection yet. */
class SNAudioBus {
public:
    SNAudioBus() = default;
    virtual ~SNAudioBus() = default;
    SNAudioBus(const SNAudioBus&) = delete;
    SNAudioBus& operator=(const SNAudioBus&) = delete;

    /** Any routing connection exists (keeps the engine from idling). */
    virtual bool isConnected() { return false; }
    virtual void setSampleRate(float /*rate*/) {}

    /** Audio thread. The app's own output is muted by the connection. */
    virtual bool localMute() { return false; }
    /** Audio thread. The app sends to another app only. */
    virtual bool isConnectedAsInterAppNode() { return false; }
    virtual bool isHardwareOutputMuted() { return false; }
    /** Audio thread. The hardware input feeds a routing output slot. */
    virtual bool isConnectedAsOutputSlot() { return false; }
    /** Audio thread. One output block of the device. */
    virtual void output(platform::AudioBufferList* /*buffers*/, uint32_t /*frames*/,
                        const platform::AudioTimeStamp* /*timeStamp*/) {}
    /** Audio thread. One input block of the device arrived. */
    virtual void receiveInput(uint32_t /*frames*/, const platform::AudioTimeStamp* /*timeStamp*/) {}
};

} // namespace tonaro
