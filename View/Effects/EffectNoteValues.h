#pragma once

#include <string>

namespace tonaro {

class PWKnob;
class PWLabel;

/** The 21 tempo-synced note values, "8/4" to "1/64", of the delays' times and of the talk
    box's and wah's rates, and how a 0..1 parameter picks one. A synced control snaps the
    parameter to multiples of 1/20; the delays put the longer notes at the high end of their
    time, the rates start at the longest note. Indices count from 1. */
class EffectNoteValues final {
public:
    static constexpr int kCount = 21;
    /** Steps of a synced knob: one per note value. */
    static constexpr float kSyncedSteps = float(kCount);

    /** "8/4" ... "1/64"; empty outside 1..21. A trailing T marks a triplet, D a dotted value. */
    static std::string label(int index);
    /** The note's length in quarter notes; 0 outside 1..21. */
    static double quarterNotes(int index);

    /** Delay times: round((1 - v + 0.05) x 20), halves away from zero: 1 at v = 1, 21 at 0. */
    static int indexForTime(float time);
    /** The snapped time that shows the note. */
    static float timeForIndex(int index);
    /** LFO rates: round((v + 0.05) x 20): 1 at v = 0, 21 at 1. */
    static int indexForRate(float rate);
    static float rateForIndex(int index);

    /** A free time in seconds, cut to whole milliseconds: "%.3f s" from 1 s, else "%.0f ms". */
    static std::string freeTimeText(double seconds);

    /** The time knob of a delay: 21 steps and the note's label while synced, continuous and
        the free time text of `freeSeconds` of its value otherwise. */
    static void showTime(PWKnob& knob, PWLabel& label, bool synced, float time, double (*freeSeconds)(float));
    /** The rate knob of an LFO: the note's label while synced, "%.2f Hz" of
        exp(5.991464 v - 2.995732) (0.05 to 20 Hz) otherwise. */
    static void showRate(PWKnob& knob, PWLabel& label, bool synced, float rate);
    static std::string freeRateText(float rate);
};

} // namespace tonaro
