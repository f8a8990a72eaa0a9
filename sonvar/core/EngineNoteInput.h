#pragma once
// Engine note ids, velocity memory and key companions of a block's incoming notes.

#include <cstdint>

namespace Sonvar {

class EventList;
class NoteIdTable;

/** What the engine does to the notes of a block before its processors see them. Audio thread. */
class EngineNoteInput {
public:
    static constexpr int32_t kKeys = 128;

    /** The instance's "Note On To Note Off Velocity" setting. */
    void setNoteOnVelocityToNoteOff(bool on) { noteOnVelocityToNoteOff_ = on; }
    bool noteOnVelocityToNoteOff() const { return noteOnVelocityToNoteOff_; }
    /** The last non-zero note-on velocity of the key (0 before any). */
    float lastNoteOnVelocity(int32_t key) const;

    /** Every note (and filtered note, and note-id carrier) gets a fresh engine id from `table`
        (lookups skipped). Non-zero note-on velocities of keys 0..127 are remembered; a note-on of
        velocity 0 becomes a note-off of velocity 0. With the setting on, a note-off of a key
        0..127 carries the key's last note-on velocity. */
    void assignNoteIds(EventList& events, NoteIdTable& table);
    /** After each note-on (or filtered one) a key-down companion, after each note-off a key-up
        companion: the note's event in note-off layout with its velocity and an id that `table`
        maps from the note's. */
    void addKeyCompanions(EventList& events, NoteIdTable& table);

private:
    float lastVelocity_[kKeys] = {};
    bool noteOnVelocityToNoteOff_ = false;
};

} // namespace Sonvar
