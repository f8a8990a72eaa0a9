/*
 * Plays a loop of step values as a modulation signal. The component holds the settings shared by
 * its voices, and each voice derives its position from its own accumulator's phase. A parameter
 * change that affects timing is pushed into the accumulators of the registered voices, while step
 * values and slope settings are read afresh on each evaluation. The evaluation also writes the
 * step and its fraction back to the component, where modes that don't derive them from the phase
 * find them.
 */
#include "sonvar/voice/StepModulator.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "sonvar/registry/ModulatorParameterTables.h"

namespace Sonvar {

void StepModulator::setSampleRate(double rate) {
    sampleRate = float(rate);
    // One tick stands for 32 samples: at 44100 Hz that gives 1378.125 ticks per second, the
    // member's default.
    ticksPerSecond = float(rate) * 0.03125f;
    minutesPerTick = 1.0f / (ticksPerSecond * 60.0f);
}

void StepModulator::setParameter(int32_t id, double normalized) {
    const ParameterTable& table = stepModulatorParameterTable();
    if (table.find(id) == nullptr) {
        assert(!"unknown step modulator parameter id");
        return;
    }
    const double plain = table.toPlain(id, normalized);
    switch (id) {
    case kTriplet:
        triplet = plain > 0.0;
        applyNoteLength();
        return;
    case kSlope: slopeMode = uint32_t(int32_t(plain)); return;
    case kSlopeAmount:
        slopeAmount = float(plain / 100.0);
        // An amount of 0 gets a reciprocal of 1 to avoid dividing by zero; `value` returns before
        // using it in that case.
        slopeReciprocal = slopeAmount > 0.0f ? 1.0f / slopeAmount : 1.0f;
        return;
    case kSteps:
        // The lower limit keeps the modulo by `steps` in `value` defined, the upper one keeps the
        // index inside `stepValues`.
        steps = uint32_t(std::clamp(int32_t(plain), int32_t(kMinSteps), int32_t(kMaxSteps)));
        applyNoteLength();
        return;
    case kFrequency:
        frequency = float(plain);
        for (StepModulatorVoiceProcessor* v = voices.first(); v != nullptr; v = voices.next(v))
            v->accumulators[0].rate = frequency / ticksPerSecond;
        return;
    case kNoteValue: {
        noteValueIndex = int32_t(plain);
        // Index 3 gives 8 notes per whole note; an index outside 0..8 leaves the previous
        // multiplier in force.
        if (noteValueIndex >= 0 && noteValueIndex <= 8) noteMultiplier = 1u << noteValueIndex;
        return;
    }
    case kRetriggerMode:
        trigger.retriggerMode = int32_t(plain);
        if (trigger.retriggerMode == TriggerState<1>::kOff) trigger.resetMemory();
        return;
    case kSyncMode:
        trigger.syncMode = int32_t(plain);
        for (StepModulatorVoiceProcessor* v = voices.first(); v != nullptr; v = voices.next(v))
            v->accumulators[0].mode = trigger.syncMode;
        return;
    default: {
        const float value = std::clamp(float(plain), -1.0f, 1.0f);
        // Id 11 lands in element 0 and id 42 in element 31, so this relies on the table holding no
        // other ids that reach this case.
        stepValues[id - kStep1] = value;
        if (value != 0.0f) hasNonZeroStep = true;
        return;
    }
    }
}

void StepModulator::applyNoteLength() {
    for (StepModulatorVoiceProcessor* v = voices.first(); v != nullptr; v = voices.next(v)) {
        v->accumulators[0].converter.setNoteLength(triplet ? 1 : 0, double(steps));
        v->accumulators[0].resync();
    }
}

void StepModulator::applyOne(StepModulatorVoiceProcessor& voice) {
    PhaseAccumulator& a = voice.accumulators[0];
    a.mode = trigger.syncMode;
    a.rate = frequency / ticksPerSecond;
    a.converter.setNoteLength(triplet ? 1 : 0, double(steps));
    a.resync();
}

void StepModulator::applyToVoice(StepModulatorVoiceProcessor* voice) {
    if (voice != nullptr) {
        applyOne(*voice);
        return;
    }
    for (StepModulatorVoiceProcessor* v = voices.first(); v != nullptr; v = voices.next(v)) applyOne(*v);
}

StepModulatorVoiceProcessor::StepModulatorVoiceProcessor(StepModulator& c, const HeldNotes& held)
    : TriggeredVoice<1>(c.trigger, held), component(&c) {
    // A voice of a default component stays out of the list, so later parameter changes don't reach
    // its accumulator.
    if (!c.isDefault()) {
        c.addVoice(*this);
        registered_ = true;
        c.applyToVoice(this);
    }
    accumulators[0].setSampleRate(c.sampleRate);
}

StepModulatorVoiceProcessor::~StepModulatorVoiceProcessor() {
    if (registered_) component->removeVoice(*this);
}

void StepModulatorVoiceProcessor::setComponent(StepModulator& other) {
    if (&other == component) return;
    // The voice has a single list link, so it must leave the old component's list before
    // `component` changes and the new list takes it.
    if (registered_) component->removeVoice(*this);
    component = &other;
    state = &other.trigger;
    registered_ = !other.isDefault();
    if (registered_) other.addVoice(*this);
    other.applyToVoice(this);
}

void StepModulatorVoiceProcessor::restart(int32_t /*flags*/, int32_t index, float phase) {
    restartAccumulator(index, phase);
}

float StepModulatorVoiceProcessor::value() {
    StepModulator& c = *component;
    const float p = accumulators[0].phase;
    const int32_t sync = c.trigger.syncMode;
    if (sync == PhaseAccumulator::kFree || sync == PhaseAccumulator::kTempo || sync == PhaseAccumulator::kHostPosition) {
        // A free phase of 1 spans the whole sequence, otherwise a whole note. With 16 steps,
        // multiplier 4 and phase 0.3, the position is 19.2, which wraps to step 3 with fraction
        // 0.2.
        const float pos = sync == PhaseAccumulator::kFree ? p * float(c.steps) : p * float(c.steps * c.noteMultiplier);
        c.currentStep = uint32_t(int32_t(pos)) % c.steps;
        c.stepFraction = std::fmod(pos, float(c.steps)) - float(c.currentStep);
    }
    const uint32_t step = c.currentStep % c.steps;
    const float cur = c.stepValues[step];
    const float a = c.slopeAmount + slopeModulation;
    if (c.slopeMode == StepModulator::kNoSlope || a == 0.0f) return cur;
    // Adding `steps` before subtracting keeps the unsigned sum from wrapping below zero; step 0
    // slopes from the last step.
    const float prev = c.stepValues[(step + c.steps - 1) % c.steps];
    if (c.slopeMode == StepModulator::kRisingEdges && prev > cur) return cur;
    if (c.slopeMode == StepModulator::kFallingEdges && prev < cur) return cur;
    // With amount 0.25, no modulation and fraction 0.1, `t` is 0.4; from fraction 0.25 on the
    // step's own value holds. The clamp keeps a modulated amount from dividing by zero or a
    // negative number.
    float t = slopeModulation != 0.0f ? c.stepFraction / std::clamp(a, 0.0001f, 1.0f) : c.stepFraction * c.slopeReciprocal;
    t = std::min(t, 1.0f);
    return prev + (cur - prev) * t;
}

} // namespace Sonvar
