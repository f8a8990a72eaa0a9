#pragma once
// Delivery of the events processors produced in a block to the host.

#include <cstdint>

#include "brimvale/sdk/host/IEventList.h"

namespace Sonvar {

class EventList;
class EventLockFreeQueue;

/** Event flag of an event played live (not read from the host's own input). */
inline constexpr uint16_t kEventFlagLive = 1;
/** Produced notes leave the engine with this added to their pitch as note id. */
inline constexpr int32_t kOutputNoteIdBase = 1000;

/** Audio thread. Empties the produced-event queue into the host's output list: every event gets
    its flags cleared and is left out when `mergedHostInput` holds its match (note ids ignored), so
    what the host sent is not echoed back. A delivered note-off gets velocity 0; delivered notes get
    note id pitch + 1000; every delivered event is marked live, goes to the host and a copy to
    `kept`. Answers how many were delivered. */
int32_t sendOutputEvents(EventLockFreeQueue& produced, EventList& mergedHostInput,
                         Brimvale::Kmx::IEventList& hostOutput, EventList& kept);

} // namespace Sonvar
