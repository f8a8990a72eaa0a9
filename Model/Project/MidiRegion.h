#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Model/Project/QuantParams.h"
#include "Model/Project/RegionEditCount.h"
#include "Model/Project/RegionTemplate.h"
#include "platform/Sync.h"

namespace tonaro {

class MidiEvent;
class MidiNote;

/** The region kind of MIDI tracks: sorted notes and sorted controller-type events (pitch
    bend, aftertouch, program and control changes), each list under its own lock, with the
    editing operations and queries of the MIDI editor. Positions are absolute song ticks;
    content outside [pos, pos + length) stays in the lists but does not play.
    Event kind t and key k filter events: 13 matches every kind, 5 with a key other than
    128 matches that controller, otherwise the kind. Values reach callers normalised:
    value / 16383 for pitch bend, value / 127 for the rest.
    Locks: notesLock before eventsLock; every operation takes the lock it needs. */
class MidiRegion final : public RegionTemplate {
public:
    using NoteList = std::vector<std::shared_ptr<MidiNote>>;
    using EventList = std::vector<std::shared_ptr<MidiEvent>>;

    /** Key value meaning any key or any controller. */
    static constexpr uint8_t kAnyKey = 128;

    MidiRegion();
    ~MidiRegion() override;

    /** A new region with the base fields, a copy of every note (selection kept) and of
        every event (selection cleared). */
    std::shared_ptr<RegionTemplate> deepCopy() const override;
    /** The same as deepCopy(). */
    std::shared_ptr<RegionTemplate> shallowCopy() const override;
    /** Deselecting also deselects the notes (events keep their selection). */
    void setSelected(bool selected) override;
    /** MIDI content keeps its ticks when the bar changes. */
    void setTicksPerBeat(uint16_t ticksPerBeat, uint16_t ticksPerBar);
    /** Moves the region and its content; content that would move before tick 0 is removed. */
    void moveByTicks(int32_t d) override;
    std::string description() const override;

    /** The live lists; hold the matching lock while using them. Who adds to a list through
        them links the note or event to editCount() and tells it, as this class's edits do. */
    NoteList& notes() { return notes_; }
    platform::Semaphore& notesLock() const { return notesLock_; }
    EventList& events() { return events_; }
    platform::Semaphore& eventsLock() const { return eventsLock_; }
    /** Changes to the notes and events; any thread. */
    const RegionEditCount& editCount() const { return edits_; }

    // Note queries

    /** 127 without notes. */
    uint8_t getLowestKey() const;
    /** 0 without notes. */
    uint8_t getHighestKey() const;
    uint8_t getLowestSelectedKey() const;
    uint8_t getHighestSelectedKey() const;
    /** The latest note end; 0 without notes. */
    uint32_t getRealLength() const;
    bool areNotesSelected() const;
    uint32_t getNumSelectedNotes() const;
    std::shared_ptr<MidiNote> getFirstSelectedNote() const;
    /** The selected note with the latest end (the later one in the list on ties). */
    std::shared_ptr<MidiNote> getLastSelectedNote() const;
    NoteList getSelectedNotes() const;
    /** Notes with pos <= tick <= end and the key (kAnyKey: any). */
    NoteList getNotesAt(float tick, uint8_t key) const;
    /** Notes overlapping [from, to], both ends included. */
    NoteList getNotesFrom(uint32_t from, uint32_t to) const;
    /** The same, with lowKey <= key <= highKey. */
    NoteList getNotesFrom(uint32_t from, uint32_t to, uint8_t lowKey, uint8_t highKey) const;
    /** Notes with from <= pos <= to. */
    NoteList getNotesStartingBetweenTick(uint32_t from, uint32_t to) const;

    // Event queries

    bool areEventsSelected() const;
    EventList getSelectedEvents() const;
    /** Events of any kind with from <= pos <= to. */
    EventList getEventsBetweenTick(uint32_t from, uint32_t to) const;
    /** Appends position, normalised value and selection of every matching event; answers
        the number appended. */
    uint32_t getEventPositions(std::vector<uint32_t>& positions, std::vector<float>& values,
                               std::vector<bool>& selection, int32_t type, uint8_t key) const;
    /** Kinds 0 and 1 ask the notes (any note, or one with the key); kind 13 matches nothing. */
    bool hasEventsOfType(int32_t type, uint8_t key) const;
    uint32_t getSelectedEventCountForType(int32_t type, uint8_t key) const;
    /** 0 when none. */
    uint32_t getFirstSelectedEventPosForType(int32_t type, uint8_t key) const;
    /** 0 when none. */
    float getFirstSelectedEventValueForType(int32_t type, uint8_t key) const;
    float getLowestSelectedEventValueForType(int32_t type, uint8_t key) const;
    float getHighestSelectedEventValueForType(int32_t type, uint8_t key) const;
    /** Whether a selected matching event lies within tick ± tickThreshold and
        value ± valueThreshold (normalised values). */
    bool isSelectedEventAtTick(uint32_t tick, uint32_t tickThreshold, float value, float valueThreshold,
                               int32_t type, uint8_t key) const;

    // Note edits

    void addNote(std::shared_ptr<MidiNote> note);
    /** Adds the notes (nullptr entries skipped) and sorts; pass an rvalue to hand the list over. */
    void addNotes(NoteList notes);
    void sortNotes();
    /** Removes the given note objects. */
    void deleteNotes(const NoteList& notes);
    void deleteSelectedNotes();
    void selectAllNotes(bool selected);
    /** Moves and transposes the notes in the given order; the tick delta is limited per note
        (never before 0; without allowOffRegion inside [pos, pos + length]) and later notes
        inherit the limited delta. Keys are clamped to 0..127. */
    void moveNotes(const NoteList& notes, int32_t ticks, int16_t keys, bool allowOffRegion);
    /** Each selected note's length + ticks, at least 1. */
    void changeSelectedNoteLengthsByTicks(int32_t ticks);
    /** Each selected note's velocity + amount, clamped to 0..127. */
    void changeSelectedNoteVelocityBy(int16_t amount);
    /** Velocities from 128 on (negative ones too) change nothing. */
    void changeNotes(const NoteList& notes, int16_t velocity);
    /** Quantises the notes, relative to the region start or to tick 0; no re-sort. */
    void quantizeNotes(const NoteList& notes, QuantParams q, bool relative);
    /** Splits the selected notes sounding at the tick in two; answers how many. */
    uint32_t splitSelectedNotesAt(uint32_t tick);
    /** pos = the first note's start, keeping the region end. */
    void autoSetPos();
    /** The region ends where the last note in the list ends. */
    void autoSetLength();

    // Event edits

    /** Note-on, note-off and kind 13 are refused. */
    void addEvent(std::shared_ptr<MidiEvent> event);
    /** Without a kind check; nullptr entries skipped. Pass an rvalue to hand the list over. */
    void addEvents(EventList events);
    void sortEvents();
    /** Removes every event equal in value to one in the list. */
    void deleteEvents(const EventList& events);
    void deleteSelectedEvents();
    void deleteEventsWithType(int32_t type, uint8_t key);
    /** Removes matching events within tick ± threshold; answers how many. */
    uint32_t deleteEventsAt(uint32_t tick, uint32_t threshold, int32_t type, uint8_t key);
    void selectAllEvents(bool selected, int32_t type, uint8_t key);
    /** Selects (toggle: flips) every matching event in the tick and value window; answers
        how many. */
    uint32_t selectEventsFromTick(uint32_t from, uint32_t to, float low, float high, int32_t type, uint8_t key,
                                  bool toggle);
    /** Selects (toggle: flips) the matching event nearest to tick and value in the window;
        answers whether there was one. */
    bool selectEventAtTick(uint32_t tick, uint32_t tickThreshold, float value, float valueThreshold, int32_t type,
                           uint8_t key, bool toggle);
    /** Moves the selected matching events by ticks (never before 0) and their normalised
        value by delta (kept within 0..1); re-sorts. Answers how many. */
    uint32_t moveSelectedEventsByTicks(int32_t ticks, float valueDelta, int32_t type, uint8_t key);

private:
    void sortNotesLocked();
    void sortEventsLocked();
    NoteList getNotesAtLocked(float tick, uint8_t key) const;

    NoteList notes_; // guarded by notesLock_
    mutable platform::Semaphore notesLock_{1, platform::LockKind::kRegionNotes};
    EventList events_; // guarded by eventsLock_
    mutable platform::Semaphore eventsLock_{1, platform::LockKind::kRegionEvents};
    RegionEditCount edits_;
};

} // namespace tonaro
