/*
 * Reads and patches events through byte offsets into their payload, so that one function serves
 * many event kinds. The event's type picks the offset, and the typed copy helpers do the access.
 * Kinds without the wanted field give -1, or false when writing, and are left unchanged.
 */
#pragma once
// Pitch, velocity and note id of every engine event kind the phrase player meets.

#include <cstdint>
#include <cstring>

#include "brimvale/sdk/kmx/KmxTypes.h"

namespace Sonvar::PhrasorEvents {

inline constexpr uint16_t kPolyPressure = 3;
inline constexpr uint16_t kPerKey = 1010;

namespace detail {
// The note-on member stands for the start of the payload, whatever kind the event is.
inline const char* payload(const Brimvale::Kmx::Event& event) {
    return reinterpret_cast<const char*>(&event.noteOn);
}
inline char* payload(Brimvale::Kmx::Event& event) {
    return reinterpret_cast<char*>(&event.noteOn);
}
// Copying bytes avoids alignment and aliasing trouble. T has to be the type stored at that offset;
// nothing checks it.
template <class T> T read(const Brimvale::Kmx::Event& event, int32_t offset) {
    T value;
    std::memcpy(&value, payload(event) + offset, sizeof value);
    return value;
}
template <class T> void write(Brimvale::Kmx::Event& event, int32_t offset, T value) {
    std::memcpy(payload(event) + offset, &value, sizeof value);
}
// Payload offsets (the payload starts at byte 24 of the stored event).
inline constexpr int32_t kPitch = 2;
// Per-key events are laid out differently: the note id at 4, the velocity at 8 and the key here.
inline constexpr int32_t kPerKeyPitch = 12;
inline constexpr int32_t kOnVelocity = 8;
inline constexpr int32_t kOffVelocity = 4;
inline constexpr int32_t kOnNoteId = 16;
inline constexpr int32_t kOffNoteId = 8;
inline constexpr int32_t kPerKeyNoteId = 4;

// Byte 26 of the event is payload offset 2, after the 24 bytes in front of the payload.
inline bool hasPitchAt26(uint16_t type) {
    switch (type) {
    case 0: case 1: case 3: case 1000: case 1001: case 1005: case 1007: case 1008: case 1009:
    case 1011: case 1012: case 1013: case 1015: case 1016: return true;
    default: return false;
    }
}
// The kinds of the list above without 0 and 1007, whose velocity is at offset 8, and without 3,
// which has its pressure at offset 4.
inline bool hasOffVelocity(uint16_t type) {
    switch (type) {
    case 1: case 1000: case 1001: case 1005: case 1008: case 1009: case 1011: case 1012: case 1013:
    case 1015: case 1016: return true;
    default: return false;
    }
}
} // namespace detail

/** The key of the event, -1 for kinds without one. */
inline int32_t eventPitch(const Brimvale::Kmx::Event& event) {
    if (detail::hasPitchAt26(event.type)) return detail::read<int16_t>(event, detail::kPitch);
    if (event.type == kPerKey) return detail::read<int16_t>(event, detail::kPerKeyPitch);
    return -1;
}

/** 0..1; -1 for kinds without one (poly pressure keeps its pressure elsewhere). */
inline float eventVelocity(const Brimvale::Kmx::Event& event) {
    if (event.type == 0 || event.type == 1007 || event.type == kPerKey)
        return detail::read<float>(event, detail::kOnVelocity);
    if (detail::hasOffVelocity(event.type)) return detail::read<float>(event, detail::kOffVelocity);
    return -1.0f;
}

// Makes no type test, so the caller must already know that the event is poly pressure; for a
// note-off the same bytes are the velocity.
inline float eventPressure(const Brimvale::Kmx::Event& event) {
    return detail::read<float>(event, detail::kOffVelocity);
}

inline int32_t eventNoteId(const Brimvale::Kmx::Event& event) {
    // Key and note id don't always go together: 4, 5 and 1019 have an id but no key here, while
    // 1015 and 1016 have a key but yield -1.
    switch (event.type) {
    case 0: case 1007: case 1019: return detail::read<int32_t>(event, detail::kOnNoteId);
    case 1: case 3: case 1000: case 1001: case 1005: case 1008: case 1009: case 1011: case 1012: case 1013:
        return detail::read<int32_t>(event, detail::kOffNoteId);
    case 4: case 5: case kPerKey: return detail::read<int32_t>(event, detail::kPerKeyNoteId);
    default: return -1;
    }
}

/** False for kinds without a velocity field. */
inline bool setEventVelocity(Brimvale::Kmx::Event& event, float velocity) {
    // Uses the same kinds and offsets as eventVelocity, so a written value is read back there; a
    // new kind has to be added to both.
    if (event.type == 0 || event.type == 1007 || event.type == kPerKey) {
        detail::write(event, detail::kOnVelocity, velocity);
        return true;
    }
    if (detail::hasOffVelocity(event.type)) {
        detail::write(event, detail::kOffVelocity, velocity);
        return true;
    }
    return false;
}

} // namespace Sonvar::PhrasorEvents
