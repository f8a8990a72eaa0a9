#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Model/Project/ContentEditLink.h"

namespace tonaro {

/** One timed MIDI message of the song: a note-on or note-off as the sequencer plays it, a
    controller, pitch-bend, aftertouch or program change stored in a MIDI region, or a
    message from a MIDI input. Equality is by value (the selection is ignored). */
class MidiEvent final {
public:
    /** Values of `type`. */
    enum Type : int32_t {
        kNoteOn = 0,
        kNoteOff = 1,
        kPitchBend = 2,
        kChannelAftertouch = 3,
        kProgramChange = 4,
        kControlChange = 5,
        kTimingClock = 6,
        kStart = 7,
        kContinue = 8,
        kStop = 9,
        kSongPosition = 10,
        kPolyAftertouch = 12,
        /** Never stored: a filter value that matches every kind. */
        kAnyType = 13,
    };
    static constexpr uint16_t kPitchBendCentre = 8192;
    static constexpr uint16_t kPitchBendMax = 16383;

    MidiEvent() = default;

    std::shared_ptr<MidiEvent> copy() const { return std::make_shared<MidiEvent>(*this); }
    /** Same type, pos, idNumber, channel, key and value. */
    bool isEqual(const MidiEvent& other) const;
    bool operator==(const MidiEvent& other) const { return isEqual(other); }
    /** By pos; at one tick a note-on after every other kind. -1, 0 or 1. */
    int compare(const MidiEvent& other) const;
    bool operator<(const MidiEvent& other) const { return compare(other) < 0; }
    std::string description() const;

    // Pitch-bend conversions

    /** (value - 8192) / 8191.5 × range semitones. */
    static float convertPitchbend(uint16_t value, float range);
    /** Semitones clamped to ±range, as a 14-bit value (+range gives 16383, -range 0);
        the centre for a range of 0 or less. */
    static uint16_t convertSemitones(float semitones, float range);
    /** 0 → -1, 8192 → 0, 16383 → 1 exactly; linear in between. */
    static float convertPitchbendInt16ToFloat(uint16_t value);
    /** -1..1 (clamped) to 0..16383, rounded up. */
    static uint16_t convertPitchbendFloatToInt16(float bend);

    // Fields

    /** Song tick. */
    uint32_t pos() const { return pos_; }
    void setPos(uint32_t v) {
        pos_ = v;
        edits_.changed();
    }
    int32_t type() const { return type_; }
    void setType(int32_t v) {
        type_ = v;
        edits_.changed();
    }
    /** Note number, or the controller number of a control change. */
    uint8_t key() const { return key_; }
    void setKey(uint8_t v) {
        key_ = v;
        edits_.changed();
    }
    /** Velocity, controller value, pressure or program (0..127), or pitch bend 0..16383. */
    uint16_t value() const { return value_; }
    void setValue(uint16_t v) {
        value_ = v;
        edits_.changed();
    }
    /** Note identity shared by a generated note-on and its note-off; 0 from outside. */
    uint32_t idNumber() const { return idNumber_; }
    void setIdNumber(uint32_t v) { idNumber_ = v; }
    /** 1..16. */
    uint8_t channel() const { return channel_; }
    void setChannel(uint8_t v) {
        channel_ = v;
        edits_.changed();
    }
    bool selected() const { return selected_; }
    void setSelected(bool v) { selected_ = v; }
    /** The region whose count of edits this event's changes go to: the one that holds it. */
    void linkTo(const RegionEditCount& count) { edits_.linkTo(count); }

private:
    uint32_t pos_ = 0;
    int32_t type_ = kNoteOn;
    uint8_t key_ = 0;
    uint16_t value_ = 0;
    uint32_t idNumber_ = 0;
    uint8_t channel_ = 1;
    bool selected_ = false;
    ContentEditLink edits_; // a copy starts unlinked
};

} // namespace tonaro
