#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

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

    // Sources of the receiver ports (minimal form: none)

    /** The sender port feeds the app's own receiver port. */
    virtual bool isConnectedToSelf() { return false; }
    /** Main thread. The non-zero ids of the audio receiver port's sources, in the
        connection's order; empty unless connected. */
    virtual std::vector<uint32_t> getAudioInputPortIds() { return {}; }
    /** A source of the audio receiver port has the id; false for id 0. */
    virtual bool isAudioInputPortConnected(uint32_t /*portId*/) { return false; }
    /** Main thread. The display name of that source; empty when none. */
    virtual std::string getAudioInputPortName(uint32_t /*portId*/) { return {}; }
    /** Main thread. The ids of the MIDI inputs; empty unless connected. */
    virtual std::vector<uint32_t> getMidiInputPortIds() { return {}; }
    /** The id is among the MIDI inputs; false for id 0. */
    virtual bool isMidiInputPortConnected(uint32_t /*portId*/) { return false; }
};

} // namespace tonaro
