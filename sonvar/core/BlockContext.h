#pragma once
// The record every processor hook of one sub-block receives.

#include <cstdint>

#include "brimvale/sdk/kmx/KmxTypes.h"

namespace Sonvar {

class Engine;
class EventLockFreeQueue;

/** The host's process record with the sample count, output busses, process context and input
    events of the sub-block, followed by the engine's extension. One per engine, rewritten for
    every sub-block. */
struct BlockContext {
    Brimvale::Kmx::ProcessData processData;
    /** Offset of a nested sub-block a processor runs inside this one; the engine sets 0. */
    int32_t nestedOffset = 0;
    /** Engine position (samples) at the start of the sub-block. */
    int64_t blockStart = 0;
    Engine* engine = nullptr;
    EventLockFreeQueue* outputEventQueue = nullptr;
    bool nrpnEnabled = false;
};

} // namespace Sonvar
