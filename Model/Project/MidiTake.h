#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Model/Project/SharedBatch.h"
#include "platform/Sync.h"

namespace tonaro {

class MidiEvent;
class MidiNote;
class MidiRegion;

/** The events of the MIDI take being recorded on a track, in recording order, under the
    take's own monitor: MIDI routing, the MIDI-file reader and the end of a recording use
    it from their own threads. The take closes the notes still held at its end and moves
    into a region as notes and controller events.
    Locks: the take's monitor before any region lock. */
class MidiTake final {
public:
    using EventList = std::vector<std::shared_ptr<MidiEvent>>;

    MidiTake() = default;
    MidiTake(const MidiTake&) = delete;
    MidiTake& operator=(const MidiTake&) = delete;

    /** The live list; hold lock() while using it. */
    EventList& events() { return events_; }
    platform::MonitorLock& lock() const { return lock_; }

    /** Appends the event object itself; false for nullptr. */
    bool recordEvent(std::shared_ptr<MidiEvent> event);
    /** Appends a new note-on or note-off of these fields, channel 1. The take's note
        events never reach a region as objects, so they are made in blocks. */
    void recordNoteEvent(int32_t type, uint8_t key, uint16_t value, uint32_t pos);
    uint32_t getNumRecordedEvents() const;
    uint32_t getNumRecordedEventsOfType(int32_t type) const;
    /** Closes every note-on without a later note-off of its key and channel by a note-off
        at `tick`; a matching note-off at the note-on's own tick moves one tick later. */
    void recordMissingNoteOffEventsTo(uint32_t tick);
    /** Moves the take into the region: note-ons open notes, note-offs close the first open
        note of their key and channel, other events replace the value of an event of the
        same tick, kind, key and channel or are added. Answers false, changing nothing,
        for an empty take. */
    bool writeToRegion(MidiRegion& region);

private:
    class OpenNotes;

    /** Caller holds lock(). Makes room in the region's notes for every note-on of the take. */
    void reserveNotes(MidiRegion& region) const;
    /** Caller holds the region's notesLock; `open` indexes the region's open notes. */
    static void addOpenNote(MidiRegion& region, const MidiEvent& noteOn, OpenNotes& open,
                            SharedBatch<MidiNote>& made);
    static void closeOpenNote(const MidiEvent& noteOff, OpenNotes& open);
    /** Caller holds the region's eventsLock. */
    static void mergeEvent(MidiRegion& region, const std::shared_ptr<MidiEvent>& event);

    EventList events_;                   // guarded by lock_
    SharedBatch<MidiEvent> noteEvents_; // guarded by lock_
    mutable platform::MonitorLock lock_;
};

} // namespace tonaro
