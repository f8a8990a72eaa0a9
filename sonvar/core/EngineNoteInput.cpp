/*
 * Rewrites the notes of a block in place, then sets a companion event behind each of them.
 * assignNoteIds has to run before addKeyCompanions: it skips companion types, so companions added
 * earlier would keep ids mapped from the old note ids, and a note-on of velocity 0 would get a
 * key-down. The remembered velocities stay in the object from block to block.
 */
#include "sonvar/core/EngineNoteInput.h"

#include "sonvar/core/EngineEventTypes.h"
#include "sonvar/core/EventList.h"
#include "sonvar/voice/NoteIdTable.h"

namespace Sonvar {

namespace {

using Brimvale::Kmx::Event;

bool isKey(int32_t pitch) {
    return pitch >= 0 && pitch < EngineNoteInput::kKeys;
}

/** The int32 note id a note-id carrier holds where a note-on holds it. */
int32_t& carriedNoteId(Event& event) {
    return event.noteOn.noteId;
}

} // namespace

float EngineNoteInput::lastNoteOnVelocity(int32_t key) const {
    return isKey(key) ? lastVelocity_[key] : 0.0f;
}

void EngineNoteInput::assignNoteIds(EventList& events, NoteIdTable& table) {
    const int32_t count = events.eventCount();
    for (int32_t i = 0; i < count; ++i) {
        Event& event = *events.eventAt(i);
        switch (event.type) {
        case EngineEventType::kNoteOn:
        case EngineEventType::kFilteredNoteOn: {
            const int32_t id = table.assign(event.noteOn.noteId, true, false);
            const Event::NoteOn on = event.noteOn;
            if (on.velocity != 0.0f) {
                event.noteOn.noteId = id;
                if (isKey(on.pitch)) lastVelocity_[on.pitch] = on.velocity;
            } else {
                // A filtered note-on also ends up as a plain note-off here. It does not pass
                // through the note-off case, so its velocity stays 0 even with the setting on.
                event.type = EngineEventType::kNoteOff;
                event.noteOff = {on.channel, on.pitch, 0.0f, id, on.tuning};
            }
            break;
        }
        case EngineEventType::kNoteOff:
        case EngineEventType::kFilteredNoteOff:
            event.noteOff.noteId = table.assign(event.noteOff.noteId, true, false);
            if (noteOnVelocityToNoteOff_ && isKey(event.noteOff.pitch))
                event.noteOff.velocity = lastVelocity_[event.noteOff.pitch];
            break;
        case EngineEventType::kNoteIdCarrier:
            carriedNoteId(event) = table.assign(carriedNoteId(event), true, false);
            break;
        default:
            break;
        }
    }
}

void EngineNoteInput::addKeyCompanions(EventList& events, NoteIdTable& table) {
    // Companions land behind their note, so the walk visits them too (and leaves them be).
    for (int32_t i = 0; i < events.eventCount(); ++i) {
        const Event event = *events.eventAt(i);
        Event companion = event;
        switch (event.type) {
        case EngineEventType::kNoteOn:
        case EngineEventType::kFilteredNoteOn:
            companion.type = EngineEventType::kKeyDown;
            // Velocity sits at a different place in the two layouts, so it is carried over by
            // name.
            companion.noteOff.velocity = event.noteOn.velocity;
            break;
        case EngineEventType::kNoteOff:
        case EngineEventType::kFilteredNoteOff:
            companion.type = EngineEventType::kKeyUp;
            break;
        default:
            continue;
        }
        companion.noteOff.noteId = table.mapEventNoteId(event, false, false);
        // Insertion lands after the last event of the same offset, so index i still holds its
        // note: A, B at one offset become A, B, down A, down B.
        events.addEvent(companion);
    }
}

} // namespace Sonvar
