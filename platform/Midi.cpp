/*
 * Runs one MIDI thread that sleeps in poll, drains the send queue into the back end's deliver()
 * and reads device input. Clients reach it through queued sends, while port and connection calls
 * go straight to the registry and the back-end hooks. A rescan merges the back end's endpoints
 * with the clients' virtual ones, compares the result with the published lists and posts the
 * differences to the clients. rescanMutex_ is taken before endpointsMutex_, and deliveryMutex_
 * lets a closing client wait for read procs that are still running.
 */
#include "platform/Midi.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <poll.h>

#include "platform/AlsaMidi.h"
#include "platform/Dispatch.h"
#include "platform/LoopbackMidi.h"
#include "platform/Thread.h"

namespace platform {
namespace {

// Not owned. While it is set, shared() answers it without creating a back end.
std::atomic<Midi*> gSharedForTesting{nullptr};

// Unset, empty, "alsa" and unknown values all try ALSA first and end at the loopback when it does
// not open, so a system is returned in every case.
std::unique_ptr<Midi> createChosenMidi() {
    const char* choice = std::getenv("TONARO_MIDI");
    if (choice && std::strcmp(choice, "loopback") == 0) return std::make_unique<LoopbackMidi>();
    if (choice && *choice && std::strcmp(choice, "alsa") != 0)
        std::fprintf(stderr, "midi: unknown TONARO_MIDI \"%s\", choosing the back end automatically\n",
                     choice);
    if (auto alsa = AlsaMidi::open()) return alsa;
    std::fprintf(stderr, "midi: the ALSA sequencer did not open, using the in-process loopback\n");
    return std::make_unique<LoopbackMidi>();
}

bool containsId(const std::vector<MidiEndpoint>& list, MidiUniqueId id) {
    return std::any_of(list.begin(), list.end(), [id](const MidiEndpoint& e) { return e.uniqueId == id; });
}

/** Appends the removals and additions that turn `before` into `after`. */
void listDifferences(const std::vector<MidiEndpoint>& before, const std::vector<MidiEndpoint>& after,
                     MidiObjectKind kind, std::vector<MidiNotification>& notices) {
    // Only ids are compared: from ids {1, 2} to {2, 3} this reports 1 removed, then 3 added. An
    // endpoint that keeps its id under a new name gives no notice here; publish() catches that
    // case.
    for (const MidiEndpoint& e : before)
        if (!containsId(after, e.uniqueId))
            notices.push_back({MidiNotificationId::ObjectRemoved, kind, e.uniqueId});
    for (const MidiEndpoint& e : after)
        if (!containsId(before, e.uniqueId))
            notices.push_back({MidiNotificationId::ObjectAdded, kind, e.uniqueId});
}

MidiEndpoint virtualEndpointFacts(const MidiClientRegistry::Port& port) {
    MidiEndpoint e;
    e.uniqueId = port.uniqueId;
    e.name = port.name;
    e.displayName = port.name;
    return e;
}

std::optional<MidiEndpoint> endpointAt(const std::vector<MidiEndpoint>& list, uint32_t index) {
    if (index >= list.size()) return std::nullopt;
    return list[index];
}

} // namespace

Midi& Midi::shared() {
    if (Midi* midi = gSharedForTesting.load()) return *midi;
    // Never destroyed: clients held by other singletons may outlive any exit-time order.
    static Midi* chosen = createChosenMidi().release();
    return *chosen;
}

// The caller keeps ownership and must reset this before destroying `midi`.
void Midi::setSharedForTesting(Midi* midi) {
    gSharedForTesting.store(midi);
}

Midi::Midi() = default;

// The MIDI thread calls virtual hooks, so a back end has to stop it while its own part still
// exists. After that, this call finds nothing to join.
Midi::~Midi() {
    stopThread();
}

std::optional<MidiEndpoint> Midi::source(uint32_t index) const {
    std::lock_guard lock(endpointsMutex_);
    return endpointAt(endpoints_.sources, index);
}

std::optional<MidiEndpoint> Midi::destination(uint32_t index) const {
    std::lock_guard lock(endpointsMutex_);
    return endpointAt(endpoints_.destinations, index);
}

void Midi::restart() {
    rescan(true);
}

// The registry keeps the client's record and the returned object refers to it by id, so notices
// already queued can outlive the object.
std::unique_ptr<MidiClient> Midi::createClient(const std::string& name, MidiNotifyProc notify) {
    auto client = registry_.addClient(name, std::move(notify));
    clientCreated(name);
    return std::make_unique<MidiClient>(*this, client->id, name);
}

void Midi::startThread() {
    thread_ = Thread::start("MIDI", [this] { runThread(); });
}

// The flag is set before the wake, because the thread polls without a timeout: woken earlier, it
// could read false and go back to sleep. The flag is never cleared, so a stop is final.
void Midi::stopThread() {
    if (!thread_.joinable()) return;
    stopping_ = true;
    queue_.wake();
    thread_.join();
}

void Midi::runThread() {
    threadId_ = std::this_thread::get_id();
    while (!stopping_) {
        pollfd fds[2] = {{queue_.wakeDescriptor(), POLLIN, 0}, {inputDescriptor(), POLLIN, 0}};
        // Without an input descriptor only the wake descriptor is polled, and revents of the
        // second entry stays 0. A failed poll, such as one interrupted by a signal, just checks
        // stopping_ again.
        if (::poll(fds, fds[1].fd >= 0 ? 2 : 1, -1) < 0) continue;
        // Cleared before the drain, so that a wake arriving during the drain stays pending and
        // ends the next poll.
        queue_.clearWake();
        std::lock_guard delivery(deliveryMutex_);
        queue_.drain([this](const MidiSendItem& item) { deliver(item); });
        if (fds[1].revents & POLLIN) readInput();
    }
}

// The lock spans both scan and publication; otherwise a slower, older scan could overwrite a newer
// one.
void Midi::rescan(bool always) {
    std::lock_guard lock(rescanMutex_);
    EndpointLists lists = scanEndpoints();
    for (const auto& port : registry_.virtualEndpoints())
        (port.kind == MidiPortKind::VirtualSource ? lists.sources : lists.destinations)
            .push_back(virtualEndpointFacts(port));
    publish(std::move(lists), always);
}

void Midi::publish(EndpointLists lists, bool always) {
    std::vector<MidiNotification> notices;
    {
        std::lock_guard lock(endpointsMutex_);
        listDifferences(endpoints_.sources, lists.sources, MidiObjectKind::Source, notices);
        listDifferences(endpoints_.destinations, lists.destinations, MidiObjectKind::Destination, notices);
        // Equal id sets can still hide a changed name or order, so the lists are compared as a
        // whole too.
        const bool changed = !notices.empty() || endpoints_.sources != lists.sources ||
                             endpoints_.destinations != lists.destinations;
        if (changed || always)
            notices.push_back({MidiNotificationId::SetupChanged, MidiObjectKind::Other, 0});
        // The id indexes are filled before the lists are moved away.
        sourceIds_.publish(lists.sources);
        destinationIds_.publish(lists.destinations);
        endpoints_ = std::move(lists);
    }
    // Drops the connections of vanished sources, so a source that returns under the same id must
    // be connected again.
    for (const MidiNotification& notice : notices)
        if (notice.messageId == MidiNotificationId::ObjectRemoved &&
            notice.childKind == MidiObjectKind::Source)
            registry_.forgetSource(notice.childId);
    if (!notices.empty()) notifyClients(notices);
}

// Each block holds the client's record, so it stays valid after the client is closed. `open` is
// checked before every notice, because an earlier one may have closed the client.
void Midi::notifyClients(const std::vector<MidiNotification>& notices) {
    for (auto& client : registry_.clients())
        DispatchQueue::main().async([client, notices] {
            for (const MidiNotification& notice : notices)
                if (client->open && client->notify) client->notify(notice);
        });
}

bool Midi::endpointExists(MidiUniqueId id) const {
    std::lock_guard lock(endpointsMutex_);
    return containsId(endpoints_.sources, id) || containsId(endpoints_.destinations, id);
}

// The back end goes first, so a failure leaves nothing registered. The read proc is shared between
// copies of the port, which lets a delivery finish with it after the port is removed.
std::optional<MidiPortId> Midi::createPort(uint32_t client, MidiPortKind kind, const std::string& name,
                                           MidiUniqueId uniqueId, MidiReadProc read) {
    std::optional<int> handle = openPort(kind, name);
    if (!handle) return std::nullopt;
    MidiClientRegistry::Port port;
    port.client = client;
    port.kind = kind;
    port.name = name;
    port.uniqueId = uniqueId;
    port.backendHandle = *handle;
    if (read) port.read = std::make_shared<const MidiReadProc>(std::move(read));
    return registry_.addPort(std::move(port));
}

MidiStatus Midi::createVirtualEndpoint(uint32_t client, MidiPortKind kind, const std::string& name,
                                       MidiUniqueId uniqueId, MidiReadProc read) {
    // The registry is asked as well, since a virtual endpoint registered there may not be in the
    // published lists yet.
    if (endpointExists(uniqueId) || registry_.virtualEndpoint(uniqueId)) return MidiStatus::IdNotUnique;
    if (!createPort(client, kind, name, uniqueId, std::move(read))) return MidiStatus::BackendFailed;
    rescan();
    return MidiStatus::Ok;
}

// Registered before the back end connects, so that the first packets already find their target.
// When the source was connected before, only the context changes and the back end is not asked;
// when the back end refuses, the registration is undone.
MidiStatus Midi::connectSource(uint32_t client, MidiPortId port, MidiUniqueId source, uint32_t context) {
    auto input = registry_.port(client, port, MidiPortKind::Input);
    if (!input) return MidiStatus::InvalidPort;
    {
        std::lock_guard lock(endpointsMutex_);
        if (!containsId(endpoints_.sources, source)) return MidiStatus::UnknownEndpoint;
    }
    if (!registry_.connect(port, source, context)) return MidiStatus::Ok;
    if (connectPort(input->backendHandle, source, true)) return MidiStatus::Ok;
    registry_.disconnect(port, source);
    return MidiStatus::BackendFailed;
}

MidiStatus Midi::disconnectSource(uint32_t client, MidiPortId port, MidiUniqueId source) {
    auto input = registry_.port(client, port, MidiPortKind::Input);
    if (!input) return MidiStatus::InvalidPort;
    if (!registry_.disconnect(port, source)) return MidiStatus::UnknownEndpoint;
    connectPort(input->backendHandle, source, false); // fails harmlessly when the source is gone
    return MidiStatus::Ok;
}

// Ok means queued, not delivered: port and endpoint are not checked here.
MidiStatus Midi::enqueue(uint32_t client, MidiSendKind kind, MidiPortId port, MidiUniqueId endpoint,
                         const MidiPacketList& packets) {
    return queue_.push(kind, client, port, endpoint, packets) ? MidiStatus::Ok : MidiStatus::QueueFull;
}

MidiStatus Midi::enqueueFromDevice(MidiUniqueId source, const MidiPacketList& packets) {
    return enqueue(0, MidiSendKind::FromSource, 0, source, packets);
}

// The ports leave the registry first, so that no later delivery finds them; then the back end
// closes its side, and a rescan announces virtual endpoints that went away.
void Midi::closeClient(uint32_t client) {
    bool hadVirtual = false;
    for (const auto& port : registry_.removeClient(client)) {
        closePort(port.backendHandle);
        hadVirtual |=
            port.kind == MidiPortKind::VirtualSource || port.kind == MidiPortKind::VirtualDestination;
    }
    if (hadVirtual) rescan();
    // A delivery that found the client's ports before they were removed ends first.
    if (!isMidiThread()) {
        std::lock_guard waitForDelivery(deliveryMutex_);
    }
}

// A virtual source must belong to the sending client, so one client cannot emit from another's
// source.
std::optional<MidiClientRegistry::Port> Midi::sendingPort(const MidiSendItem& item) const {
    if (item.kind == MidiSendKind::ToDestination)
        return registry_.port(item.client, item.port, MidiPortKind::Output);
    auto port = registry_.virtualEndpoint(item.endpoint);
    if (!port || port->client != item.client || port->kind != MidiPortKind::VirtualSource)
        return std::nullopt;
    return port;
}

// The targets are copies taken under the registry's lock, which is released before the procs run,
// so a proc may change connections. True means a port is connected, even if it has no read proc.
bool Midi::deliverToInputPorts(MidiUniqueId source, const MidiPacketList& packets,
                               std::optional<int> backendPort) {
    auto targets = registry_.inputTargets(source, backendPort);
    for (const auto& target : targets)
        if (target.read) (*target.read)(packets, target.context);
    return !targets.empty();
}

bool Midi::deliverToVirtualDestination(MidiUniqueId destination, const MidiPacketList& packets) {
    auto port = registry_.virtualEndpoint(destination);
    if (!port || port->kind != MidiPortKind::VirtualDestination) return false;
    if (port->read) (*port->read)(packets, std::nullopt);
    return true;
}

} // namespace platform
