#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/AudioTypes.h"
#include "platform/MidiPacketList.h"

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

    // MIDI ports of the connection (minimal form: none)

    /** Packets from a routing source, with the source's unique id. */
    using MidiInputBlock = std::function<void(const platform::MidiPacketList& packets, uint32_t sourceId)>;
    /** Creates the MIDI receiver and sender ports. */
    virtual void initMidi(const std::string& /*inPortName*/, const std::string& /*inPortTitle*/,
                          const std::string& /*outPortName*/, const std::string& /*outPortTitle*/,
                          bool /*multiInstanceInput*/, MidiInputBlock /*inputBlock*/) {}
    /** The app also plays what it sends to the connection's MIDI output. */
    virtual bool localOn() { return true; }
    /** Some MIDI port of the connection is connected. */
    virtual bool isConnectedMidi() { return false; }
    /** Sends packets through the MIDI sender port. */
    virtual void sendMidi(const platform::MidiPacketList& /*packets*/) {}
    /** The id of the MIDI input source with that name; 255 when none. */
    virtual uint32_t getIdOfMidiInputPortNamed(const std::string& /*name*/) { return 255; }
    virtual std::string getMidiInputPortName(uint32_t /*port*/) { return {}; }
};

} // namespace tonaro
