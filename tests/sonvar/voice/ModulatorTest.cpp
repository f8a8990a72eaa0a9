/*
 * Checks the LFO, step modulator and two-axis XLFO, plus the parameter tables that turn normalized
 * values into plain ones. Parameters go in as normalized values, and the tests then read the
 * resulting public state or drive a voice by hand through restart or trigger, tick and value. One
 * tick covers 32 samples, so at 44100 Hz there are 1378.125 ticks a second, the number behind most
 * expected rates. Voices take their settings from a shared component and register with it, so the
 * component has to outlive them or be swapped first.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "VoiceTableTesting.h"
#include "sonvar/core/ParameterType.h"
#include "sonvar/core/ParameterTypeStringList.h"
#include "sonvar/registry/AmpFilterEnvelopeTables.h"
#include "sonvar/registry/ModulatorParameterTables.h"
#include "sonvar/voice/EnvelopeVoice.h"
#include "sonvar/voice/LFO.h"
#include "sonvar/voice/StepModulator.h"
#include "sonvar/voice/XLFO.h"

namespace {

using namespace Sonvar;

// Looks the parameter up in the LFO table and inverts its mapping, so a test can name a list index
// such as 3 while setParameter still receives a value from 0 to 1.
double lfoNormalized(int32_t id, double plain) {
    return sonvar_testing::normalizedOf(lfoParameterTable(), id, plain);
}

double stepNormalized(int32_t id, double plain) {
    return sonvar_testing::normalizedOf(stepModulatorParameterTable(), id, plain);
}

// Fills the memory with values a reset does not leave behind. Without this, a test for the reset
// would pass on a table that had never been touched.
void scribble(PhaseMemoryTable& table) {
    for (PhaseMemoryEntry& e : table.entries) e = {7, 1234};
}

// Compares phases with a freshly reset table rather than with a literal, so the check follows
// whatever resetToDefault writes. Ages are compared with 0 directly.
bool isDefaultMemory(const PhaseMemoryTable& table) {
    PhaseMemoryTable fresh;
    fresh.resetToDefault();
    for (int32_t k = 0; k < PhaseMemoryTable::kKeys; ++k)
        if (table.entries[k].phase != fresh.entries[k].phase || table.entries[k].age != 0) return false;
    return true;
}

// Normalized 1.0 has to land on the last entry of a list, so a list of 23 entries must report 22
// both as its maximum and as toPlain(1.0). Adding or removing an entry changes how stored
// normalized values map to indices.
TEST(ModulatorTablesTest, ListsSpanAllTheirEntries) {
    const struct {
        const ParameterTable& table;
        int32_t id;
        int32_t entries;
    } cases[] = {
        {lfoParameterTable(), 1, 8},          {lfoParameterTable(), 3, 23},          {lfoParameterTable(), 15, 5},
        {stepModulatorParameterTable(), 6, 9}, {stepModulatorParameterTable(), 8, 3}, {xlfoParameterTable(), 3, 4},
        {xlfoParameterTable(), 4, 16},        {xlfoParameterTable(), 29, 16},        {filterParameterTable(), 1, 11},
        {filterParameterTable(), 49, 6},
    };
    for (const auto& c : cases) {
        // The cast is unchecked, so an id added to the cases must belong to a string list
        // parameter.
        const auto* list = static_cast<const ParameterTypeStringList*>(c.table.find(c.id)->type);
        EXPECT_EQ(list->max(), c.entries - 1) << c.id;
        EXPECT_EQ(list->toPlain(1.0), c.entries - 1) << c.id;
    }
    EXPECT_EQ(lfoParameterTable().count, 15);
    EXPECT_EQ(stepModulatorParameterTable().count, 40);
    EXPECT_EQ(xlfoParameterTable().count, 37);
    // The X and Y waveform parameters share one list object, which is why pointers are compared
    // here and not contents.
    EXPECT_EQ(xlfoParameterTable().find(4)->type, xlfoParameterTable().find(29)->type);
    // The tempo runs linearly from 1 to 300: 1 + 299 * (119 / 299) = 120.
    EXPECT_NEAR(xlfoParameterTable().find(2)->type->toPlain(119.0 / 299.0), 120.0, 1e-9);
    EXPECT_EQ(stepModulatorParameterTable().find(4)->type->toPlain(7.0 / 15.0), 16.0);
    EXPECT_EQ(stepModulatorParameterTable().find(42)->key, std::string("Step32"));
    EXPECT_EQ(xlfoParameterTable().find(29)->title, u"Waveform Y 13");
}

// The frequency is set before the sample rate, so the increment already computed has to be
// rescaled when the rate changes. Normalized 0.5 means 1 Hz and 1.0 means 30 Hz. At 48000 Hz there
// are 48000 / 32 = 1500 ticks a second, so 1 Hz advances the phase by 1 / 1500 per tick.
TEST(LFOTest, RateMappingAndItsRescaleOnANewSampleRate) {
    const struct {
        double normalized;
        double sampleRate;
        float increment;
    } cases[] = {{0.5, 44100.0, 1.0f / 1378.125f}, {0.5, 48000.0, 1.0f / 1500.0f},
                 {1.0, 44100.0, 30.0f / 1378.125f}, {0.0, 48000.0, 0.0f}};
    for (const auto& c : cases) {
        LFO lfo;
        lfo.setParameter(LFO::kFrequencyId, c.normalized);
        lfo.setSampleRate(c.sampleRate);
        EXPECT_NEAR(lfo.increment, c.increment, 1e-7) << c.normalized << " at " << c.sampleRate;
        EXPECT_FLOAT_EQ(lfo.controlRate, float(c.sampleRate / 32));
        EXPECT_FLOAT_EQ(lfo.minutesPerTick, float(1.0 / (c.sampleRate / 32 * 60)));
    }
}

// One LFO walks through the modes in turn, so each mode has to overwrite the sustain point left by
// the one before. Index 4 is the last of the five envelope points.
TEST(LFOTest, EnvelopeModesPlaceTheSustainPoint) {
    LFO lfo;
    EXPECT_EQ(lfo.envelope.sustainIndex, 4u);
    const uint32_t sustainPoints[] = {4, 2, 4, 3, 3};
    for (int32_t mode = 0; mode < 5; ++mode) {
        lfo.setParameter(LFO::kEnvelopeModeId, lfoNormalized(LFO::kEnvelopeModeId, mode));
        EXPECT_EQ(lfo.envelopeMode, mode);
        EXPECT_EQ(lfo.envelope.sustainIndex, sustainPoints[mode]) << mode;
    }
}

TEST(LFOTest, EnvelopeTimesAndTheStartingLevel) {
    LFO lfo;
    EXPECT_EQ(lfo.envelope.pointCount(), 5);
    // With the default times the starting level is 1. Once the delay gives point 0 a duration, the
    // level of that point, 0, becomes the starting level, as checked further down.
    EXPECT_FLOAT_EQ(LFO::firstTimedLevel(lfo.envelope), 1.0f);
    lfo.setParameter(LFO::kDelayId, 0.5);
    lfo.setParameter(LFO::kHoldId, 1.0);
    EXPECT_NEAR(lfo.envelope.point(0).duration, 0.1f, 1e-5);
    EXPECT_EQ(lfo.envelope.point(0).level, 0.0f);
    EXPECT_NEAR(lfo.envelope.point(2).duration, 5.0f, 1e-4);
    EXPECT_EQ(lfo.envelope.point(2).level, 1.0f);
    EXPECT_FLOAT_EQ(LFO::firstTimedLevel(lfo.envelope), 0.0f);
    lfo.setParameter(LFO::kEnvelopeInverseId, 1.0);
    EXPECT_TRUE(lfo.envelope.hasFlag(MultiPointEnvelope::kInverse));
    lfo.setParameter(LFO::kEnvelopeInverseId, 0.0);
    EXPECT_FALSE(lfo.envelope.hasFlag(MultiPointEnvelope::kInverse));
}

// The memory is scribbled after the switch to each-note mode, so the reset seen at the end can
// only come from switching retrigger off.
TEST(LFOTest, RetriggerOnSelectsEachNoteAndOffResetsTheMemory) {
    LFO lfo;
    lfo.setParameter(LFO::kRetriggerId, 1.0);
    EXPECT_EQ(lfo.trigger.retriggerMode, TriggerState<1>::kEachNote);
    scribble(lfo.trigger.tables[0]);
    lfo.setParameter(LFO::kRetriggerId, 0.0);
    EXPECT_EQ(lfo.trigger.retriggerMode, TriggerState<1>::kOff);
    EXPECT_TRUE(isDefaultMemory(lfo.trigger.tables[0]));
}

TEST(LFOTest, SettingsAndIgnoredIds) {
    LFO lfo;
    lfo.setParameter(LFO::kWaveformId, lfoNormalized(LFO::kWaveformId, 3));
    lfo.setParameter(LFO::kSyncNoteId, lfoNormalized(LFO::kSyncNoteId, 12));
    lfo.setParameter(LFO::kSyncModeId, lfoNormalized(LFO::kSyncModeId, 2));
    lfo.setParameter(LFO::kPhaseId, 0.25);
    lfo.setParameter(LFO::kRandomPhaseId, 0.6);
    lfo.setParameter(LFO::kShapeId, 0.4);
    EXPECT_EQ(lfo.waveform, LFO::kPulse);
    EXPECT_EQ(lfo.syncNote, 12u);
    EXPECT_EQ(lfo.trigger.syncMode, 2);
    EXPECT_FLOAT_EQ(lfo.trigger.startPhase[0], 0.25f);
    EXPECT_TRUE(lfo.randomPhase);
    EXPECT_FLOAT_EQ(lfo.shape, 0.4f);
    // Ids the LFO does not handle must leave it unchanged, so that a stray id in a preset does no
    // harm. The waveform, set to a non-default index above, serves as the witness.
    for (int32_t id : {7, 8, 9, 16, 19, 99}) lfo.setParameter(id, 1.0);
    EXPECT_EQ(lfo.waveform, LFO::kPulse);
    EXPECT_EQ(LFO::parameterType(7), nullptr);
    EXPECT_NE(LFO::parameterType(20), nullptr);
}

// Two modes had sustain point 4 in the earlier mode test, but after a release only kOneShot still
// shows it. The other has moved to 3, which lets the envelope run on into its end. The one-shot
// modes ignore the note-off and keep both their state and their sustain point.
TEST(LFOTest, NoteOffRuleOfTheEnvelope) {
    const struct {
        int32_t mode;
        bool released;
        uint32_t sustainPoint;
    } cases[] = {{LFO::kOneShot, false, 4}, {LFO::kOneShotSustain, false, 2}, {LFO::kHoldFadeOut, true, 3},
                 {LFO::kSustainFadeOut, true, 3}, {LFO::kSustain, true, 3}};
    for (const auto& c : cases) {
        LFO lfo;
        lfo.setParameter(LFO::kFadeInId, 0.5);
        lfo.setParameter(LFO::kEnvelopeModeId, lfoNormalized(LFO::kEnvelopeModeId, c.mode));
        MultiPointEnvelopeN<5, 5, false> copy;
        EnvelopeVoice voice;
        // The voice works on its own copy of the envelope, so releasing it moves the sustain point
        // in the copy, which is the one checked below.
        voice.init(copy, &lfo.envelope, lfo.controlRate);
        voice.noteOn(60, 1.0f);
        LFO::releaseEnvelope(c.mode, voice);
        EXPECT_EQ(voice.state == EnvelopeVoice::kReleased, c.released) << c.mode;
        EXPECT_EQ(copy.sustainIndex, c.sustainPoint) << c.mode;
    }
}

// At rate 5 the phase is shown as it is. At rate 10 its distance from the middle shrinks to a
// sixteenth: 0.25 lies 0.25 below 0.5, and 0.25 / 16 = 0.015625 gives 0.484375. The middle itself
// stays put at any rate listed.
TEST(LFOTest, DisplayPhaseDrawsFastRatesTowardTheMiddle) {
    const struct {
        float phase;
        float rate;
        float shown;
    } cases[] = {{0.25f, 10.0f, 0.484375f}, {0.75f, 10.0f, 0.515625f}, {0.25f, 5.0f, 0.25f}, {0.5f, 20.0f, 0.5f}};
    for (const auto& c : cases) EXPECT_FLOAT_EQ(LFO::displayPhase(c.phase, c.rate), c.shown) << c.phase;
}

class StepModulatorTest : public testing::Test {
protected:
    void set(int32_t id, double plain) { modulator.setParameter(id, stepNormalized(id, plain)); }
    // Sets the step count first, then writes the values to consecutive ids from kStep1 on. Pass 2
    // to 32 values, because the count is clamped to that range.
    void setSteps(std::initializer_list<float> values) {
        set(StepModulator::kSteps, double(values.size()));
        int32_t id = StepModulator::kStep1;
        for (float v : values) set(id++, v);
    }
    // Places the phase by hand and evaluates without a tick, so the result belongs to exactly this
    // phase.
    float valueAt(float phase) {
        voice.accumulators[0].phase = phase;
        return voice.value();
    }

    // The voice refers to the two members above it and registers with the modulator, so it must be
    // declared last: it is then built after them and destroyed before them.
    StepModulator modulator;
    HeldNotes held;
    StepModulatorVoiceProcessor voice{modulator, held};
};

TEST_F(StepModulatorTest, StepCountsAreClamped) {
    const struct {
        double plain;
        uint32_t steps;
    } cases[] = {{1, 2}, {40, 32}, {-5, 2}, {2, 2}, {32, 32}, {7, 7}};
    for (const auto& c : cases) {
        // The mapping is written out so that out-of-range input reaches the modulator: plain 40
        // becomes 38 / 30, about 1.27, and must end as 32 steps, while plain 1 becomes negative
        // and ends as 2.
        modulator.setParameter(StepModulator::kSteps, (c.plain - 2.0) / 30.0);
        EXPECT_EQ(modulator.steps, c.steps) << c.plain;
        EXPECT_FLOAT_EQ(voice.accumulators[0].converter.period, float(c.steps * 4));
    }
}

// At 1 Hz a full cycle takes 1378.125 ticks, so 1378 ticks stop just short of the wrap. Sixteen
// steps then give 15 changes; a sixteenth would mean the sequence ran too fast.
TEST_F(StepModulatorTest, FreeModeRunsTheSequenceFrequencyTimesPerSecond) {
    set(StepModulator::kSyncMode, 0);
    set(StepModulator::kFrequency, 1.0);
    EXPECT_EQ(voice.accumulators[0].mode, PhaseAccumulator::kFree);
    EXPECT_FLOAT_EQ(voice.accumulators[0].rate, 1.0f / 1378.125f);
    voice.accumulators[0].phase = 0.0f;
    int32_t changes = 0;
    uint32_t last = 0;
    for (int32_t tick = 0; tick < 1378; ++tick) {
        voice.tick();
        // The value is evaluated on each tick before currentStep is read, so the index belongs to
        // the phase just reached.
        voice.value();
        if (modulator.currentStep != last) ++changes;
        last = modulator.currentStep;
    }
    EXPECT_EQ(changes, 15);
}

TEST_F(StepModulatorTest, SyncedModeStepsOncePerNoteValue) {
    set(StepModulator::kSyncMode, 1);
    set(StepModulator::kNoteValue, 4);
    EXPECT_EQ(modulator.noteMultiplier, 16u);
    EXPECT_FLOAT_EQ(voice.accumulators[0].converter.period, 64.0f);
    voice.restart(0, 0, 0.0f);
    // Eight steps take one second, or 1378.125 ticks. After 1378 ticks the voice is therefore
    // still in step 7, and one more tick takes it into step 8.
    for (int32_t tick = 0; tick < 1378; ++tick) voice.tick();
    voice.value();
    EXPECT_EQ(modulator.currentStep, 7u);
    voice.tick();
    voice.value();
    EXPECT_EQ(modulator.currentStep, 8u);

    set(StepModulator::kTriplet, 1);
    // A triplet shortens the period to two thirds, from 64 to about 42.67.
    EXPECT_FLOAT_EQ(voice.accumulators[0].converter.period, 64.0f * 2 / 3);
}

// With two steps, each covers half the phase, so 0.125 is a quarter of the way into the first and
// 0.625 a quarter into the second. Slope 1 glides only upward: the first step rises from the last
// one, since the sequence wraps, and gives -0.5 + 0.25 * 1 = -0.25, while the fall to -0.5 is
// immediate. Slope 2 does the reverse.
TEST_F(StepModulatorTest, SlopesOnRisingEdges) {
    setSteps({0.5f, -0.5f});
    set(StepModulator::kSlope, 1);
    set(StepModulator::kSlopeAmount, 100);
    set(StepModulator::kSyncMode, 0);
    EXPECT_FLOAT_EQ(valueAt(0.5f + 0.125f), -0.5f);
    EXPECT_FLOAT_EQ(valueAt(0.125f), -0.25f);
    set(StepModulator::kSlope, 2);
    EXPECT_FLOAT_EQ(valueAt(0.125f), 0.5f);
    EXPECT_FLOAT_EQ(valueAt(0.5f + 0.125f), 0.25f);
}

// Slope 3 glides in both directions, and the amount is the share of the step the glide fills. At
// 50 percent a quarter of the step is half the glide, so going from -1 to 1 gives 0; by three
// quarters the glide is over. Modulation adds to the amount on a 0 to 1 scale, so 0.5 acts like 50
// percent, and a negative sum counts as no glide.
TEST_F(StepModulatorTest, SlopeAmountAndSlopeModulation) {
    setSteps({-1.0f, 1.0f});
    set(StepModulator::kSyncMode, 0);
    set(StepModulator::kSlope, 3);
    const struct {
        double amount;
        float modulation;
        float fraction;
        float value;
    } cases[] = {
        {50, 0.0f, 0.25f, 0.0f},   {50, 0.0f, 0.75f, 1.0f},     {0, 0.0f, 0.25f, 1.0f},
        {0, 0.5f, 0.25f, 0.0f},    {0, 0.00001f, 0.25f, 1.0f},  {100, 0.0f, 0.25f, -0.5f},
        {0, -0.2f, 0.25f, 1.0f},
    };
    for (const auto& c : cases) {
        set(StepModulator::kSlopeAmount, c.amount);
        voice.slopeModulation = c.modulation;
        // Maps the fraction into the second of the two steps, which occupies phases 0.5 to 1.
        EXPECT_NEAR(valueAt(0.5f + c.fraction * 0.5f), c.value, 1e-5) << c.amount << " " << c.modulation;
    }
}

TEST_F(StepModulatorTest, RetriggerOffResetsTheMemoryAndStepValuesAreClamped) {
    scribble(modulator.trigger.tables[0]);
    set(StepModulator::kRetriggerMode, 2);
    // Only switching retrigger off clears the memory; a change to mode 2 has to keep it.
    EXPECT_FALSE(isDefaultMemory(modulator.trigger.tables[0]));
    set(StepModulator::kRetriggerMode, 0);
    EXPECT_TRUE(isDefaultMemory(modulator.trigger.tables[0]));

    EXPECT_FALSE(modulator.hasNonZeroStep);
    // Normalized 0 to 1 covers step values from -1 to 1, and input outside that range is clamped:
    // 1.5 is stored as 1 and -0.5 as -1.
    modulator.setParameter(StepModulator::kStep1, 1.5);
    modulator.setParameter(StepModulator::kStep1 + 1, -0.5);
    EXPECT_EQ(modulator.stepValues[0], 1.0f);
    EXPECT_EQ(modulator.stepValues[1], -1.0f);
    EXPECT_TRUE(modulator.hasNonZeroStep);
    set(StepModulator::kStep1, 0.0);
    // The second step still holds -1, so clearing the first alone must not drop the flag.
    EXPECT_TRUE(modulator.hasNonZeroStep);
}

TEST_F(StepModulatorTest, UnknownIdsFromPresetsAreIgnored) {
    set(StepModulator::kSteps, 8);
    for (int32_t id : {9, 10, 43, 0, -3}) {
        // With assertions on, the call runs in a child process and has to die there with this
        // message. With NDEBUG it runs in place and must simply be ignored, which the checks after
        // the loop confirm. Id 43 is the first past the last step, 42.
        EXPECT_DEBUG_DEATH(modulator.setParameter(id, 0.9), "unknown step modulator parameter") << id;
    }
    EXPECT_EQ(modulator.steps, 8u);
    for (float v : modulator.stepValues) EXPECT_EQ(v, 0.0f);
}

// A voice joins its component's list on construction and leaves it on destruction. Changes to the
// component reach the registered voices, and setComponent both moves the registration and takes
// over the new component's rate at once.
TEST_F(StepModulatorTest, VoicesRegisterAndFollowTheirComponent) {
    EXPECT_EQ(modulator.voices.count(), 1);
    {
        StepModulatorVoiceProcessor second(modulator, held);
        EXPECT_EQ(modulator.voices.count(), 2);
        set(StepModulator::kFrequency, 2.0);
        EXPECT_FLOAT_EQ(second.accumulators[0].rate, 2.0f / 1378.125f);
        StepModulator other;
        second.setComponent(other);
        EXPECT_EQ(modulator.voices.count(), 1);
        EXPECT_EQ(other.voices.count(), 1);
        EXPECT_FLOAT_EQ(second.accumulators[0].rate, 1.0f / 1378.125f);
        // The inner component is declared after the voice and so is destroyed first. Moving the
        // voice back beforehand keeps it from being registered with a component that no longer
        // exists.
        second.setComponent(modulator);
    }
    EXPECT_EQ(modulator.voices.count(), 1);
}

class XLFOTest : public testing::Test {
protected:
    void SetUp() override {
        context.tempo = 120.0;
        data.processContext = &context;
    }
    // Takes a normalized value, unlike the helper of the same name in the step modulator fixture.
    void set(int32_t id, double normalized) { xlfo.setParameter(id, normalized); }

    XLFO xlfo;
    HeldNotes held;
    Brimvale::Kmx::ProcessContext context;
    Brimvale::Kmx::ProcessData data;
};

// Rates lie on 13 positions, 1 / 12 apart, and the expected periods are in quarter notes: position
// 4 is one quarter, position 6 half a quarter. In free mode a modulation of a quarter position
// interpolates between neighbours, 4 * (0.125 + 0.25 * (1 / 12 - 0.125)), about 0.458; otherwise
// it snaps back to 0.5. Rate plus modulation is clamped, so 0.9 + 0.5 gives the fastest period.
TEST_F(XLFOTest, RateStepsAndFreeRates) {
    const struct {
        float rate;
        bool free;
        float modulation;
        float quarters;
    } cases[] = {
        {1.0f / 3, false, 0.0f, 1.0f},          {0.0f, false, 0.0f, 8.0f},
        {1.0f, false, 0.0f, 1.0f / 16},         {0.5f, true, 0.0f, 0.5f},
        {0.5f, true, 0.25f / 12, 4 * (0.125f + 0.25f * (1.0f / 12 - 0.125f))},
        {0.5f, true, -0.25f / 12, 4 * (0.125f + 0.25f * (1.0f / 6 - 0.125f))},
        {0.5f, false, 0.25f / 12, 0.5f},        {0.9f, true, 0.5f, 1.0f / 16},
    };
    for (const auto& c : cases) {
        set(XLFO::kRateX, c.rate);
        set(XLFO::kFreeRateX, c.free ? 1.0 : 0.0);
        VoiceXLFO voice(xlfo, held);
        voice.setRateModulation(XLFO::kX, c.modulation);
        voice.updateRate();
        EXPECT_NEAR(voice.accumulators[XLFO::kX].converter.period, c.quarters, 1e-5) << c.rate << " " << c.modulation;
        EXPECT_EQ(voice.accumulators[XLFO::kX].mode, PhaseAccumulator::kTempo);
    }
}

// Each rate position has its own waveform slot. The axis starts at position 4, and a modulation of
// 1 / 12 moves it to position 5, whose slot was set to the last waveform in the list, the hold.
TEST_F(XLFOTest, AHoldStepFreezesTheAxisAndItResumesInPhase) {
    set(XLFO::kWaveformX1 + 5, 15.0 / 15.0);
    VoiceXLFO voice(xlfo, held);
    voice.updateTransport(data, true);
    for (int32_t i = 0; i < 20; ++i) voice.tick();
    const float phase = voice.accumulators[XLFO::kX].phase;
    const float value = voice.value(XLFO::kX);
    EXPECT_GT(phase, 0.0f);
    voice.setRateModulation(XLFO::kX, 1.0f / 12);
    for (int32_t i = 0; i < 20; ++i) voice.tick();
    EXPECT_TRUE(xlfo.trigger.frozen[XLFO::kX]);
    EXPECT_EQ(voice.accumulators[XLFO::kX].phase, phase);
    EXPECT_EQ(voice.value(XLFO::kX), value);
    voice.setRateModulation(XLFO::kX, 0.0f);
    voice.tick();
    EXPECT_FALSE(xlfo.trigger.frozen[XLFO::kX]);
    // Held ticks are not made up: the phase goes on by a single tick. At 120 beats a minute and 60
    // * 1378.125 = 82687.5 ticks a minute, one quarter per cycle advances it by 120 / 82687.5.
    EXPECT_NEAR(voice.accumulators[XLFO::kX].phase, phase + 120.0f / 82687.5f, 1e-5);
}

TEST_F(XLFOTest, SyncToHostJoinsTheRunningPhase) {
    set(XLFO::kRetriggerMode, 1.0);
    EXPECT_EQ(xlfo.trigger.retriggerMode, TriggerState<2>::kEachNote);
    EXPECT_EQ(xlfo.trigger.syncMode, PhaseAccumulator::kHostPosition);
    context.projectTimeMusic = 10.25;
    VoiceXLFO first(xlfo, held);
    first.updateTransport(data, true);
    held.press(60);
    first.key = 60;
    first.clock = first.noteTime = 320;
    first.trigger();
    // One cycle lasts one quarter, so host position 10.25 starts the axis at its fractional part,
    // 0.25.
    EXPECT_NEAR(first.accumulators[XLFO::kX].phase, 0.25f, 1e-5);
    for (int32_t i = 0; i < 30; ++i) first.tick();

    VoiceXLFO second(xlfo, held);
    second.accumulators[XLFO::kX].mode = PhaseAccumulator::kHostPosition;
    // The second voice takes over the position the first has reached, about 0.04 quarters past the
    // host time still in the context. Passing false below must leave that position alone; going
    // back to 10.25 would give phase 0.25 and miss the first voice.
    second.accumulators[XLFO::kX].position = first.accumulators[XLFO::kX].position;
    second.updateTransport(data, false);
    held.press(64);
    second.key = 64;
    // Thirty ticks of 32 samples have passed since the first note, so the clock moves on by the
    // same amount.
    second.clock = second.noteTime = 320 + 30 * 32;
    second.trigger();
    EXPECT_NEAR(second.accumulators[XLFO::kX].phase, first.accumulators[XLFO::kX].phase, 1e-5);
}

TEST_F(XLFOTest, ItsOwnTempoIsHiddenFromOtherUsers) {
    set(XLFO::kTempoSync, 0.0);
    set(XLFO::kTempo, 59.0 / 299.0);
    EXPECT_FLOAT_EQ(xlfo.tempo, 60.0f);
    VoiceXLFO voice(xlfo, held);
    voice.updateTransport(data, true);
    EXPECT_EQ(voice.accumulators[XLFO::kX].tempo, 60.0);
    // The private tempo goes to the accumulators only. Other users read the same process context,
    // so its 120 must survive.
    EXPECT_EQ(context.tempo, 120.0);
    const float perSecond = voice.accumulators[XLFO::kX].phaseIncrement() * 1378.125f;
    EXPECT_NEAR(perSecond, 1.0f, 1e-4);

    set(XLFO::kTempoSync, 1.0);
    // The voice picks up the change of tempo source at the next transport update, and the second
    // axis has to follow as well.
    voice.updateTransport(data, true);
    EXPECT_EQ(voice.accumulators[XLFO::kY].tempo, 120.0);
}

// Waveform and phase are written straight into the voice, so neither rate nor tick takes part.
// Output runs from -1 to 1: a constant of 75 percent gives 2 * 0.75 - 1 = 0.5, and the rising saw
// at phase 0.25 gives -0.5.
TEST_F(XLFOTest, WaveformValues) {
    const struct {
        int32_t waveform;
        float phase;
        float value;
    } cases[] = {
        {XLFO::kSine, 0.0f, 0.0f},      {XLFO::kSine, 0.25f, 1.0f},      {XLFO::kCosine, 0.0f, 1.0f},
        {XLFO::kTriangle, 0.0f, 0.0f},  {XLFO::kTriangle, 0.5f, 0.0f},   {XLFO::kSquare, 0.25f, 1.0f},
        {XLFO::kSawUp, 0.25f, -0.5f},   {XLFO::kSawDown, 0.25f, 0.5f},   {XLFO::kExpUp, 0.5f, -0.75f},
        {XLFO::kLogUp, 0.5f, 0.75f},    {XLFO::kConst75, 0.1f, 0.5f},    {XLFO::kConst0, 0.9f, -1.0f},
        {XLFO::kHold, 0.3f, -1.0f},
    };
    VoiceXLFO voice(xlfo, held);
    for (const auto& c : cases) {
        voice.currentWaveform[XLFO::kY] = c.waveform;
        voice.accumulators[XLFO::kY].phase = c.phase;
        EXPECT_NEAR(voice.value(XLFO::kY), c.value, 1e-6) << c.waveform << " at " << c.phase;
    }
}

// Both axes keep a memory of their own, and switching retrigger off has to reset the two together.
// A random start phase is drawn from -1 up to but not including 1 in place of the phase passed in.
TEST_F(XLFOTest, RetriggerOffResetsBothMemoriesAndRandomPhases) {
    scribble(xlfo.trigger.tables[0]);
    scribble(xlfo.trigger.tables[1]);
    set(XLFO::kRetriggerMode, 1.0 / 3);
    EXPECT_EQ(xlfo.trigger.syncMode, PhaseAccumulator::kTempo);
    set(XLFO::kRetriggerMode, 0.0);
    EXPECT_TRUE(isDefaultMemory(xlfo.trigger.tables[0]));
    EXPECT_TRUE(isDefaultMemory(xlfo.trigger.tables[1]));

    set(XLFO::kRandomPhaseY, 1.0);
    VoiceXLFO voice(xlfo, held);
    voice.restart(0, XLFO::kY, 0.5f);
    const float drawn = voice.accumulators[XLFO::kY].startPhase;
    EXPECT_NE(drawn, 0.5f);
    EXPECT_GE(drawn, -1.0f);
    EXPECT_LT(drawn, 1.0f);
    // Keeping the phase takes priority over the random setting: the phase passed in is used and
    // none is drawn.
    voice.restart(TriggeredVoiceBase::kKeepPhase, XLFO::kY, 0.5f);
    EXPECT_EQ(voice.accumulators[XLFO::kY].startPhase, 0.5f);
}

} // namespace
