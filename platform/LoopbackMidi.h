#pragma once
// The in-process MIDI system: test devices instead of hardware. Tests add sources and
// destinations, emit bytes from a source and read what reached a destination.

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <set>
#include <span>
#include <vector>

#include "platform/Dispatch.h"
#include "platform/Midi.h"

namespace platform {

/** A packet as a test device received it. */
struct LoopbackMidiPacket {
    uint64_t timeStamp = 0;
    std::vector<uint8_t> bytes;
    bool operator==(const LoopbackMidiPacket&) const = default;
};

class LoopbackMidi final : public Midi {
public:
    LoopbackMidi();
    ~LoopbackMidi() override;

    std::string backendName() const override { return "loopback"; }

    // Test devices (any thread). Adding and removing one is published as plugging would be.

    /** Plugs in a device source; answers its id: `endpoint.uniqueId` (which must be
        unused), or a new one when that is 0. */
    MidiUniqueId addSource(MidiEndpoint endpoint);
    MidiUniqueId addDestination(MidiEndpoint endpoint);
    /** Unplugs a device endpoint. */
    void removeDevice(MidiUniqueId id);
    /** A device source emits `bytes` as one packet; the input ports connected to it get
        them on the MIDI thread. A stamp of 0 becomes the host time of the call. */
    MidiStatus emit(MidiUniqueId source, std::span<const uint8_t> bytes, uint64_t timeStamp = 0);
    /** A device destination hears `source` from now on, as an app listening to it would. */
    void listen(MidiUniqueId destination, MidiUniqueId source);
    /** The packets that reached a device destination, in arrival order. */
    std::vector<LoopbackMidiPacket> packetsReceivedBy(MidiUniqueId destination) const;
    /** Waits until a device destination holds at least `count` packets. */
    bool waitForPackets(MidiUniqueId destination, std::size_t count, Seconds timeout) const;
    /** Tests: unplugs every device and forgets what they received; ids start afresh.
        Clients and their ports stay. */
    void reset();

private:
    struct Device {
        MidiObjectKind kind = MidiObjectKind::Source;
        MidiEndpoint endpoint;
        std::set<MidiUniqueId> hears;             // destinations: sources listened to
        std::vector<LoopbackMidiPacket> received; // destinations
    };

    EndpointLists scanEndpoints() override;
    void deliver(const MidiSendItem& item) override;
    std::optional<int> openPort(MidiPortKind, const std::string&) override { return 0; }
    void closePort(int) override {}
    bool connectPort(int, MidiUniqueId, bool) override { return true; }

    MidiUniqueId addDevice(MidiObjectKind kind, MidiEndpoint endpoint);
    MidiUniqueId unusedId();
    bool isDeviceSource(MidiUniqueId source) const;
    /** Stores packets at a device destination; false when there is none with `id`. */
    bool storeAtDevice(MidiUniqueId id, const MidiPacketList& packets);
    void storeAtListeners(MidiUniqueId source, const MidiPacketList& packets);
    /** Appends packets to a device destination; mutex_ held. */
    void store(Device& device, const MidiPacketList& packets);

    mutable std::mutex mutex_;
    mutable std::condition_variable received_;
    std::vector<Device> devices_; // guarded by mutex_, in plugging order
    MidiUniqueId nextId_;         // guarded by mutex_
};

} // namespace platform
