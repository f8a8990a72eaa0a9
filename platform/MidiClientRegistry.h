#pragma once
// What the clients of a MIDI system made: the clients, their ports and virtual
// endpoints, and the sources connected to each input port with their contexts.

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/MidiTypes.h"

namespace platform {

/** Thread-safe tables of clients and ports; read procs are shared so that the MIDI
    thread can run one while its port is being removed. */
class MidiClientRegistry final {
public:
    struct Client {
        uint32_t id = 0;
        std::string name;
        MidiNotifyProc notify;
        std::atomic<bool> open{true};
    };

    struct Port {
        MidiPortId id = 0;
        uint32_t client = 0;
        MidiPortKind kind = MidiPortKind::Output;
        std::string name;
        MidiUniqueId uniqueId = 0; // virtual endpoints
        int backendHandle = -1;
        std::shared_ptr<const MidiReadProc> read; // input ports and virtual destinations
    };

    /** A read proc to run and the context to run it with. */
    struct Target {
        std::shared_ptr<const MidiReadProc> read;
        std::optional<uint32_t> context;
    };

    std::shared_ptr<Client> addClient(const std::string& name, MidiNotifyProc notify);
    /** Removes a client with its ports; answers the ports it had. */
    std::vector<Port> removeClient(uint32_t client);
    std::vector<std::shared_ptr<Client>> clients() const;

    /** Adds a port (its id is assigned); answers the id. */
    MidiPortId addPort(Port port);
    /** The port `id` of `client` when it has that kind. */
    std::optional<Port> port(uint32_t client, MidiPortId id, MidiPortKind kind) const;
    /** The virtual endpoint with `uniqueId`, of any client. */
    std::optional<Port> virtualEndpoint(MidiUniqueId uniqueId) const;
    /** The virtual endpoint whose back-end handle is `handle`. */
    std::optional<Port> virtualEndpointWithHandle(int handle) const;
    /** All virtual endpoints, oldest first. */
    std::vector<Port> virtualEndpoints() const;

    /** Connects `source` to an input port, replacing an earlier context; answers
        whether it was not connected before. */
    bool connect(MidiPortId port, MidiUniqueId source, uint32_t context);
    /** Answers whether the source was connected. */
    bool disconnect(MidiPortId port, MidiUniqueId source);
    /** Forgets every connection from a source that is gone. */
    void forgetSource(MidiUniqueId source);
    /** The input ports `source` is connected to (only the one with `backendHandle` when given). */
    std::vector<Target> inputTargets(MidiUniqueId source, std::optional<int> backendHandle) const;

private:
    mutable std::mutex mutex_;
    uint32_t nextClient_ = 1;                             // guarded by mutex_
    MidiPortId nextPort_ = 1;                             // guarded by mutex_
    std::map<uint32_t, std::shared_ptr<Client>> clients_; // guarded by mutex_
    std::map<MidiPortId, Port> ports_;                    // guarded by mutex_
    // input port -> connected source -> context; guarded by mutex_
    std::map<MidiPortId, std::map<MidiUniqueId, uint32_t>> connections_;
};

} // namespace platform
