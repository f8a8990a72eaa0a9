#pragma once
// MIDI event types: from status bytes and to their names.

#include <cstdint>

#include "quarvilib/foundation/strings/ZCFixedStringBase.h"

namespace qrQuarviV12_6_0_140::qrMIDI {

enum MidiEventType : uint32_t {
    eMidiEventNone = 0,
    eMidiEventNoteOff = 1,
    eMidiEventNoteOn = 2,
    eMidiEventPolyphonicKeyPressure = 3,
    eMidiEventControlChange = 4,
    eMidiEventProgramChange = 5,
    eMidiEventChannelPressure = 6,
    eMidiEventPitchWheelChange = 7,
    eMidiEventSystemExclusive = 8,
    eMidiEventUniversalRealTimeSystemExclusive = 9,
};

/** 0x8n gives Note Off (1) up to 0xFn giving System Exclusive (8); a data byte (below 0x80) 0. */
MidiEventType MIDICommandToMidiEventType(uint8_t status);
/** Replaces `name` with the type's name, "Unknown" for a value outside 1 to 9. */
void MidiEventTypeToString(uint32_t type, ZCFixedStringBase& name);

} // namespace qrQuarviV12_6_0_140::qrMIDI
