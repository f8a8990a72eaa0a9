/*
 * Checks the conversion between a chord, given as key, type and inversion, and the list of keys
 * that sounds it. One table goes from chord to keys, a second from keys back to a chord, and the
 * last case feeds the result of the first direction into the second. The key counts tested in
 * between also set how many inversions that round trip runs through.
 */
#include "Model/Project/Chord.h"

#include <gtest/gtest.h>

namespace tonaro {
namespace {

TEST(Chord, KeysOfChords) {
    struct Case {
        Chord chord;
        ChordKeys keys;
    };
    // An inversion moves that many of the lowest keys up an octave: 60 64 67 71 in inversion 1
    // becomes 64 67 71 72. Inversion 3 of a triad moves all three keys, giving 72 76 79. A single
    // note ignores its inversion, and the unknown type 12 yields just the root.
    for (const Case& c : {Case{{60, Chord::kMajorSeventh, 0}, {60, 64, 67, 71}},
                          Case{{60, Chord::kMajorSeventh, 1}, {64, 67, 71, 72}},
                          Case{{60, Chord::kMajor, 3}, {72, 76, 79}},
                          Case{{60, Chord::kMinor, 0}, {60, 63, 67}},
                          Case{{60, Chord::kDominantSeventh, 3}, {70, 72, 76, 79}},
                          Case{{60, Chord::kMinorSeventh, 2}, {67, 70, 72, 75}},
                          Case{{60, Chord::kHalfDiminishedSeventh, 0}, {60, 63, 66, 70}},
                          Case{{60, Chord::kSus4, 0}, {60, 65, 67}},
                          Case{{60, Chord::kDiminished, 0}, {60, 63, 66}},
                          Case{{60, Chord::kAugmented, 0}, {60, 64, 68}},
                          Case{{60, Chord::kSingleNote, 2}, {60}},
                          Case{{60, 12, 0}, {60}},
                          Case{{250, Chord::kMajor, 0}, {250, 254, 1}}}) { // 8-bit keys wrap
        SCOPED_TRACE(::testing::Message() << int(c.chord.key) << " type " << c.chord.type << " inv "
                                          << int(c.chord.inversion));
        EXPECT_EQ(Chord::getKeysOfChord(c.chord), c.keys);
    }
}

TEST(Chord, KeyCounts) {
    for (int32_t type = -1; type <= 12; ++type) {
        // The range goes one past the named types at the low end, and -1 is expected to count
        // three keys, as are 7 to 12.
        const uint8_t expected = type == 0 ? 1 : (type >= 3 && type <= 6 ? 4 : 3);
        EXPECT_EQ(Chord::getKeyCountOfChord({60, type, 0}), expected) << type;
    }
}

TEST(Chord, RecognisesChordsFromTheirKeys) {
    struct Case {
        ChordKeys keys;
        Chord chord;
    };
    // In 64 67 72 the top key lowered by an octave is the root 60, hence inversion 1. Two or five
    // keys give a single note on the first key, three or four that match nothing give a major
    // chord on it, and no keys give major on 36. For 2 5 10 the root stays 10, because an octave
    // lower would be below zero.
    for (const Case& c : {Case{{64, 67, 72}, {60, Chord::kMajor, 1}}, Case{{67, 72, 76}, {60, Chord::kMajor, 2}},
                          Case{{60, 64}, {60, Chord::kSingleNote, 0}}, Case{{60, 61, 62}, {60, Chord::kMajor, 0}},
                          Case{{60, 61, 62, 63}, {60, Chord::kMajor, 0}},
                          Case{{48, 52, 55, 59, 62}, {48, Chord::kSingleNote, 0}},
                          Case{{4, 7, 12}, {0, Chord::kMajor, 1}}, Case{{2, 5, 10}, {10, Chord::kMajor, 1}},
                          Case{{}, {36, Chord::kMajor, 0}}}) {
        SCOPED_TRACE(::testing::PrintToString(std::vector<int>(c.keys.begin(), c.keys.end())));
        EXPECT_EQ(Chord::getChordOfKeys(c.keys), c.chord);
    }
}

TEST(Chord, EveryChordInEveryInversionIsRecognisedAgain) {
    for (int32_t type = Chord::kMajor; type <= Chord::kAugmented; ++type) {
        // The key count bounds the inversions, since moving all keys up an octave just gives the
        // root position of a higher root.
        const uint8_t count = Chord::getKeyCountOfChord({60, type, 0});
        // An augmented triad looks the same in every inversion.
        const uint8_t inversions = type == Chord::kAugmented ? 1 : count;
        for (uint8_t inversion = 0; inversion < inversions; ++inversion) {
            const Chord chord{62, type, inversion};
            EXPECT_EQ(Chord::getChordOfKeys(Chord::getKeysOfChord(chord)), chord)
                << "type " << type << " inversion " << int(inversion);
        }
    }
}

} // namespace
} // namespace tonaro
