#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "Model/Project/SharedBatch.h"

namespace tonaro {

class MidiEvent;
class MidiNote;
class MidiRegion;
class RegionTemplate;

/** Builds the sorted event list that the sequencer plays for a MIDI track from its
    regions, and answers the queries made on such a list: controller chasing, sounding
    notes and the velocity refresh after an edit. A note that starts inside a region
    that is neither muted nor recording becomes a note-on and a note-off sharing one id
    (numbered from 1 across the track); region events inside their region are shared,
    not copied. The functions take no track lock: callers hold the track's eventsLock
    and, where regions are read, its region-list lock. */
class MidiTrackEventList final {
public:
    using RegionList = std::vector<std::shared_ptr<RegionTemplate>>;
    using EventList = std::vector<std::shared_ptr<MidiEvent>>;

    static constexpr size_t kControllerCount = 128;

    /** Which kinds the region events inside their regions have (muted regions included). */
    struct Presence {
        bool pitchbend = false;
        bool programChange = false;
        bool ccAny = false;
        /** Per controller number. */
        std::array<bool, kControllerCount> cc{};
    };

    /** Lowest and highest key of the visited notes; 127 and 0 without notes. */
    struct KeyRange {
        uint8_t lowest = 127;
        uint8_t highest = 0;
    };

    /** Replaces `events` by the events of the regions, sorted with MidiEvent::compare.
        Takes each region's notesLock, then its eventsLock. */
    static void build(const RegionList& regions, EventList& events, Presence& presence, KeyRange& keys);
    /** Sets the value of each note-on from its note's current velocity, finding it by id
        and key as build() numbered it. Takes each region's notesLock. */
    static void updateVelocities(const RegionList& regions, const EventList& events);
    /** The note-on value of a note inside its region: velocity × gain, faded in over the
        attack and out over the release, truncated to 0..127. */
    static uint16_t noteOnValue(const MidiRegion& region, const MidiNote& note);
    /** Where the note-off of a note inside its region lies: its end (length 0 counts as
        1), at the latest the region's last tick, and always after the note-on. */
    static uint32_t noteOffPos(const MidiRegion& region, const MidiNote& note);

    /** The events that bring the instrument to the controller state at `cursor` (an
        index into `events`), in sending order: the latest pitch bend, program change and
        control change of each controller before the cursor; a centre pitch bend when
        none was found and the track's bend is off centre; value 0 for each present
        controller that was not found. Nothing when no kind is present. */
    static EventList chase(const EventList& events, uint32_t cursor, const Presence& presence,
                           bool pitchbendOffCentre);
    /** The note-ons before `cursor` without a note-off of their key between them and it,
        in list order. */
    static std::vector<const MidiEvent*> playingNoteOns(const EventList& events, uint32_t cursor);

private:
    /** Caller holds the region's notesLock. */
    static void addNoteEvents(MidiRegion& region, EventList& events, KeyRange& keys, uint32_t& nextId,
                              SharedBatch<MidiEvent>& made);
    /** Caller holds the region's eventsLock. */
    static void addRegionEvents(MidiRegion& region, EventList& events, Presence& presence);
};

} // namespace tonaro
