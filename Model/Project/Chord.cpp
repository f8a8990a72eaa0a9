/*
 * Converts between a chord and its keys with two kinds of table. Building adds offsets from the
 * root and then raises the lowest keys for the inversion; recognition compares the gaps between
 * neighbouring keys and works the root back out. Recognition relies on the set being sorted and
 * free of duplicates.
 */
#include "Model/Project/Chord.h"

#include <array>
#include <cstddef>
#include <vector>

namespace tonaro {

namespace {

constexpr uint8_t kOctave = 12;

/** Intervals above the root of the second and further keys, per type 1..9. */
constexpr std::array<std::array<uint8_t, 3>, 10> kIntervals = {{
    {0, 0, 0},  // single note
    {4, 7, 0},  // major
    {3, 7, 0},  // minor
    {4, 7, 10}, // dominant seventh
    {4, 7, 11}, // major seventh
    {3, 7, 10}, // minor seventh
    {3, 6, 10}, // half-diminished seventh
    {5, 7, 0},  // sus4
    {3, 6, 0},  // diminished
    {4, 8, 0},  // augmented
}};

/** An interval pattern between neighbouring sorted keys and the chord it means. */
struct Pattern {
    // Triads fill two steps; the third stays 0 and is not compared for three keys.
    std::array<uint8_t, 3> steps;
    int32_t type;
    uint8_t inversion;
};

// Major in first inversion: offsets 0, 4, 7 become 4, 7, 12, with gaps 3 and 5. Augmented has one
// entry because its inversions have the same gaps 4 and 4, so each reads as root position on its
// lowest key.
constexpr std::array<Pattern, 13> kTriads = {{
    {{4, 3}, Chord::kMajor, 0},      {{3, 5}, Chord::kMajor, 1},      {{5, 4}, Chord::kMajor, 2},
    {{3, 4}, Chord::kMinor, 0},      {{4, 5}, Chord::kMinor, 1},      {{5, 3}, Chord::kMinor, 2},
    {{5, 2}, Chord::kSus4, 0},       {{2, 5}, Chord::kSus4, 1},       {{5, 5}, Chord::kSus4, 2},
    {{3, 3}, Chord::kDiminished, 0}, {{3, 6}, Chord::kDiminished, 1}, {{6, 3}, Chord::kDiminished, 2},
    {{4, 4}, Chord::kAugmented, 0},
}};

constexpr std::array<Pattern, 16> kSevenths = {{
    {{4, 3, 3}, Chord::kDominantSeventh, 0},       {{3, 3, 2}, Chord::kDominantSeventh, 1},
    {{3, 2, 4}, Chord::kDominantSeventh, 2},       {{2, 4, 3}, Chord::kDominantSeventh, 3},
    {{4, 3, 4}, Chord::kMajorSeventh, 0},          {{3, 4, 1}, Chord::kMajorSeventh, 1},
    {{4, 1, 4}, Chord::kMajorSeventh, 2},          {{1, 4, 3}, Chord::kMajorSeventh, 3},
    {{3, 4, 3}, Chord::kMinorSeventh, 0},          {{4, 3, 2}, Chord::kMinorSeventh, 1},
    {{3, 2, 3}, Chord::kMinorSeventh, 2},          {{2, 3, 4}, Chord::kMinorSeventh, 3},
    {{3, 3, 4}, Chord::kHalfDiminishedSeventh, 0}, {{3, 4, 2}, Chord::kHalfDiminishedSeventh, 1},
    {{4, 2, 3}, Chord::kHalfDiminishedSeventh, 2}, {{2, 3, 3}, Chord::kHalfDiminishedSeventh, 3},
}};

/** The chord of the steps (count - 1 of them), or a major chord in root position. */
template <std::size_t N>
Chord match(const std::array<Pattern, N>& patterns, const std::vector<uint8_t>& keys) {
    for (const Pattern& p : patterns) {
        bool same = true;
        // Compares one gap fewer than there are keys; steps has room for three, so at most four
        // keys may come in.
        for (std::size_t i = 0; i + 1 < keys.size(); ++i)
            same = same && keys[i + 1] - keys[i] == p.steps[i];
        // Key 0 is a placeholder that getChordOfKeys replaces with the root.
        if (same) return {0, p.type, p.inversion};
    }
    return {0, Chord::kMajor, 0};
}

} // namespace

uint8_t Chord::getKeyCountOfChord(Chord chord) {
    switch (chord.type) {
    case kSingleNote:
        return 1;
    case kDominantSeventh:
    case kMajorSeventh:
    case kMinorSeventh:
    case kHalfDiminishedSeventh:
        return 4;
    default:
        return 3;
    }
}

ChordKeys Chord::getKeysOfChord(Chord chord) {
    const uint8_t count = getKeyCountOfChord(chord);
    std::array<uint8_t, 4> keys;
    // A type outside the table keeps the root in all three places, which the returned set merges
    // into one key.
    keys.fill(chord.key);
    if (chord.type >= kMajor && chord.type <= kAugmented)
        for (uint8_t i = 1; i < count; ++i)
            keys[i] = uint8_t(chord.key + kIntervals[std::size_t(chord.type)][i - 1]);
    // Root 60, major, inversion 1: 60, 64, 67 become 72, 64, 67, and the set sorts them to 64, 67,
    // 72. At most three keys rise, and a single note ignores the inversion.
    if (count > 1)
        for (uint8_t i = 0; i < 3 && i < chord.inversion; ++i)
            keys[i] = uint8_t(keys[i] + kOctave);
    return ChordKeys(keys.begin(), keys.begin() + count);
}

Chord Chord::getChordOfKeys(const ChordKeys& keys) {
    if (keys.empty()) return Chord{};
    const std::vector<uint8_t> sorted(keys.begin(), keys.end());
    Chord chord{0, kSingleNote, 0};
    if (sorted.size() == 3)
        chord = match(kTriads, sorted);
    else if (sorted.size() == 4)
        chord = match(kSevenths, sorted);
    if (chord.inversion == 0) {
        chord.key = sorted.front();
    } else {
        // Inversion n has raised the n lowest keys to the top, the root being the lowest of those.
        // For 64, 67, 72 with inversion 1 this picks index 2, and 72 - 12 gives root 60.
        const uint8_t root = sorted[sorted.size() - chord.inversion];
        // A root below 12 stays as it is, since subtracting would wrap the 8-bit value.
        chord.key = root >= kOctave ? uint8_t(root - kOctave) : root;
    }
    return chord;
}

} // namespace tonaro
