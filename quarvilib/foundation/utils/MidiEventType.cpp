#include "quarvilib/foundation/utils/MidiEventType.h"

namespace qrQuarviV12_6_0_140::qrMIDI {

namespace {

constexpr const char* kTypeNames[] = {
    "Unknown",          "Note Off",
    "Note On",          "Polyphonic Key Pressure",
    "Control Change",   "Program Change",
    "Channel Pressure", "Pitch Wheel Change",
    "System Exclusive", "Universal RealTime System Exclusive",
};
constexpr uint32_t kNamedTypes = sizeof kTypeNames / sizeof kTypeNames[0];

} // namespace

MidiEventType MIDICommandToMidiEventType(uint8_t status) {
    if (status < 0x80) return eMidiEventNone;
    return MidiEventType((status >> 4) - 7);
}

void MidiEventTypeToString(uint32_t type, ZCFixedStringBase& name) {
    name = kTypeNames[type < kNamedTypes ? type : 0];
}

} // namespace qrQuarviV12_6_0_140::qrMIDI
