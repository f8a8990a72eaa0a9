/*
 * Tests a zone processor by itself, without an engine: its layout, the move from shared default
 * components to the zone's own, and the effect of its parameters and velocity settings. A change
 * to a shared component goes through three steps: preparing on the control side may allocate the
 * copy, committing makes it current, and setting the value writes to it. Allocation counters
 * around the later steps hold the audio thread to making no allocations.
 */
#include <gtest/gtest.h>

#include "sonvar/core/LinkContext.h"
#include "sonvar/core/ParameterType.h"
#include "sonvar/registry/AmpFilterEnvelopeTables.h"
#include "sonvar/registry/ModulatorParameterTables.h"
#include "sonvar/registry/SynthZoneTables.h"
#include "sonvar/voice/Amplifier.h"
#include "sonvar/voice/LFO.h"
#include "sonvar/voice/VoiceControl.h"
#include "sonvar/voice/SynthZoneProcessor.h"
#include "tests/support/AllocationCounter.h"

namespace {

using namespace Sonvar;
using Z = OrbinZoneProcessor;

constexpr int32_t kRowSource1 = 0x10001;

double sourceValue(int32_t source) {
    return modulationSourceParameterTable().find(ModulationSource::kSource)->type->toNormalized(double(source));
}

// Packs a row number above a row's own id, which must stay below 1 << 22: row 3 with 0x10001 gives
// 0x10C10001.
int32_t rowId(int32_t row, int32_t id) {
    return 0x10000000 | row << 22 | id;
}

class SynthZoneProcessorTest : public testing::Test {
protected:
    void SetUp() override { zone = new OrbinZoneProcessor; }
    void TearDown() override { zone->release(); }
    OrbinZoneProcessor* zone = nullptr;
};

TEST_F(SynthZoneProcessorTest, LayoutHoldsTheOwnParametersAndEighteenGroupsWithAdjustedDefaults) {
    const ComponentLayout& layout = Z::layout();
    EXPECT_EQ(&layout, zone->getComponentLayout()); // one per process
    EXPECT_EQ(synthZoneParameterTable().count, 48);
    ASSERT_EQ(layout.units().size(), size_t(Z::kGroupCount));
    // A group's position in kGroups is also its unit index, so reordering one without the other
    // breaks lookups.
    for (int32_t i = 0; i < Z::kGroupCount; ++i) EXPECT_EQ(layout.getUnitIndex(Z::kGroups[i]), i);
    EXPECT_EQ(layout.findParameter(Z::kFilterEnvelope << 16 | 16)->defaultNormalized, 0.0);
    EXPECT_EQ(layout.findParameter(Z::kPitchEnvelope << 16 | 16)->defaultNormalized, 0.0);
    EXPECT_EQ(layout.findParameter(Z::kUserEnvelope << 16 | 16)->defaultNormalized, 0.0);
    // The amp envelope keeps the table's default where the filter, pitch and user envelopes are
    // set to 0.
    EXPECT_EQ(layout.findParameter(Z::kAmpEnvelope << 16 | 16)->defaultNormalized,
              envelopeParameterTable().find(16)->defaultNormalized);
    EXPECT_EQ(layout.findParameter(Z::kPitchEnvelope << 16 | 50)->type, flatEnvelopePointsType());
    EXPECT_NE(layout.findParameter(Z::kAmpEnvelope << 16 | 50)->type, flatEnvelopePointsType());
    // The pitch and user envelopes start flat at level 0.
    const MultiPointEnvelope& pitch = zone->component<MultiPointEnvelope>(Z::kPitchEnvelope);
    for (int32_t i = 0; i < pitch.pointCount(); ++i) EXPECT_EQ(pitch.point(i).level, 0.0f);
    // Voice control and sends are the zone's own from the start; the rest is shared.
    EXPECT_FALSE(zone->component<VoiceControl>(Z::kVoiceControl).isDefault());
    EXPECT_FALSE(zone->component<SendGains>(Z::kSend).isDefault());
    EXPECT_TRUE(zone->component<LFO>(Z::kLfo1).isDefault());
}

TEST_F(SynthZoneProcessorTest, StartUpRaisesTheLevelDefaultsToOneHalf) {
    // This changes the layout that the whole process shares, and the test does not put it back.
    // Other tests here should not count on the earlier level defaults.
    Z::setDefaultLevels();
    const ComponentLayout& layout = Z::layout();
    for (int32_t id : {Z::kOsc1 << 16 | 10, Z::kOsc2 << 16 | 10, Z::kOsc3 << 16 | 10, Z::kNoise << 16 | 2, 101,
                       Z::kRingModulator << 16 | 10})
        EXPECT_EQ(layout.findParameter(id)->defaultNormalized, 0.5) << std::hex << id;
    EXPECT_FLOAT_EQ(zone->component<Osc>(Z::kOsc1).level, 0.5f); // the shared default follows
    // The sub-oscillator's level is checked on a zone created after the call, as it belongs to the
    // zone and not to a shared component.
    OrbinZoneProcessor* fresh = new OrbinZoneProcessor;
    EXPECT_FLOAT_EQ(fresh->subOscillator().level, 0.5f);
    fresh->release();
}

TEST_F(SynthZoneProcessorTest, ModulatorsRunOnlyOnceARowOrAParameterUsesThem) {
    for (int32_t m = 0; m < Z::kSharedCount; ++m) EXPECT_FALSE(zone->runsModulator(Z::Shared(m)));
    // Control side: an LFO 1 parameter makes the copy; the audio thread takes it at its commit.
    const int32_t waveform = Z::kLfo1 << 16 | LFO::kWaveformId;
    ASSERT_TRUE(zone->prepareParameterChange(waveform, 0.5));
    // The modulator counts as running from the prepare step on, before the copy is committed.
    EXPECT_TRUE(zone->runsModulator(Z::kSharedLfo1));
    const uint32_t version = zone->componentVersion();
    // Counting starts after the prepare step, whose allocation is expected, and is checked right
    // after the audio-side calls.
    tonaro::testing::ThreadAllocationCount audio;
    zone->commitChanges();
    zone->setParameterValue(waveform, 0.5);
    EXPECT_EQ(audio.total(), 0u);
    // Fetched only after the commit; a reference taken earlier would still point at the shared
    // default.
    LFO& own = zone->component<LFO>(Z::kLfo1);
    EXPECT_FALSE(own.isDefault());
    EXPECT_NE(zone->componentVersion(), version);
    // The zone's LFO reads "Retrigger Mode" as Off / On, On retriggering on each note.
    EXPECT_TRUE(own.twoStateRetrigger);
    own.setParameter(LFO::kRetriggerId, 0.5);
    EXPECT_EQ(own.trigger.retriggerMode, TriggerState<1>::kEachNote);
    // With two states the normalized value is rounded to one of them: 0.2 falls to Off, while 0.5
    // above already means On.
    own.setParameter(LFO::kRetriggerId, 0.2);
    EXPECT_EQ(own.trigger.retriggerMode, TriggerState<1>::kOff);
    // A row that selects LFO 2: copy on the control side, only the mark on the audio thread.
    const int32_t source = rowId(3, kRowSource1);
    zone->prepareParameterChange(source, sourceValue(kSourceLfo2));
    tonaro::testing::ThreadAllocationCount row;
    zone->setParameterValue(source, sourceValue(kSourceLfo2));
    zone->commitChanges();
    EXPECT_EQ(row.total(), 0u);
    EXPECT_TRUE(zone->runsModulator(Z::kSharedLfo2));
    EXPECT_FALSE(zone->component<LFO>(Z::kLfo2).isDefault());
    EXPECT_FALSE(zone->runsModulator(Z::kSharedXlfo));
}

TEST_F(SynthZoneProcessorTest, AnUnpreparedAudioThreadWriteNeverAllocatesNorTouchesTheSharedDefault) {
    const int32_t shape = Z::kLfo2 << 16 | LFO::kShapeId;
    // A reference to the shared default itself, so the last check would notice a write that
    // reached it.
    const LFO& shared = zone->component<LFO>(Z::kLfo2);
    const float before = shared.shape;
    tonaro::testing::ThreadAllocationCount audio;
    zone->setParameterValue(shape, 0.9);
    zone->commitChanges();
    EXPECT_EQ(audio.total(), 0u);
    EXPECT_TRUE(zone->component<LFO>(Z::kLfo2).isDefault());
    EXPECT_EQ(shared.shape, before);
}

TEST_F(SynthZoneProcessorTest, SwitchingNoteOffTriggerOnAllocatesOnlyOnTheControlSide) {
    const int32_t trigger = Z::kVoiceControl << 16 | VoiceControl::kTriggerNoteOff;
    {
        tonaro::testing::ThreadAllocationCount audio;
        zone->setParameterValue(trigger, 1.0); // not prepared: waits for its table
        EXPECT_EQ(audio.total(), 0u);
    }
    EXPECT_FALSE(zone->isNoteOffTrigger());
    zone->prepareParameterChange(trigger, 1.0);
    tonaro::testing::ThreadAllocationCount audio;
    // Off and on again without a new prepare: the table made once stays usable across switching.
    zone->setParameterValue(trigger, 0.0);
    zone->setParameterValue(trigger, 1.0);
    EXPECT_EQ(audio.total(), 0u);
    EXPECT_TRUE(zone->isNoteOffTrigger());
}

TEST_F(SynthZoneProcessorTest, OwnParametersSetOffsetsBypassesAndTheSubOscillator) {
    struct Case {
        int32_t id;
        double value;
        Z::Offset offset;
        float expected;
    };
    // Most offsets map 0..1 to -1..1, so 0.25 gives -0.5. Pitch start and user sustain span -2..2:
    // 0.75 gives 4 * 0.75 - 2 = 1.
    const Case cases[] = {
        {200, 0.5, Z::kAmpAttack, 0.0f},  {200, 1.0, Z::kAmpAttack, 1.0f},    {202, 0.0, Z::kAmpSustain, -1.0f},
        {224, 1.0, Z::kPitchStart, 2.0f}, {232, 0.75, Z::kUserSustain, 1.0f}, {213, 0.25, Z::kFilterRelease, -0.5f},
        {250, 1.0, Z::kCutoffOffset, 1.0f},
    };
    for (const Case& c : cases) {
        zone->setParameterValue(c.id, c.value);
        EXPECT_FLOAT_EQ(zone->offset(c.offset), c.expected) << c.id;
    }
    EXPECT_FALSE(zone->bypass(Z::kFilterBypass));
    zone->setParameterValue(10, 1.0);
    EXPECT_TRUE(zone->bypass(Z::kFilterBypass));
    EXPECT_FLOAT_EQ(zone->subOscillator().frequencyMultiplier, 0.5f);
    EXPECT_FALSE(zone->subOscOn());
    zone->setParameterValue(104, 1.0);
    EXPECT_TRUE(zone->subOscOn());
}

TEST_F(SynthZoneProcessorTest, VelocityRangeWidensByTheFadesAndFollowsTheLayerMode) {
    zone->setVelocityRange(100, 120);
    // The fades are written straight into the component, so the zone needs its own amplifier
    // first.
    zone->makeComponentUnique(Z::kAmplifier);
    zone->commitChanges();
    Amplifier& amp = zone->component<Amplifier>(Z::kAmplifier);
    amp.velFadeLo = 10;
    amp.velFadeHi = 5;
    amp.crossfadeVelocity = true;
    struct Case {
        int32_t settings;
        int32_t velocity;
        bool releaseTriggered;
        bool accepted;
        int32_t low, high;
    };
    // With fades of 10 and 5 the range 100..120 becomes 90..125, which lets 95 in. The two
    // controller modes accept 10 without widening the range they report.
    const Case cases[] = {
        {0, 95, false, false, 100, 120},                // note-on, no fade
        {0x100, 95, false, true, 90, 125},              // fade widens
        {Z::kIgnoreRange, 10, false, true, 0, 127},     // "Ignore Range"
        {Z::kContinuous, 10, false, true, 100, 120},    // "Continuous" takes every velocity
        {Z::kController, 10, false, true, 100, 120},    // "Controller" too
        {Z::kController, 10, true, false, 100, 120},    // but tests a release-triggered note
    };
    for (const Case& c : cases) {
        LinkContext link;
        link.velocitySettings = c.settings;
        // One zone serves all cases, so each call must replace the previous settings completely:
        // after "Ignore Range" the reported range has to return to 100..120.
        zone->setupLinks(link);
        EXPECT_EQ(zone->acceptsVelocity(c.velocity, c.releaseTriggered), c.accepted) << c.settings;
        EXPECT_EQ(zone->getVelocityLow(), c.low) << c.settings;
        EXPECT_EQ(zone->getVelocityHigh(), c.high) << c.settings;
    }
}

TEST_F(SynthZoneProcessorTest, PhaseMemoryAgesAreRebasedLongAfterTheNewestStart) {
    // Makes LFO 1 the zone's own and marks it as running; only then is its table rebased.
    zone->prepareParameterChange(Z::kLfo1 << 16 | LFO::kWaveformId, 0.5);
    zone->commitChanges();
    PhaseMemoryTable& table = zone->component<LFO>(Z::kLfo1).trigger.tables[0];
    table.newestStart = 1000;
    table.entries[60].age = 40000;
    table.entries[61].age = 10;
    // One sample short of the 0x100000 limit, so the ages must stay as they are.
    zone->rebasePhaseMemory(1000 + 0xFFFFF); // not yet
    EXPECT_EQ(table.entries[60].age, 40000);
    const int64_t position = 1000 + 0x100000 + 64;
    zone->rebasePhaseMemory(position);
    // Ages count in units of 32 samples. The distance of 1048640 samples is 32770 units, so 40000
    // becomes 7230, and the age of 10 stops at 0 instead of going negative.
    EXPECT_EQ(table.entries[60].age, 40000 - ((0x100000 + 64) >> 5));
    EXPECT_EQ(table.entries[61].age, 0);
    EXPECT_EQ(table.newestStart, position);
    // A modulator the zone does not run keeps its table.
    PhaseMemoryTable& other = zone->component<LFO>(Z::kLfo2).trigger.tables[0];
    const int64_t before = other.newestStart;
    // Four times the position is far past the limit, so LFO 2's table would change if running were
    // not required.
    zone->rebasePhaseMemory(position * 4);
    EXPECT_EQ(other.newestStart, before);
}

} // namespace
