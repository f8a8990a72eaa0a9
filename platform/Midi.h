#pragma once
// MIDI: the process's MIDI system (sources and destinations with unique ids), clients
// with input and output ports, virtual endpoints and setup notices. Back ends: the ALSA
// sequencer when /dev/snd/seq opens, otherwise an in-process loopback; TONARO_MIDI=
// loopback|alsa forces one.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/MidiClientRegistry.h"
#include "platform/MidiEndpointIndex.h"
#include "platform/MidiPacketList.h"
#include "platform/MidiSendQueue.h"
#include "platform/MidiTypes.h"

namespace platform {

class MidiClient;

/** The MIDI system of the process. Its MIDI thread runs the read procs and does the
    sending; notices reach the clients on the main queue. */
class Midi {
public:
    /** The system chosen at first use: TONARO_MIDI, else ALSA when it opens, else loopback. */
    static Midi& shared();
    /** Tests: makes shared() answer `midi` (nullptr: the chosen system again). */
    static void setSharedForTesting(Midi* midi);

    virtual ~Midi();
    Midi(const Midi&) = delete;
    Midi& operator=(const Midi&) = delete;

    /** "alsa" or "loopback". */
    virtual std::string backendName() const = 0;
    /** Whether the platform has screens for MIDI over Bluetooth: not on Linux. */
    static constexpr bool kOffersBluetoothMidi = false;

    // Endpoints, as of the last scan; the clients' virtual endpoints are among them. Any thread.

    /** Audio thread. Numbers of sources and destinations. */
    uint32_t sourceCount() const { return sourceIds_.count(); }
    uint32_t destinationCount() const { return destinationIds_.count(); }
    /** Audio thread. The id of the endpoint at `index` (for indices below
        MidiEndpointIndex::kCapacity), or nothing past the end. */
    std::optional<MidiUniqueId> sourceId(uint32_t index) const { return sourceIds_.idAt(index); }
    std::optional<MidiUniqueId> destinationId(uint32_t index) const { return destinationIds_.idAt(index); }
    /** The endpoint at `index`, or nothing past the end. */
    std::optional<MidiEndpoint> source(uint32_t index) const;
    std::optional<MidiEndpoint> destination(uint32_t index) const;
    /** Rescans the devices; every client then hears SetupChanged (and what was added or removed). */
    void restart();

    /** Main thread. A client that hears notices on the main queue. Destroy it before
        the system. */
    std::unique_ptr<MidiClient> createClient(const std::string& name, MidiNotifyProc notify);

protected:
    Midi();

    struct EndpointLists {
        std::vector<MidiEndpoint> sources;
        std::vector<MidiEndpoint> destinations;
    };

    /** Back ends start the MIDI thread when they are ready and stop it first thing in
        their destructor. */
    void startThread();
    void stopThread();
    /** Scans and publishes the endpoints: clients hear ObjectAdded and ObjectRemoved for
        each difference, then SetupChanged when anything changed or `always`. Connections
        from sources that are gone are forgotten. */
    void rescan(bool always = false);
    /** Queues packets a device source emits (client 0). */
    MidiStatus enqueueFromDevice(MidiUniqueId source, const MidiPacketList& packets);
    bool isMidiThread() const { return std::this_thread::get_id() == threadId_.load(); }

    const MidiClientRegistry& registry() const { return registry_; }
    /** The client's port a queued send goes out of: its output port, or the virtual
        source it emits from; nothing when the item names no such port (or a device). */
    std::optional<MidiClientRegistry::Port> sendingPort(const MidiSendItem& item) const;
    /** MIDI thread. Runs the read proc of every input port connected to `source`
        (only of the port with `backendPort` when given); false when none is connected. */
    bool deliverToInputPorts(MidiUniqueId source, const MidiPacketList& packets,
                             std::optional<int> backendPort = std::nullopt);
    /** MIDI thread. Runs the read proc of a client's virtual destination; false when
        `destination` is not one. */
    bool deliverToVirtualDestination(MidiUniqueId destination, const MidiPacketList& packets);

    // Back-end hooks.

    /** The devices' endpoints now; the clients' virtual endpoints are added after them. */
    virtual EndpointLists scanEndpoints() = 0;
    /** MIDI thread. Carries out one queued send. */
    virtual void deliver(const MidiSendItem& item) = 0;
    /** A descriptor the MIDI thread polls for input, or -1. */
    virtual int inputDescriptor() const { return -1; }
    /** MIDI thread. Handles the input that made inputDescriptor() readable. */
    virtual void readInput() {}
    /** A client was created. */
    virtual void clientCreated(const std::string& /*name*/) {}
    /** Makes the back end's side of a port or virtual endpoint; answers its handle, or
        nothing on failure. */
    virtual std::optional<int> openPort(MidiPortKind kind, const std::string& name) = 0;
    virtual void closePort(int handle) = 0;
    /** Connects (or disconnects) a source to the input port with `handle`. */
    virtual bool connectPort(int handle, MidiUniqueId source, bool connect) = 0;

private:
    friend class MidiClient;

    std::optional<MidiPortId> createPort(uint32_t client, MidiPortKind kind, const std::string& name,
                                         MidiUniqueId uniqueId, MidiReadProc read);
    MidiStatus createVirtualEndpoint(uint32_t client, MidiPortKind kind, const std::string& name,
                                     MidiUniqueId uniqueId, MidiReadProc read);
    MidiStatus connectSource(uint32_t client, MidiPortId port, MidiUniqueId source, uint32_t context);
    MidiStatus disconnectSource(uint32_t client, MidiPortId port, MidiUniqueId source);
    MidiStatus enqueue(uint32_t client, MidiSendKind kind, MidiPortId port, MidiUniqueId endpoint,
                       const MidiPacketList& packets);
    void closeClient(uint32_t client);
    bool endpointExists(MidiUniqueId id) const;
    void publish(EndpointLists lists, bool always);
    void notifyClients(const std::vector<MidiNotification>& notices);
    void runThread();

    MidiClientRegistry registry_;
    MidiSendQueue queue_;

    std::mutex rescanMutex_; // one scan and publication at a time
    mutable std::mutex endpointsMutex_;
    EndpointLists endpoints_;          // guarded by endpointsMutex_
    MidiEndpointIndex sourceIds_;      // written under rescanMutex_
    MidiEndpointIndex destinationIds_; // written under rescanMutex_

    std::mutex deliveryMutex_; // held by the MIDI thread while it runs read procs
    std::thread thread_;
    std::atomic<std::thread::id> threadId_{};
    std::atomic<bool> stopping_{false};
};

} // namespace platform

#include "platform/MidiClient.h"
