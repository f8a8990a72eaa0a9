#pragma once

#include <cstdint>
#include <set>

namespace tonaro {

/** The keys of a chord pad or chord button. */
using ChordKeys = std::set<uint8_t>;

/** A chord as root, chord type and inversion, and the chord model: the keys of a chord and
    the chord that a set of keys forms. Types: 0 single note, 1 major, 2 minor, 3 dominant
    seventh, 4 major seventh, 5 minor seventh, 6 half-diminished seventh, 7 suspended
    fourth, 8 diminished, 9 augmented; any other type is three times the root. */
struct Chord {
    enum Type : int32_t {
        kSingleNote = 0,
        kMajor = 1,
        kMinor = 2,
        kDominantSeventh = 3,
        kMajorSeventh = 4,
        kMinorSeventh = 5,
        kHalfDiminishedSeventh = 6,
        kSus4 = 7,
        kDiminished = 8,
        kAugmented = 9,
    };

    /** Root note. */
    uint8_t key = 36;
    int32_t type = kMajor;
    /** 0 = root position. */
    uint8_t inversion = 0;

    bool operator==(const Chord&) const = default;

    /** 1 for a single note, 4 for the seventh chords, 3 for every other type. */
    static uint8_t getKeyCountOfChord(Chord chord);
    /** The chord's keys; each inversion step raises the next lowest key by an octave.
        Keys are 8-bit values: they wrap above 255. */
    static ChordKeys getKeysOfChord(Chord chord);
    /** Recognises triads and seventh chords in any inversion from the intervals of the
        sorted keys; an unknown pattern of three or four keys is a major chord on the
        lowest key, other key counts a single note on it. No keys: root 36, major. */
    static Chord getChordOfKeys(const ChordKeys& keys);
};

} // namespace tonaro
