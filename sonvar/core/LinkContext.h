#pragma once
// What a link pass hands each processor of a container: event lists, buffers, destination.

#include <cstdint>

#include "brimvale/sdk/kmx/KmxTypes.h"

namespace Sonvar {

class EventList;
class MIDIMonitor;
class BusProcessor;
class VoiceManager;

/** Built by the owner of a link pass (the program processor) and handed down, each container
    replacing the fields for its own children and restoring them afterwards. */
struct LinkContext {
    EventList* inputEvents = nullptr;
    EventList* outputEvents = nullptr;
    Brimvale::Kmx::BusBuffers* inputBuffers = nullptr;
    Brimvale::Kmx::BusBuffers* outputBuffers = nullptr;
    /** The bus the linked processor renders into, or null. */
    BusProcessor* destinationBus = nullptr;
    /** The container's first plain bus, the destination of a bus without one of its own. */
    BusProcessor* defaultBus = nullptr;
    MIDIMonitor* monitor = nullptr;
    /** The manager the zones below allocate their voices from (not held). */
    VoiceManager* voiceManager = nullptr;
    int32_t flags = 0;
    int32_t bypassMask = 0;
    int32_t velocitySettings = 0;
};

} // namespace Sonvar
