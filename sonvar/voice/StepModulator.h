#pragma once
// The step modulator: 2 to 32 step values played in a loop, free or locked to tempo, with
// optional slopes between steps, and the per-voice processor that runs the sequence.

#include <cstdint>

#include "sonvar/core/Component.h"
#include "sonvar/core/IntrusiveList.h"
#include "sonvar/voice/TriggeredVoice.h"

namespace Sonvar {

class StepModulator;

struct StepModulatorParameter {
    enum Id : int32_t {
        kTriplet = 1, kSlope = 2, kSlopeAmount = 3, kSteps = 4, kFrequency = 5, kNoteValue = 6,
        kRetriggerMode = 7, kSyncMode = 8, kStep1 = 11, kStep32 = 42,
    };
};

/** One voice's sequence position. Audio thread. */
class StepModulatorVoiceProcessor final : public TriggeredVoice<1> {
public:
    StepModulatorVoiceProcessor(StepModulator& component, const HeldNotes& heldNotes);
    ~StepModulatorVoiceProcessor() override;
    StepModulatorVoiceProcessor(const StepModulatorVoiceProcessor&) = delete;
    StepModulatorVoiceProcessor& operator=(const StepModulatorVoiceProcessor&) = delete;

    void setComponent(StepModulator& other);
    /** In host-position mode the phase joins the position; else the position restarts. */
    void restart(int32_t flags, int32_t index, float phase) override;
    /** The output -1..1; stores the step and its fraction in the component. */
    float value();

    StepModulator* component;
    /** Added to the slope amount; written by the owner each block. */
    float slopeModulation = 0.0f;
    ListLink<StepModulatorVoiceProcessor> link;

private:
    bool registered_ = false;
};

/** Shared by the zone's voices; registered voices see parameter changes at once. Audio thread. */
class StepModulator : public Component<StepModulator>, public StepModulatorParameter {
public:
    enum SlopeMode : uint32_t { kNoSlope = 0, kRisingEdges = 1, kFallingEdges = 2, kAllEdges = 3 };
    static constexpr uint32_t kMinSteps = 2;
    static constexpr uint32_t kMaxSteps = 32;

    StepModulator() = default;
    StepModulator(const StepModulator&) = delete;
    StepModulator& operator=(const StepModulator&) = delete;

    void setSampleRate(double rate) override;
    /** Ids outside the table (they may come from presets) are ignored; debug builds assert. */
    void setParameter(int32_t id, double normalized) override;
    /** Mode, rate and note length to `voice`, or to every registered voice for null. */
    void applyToVoice(StepModulatorVoiceProcessor* voice);

    void addVoice(StepModulatorVoiceProcessor& voice) { voices.pushBack(&voice); }
    void removeVoice(StepModulatorVoiceProcessor& voice) { voices.remove(&voice); }

    TriggerState<1> trigger;
    bool triplet = false;
    uint32_t slopeMode = kNoSlope;
    float minutesPerTick = 1.0f / 82687.5f;
    float ticksPerSecond = 1378.125f;
    float sampleRate = 44100.0f;
    int32_t noteValueIndex = 0;
    uint32_t steps = 16;
    /** Of the voice evaluated last. */
    uint32_t currentStep = 0;
    float frequency = 1.0f;
    /** Notes of the chosen value per whole note. */
    uint32_t noteMultiplier = 1;
    /** Of the voice evaluated last: the position inside the current step. */
    float stepFraction = 0.0f;
    /** Share of a step a slope takes. */
    float slopeAmount = 1.0f;
    float slopeReciprocal = 1.0f;
    float stepValues[kMaxSteps] = {};
    IntrusiveList<StepModulatorVoiceProcessor, &StepModulatorVoiceProcessor::link> voices;
    /** Set once a step other than 0 was stored; never cleared. */
    bool hasNonZeroStep = false;

private:
    void applyOne(StepModulatorVoiceProcessor& voice);
    /** Note length and resync of every registered voice. */
    void applyNoteLength();
};

} // namespace Sonvar
