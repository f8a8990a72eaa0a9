/*
 * Runs the MIDI system as one client of the ALSA sequencer. Opening scans the other clients' ports
 * first and starts the input thread last. A scan gives each port found an id and rebuilds the maps
 * between ids and addresses, which connecting, sending and receiving then consult; the clients'
 * own virtual endpoints are looked up in the registry instead. Outgoing packets become sequencer
 * events, while an incoming event is either a system announcement, which may cause a rescan, or
 * MIDI bytes for a virtual destination or input port. The maps are shared under idsMutex_.
 */
#include "platform/AlsaMidi.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <set>

#include <alsa/asoundlib.h>
#include <poll.h>
#include <unistd.h>

#include "platform/HostTime.h"
#include "platform/MidiPacketListBuilder.h"

namespace platform {
namespace {

constexpr unsigned kSourceCaps = SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ;
constexpr unsigned kDestinationCaps = SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE;
constexpr unsigned kPortType = SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION;

// Every wanted bit must be set: a port that can be read but not subscribed to does not count as a
// source.
bool hasCaps(unsigned caps, unsigned wanted) {
    return (caps & wanted) == wanted;
}

unsigned portCaps(MidiPortKind kind) {
    switch (kind) {
    case MidiPortKind::Input:
        return SND_SEQ_PORT_CAP_WRITE; // not offered to other clients
    case MidiPortKind::Output:
        return SND_SEQ_PORT_CAP_READ;
    case MidiPortKind::VirtualSource:
        return kSourceCaps;
    case MidiPortKind::VirtualDestination:
        return kDestinationCaps;
    }
    return 0;
}

/** FNV-1a of the kind and names, as a positive id. */
MidiUniqueId idFromNames(MidiObjectKind kind, const std::string& client, const std::string& port) {
    uint32_t h = 2166136261u;
    auto mix = [&h](uint8_t byte) { h = (h ^ byte) * 16777619u; };
    mix(uint8_t(kind));
    for (char c : client)
        mix(uint8_t(c));
    // The zero byte keeps the names apart; without it "ab" with "c" would hash like "a" with "bc".
    mix(0);
    for (char c : port)
        mix(uint8_t(c));
    // Dropping the top bit keeps the id positive, and 0 becomes 1 because assignIds reads 0 as "no
    // id yet".
    const auto id = MidiUniqueId(h & 0x7FFFFFFF);
    return id != 0 ? id : 1;
}

// A file that cannot be opened gives an empty string, which the callers take as "not known".
std::string firstLine(const std::string& path) {
    std::ifstream file(path);
    std::string line;
    std::getline(file, line);
    return line;
}

/** The USB ids of a sound card ("vvvv:pppp" in its usbid file), when it has them. */
std::optional<uint32_t> usbVendorProduct(int card) {
    unsigned vendor = 0, product = 0;
    const std::string id = firstLine("/proc/asound/card" + std::to_string(card) + "/usbid");
    if (std::sscanf(id.c_str(), "%x:%x", &vendor, &product) != 2) return std::nullopt;
    // The vendor fills the upper half: "1234:abcd" gives 0x1234ABCD.
    return (vendor & 0xFFFF) << 16 | (product & 0xFFFF);
}

/** The facts of a port of a client; manufacturer and USB ids come from the client's card. */
MidiEndpoint describePort(const snd_seq_port_info_t* port, const std::string& clientName, int card) {
    MidiEndpoint e;
    e.name = snd_seq_port_info_get_name(port);
    e.displayName = e.name;
    e.isPrivate = (snd_seq_port_info_get_capability(port) & SND_SEQ_PORT_CAP_NO_EXPORT) != 0;
    e.model = clientName;
    // A negative card means the client has no sound card, so manufacturer and USB ids stay unset.
    if (card >= 0) {
        e.manufacturer =
            firstLine("/sys/class/sound/card" + std::to_string(card) + "/device/../manufacturer");
        e.usbVendorProduct = usbVendorProduct(card);
    }
    return e;
}

} // namespace

std::unique_ptr<AlsaMidi> AlsaMidi::open() {
    // alsa-lib reports a failed open on stderr; without the device there is nothing to try.
    if (::access("/dev/snd/seq", F_OK) != 0) return nullptr;
    snd_seq_t* seq = nullptr;
    // Non-blocking mode is what lets readInput drain the queue and return instead of hanging on an
    // empty one.
    if (snd_seq_open(&seq, "default", SND_SEQ_OPEN_DUPLEX, SND_SEQ_NONBLOCK) < 0) return nullptr;
    std::unique_ptr<AlsaMidi> midi(new AlsaMidi(seq));
    if (!midi->events_.isValid() || midi->pollFd_ < 0) return nullptr;
    // Scanned before the thread starts, since deliverInput drops input from a source that the maps
    // do not hold.
    midi->rescan();
    midi->startThread();
    return midi;
}

AlsaMidi::AlsaMidi(snd_seq_t* seq) : seq_(seq) {
    clientNumber_ = snd_seq_client_id(seq_);
    snd_seq_set_client_name(seq_, "Tonaro");
    // Announcements of clients and ports coming and going arrive at a port of our own.
    const int listener = snd_seq_create_simple_port(seq_, "Tonaro Setup Listener", SND_SEQ_PORT_CAP_WRITE,
                                                    SND_SEQ_PORT_TYPE_APPLICATION);
    // Without this port the client still works, but no announcements reach handleEvent.
    if (listener >= 0)
        snd_seq_connect_from(seq_, listener, SND_SEQ_CLIENT_SYSTEM, SND_SEQ_PORT_SYSTEM_ANNOUNCE);
    pollfd fd{};
    if (snd_seq_poll_descriptors(seq_, &fd, 1, POLLIN) == 1) pollFd_ = fd.fd;
}

AlsaMidi::~AlsaMidi() {
    // The thread reads from seq_ through this class's overrides, so it has to end before the
    // handle closes and the members go.
    stopThread();
    snd_seq_close(seq_);
}

void AlsaMidi::clientCreated(const std::string& name) {
    // The sequencer client has one name, so the client created last names it for all.
    snd_seq_set_client_name(seq_, name.c_str());
}

// The handle returned is the port number, which addressOf and sourceAt later use as the second
// half of an address.
std::optional<int> AlsaMidi::openPort(MidiPortKind kind, const std::string& name) {
    const int port = snd_seq_create_simple_port(seq_, name.c_str(), portCaps(kind), kPortType);
    if (port < 0) return std::nullopt;
    return port;
}

void AlsaMidi::closePort(int handle) {
    snd_seq_delete_simple_port(seq_, handle);
}

// The port is the receiving end and the source may be one of our own virtual ones; an id that is
// unknown or not a source gives false.
bool AlsaMidi::connectPort(int handle, MidiUniqueId source, bool connect) {
    const std::optional<Address> from = addressOf(MidiObjectKind::Source, source);
    if (!from) return false;
    const int result = connect ? snd_seq_connect_from(seq_, handle, from->first, from->second)
                               : snd_seq_disconnect_from(seq_, handle, from->first, from->second);
    return result >= 0;
}

// Endpoints

Midi::EndpointLists AlsaMidi::scanEndpoints() {
    std::vector<Found> found = findEndpoints();
    assignIds(found);
    EndpointLists lists;
    // Locked only now because assignIds takes the same non-recursive mutex; locking before that
    // call would deadlock.
    std::lock_guard lock(idsMutex_);
    addressOfId_.clear();
    sourceAtAddress_.clear();
    for (Found& f : found) {
        const Address address{std::get<1>(f.key), std::get<2>(f.key)};
        addressOfId_[f.endpoint.uniqueId] = {f.kind, address};
        // Sources only: a port that is both source and destination has one address but two ids,
        // and the destination's must not replace the source's here.
        if (f.kind == MidiObjectKind::Source) sourceAtAddress_[address] = f.endpoint.uniqueId;
        (f.kind == MidiObjectKind::Source ? lists.sources : lists.destinations)
            .push_back(std::move(f.endpoint));
    }
    return lists;
}

std::vector<AlsaMidi::Found> AlsaMidi::findEndpoints() {
    std::vector<Found> found;
    snd_seq_client_info_t* client;
    snd_seq_port_info_t* port;
    snd_seq_client_info_alloca(&client);
    snd_seq_port_info_alloca(&port);
    // The query moves to the next higher number, so -1 makes it begin at client 0; the port query
    // below restarts the same way for each client.
    snd_seq_client_info_set_client(client, -1);
    while (snd_seq_query_next_client(seq_, client) >= 0) {
        const int c = snd_seq_client_info_get_client(client);
        if (c == SND_SEQ_CLIENT_SYSTEM || c == clientNumber_) continue;
        const std::string clientName = snd_seq_client_info_get_name(client);
        const int card = snd_seq_client_info_get_card(client);
        snd_seq_port_info_set_client(port, c);
        snd_seq_port_info_set_port(port, -1);
        while (snd_seq_query_next_port(seq_, port) >= 0) {
            const int p = snd_seq_port_info_get_port(port);
            const unsigned caps = snd_seq_port_info_get_capability(port);
            const MidiEndpoint endpoint = describePort(port, clientName, card);
            // A port that works both ways is added twice, once for each kind, and so receives two
            // ids.
            for (MidiObjectKind kind : {MidiObjectKind::Source, MidiObjectKind::Destination})
                if (hasCaps(caps, kind == MidiObjectKind::Source ? kSourceCaps : kDestinationCaps))
                    found.push_back({{kind, c, p, clientName, endpoint.name}, kind, endpoint});
        }
    }
    return found;
}

// Works in two passes so that endpoints already known reclaim their ids before newcomers choose.
// In a single pass a new port whose hash equals a known port's id could take it, and the known one
// would change. The ids of virtual endpoints are reserved before either pass.
void AlsaMidi::assignIds(std::vector<Found>& found) {
    std::set<MidiUniqueId> used;
    for (const auto& port : registry().virtualEndpoints())
        used.insert(port.uniqueId);
    std::lock_guard lock(idsMutex_);
    // When the remembered id is already taken, the insert fails, uniqueId stays 0 and the second
    // pass picks another.
    for (Found& f : found)
        if (auto it = ids_.find(f.key); it != ids_.end() && used.insert(it->second).second)
            f.endpoint.uniqueId = it->second;
    for (Found& f : found) {
        if (f.endpoint.uniqueId != 0) continue;
        // Only kind and names are hashed, so a device that returns under another client number
        // gets the same id again if it is free.
        MidiUniqueId id = idFromNames(f.kind, std::get<3>(f.key), std::get<4>(f.key));
        // Steps to the next free id: with 500 and 501 taken, a hash of 500 ends at 502. INT32_MAX
        // wraps to 1, which keeps ids positive.
        while (!used.insert(id).second)
            id = id == INT32_MAX ? 1 : id + 1;
        f.endpoint.uniqueId = id;
        ids_[f.key] = id;
    }
}

// The registry is asked first, and a virtual endpoint of the wrong kind ends the search without a
// look at the scanned ones.
std::optional<AlsaMidi::Address> AlsaMidi::addressOf(MidiObjectKind kind, MidiUniqueId id) const {
    if (auto own = registry().virtualEndpoint(id)) {
        const auto ownKind =
            own->kind == MidiPortKind::VirtualSource ? MidiObjectKind::Source : MidiObjectKind::Destination;
        if (ownKind != kind) return std::nullopt;
        return Address{clientNumber_, own->backendHandle};
    }
    std::lock_guard lock(idsMutex_);
    auto it = addressOfId_.find(id);
    if (it == addressOfId_.end() || it->second.first != kind) return std::nullopt;
    return it->second.second;
}

std::optional<MidiUniqueId> AlsaMidi::sourceAt(Address address) const {
    // Scans skip our own ports, so for our own client number the registry alone decides.
    if (address.first == clientNumber_) {
        auto own = registry().virtualEndpointWithHandle(address.second);
        if (own && own->kind == MidiPortKind::VirtualSource) return own->uniqueId;
        return std::nullopt;
    }
    std::lock_guard lock(idsMutex_);
    auto it = sourceAtAddress_.find(address);
    if (it == sourceAtAddress_.end()) return std::nullopt;
    return it->second;
}

// Sending

void AlsaMidi::deliver(const MidiSendItem& item) {
    const auto port = sendingPort(item);
    if (!port) return;
    // A virtual source sends to whoever subscribed; the other items need a destination, and are
    // dropped when the last scan does not hold it.
    if (item.kind == MidiSendKind::FromSource) {
        sendPackets(port->backendHandle, std::nullopt, item.packets());
    } else if (auto dest = addressOf(MidiObjectKind::Destination, item.endpoint)) {
        sendPackets(port->backendHandle, dest, item.packets());
    }
}

void AlsaMidi::sendPackets(int port, std::optional<Address> dest, const MidiPacketList& packets) {
    // One packet may encode to several events; each gets its addressing here and leaves at once,
    // past both the sequencer's queues and the library's output buffer.
    for (const MidiPacket& packet : packets)
        events_.encode(packet.bytes, [&](snd_seq_event_t& ev) {
            snd_seq_ev_set_source(&ev, port);
            if (dest)
                snd_seq_ev_set_dest(&ev, dest->first, dest->second);
            else
                snd_seq_ev_set_subs(&ev);
            snd_seq_ev_set_direct(&ev);
            snd_seq_event_output_direct(seq_, &ev);
        });
}

// Receiving

void AlsaMidi::readInput() {
    for (;;) {
        snd_seq_event_t* ev = nullptr;
        const int result = snd_seq_event_input(seq_, &ev);
        if (result == -ENOSPC) continue; // the kernel dropped events; the ones after still count
        if (result < 0 || !ev) return;
        handleEvent(*ev);
    }
}

void AlsaMidi::handleEvent(const snd_seq_event_t& ev) {
    if (ev.source.client == SND_SEQ_CLIENT_SYSTEM && ev.source.port == SND_SEQ_PORT_SYSTEM_ANNOUNCE) {
        // The range covers clients and ports starting, exiting and changing; the subscription
        // events numbered after it cause no rescan.
        if (ev.type >= SND_SEQ_EVENT_CLIENT_START && ev.type <= SND_SEQ_EVENT_PORT_CHANGE) rescan();
        return;
    }
    const std::span<const uint8_t> bytes = events_.decode(ev);
    if (!bytes.empty()) deliverInput({ev.source.client, ev.source.port}, ev.dest.port, bytes);
}

void AlsaMidi::deliverInput(Address from, int toPort, std::span<const uint8_t> bytes) {
    // The port of arrival decides: a virtual destination accepts any sender, while for an input
    // port the sender must be a known source, or the bytes are dropped.
    const auto own = registry().virtualEndpointWithHandle(toPort);
    const bool toVirtual = own && own->kind == MidiPortKind::VirtualDestination;
    const std::optional<MidiUniqueId> source = toVirtual ? std::nullopt : sourceAt(from);
    if (!toVirtual && !source) return;
    while (!bytes.empty()) {
        // Long input is split: bytes of two and a half times the maximum make three lists, each
        // stamped with the time it is built. All reuse inputList_, so a list lasts only until the
        // next round.
        const auto chunk = bytes.first(std::min(bytes.size(), MidiPacketList::kMaxPacketBytes));
        inputList_.resize(MidiPacketList::bytesForOnePacket(chunk.size()));
        MidiPacketListBuilder builder(inputList_);
        builder.add(hostTime(), chunk);
        if (toVirtual)
            deliverToVirtualDestination(own->uniqueId, builder.list());
        else
            deliverToInputPorts(*source, builder.list(), toPort);
        bytes = bytes.subspan(chunk.size());
    }
}

} // namespace platform
