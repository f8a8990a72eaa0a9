#pragma once
// The record a zone fills for each voice it wants, copied whole into the voice when it starts.

#include <cstdint>

namespace Sonvar {

class Voice;
class ZoneProcessor;

/** Built on the stack by the zone processor. The fields named zoneField... belong to the zone
    and voice processors; the voice managers fill the note and stealing fields on the way up. */
struct VoiceStartInfo {
    int32_t keyLow = 0;  // from the zone, by Voice::start
    int32_t keyHigh = 127;
    int32_t zoneValueA = 0; // two values the zone answers at start
    int32_t zoneValueB = 0;
    int32_t eventFlags = 0;
    int32_t zoneField0 = 0;
    /** Sample position of the note-on; with the note id it names one note-on. */
    int64_t startPosition = 0;
    int32_t noteId = 0;
    int32_t translatedNoteId = -1;
    uint64_t moduleId = 0;
    float velocity = 0.0f;
    int32_t zoneField1 = -1;
    float zoneVelocity = 0.0f;
    float releaseVelocity = 0.0f;
    float pitchFactor = 1.0f;
    int32_t key = 0;
    /** Semitones the voice starts from when it takes over another voice; below 0 none. */
    float glideFromPitch = -1.0f;
    /** Pitch of the previous note of the same mono channel; below 0 none. */
    float legatoPitch = -1.0f;
    ZoneProcessor* takenOverZone = nullptr;
    int32_t firstKey = -1;
    float firstVelocity = -1.0f;
    int32_t initialState = 3;
    /** 0 "Normal", 1 "Resume", 2 "Legato", 3 "Resume Keeps Zone", 4 "Legato Keeps Zone". */
    int32_t triggerMode = 0;
    /** 0 "Low", 1 "Normal", 2 "High", 3 "Hold". */
    int32_t priority = 0;
    int64_t successorPosition = 0;
    int32_t successorNoteId = -1;
    int32_t successorKey = -1;
    float successorVelocity = 0.0f;
    bool successorTakesOver = false;
    bool resumable = true;
    int32_t zoneField2 = 2;
    /** 0..127; -1 none. */
    int32_t voiceGroup = -1;
    /** 0..31. */
    int32_t monoChannel = 0;
    int32_t zoneField3 = 0;
    int32_t noteFadeOutMs = 100;
    int32_t hardStealMs = 10;
    uint64_t zoneField4 = 0; // cleared in the voice's copy at start
    ZoneProcessor* zone = nullptr;
    Voice* voice = nullptr;
    Voice* stolenVoice = nullptr;
    void* zoneFields5[2] = {};
    bool stopping = false;
    bool recycled = false;
    bool released = false;
    bool legato = false;
    bool zoneFlag = false;
    bool resumedFromRelease = false;
    bool takesOver = false;
    bool retriggerVoices = false;
    bool stolenWasHeld = false;
    bool playRelease = false;
};

/** Trigger modes 3 and 4 keep a note in the zone it started in. */
inline bool keepsZone(int32_t triggerMode) {
    return triggerMode == 3 || triggerMode == 4;
}

} // namespace Sonvar
