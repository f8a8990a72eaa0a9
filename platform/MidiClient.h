#pragma once
// A client of the MIDI system: its ports, virtual endpoints, connections and sends.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/MidiPacketList.h"
#include "platform/MidiTypes.h"

namespace platform {

class Midi;

/** Made by Midi::createClient; destroying it removes its ports and virtual endpoints.
    It waits for a read proc of it that is running, so read procs must not wait for the
    thread that destroys their client. */
class MidiClient final {
public:
    MidiClient(Midi& midi, uint32_t id, std::string name);
    ~MidiClient();
    MidiClient(const MidiClient&) = delete;
    MidiClient& operator=(const MidiClient&) = delete;

    const std::string& name() const { return name_; }

    // Creation (main thread); nothing on failure.

    std::optional<MidiPortId> createOutputPort(const std::string& name);
    /** An input port; `read` runs on the MIDI thread for the sources connected to it. */
    std::optional<MidiPortId> createInputPort(const std::string& name, MidiReadProc read);
    /** A source other clients can connect to; IdNotUnique when an endpoint has `uniqueId`. */
    MidiStatus createVirtualSource(const std::string& name, MidiUniqueId uniqueId);
    /** A destination others send to; `read` gets what they send, without a context. */
    MidiStatus createVirtualDestination(const std::string& name, MidiUniqueId uniqueId, MidiReadProc read);

    // Connections (any thread)

    /** Connects a source to an input port; its packets reach the port's read proc with
        `context`. Connecting a connected source again replaces the context. */
    MidiStatus connectSource(MidiPortId inputPort, MidiUniqueId source, uint32_t context);
    MidiStatus disconnectSource(MidiPortId inputPort, MidiUniqueId source);

    // Sending (audio thread for lists up to MidiSendQueue::kInlineBytes: no lock, no allocation)

    /** Queues packets for a destination; zero stamps mean now. An unknown port or
        destination is skipped on the MIDI thread. */
    MidiStatus send(MidiPortId outputPort, MidiUniqueId destination, const MidiPacketList& packets);
    /** Packets emitted by this client's virtual source, for whoever listens to it. */
    MidiStatus received(MidiUniqueId virtualSource, const MidiPacketList& packets);

private:
    Midi& midi_;
    uint32_t id_;
    std::string name_;
};

} // namespace platform
