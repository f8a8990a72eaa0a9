/*
 * Plays the part of MIDI hardware with a list of devices in memory. Calls that plug or unplug a
 * device change the list under mutex_ and release it before rescan(), because scanEndpoints()
 * locks the same non-recursive mutex. deliver() routes each item to virtual endpoints and input
 * ports, or stores its packets at test destinations. Tests wait for those with waitForPackets()
 * and copy them out with packetsReceivedBy().
 */
#include "platform/LoopbackMidi.h"

#include <algorithm>

#include "platform/MidiPacketListBuilder.h"

namespace platform {

namespace {

// Ids of test devices count up from here, far from the small ids callers pick.
constexpr MidiUniqueId kFirstDeviceId = 0x4C000001;

} // namespace

LoopbackMidi::LoopbackMidi() : nextId_(kFirstDeviceId) {
    startThread();
}

LoopbackMidi::~LoopbackMidi() {
    // Stopped here, while devices_ and mutex_ still exist and virtual calls still reach this
    // class's deliver().
    stopThread();
}

MidiUniqueId LoopbackMidi::addSource(MidiEndpoint endpoint) {
    return addDevice(MidiObjectKind::Source, std::move(endpoint));
}

MidiUniqueId LoopbackMidi::addDestination(MidiEndpoint endpoint) {
    return addDevice(MidiObjectKind::Destination, std::move(endpoint));
}

MidiUniqueId LoopbackMidi::addDevice(MidiObjectKind kind, MidiEndpoint endpoint) {
    MidiUniqueId id;
    {
        std::lock_guard lock(mutex_);
        // The id is chosen under the same lock that adds the device, so two threads adding at once
        // cannot get the same one.
        if (endpoint.uniqueId == 0) endpoint.uniqueId = unusedId();
        id = endpoint.uniqueId;
        devices_.push_back({kind, std::move(endpoint), {}, {}});
    }
    rescan();
    return id;
}

// The caller holds mutex_. The counter only moves forward, so the id of a removed device is not
// handed out again before reset(). An id that a caller picked for a device, or that a virtual
// endpoint uses, is stepped over.
MidiUniqueId LoopbackMidi::unusedId() {
    auto taken = [this](MidiUniqueId id) {
        return std::any_of(devices_.begin(), devices_.end(),
                           [id](const Device& d) { return d.endpoint.uniqueId == id; }) ||
               registry().virtualEndpoint(id).has_value();
    };
    while (taken(nextId_))
        ++nextId_;
    return nextId_++;
}

void LoopbackMidi::removeDevice(MidiUniqueId id) {
    {
        std::lock_guard lock(mutex_);
        std::erase_if(devices_, [id](const Device& d) { return d.endpoint.uniqueId == id; });
    }
    rescan();
}

MidiStatus LoopbackMidi::emit(MidiUniqueId source, std::span<const uint8_t> bytes, uint64_t timeStamp) {
    std::vector<uint8_t> storage(MidiPacketList::bytesForOnePacket(bytes.size()));
    MidiPacketListBuilder builder(storage);
    builder.add(timeStamp, bytes);
    return enqueueFromDevice(source, builder.list());
}

void LoopbackMidi::listen(MidiUniqueId destination, MidiUniqueId source) {
    std::lock_guard lock(mutex_);
    for (Device& d : devices_)
        if (d.kind == MidiObjectKind::Destination && d.endpoint.uniqueId == destination)
            d.hears.insert(source);
}

std::vector<LoopbackMidiPacket> LoopbackMidi::packetsReceivedBy(MidiUniqueId destination) const {
    std::lock_guard lock(mutex_);
    for (const Device& d : devices_)
        if (d.endpoint.uniqueId == destination) return d.received;
    return {};
}

bool LoopbackMidi::waitForPackets(MidiUniqueId destination, std::size_t count, Seconds timeout) const {
    std::unique_lock lock(mutex_);
    // The device is looked up anew at each wake-up, since the list may change while the wait has
    // released the mutex. An id with no device never satisfies the wait, even for a count of 0,
    // and the call answers false after the timeout.
    return received_.wait_for(lock, timeout, [&] {
        return std::any_of(devices_.begin(), devices_.end(), [&](const Device& d) {
            return d.endpoint.uniqueId == destination && d.received.size() >= count;
        });
    });
}

void LoopbackMidi::reset() {
    {
        std::lock_guard lock(mutex_);
        devices_.clear();
        nextId_ = kFirstDeviceId;
    }
    rescan();
}

Midi::EndpointLists LoopbackMidi::scanEndpoints() {
    EndpointLists lists;
    std::lock_guard lock(mutex_);
    for (const Device& d : devices_)
        (d.kind == MidiObjectKind::Source ? lists.sources : lists.destinations).push_back(d.endpoint);
    return lists;
}

void LoopbackMidi::deliver(const MidiSendItem& item) {
    const MidiPacketList packets = item.packets();
    // Judged at delivery, not when the item was queued: client 0 passes here only while its source
    // is still plugged in. Any other item needs a sending port, or it is dropped.
    const bool fromDevice = item.client == 0 && isDeviceSource(item.endpoint);
    if (!fromDevice && !sendingPort(item)) return;
    if (item.kind == MidiSendKind::ToDestination) {
        // A virtual destination is tried first; a device stores the packets only when there was
        // none to take them. If neither has the id, the packets are lost.
        if (!deliverToVirtualDestination(item.endpoint, packets)) storeAtDevice(item.endpoint, packets);
        return;
    }
    // Both calls run for a source's packets: input ports and listening test destinations hear it
    // independently. mutex_ is not held here, as storeAtListeners() takes it itself.
    deliverToInputPorts(item.endpoint, packets);
    storeAtListeners(item.endpoint, packets);
}

bool LoopbackMidi::isDeviceSource(MidiUniqueId source) const {
    std::lock_guard lock(mutex_);
    return std::any_of(devices_.begin(), devices_.end(), [source](const Device& d) {
        return d.kind == MidiObjectKind::Source && d.endpoint.uniqueId == source;
    });
}

bool LoopbackMidi::storeAtDevice(MidiUniqueId id, const MidiPacketList& packets) {
    std::lock_guard lock(mutex_);
    for (Device& d : devices_)
        if (d.kind == MidiObjectKind::Destination && d.endpoint.uniqueId == id) {
            store(d, packets);
            return true;
        }
    return false;
}

void LoopbackMidi::storeAtListeners(MidiUniqueId source, const MidiPacketList& packets) {
    std::lock_guard lock(mutex_);
    for (Device& d : devices_)
        if (d.hears.count(source)) store(d, packets);
}

void LoopbackMidi::store(Device& device, const MidiPacketList& packets) {
    for (const MidiPacket& p : packets)
        device.received.push_back({p.timeStamp, std::vector<uint8_t>(p.bytes.begin(), p.bytes.end())});
    // Wakes all waiters, because they may wait for different destinations or counts.
    received_.notify_all();
}

} // namespace platform
