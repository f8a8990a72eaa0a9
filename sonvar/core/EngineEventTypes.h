#pragma once
// The event types the engine adds to the plug-in SDK's note-on and note-off.

#include <cstdint>

namespace Sonvar::EngineEventType {

inline constexpr uint16_t kNoteOn = 0;
inline constexpr uint16_t kNoteOff = 1;
inline constexpr uint16_t kPolyPressure = 3;
/** Engine companion of every note-off (note-off layout, engine note id). */
inline constexpr uint16_t kKeyUp = 1000;
/** Engine companion of every note-on (note-off layout); no key-range walk returns it. */
inline constexpr uint16_t kKeyDown = 1001;
/** MIDI controller: int16 controller, int16 value 0..127, int16 channel. */
inline constexpr uint16_t kController = 1006;
/** Channel-filtered copies of note-on and note-off. */
inline constexpr uint16_t kFilteredNoteOn = 1007;
inline constexpr uint16_t kFilteredNoteOff = 1008;
/** Per-key event: int16 key at payload byte 12. */
inline constexpr uint16_t kPerKey = 1010;
/** Carries an int32 note id at payload byte 16. */
inline constexpr uint16_t kNoteIdCarrier = 1019;

} // namespace Sonvar::EngineEventType
