/*
 * Maps 0..1 parameters to note values and to the text beside a knob. Times and rates share one
 * table but run through it in opposite directions. The show methods set the knob first, then label
 * it from the value it holds.
 */
#include "View/Effects/EffectNoteValues.h"

#include <cmath>
#include <cstdio>

#include "Pixwell/Nodes/PWKnob.h"
#include "Pixwell/Nodes/PWLabel.h"

namespace tonaro {
namespace {

struct NoteValueRow {
    const char* label;
    double quarters;
};

// Ordered from longest to shortest; the index formulas rely on this order and on the row count.
constexpr NoteValueRow kNoteValueRows[EffectNoteValues::kCount] = {
    {"8/4", 8},          {"7/4", 7},     {"6/4", 6},         {"5/4", 5},       {"4/4", 4},
    {"3/4", 3},          {"4/4T", 8.0 / 3}, {"2/4", 2},      {"1/4D", 1.5},    {"1/2T", 4.0 / 3},
    {"1/4", 1},          {"1/8D", 0.75}, {"1/4T", 2.0 / 3},  {"1/8", 0.5},     {"1/16D", 0.375},
    {"1/8T", 1.0 / 3},   {"1/16", 0.25}, {"1/32D", 0.1875},  {"1/16T", 1.0 / 6}, {"1/32", 0.125},
    {"1/64", 0.0625},
};

/** A synced parameter moves one note per 1/20. */
constexpr double kNoteValueSpan = EffectNoteValues::kCount - 1;
// Times the span of 20 this adds exactly 1, which turns a position from 0 into an index from 1.
constexpr double kNoteValueHalfStep = 0.05;
/** ln(400) and ln(20): rates from 0.05 Hz to 20 Hz. */
constexpr double kNoteValueRateSpan = 5.991464;
constexpr double kNoteValueRateOffset = 2.995732;

bool noteIndexValid(int index) {
    return index >= 1 && index <= EffectNoteValues::kCount;
}

} // namespace

std::string EffectNoteValues::label(int index) {
    return noteIndexValid(index) ? kNoteValueRows[index - 1].label : "";
}

double EffectNoteValues::quarterNotes(int index) {
    return noteIndexValid(index) ? kNoteValueRows[index - 1].quarters : 0;
}

// A time of 0.75 gives (0.25 + 0.05) x 20 = 6, "3/4"; timeForIndex(6) returns 15 / 20 = 0.75.
int EffectNoteValues::indexForTime(float time) {
    return int(std::round((1.0 - double(time) + kNoteValueHalfStep) * kNoteValueSpan));
}

float EffectNoteValues::timeForIndex(int index) {
    return float((kCount - index) / kNoteValueSpan);
}

// The same 0.75 as a rate gives 0.8 x 20 = 16, "1/8T".
int EffectNoteValues::indexForRate(float rate) {
    return int(std::round((double(rate) + kNoteValueHalfStep) * kNoteValueSpan));
}

float EffectNoteValues::rateForIndex(int index) {
    return float((index - 1) / kNoteValueSpan);
}

// Cutting before choosing the unit keeps "1000 ms" from appearing: 0.9996 s reads "999 ms".
std::string EffectNoteValues::freeTimeText(double seconds) {
    const double ms = std::trunc(seconds * 1000);
    char text[32];
    if (ms >= 1000)
        std::snprintf(text, sizeof text, "%.3f s", ms / 1000);
    else
        std::snprintf(text, sizeof text, "%.0f ms", ms);
    return text;
}

// Steps go in before the value, and the label uses knob.value() rather than `time`, so text and
// knob agree after any snapping.
void EffectNoteValues::showTime(PWKnob& knob, PWLabel& label, bool synced, float time,
                                double (*freeSeconds)(float)) {
    knob.setSteps(synced ? kSyncedSteps : 0);
    knob.setValue(time);
    label.setText(synced ? EffectNoteValues::label(indexForTime(knob.value()))
                         : freeTimeText(freeSeconds(knob.value())));
}

// The exponential puts 1.00 Hz at the middle, 0.5.
std::string EffectNoteValues::freeRateText(float rate) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f Hz", std::exp(double(rate) * kNoteValueRateSpan - kNoteValueRateOffset));
    return text;
}

void EffectNoteValues::showRate(PWKnob& knob, PWLabel& label, bool synced, float rate) {
    knob.setSteps(synced ? kSyncedSteps : 0);
    knob.setValue(rate);
    label.setText(synced ? EffectNoteValues::label(indexForRate(knob.value())) : freeRateText(knob.value()));
}

} // namespace tonaro
