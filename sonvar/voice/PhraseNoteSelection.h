#pragma once
// Which held keys a phrase note plays, in which octave and with which velocity: the arpeggio
// patterns, the re-harmonisation of a loaded phrase, its lane modes and the velocity sources.

#include <cstdint>

#include "brimvale/sdk/kmx/KmxTypes.h"
#include "sonvar/voice/PhrasorArpeggio.h"

namespace Sonvar {

class MIDIMonitor;

/** One resulting note: key 0..127 and velocity 0..127. */
struct SelectedNote {
    int32_t key = 0;
    float velocity = 0.0f;
};

/** The pattern state and settings the phrase player plays its notes by. Audio thread. */
class PhraseNoteSelection {
public:
    enum UserArpMode : int32_t { kStep = 0, kChord, kUp, kDown, kUpDown1, kUpDown2, kDownUp1, kDownUp2, kRandom };
    enum KeyReplace : int32_t { kReplaceOff = 0, kReplaceArp, kReplaceRest, kReplaceFirst, kReplaceLast, kReplaceAll };
    /** Stored as list index + 1, as the player keeps them. */
    enum VelocityMode : int32_t { kOriginal = 1, kAsPlayed = 2, kOriginalAsPlayed = 3 };
    static constexpr int32_t kLanes = PhraseHeader::kLanes;
    static constexpr int32_t kKeySelectionLast = 9;
    static constexpr int32_t kKeySelectionAll = 10;
    static constexpr int32_t kVelocityOfNote = 138;
    static constexpr int32_t kVelocityOrPressure = 1153;
    static constexpr uint32_t kRandomSeed = 75643668u;

    struct Settings {
        int32_t octaveRange = 0; // -3..3
        int32_t userArpMode = kStep;
        int32_t keyReplace = kReplaceOff;
        int32_t velocityMode = kOriginal;
        int32_t velocityController = kVelocityOfNote;
        bool fetchController = false;
        int32_t loopCount = 0;
        /** The monitor controller velocities are read from (may be null). */
        const MIDIMonitor* monitor = nullptr;
        int32_t channel = 0;
    };

    /** The notes played from, in play order (the player's sorted copies; velocities may be
        cleared by "Fetch Controller"). */
    void setNotes(Brimvale::Kmx::Event* notes, int32_t count) {
        notes_ = notes;
        count_ = count;
    }
    int32_t noteCount() const { return count_; }
    void resetCounters();

    /** Every note, in the pattern's octave; advances the counter. */
    int32_t chordNotes(int32_t transpose, float velocity, SelectedNote* out);
    /** One note (or all) by the user arp mode and the step's key selection. */
    int32_t patternNotes(int32_t transpose, float velocity, int32_t keySelection, SelectedNote* out);
    /** A loaded phrase's note re-harmonised to the held chord; false without held notes. */
    bool chordNote(int32_t key, int32_t keyReference, float velocity, const PhraseHeader& header, SelectedNote& out);
    /** A loaded phrase's note mapped through its lane; false when it plays nothing. */
    bool laneNote(const PhraseEvent& event, float velocity, const PhraseHeader& header, SelectedNote& out);
    /** `velocity` by "Velocity Mode" with held note j. */
    float velocityFor(float velocity, int32_t j);
    /** By "Velocity Controller", 0..127. */
    float heldVelocity(int32_t j);
    /** 12 x (loops mod (|range| + 1)), negative for a range below 0. */
    int32_t loopOctave() const;

    /** Into 0..127 by whole octaves. */
    static int32_t foldKey(int32_t key);
    /** The shared generator: a value below m (m > 0). */
    static uint32_t random(uint32_t m);
    static void seedRandom(uint32_t state);

    Settings settings;
    int32_t arpCounter = 0;
    int32_t laneCounters[kLanes] = {};
    int32_t laneDirections[kLanes] = {1, 1, 1, 1};

private:
    int32_t pitchOf(int32_t index) const;
    int32_t octaveStep(int32_t k) const;
    /** The pattern's note index and octave step for counter k; false for none. */
    void patternPlace(int32_t k, int32_t& note, int32_t& octave) const;
    int32_t laneIndex(int32_t lane, int32_t mode, int32_t usable, int32_t& octave);

    Brimvale::Kmx::Event* notes_ = nullptr;
    int32_t count_ = 0;
};

} // namespace Sonvar
