/*
 * Gives a phrase header its reset values, tests and clamps the fields that playback computes with,
 * and empties a phrase container.
 */
#include "sonvar/voice/PhrasorArpeggio.h"

#include <algorithm>

namespace Sonvar {

namespace {

// Reset values of the 80 header words by word index; unlisted words are 0.
struct HeaderDefault {
    int32_t word;
    int32_t value;
};
constexpr HeaderDefault kHeaderDefaults[] = {
    {10, 1},  {11, 1},  {12, 1},  {13, 120}, {14, 4},  {15, 4},  {17, 1},  {18, 1},  {19, 48}, {23, 48},
    {24, 2},  {25, 1},  {27, 1},  {28, 1},   {30, 1},  {31, 2},  {33, 1},  {34, 4},  {36, 1},  {37, 8},
    {38, 65535}, {39, 60}, {40, 1}, {41, 4}, {56, 4},  {73, 48}, {74, 1},  {76, 1},  {77, 2},
};

} // namespace

void PhraseHeader::reset() {
    std::fill(std::begin(words), std::end(words), 0);
    for (const HeaderDefault& d : kHeaderDefaults) words[d.word] = d.value;
    // With 41 and 56 from the table, words 41 to 56 all hold 4.
    for (int32_t w = 42; w < 56; ++w) words[w] = 4;
}

bool PhraseHeader::hasPlayableSignature() const {
    const int32_t d = denominator();
    // A power of two has one bit set: 8 & 7 is 0, but 6 & 5 is 4. The lower bound is needed
    // because 0 would pass the bit test.
    const bool powerOfTwo = d >= 1 && d <= kMaxSignature && (d & (d - 1)) == 0;
    return bars() >= 1 && numerator() >= 1 && numerator() <= kMaxSignature && powerOfTwo;
}

void PhraseHeader::clampPlayedFields() {
    constexpr int32_t kMaxKey = 127, kMaxKeyReference = 128, kFirstLaneMode = 1, kLastLaneMode = 18;
    setChord(std::clamp(chordRoot(), 0, kMaxKey), std::clamp(chordKeys(), 0, kMaxKeyReference),
             std::clamp(noiseLast(), 0, kMaxKeyReference), std::clamp(chordReference(), 0, kMaxKey));
    words[18] = std::clamp(fixedLane(), 1, kLanes);
    // The lane modes lie three words apart, at 27, 30, 33 and 36.
    for (int32_t lane = 0; lane < kLanes; ++lane)
        words[27 + 3 * lane] = std::clamp(laneMode(lane), kFirstLaneMode, kLastLaneMode);
}

void PhrasorArpeggio::reset() {
    // Both event lists are emptied, whichever kind was in use.
    stepEvents_ = false;
    header_.reset();
    events_.clear();
    steps_.clear();
}

} // namespace Sonvar
