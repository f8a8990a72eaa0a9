/*
 * Holds the clients, their ports and the source connections in three maps behind one mutex.
 * Lookups return copies or shared pointers, so callers work on the results without the lock and
 * may see a port that has since been removed. Connections are kept per input port, as a map from
 * source id to context.
 */
#include "platform/MidiClientRegistry.h"

namespace platform {

// The record is filled in before it enters the map, so other threads never see it half made.
std::shared_ptr<MidiClientRegistry::Client> MidiClientRegistry::addClient(const std::string& name,
                                                                          MidiNotifyProc notify) {
    auto client = std::make_shared<Client>();
    client->name = name;
    client->notify = std::move(notify);
    std::lock_guard lock(mutex_);
    client->id = nextClient_++;
    clients_[client->id] = client;
    return client;
}

std::vector<MidiClientRegistry::Port> MidiClientRegistry::removeClient(uint32_t client) {
    std::lock_guard lock(mutex_);
    std::vector<Port> removed;
    if (auto it = clients_.find(client); it != clients_.end()) {
        // Notices already queued share this record and test the flag, so clearing it silences
        // them.
        it->second->open = false;
        clients_.erase(it);
    }
    for (auto it = ports_.begin(); it != ports_.end();) {
        if (it->second.client != client) {
            ++it;
            continue;
        }
        // Connections go together with their port, under the same lock, because inputTargets()
        // looks up the port of each connection it matches.
        connections_.erase(it->first);
        removed.push_back(std::move(it->second));
        it = ports_.erase(it);
    }
    return removed;
}

std::vector<std::shared_ptr<MidiClientRegistry::Client>> MidiClientRegistry::clients() const {
    std::lock_guard lock(mutex_);
    std::vector<std::shared_ptr<Client>> all;
    for (const auto& [id, client] : clients_)
        all.push_back(client);
    return all;
}

// Any id the caller set is replaced.
MidiPortId MidiClientRegistry::addPort(Port port) {
    std::lock_guard lock(mutex_);
    port.id = nextPort_++;
    const MidiPortId id = port.id;
    ports_[id] = std::move(port);
    return id;
}

// A port of another client or kind is answered like an unknown one.
std::optional<MidiClientRegistry::Port> MidiClientRegistry::port(uint32_t client, MidiPortId id,
                                                                 MidiPortKind kind) const {
    std::lock_guard lock(mutex_);
    auto it = ports_.find(id);
    if (it == ports_.end() || it->second.client != client || it->second.kind != kind) return std::nullopt;
    return it->second;
}

static bool isVirtual(MidiPortKind kind) {
    return kind == MidiPortKind::VirtualSource || kind == MidiPortKind::VirtualDestination;
}

std::optional<MidiClientRegistry::Port> MidiClientRegistry::virtualEndpoint(MidiUniqueId uniqueId) const {
    std::lock_guard lock(mutex_);
    for (const auto& [id, port] : ports_)
        if (isVirtual(port.kind) && port.uniqueId == uniqueId) return port;
    return std::nullopt;
}

std::optional<MidiClientRegistry::Port> MidiClientRegistry::virtualEndpointWithHandle(int handle) const {
    std::lock_guard lock(mutex_);
    for (const auto& [id, port] : ports_)
        if (isVirtual(port.kind) && port.backendHandle == handle) return port;
    return std::nullopt;
}

std::vector<MidiClientRegistry::Port> MidiClientRegistry::virtualEndpoints() const {
    std::lock_guard lock(mutex_);
    std::vector<Port> all;
    for (const auto& [id, port] : ports_)
        if (isVirtual(port.kind)) all.push_back(port);
    return all;
}

// True only for a new connection: connecting with context 7 answers true, and again with 9 answers
// false and leaves 9. The port is not checked here, so the caller must look it up first.
bool MidiClientRegistry::connect(MidiPortId port, MidiUniqueId source, uint32_t context) {
    std::lock_guard lock(mutex_);
    return connections_[port].insert_or_assign(source, context).second;
}

// False when there was no such connection, which lets the caller skip the back end.
bool MidiClientRegistry::disconnect(MidiPortId port, MidiUniqueId source) {
    std::lock_guard lock(mutex_);
    auto it = connections_.find(port);
    return it != connections_.end() && it->second.erase(source) > 0;
}

void MidiClientRegistry::forgetSource(MidiUniqueId source) {
    std::lock_guard lock(mutex_);
    for (auto& [port, sources] : connections_)
        sources.erase(source);
}

// Without a handle, every port connected to the source is a target; with one, only the port that
// has it. Each target carries its own context for the source, and shares the read proc so that it
// survives the port's removal.
std::vector<MidiClientRegistry::Target>
MidiClientRegistry::inputTargets(MidiUniqueId source, std::optional<int> backendHandle) const {
    std::lock_guard lock(mutex_);
    std::vector<Target> targets;
    for (const auto& [portId, sources] : connections_) {
        auto found = sources.find(source);
        if (found == sources.end()) continue;
        const Port& port = ports_.at(portId);
        if (backendHandle && port.backendHandle != *backendHandle) continue;
        targets.push_back({port.read, found->second});
    }
    return targets;
}

} // namespace platform
