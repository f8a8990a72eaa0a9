/*
 * Compares, orders and prints MIDI events, and converts 14-bit pitch-bend values to and from
 * semitones or a -1..1 bend.
 */
#include "Model/Project/MidiEvent.h"

#include <cmath>

#include "Model/Project/FormatText.h"

namespace tonaro {

bool MidiEvent::isEqual(const MidiEvent& o) const {
    return this == &o || (type_ == o.type_ && pos_ == o.pos_ && idNumber_ == o.idNumber_ &&
                          channel_ == o.channel_ && key_ == o.key_ && value_ == o.value_);
}

// A result of 0 does not mean equal: two note-ons at one tick give 0 whatever their keys.
int MidiEvent::compare(const MidiEvent& o) const {
    if (pos_ != o.pos_) return pos_ < o.pos_ ? -1 : 1;
    const bool on = type_ == kNoteOn;
    const bool otherOn = o.type_ == kNoteOn;
    if (on == otherOn) return 0;
    return on ? 1 : -1;
}

std::string MidiEvent::description() const {
    return formatText("<MidiEvent | pos=%u | type=%u | key=%u | value=%u | id=%u | channel=%u | sel=%i>", pos_,
                      unsigned(type_), unsigned(key_), unsigned(value_), idNumber_, unsigned(channel_),
                      int(selected_));
}

float MidiEvent::convertPitchbend(uint16_t value, float range) {
    return float((double(int16_t(value)) - 8192.0) / 8191.5 * double(range));
}

uint16_t MidiEvent::convertSemitones(float semitones, float range) {
    if (!(range > 0.0f)) return kPitchBendCentre;
    const float clamped = semitones > -range ? (semitones < range ? semitones : range) : -range; // NaN: -range
    // Truncation settles the ends: +range gives 16383.5 and so 16383, -range gives 0.5 and so 0.
    // One semitone in a range of 2 gives 12287.75, so 12287.
    return uint16_t(clamped / range * 0.5f * float(kPitchBendMax) + float(kPitchBendCentre));
}

float MidiEvent::convertPitchbendInt16ToFloat(uint16_t value) {
    // The three fixed points are returned directly, as the linear formula would give about 0.00006
    // for the centre.
    if (value == 0) return -1.0f;
    if (value == kPitchBendCentre) return 0.0f;
    if (value == kPitchBendMax) return 1.0f;
    return (float(value) / float(kPitchBendMax) - 0.5f) * 2.0f;
}

uint16_t MidiEvent::convertPitchbendFloatToInt16(float bend) {
    const float x = bend > -1.0f ? (bend < 1.0f ? bend : 1.0f) : -1.0f; // NaN becomes -1
    // Rounding up puts a bend of 0 on the centre: 8191.5 becomes 8192.
    return uint16_t(std::ceil((x * 0.5f + 0.5f) * float(kPitchBendMax)));
}

} // namespace tonaro
