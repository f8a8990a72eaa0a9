/*
 * Drains the queue until it is empty or a pop fails, testing each event against the host's input
 * before its velocity and note id are overwritten.
 */
#include "sonvar/core/EngineOutputEvents.h"

#include "sonvar/core/EngineEventTypes.h"
#include "sonvar/core/EventList.h"
#include "sonvar/core/EventLockFreeQueue.h"

namespace Sonvar {

int32_t sendOutputEvents(EventLockFreeQueue& produced, EventList& mergedHostInput,
                         Brimvale::Kmx::IEventList& hostOutput, EventList& kept) {
    int32_t delivered = 0;
    Brimvale::Kmx::Event event;
    while (!produced.isEmpty()) {
        if (!produced.pop(event)) break;
        // containsMatch compares flags too, so a produced event can match only input whose flags
        // are 0.
        event.flags = 0;
        if (mergedHostInput.containsMatch(event, EventList::kMatchIgnoreNoteId)) continue;
        if (event.type == EngineEventType::kNoteOff) {
            event.noteOff.velocity = 0.0f;
            // Pitch 60 leaves with note id 1060.
            event.noteOff.noteId = event.noteOff.pitch + kOutputNoteIdBase;
        } else if (event.type == EngineEventType::kNoteOn) {
            event.noteOn.noteId = event.noteOn.pitch + kOutputNoteIdBase;
        }
        event.flags = kEventFlagLive;
        hostOutput.addEvent(event);
        kept.addEvent(event);
        ++delivered;
    }
    return delivered;
}

} // namespace Sonvar
