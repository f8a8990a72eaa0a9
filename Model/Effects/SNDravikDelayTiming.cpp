/*
 * Turns a tempo or a free time setting into left and right delay lengths in frames. In sync mode
 * the length comes from the stored frames per beat, so updateTempo() has to run before
 * updateTime() for a new tempo to count. The results go into relaxed atomics, so a reader on
 * another thread may see a new left delay beside an old right one.
 */
#include "Model/Effects/SNDravikDelayTiming.h"

#include <cmath>

namespace tonaro {
namespace {

constexpr float kNoteSteps = 20.9f;
constexpr float kNoteValues[] = {0.125f,     0.142857f, 0.166667f, 0.2f,       0.25f,     0.333333f, 0.375f,
                                 0.5f,       0.666667f, 0.75f,     1.0f,       1.333333f, 1.5f,      2.0f,
                                 2.6666667f, 3.0f,      4.0f,      5.3333335f, 6.0f,      8.0f};
constexpr int kNoteCount = int(sizeof kNoteValues / sizeof kNoteValues[0]);
constexpr float kShortestNoteValue = 16.0f;
constexpr float kMinShare = 0.001f;
constexpr float kSilentTails = 10.0f; // free delays are silent after ten times their time

} // namespace

float SNDravikDelayTiming::noteValue(float time) {
    // At 0.5 the index is int(10.45) = 10, a value of 1 and so one beat; at 0 it is 20, one past
    // the table, and 16 applies.
    const int index = int((1.0f - time) * kNoteSteps);
    return index >= 0 && index < kNoteCount ? kNoteValues[index] : kShortestNoteValue;
}

float SNDravikDelayTiming::dampingCoefficient(float damp, float sampleRate) {
    if (damp >= 0.98f) return 1.0f;
    return 1.0f - std::exp(-(95000.0f * damp * damp * damp + 5000.0f) / sampleRate);
}

void SNDravikDelayTiming::storeTempo(float tempo) {
    tempo_.store(tempo > 0.0f ? tempo : kDefaultTempo, std::memory_order_relaxed);
}

void SNDravikDelayTiming::updateTime(float sampleRate, int32_t delmax, bool sync, float time, float balance,
                                     SNDravikSilenceCount& silence) {
    float c;
    if (sync) {
        c = fpb_.load(std::memory_order_relaxed) / noteValue(time);
        // A note too long for the line is halved until it fits: 705600 frames in a line of 441000
        // become 352800.
        while (c > float(delmax - 1) && c > 1.0f)
            c *= 0.5f;
        silence.setMinimum(uint32_t(c));
    } else {
        const float share = kMinShare + (1.0f - kMinShare) * time * time;
        fdel_.store(share, std::memory_order_relaxed);
        const int32_t n = int32_t(freeSeconds_ * sampleRate);
        c = share * float(n - 1);
        silence.setMinimum(uint32_t(kSilentTails * share * sampleRate));
    }
    // One side keeps the full length and the other shrinks to no less than half of it: 0.75 gives
    // the right side 0.75 * c, 0.5 leaves both equal.
    if (balance > 0.5f) {
        ldel_.store(int32_t(c), std::memory_order_relaxed);
        rdel_.store(int32_t(c * (1.5f - balance)), std::memory_order_relaxed);
    } else {
        rdel_.store(int32_t(c), std::memory_order_relaxed);
        ldel_.store(int32_t(c * (balance + 0.5f)), std::memory_order_relaxed);
    }
}

} // namespace tonaro
