/*
 * Forwards each call to the MIDI system with this client's id added, which is how the system
 * checks that a port belongs to the caller. The object holds no ports or connections itself, and
 * its Midi must outlive it because the destructor calls back into it.
 */
#include "platform/MidiClient.h"

#include "platform/Midi.h"

namespace platform {

MidiClient::MidiClient(Midi& midi, uint32_t id, std::string name)
    : midi_(midi), id_(id), name_(std::move(name)) {}

MidiClient::~MidiClient() {
    midi_.closeClient(id_);
}

// Plain ports pass unique id 0, since lookups by unique id consider virtual endpoints only.
std::optional<MidiPortId> MidiClient::createOutputPort(const std::string& name) {
    return midi_.createPort(id_, MidiPortKind::Output, name, 0, nullptr);
}

std::optional<MidiPortId> MidiClient::createInputPort(const std::string& name, MidiReadProc read) {
    return midi_.createPort(id_, MidiPortKind::Input, name, 0, std::move(read));
}

MidiStatus MidiClient::createVirtualSource(const std::string& name, MidiUniqueId uniqueId) {
    return midi_.createVirtualEndpoint(id_, MidiPortKind::VirtualSource, name, uniqueId, nullptr);
}

MidiStatus MidiClient::createVirtualDestination(const std::string& name, MidiUniqueId uniqueId,
                                                MidiReadProc read) {
    return midi_.createVirtualEndpoint(id_, MidiPortKind::VirtualDestination, name, uniqueId,
                                       std::move(read));
}

MidiStatus MidiClient::connectSource(MidiPortId inputPort, MidiUniqueId source, uint32_t context) {
    return midi_.connectSource(id_, inputPort, source, context);
}

MidiStatus MidiClient::disconnectSource(MidiPortId inputPort, MidiUniqueId source) {
    return midi_.disconnectSource(id_, inputPort, source);
}

MidiStatus MidiClient::send(MidiPortId outputPort, MidiUniqueId destination, const MidiPacketList& packets) {
    return midi_.enqueue(id_, MidiSendKind::ToDestination, outputPort, destination, packets);
}

// No port is named (0): the virtual source is found by its unique id when the packets are
// delivered.
MidiStatus MidiClient::received(MidiUniqueId virtualSource, const MidiPacketList& packets) {
    return midi_.enqueue(id_, MidiSendKind::FromSource, 0, virtualSource, packets);
}

} // namespace platform
