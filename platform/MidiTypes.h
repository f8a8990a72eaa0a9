#pragma once
// Plain types of the MIDI facility: ids, statuses, endpoint facts, notices and procs.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/MidiPacketList.h"

namespace platform {

/** An endpoint's id, stable for as long as the endpoint exists (over rescans too). */
using MidiUniqueId = int32_t;
/** A port of a client; 0 is no port. */
using MidiPortId = uint32_t;

enum class MidiStatus {
    Ok,
    InvalidPort,     // not a port of this client, or of another kind
    UnknownEndpoint, // no such source or destination
    IdNotUnique,     // a virtual endpoint's id is taken
    QueueFull,       // the MIDI thread is behind; nothing was sent
    BackendFailed,
};

enum class MidiObjectKind { Other, Source, Destination };

/** Message ids of the setup notices. */
enum class MidiNotificationId : int32_t { SetupChanged = 1, ObjectAdded = 2, ObjectRemoved = 3 };

struct MidiNotification {
    MidiNotificationId messageId = MidiNotificationId::SetupChanged;
    /** For ObjectAdded and ObjectRemoved: the endpoint's kind and id. */
    MidiObjectKind childKind = MidiObjectKind::Other;
    MidiUniqueId childId = 0;
};

/** The facts of a source or destination. */
struct MidiEndpoint {
    MidiUniqueId uniqueId = 0;
    std::string name;
    std::string displayName;
    bool isPrivate = false;
    std::string manufacturer; // may be empty
    std::string model;        // may be empty
    int32_t deviceId = 0;
    std::optional<uint32_t> usbVendorProduct; // vendor << 16 | product, when a USB device

    bool operator==(const MidiEndpoint&) const = default;
};

/** MIDI thread. Packets that reached an input port from a connected source (with the
    context given when it was connected) or a virtual destination (no context). The
    packets are valid during the call. */
using MidiReadProc =
    std::function<void(const MidiPacketList& packets, std::optional<uint32_t> sourceContext)>;
/** Main queue. A change of the setup. */
using MidiNotifyProc = std::function<void(const MidiNotification& notice)>;

enum class MidiPortKind { Input, Output, VirtualSource, VirtualDestination };

/** What a queued send does: packets to a destination, or packets a source emits. */
enum class MidiSendKind { ToDestination, FromSource };

} // namespace platform
