#pragma once
// Reading and writing the engine's note events: kinds, the per-key target key and controllers.

#include <cstdint>
#include <cstring>

#include "brimvale/sdk/kmx/KmxTypes.h"
#include "sonvar/core/EngineEventTypes.h"

namespace Sonvar::NoteEvents {

using namespace EngineEventType;
inline constexpr uint16_t kPedalUp = 1003;
inline constexpr uint16_t kRepedal = 1004;
/** A pedal-held key that sounds again: its voices go to the voice manager's sustain handling. */
inline constexpr uint16_t kKeep = 1005;
inline constexpr uint16_t kEngineNoteOn = kFilteredNoteOn;
inline constexpr uint16_t kEngineNoteOff = kFilteredNoteOff;
/** Retrigger / mono note change: pitch the old key, the key to sound again at payload byte 12. */
inline constexpr uint16_t kRetrigger = kPerKey;
/** Legato note-on: the note-on's fields; the replaced held id in `length`. */
inline constexpr uint16_t kLegatoNoteOn = 1011;
/** Routed like a note-on. */
inline constexpr uint16_t kPreviewNoteOn = kNoteIdCarrier;
/** Flag of events that pass a restricted program and of release-triggered voices. */
inline constexpr uint16_t kPassFlag = 0x4000;

inline bool isNoteOn(uint16_t type) { return type == kNoteOn || type == kEngineNoteOn; }
inline bool isNoteOff(uint16_t type) { return type == kNoteOff || type == kEngineNoteOff; }

inline int16_t targetKey(const Brimvale::Kmx::Event& event) {
    int16_t key;
    std::memcpy(&key, reinterpret_cast<const char*>(&event.noteOn) + 12, sizeof key);
    return key;
}
inline void setTargetKey(Brimvale::Kmx::Event& event, int16_t key) {
    std::memcpy(reinterpret_cast<char*>(&event.noteOn) + 12, &key, sizeof key);
}
/** Controller events carry number, value 0..127 and channel as three int16. */
inline int32_t controllerNumber(const Brimvale::Kmx::Event& event) { return event.noteOn.channel; }
inline Brimvale::Kmx::Event controllerEvent(int32_t number, int32_t value, int32_t channel, int32_t offset) {
    Brimvale::Kmx::Event event;
    event.type = kController;
    event.sampleOffset = offset;
    const int16_t payload[3] = {int16_t(number), int16_t(value), int16_t(channel)};
    std::memcpy(&event.noteOn, payload, sizeof payload);
    return event;
}
/** MIDI velocity of a 0..1 value, rounded half away from zero. */
inline int32_t roundedVelocity(float velocity) {
    const float scaled = velocity * 127.0f;
    return int32_t(scaled < 0.0f ? scaled - 0.5f : scaled + 0.5f);
}

} // namespace Sonvar::NoteEvents
