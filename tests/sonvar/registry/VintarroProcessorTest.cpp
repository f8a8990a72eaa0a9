/*
 * Sends plug parameter changes through a VintarroProcessor in a small engine tree and checks where
 * they land: on the instance, the program, the zone, the mono LFOs or the inserts. Changes go in
 * through change(), a direct setParameterValue() or the engine's queue. Results are read back
 * either as the value scheduled on a target processor or as the reports its controller holds, and
 * those are looked at only after deliverReports() or a run of the tree. Expected values are
 * converted from plain ones through the parameter tables, so a case can say 8 voices instead of a
 * normalized number.
 */
#include "sonvar/registry/VintarroProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "sonvar/core/ComponentLayout.h"
#include "sonvar/core/Engine.h"
#include "sonvar/core/InstanceProcessor.h"
#include "sonvar/core/ParameterDef.h"
#include "sonvar/core/ParameterType.h"
#include "sonvar/registry/EffectModuleTables.h"
#include "sonvar/registry/LayerSlotLayouts.h"
#include "sonvar/registry/PhraseModuleTables.h"
#include "sonvar/registry/SynthParameterTable.h"
#include "sonvar/voice/MonoLfoAlgo.h"
#include "sonvar/voice/SynthZoneProcessor.h"
#include "tests/sonvar/registry/VintarroEngineTree.h"

namespace {

using SonvarTesting::VintarroEngineTree;
using T = VintarroEngineTree;

// The definition must not be null: the helpers below pass their lookup result straight in, so an
// id has to exist in its table.
double normalized(const Sonvar::ParameterDef* def, double plain) {
    return def->type->toNormalized(plain);
}
// Zone ids carry the component in the upper 16 bits, since << binds tighter than |: component 20
// with id 4 becomes 0x140004. Component 0 leaves the id as it is, which is why DCAAttack can give
// its target as plain 200.
double zoneValue(int32_t component, int32_t id, double plain) {
    return normalized(Sonvar::OrbinZoneProcessor::layout().findParameter(component << 16 | id), plain);
}
double layerValue(int32_t component, int32_t id, double plain) {
    return normalized(Sonvar::layerComponentLayout().findParameter(component << 16 | id), plain);
}
double synthValue(int32_t id, double plain) {
    return normalized(Sonvar::findSynthParameter(id), plain);
}

// GoogleTest builds a new fixture for each test, so values kept and reports gathered by one test
// don't reach the next.
struct VintarroProcessorTest : ::testing::Test {
    /** A change as the engine hands it to the processor on the audio thread. */
    void change(int32_t id, double value) {
        t.vintarro->scheduleParameterChange(*t.tree->engine, id, 0, 1, value);
    }
    // Counts the reports for one id rather than reading the last value, because a repeated write
    // of the same value would otherwise go unnoticed.
    int reportsOf(Sonvar::ModuleProcessor* target, int32_t id) {
        int n = 0;
        for (const auto& report : t.controllerOf(target).reports) n += report.id == id ? 1 : 0;
        return n;
    }
    VintarroEngineTree t;
};

TEST_F(VintarroProcessorTest, EachWriteReachesItsTargetAndIsReportedForItsController) {
    Sonvar::ModuleProcessor* program = t.tree->program;
    Sonvar::ModuleProcessor* instance = t.tree->instance;
    // The plain value comes to about 67.0 (100 * 6.908 / 10.309); it is what the attack position
    // 0.5 has to turn into.
    const double attack = zoneValue(0, 200, 100.0 * std::log(1000.0) / std::log(30000.0));
    struct Case {
        const char* name;
        int32_t synthId;
        double value;
        Sonvar::ModuleProcessor* target;
        int32_t targetId;
        double expected;
    };
    // Polyphony has two rows because one write must reach two program parameters: 8 voices also
    // give 4 protected notes. LFO 1 and 2 go to mono LFO modules while LFO 3 goes to the zone.
    // Waveform positions are translated, not passed on: 0.8 is expected as plain 6 and 1.0 as 7.
    const Case cases[] = {
        {"MasterTune", 1, 0.5, instance, 11, 0.5},
        {"Polyphony voices", 8, synthValue(8, 8), program, 0x10002, layerValue(1, 2, 8)},
        {"Polyphony protected notes", 8, synthValue(8, 8), program, 0x1000B, layerValue(1, 11, 4)},
        {"VoiceMode", 5, 1.0, program, 0x10004, layerValue(1, 4, 3)},
        {"Octave", 12, 1.0, t.zone, 51 << 16 | 1, zoneValue(51, 1, 2)},
        {"Osc1Type", 19, 0.0, t.zone, 11 << 16 | 1, zoneValue(11, 1, 0)},
        {"DCAAttack", 96, 0.5, t.zone, 200, attack},
        {"FilterEnvAmount", 69, 0.3, t.zone, 20 << 16 | 4, 0.3},
        {"LFO3Waveform", 625, 0.6, t.zone, 1 << 16 | 1, zoneValue(1, 1, 3)},
        {"LFO1Waveform", 112, 0.8, t.monoLfos[1], 1, normalized(Sonvar::monoLfoParameterTable().find(1), 6)},
        {"LFO2Waveform", 128, 1.0, t.monoLfos[2], 1, normalized(Sonvar::monoLfoParameterTable().find(1), 7)},
        {"ResoLFO1Waveform", 760, 0.8, t.inserts[T::kResonator], 110,
         normalized(Sonvar::resonatorParameterTable().find(110), 6)},
    };
    // All writes are made before the first check, so a later one that overwrote an earlier one's
    // target would show up.
    for (const Case& c : cases) change(c.synthId, c.value);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<double> got = VintarroEngineTree::scheduled(c.target, c.targetId);
        ASSERT_TRUE(got.has_value());
        EXPECT_NEAR(*got, c.expected, 1e-6);
    }
    EXPECT_FALSE(VintarroEngineTree::scheduled(t.monoLfos[0], 1).has_value()) << "module 0 is the phrase player";
    t.deliverReports();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<double> reported = t.controllerOf(c.target).last(c.targetId);
        ASSERT_TRUE(reported.has_value());
        EXPECT_NEAR(*reported, c.expected, 1e-6);
    }
}

TEST_F(VintarroProcessorTest, ChorusTypeSwitchesTheChorusFlangerAndSilencesTheEnsemble) {
    Sonvar::ModuleProcessor* mod = t.inserts[T::kMod];
    Sonvar::ModuleProcessor* ensemble = t.inserts[T::kEnsemble];
    const double chorus = normalized(Sonvar::chorusFlangerParameterTable().find(1), 1);
    change(256, 0.5); // "Chorus", still disabled
    // The fallback -1 lies outside the normalized range 0..1, so a change that was never scheduled
    // fails the comparison instead of passing for "off".
    EXPECT_NEAR(VintarroEngineTree::scheduled(mod, 1).value_or(-1), chorus, 1e-9);
    EXPECT_EQ(VintarroEngineTree::scheduled(mod, 16).value_or(-1), 0.0);
    EXPECT_EQ(VintarroEngineTree::scheduled(ensemble, 15).value_or(-1), 0.0);
    change(261, 1.0); // enabled: the type comes from the kept "ModFX Type"
    EXPECT_NEAR(VintarroEngineTree::scheduled(mod, 1).value_or(-1), chorus, 1e-9);
    EXPECT_EQ(VintarroEngineTree::scheduled(mod, 16).value_or(-1), 1.0);
    EXPECT_EQ(VintarroEngineTree::scheduled(ensemble, 15).value_or(-1), 0.0);
    t.deliverReports();
    EXPECT_EQ(t.controllerOf(mod).last(16).value_or(-1), 1.0);
}

TEST_F(VintarroProcessorTest, EnsembleTypeEnablesTheEnsembleAndLeavesTheChorusTypeAlone) {
    Sonvar::ModuleProcessor* mod = t.inserts[T::kMod];
    Sonvar::ModuleProcessor* ensemble = t.inserts[T::kEnsemble];
    change(261, 1.0);
    t.deliverReports();
    // Taken after the enabling write has been delivered, so that only reports caused by the switch
    // to "Ensemble" can raise the count.
    const int typeWrites = reportsOf(mod, 1);
    change(256, 1.0); // "Ensemble"
    t.deliverReports();
    EXPECT_EQ(t.controllerOf(ensemble).last(15).value_or(-1), 1.0);
    EXPECT_EQ(t.controllerOf(mod).last(16).value_or(-1), 0.0);
    EXPECT_EQ(reportsOf(mod, 1), typeWrites) << "parameter 1 unchanged";
    change(261, 0.0); // disabled: both off
    t.deliverReports();
    EXPECT_EQ(t.controllerOf(ensemble).last(15).value_or(-1), 0.0);
    EXPECT_EQ(t.controllerOf(mod).last(16).value_or(-1), 0.0);
}

TEST_F(VintarroProcessorTest, AnArpControllerPolarityWaitsForTheNextSourceSwitch) {
    Sonvar::ModuleProcessor* resonator = t.inserts[T::kResonator];
    // Goes in directly and not through change(): this path only keeps the value, and the last step
    // shows that the change entry treats a polarity differently.
    t.vintarro->setParameterValue(1140, 1.0); // "Arp Ctrl2 Polarity" "Bipolar"
    t.deliverReports();
    EXPECT_TRUE(t.controllerOf(resonator).reports.empty()) << "nothing written by itself";
    EXPECT_EQ(t.vintarro->getPlugValue(1140), 1.0);
    // One source write has to produce two on the resonator: the source itself in parameter 25 and
    // the polarity kept above in parameter 27.
    change(725, 0.5); // the mid band takes "Arp Ctrl 2"
    const Sonvar::ParameterTable& table = Sonvar::resonatorParameterTable();
    EXPECT_NEAR(VintarroEngineTree::scheduled(resonator, 25).value_or(-1), normalized(table.find(25), 111), 1e-9);
    EXPECT_EQ(VintarroEngineTree::scheduled(resonator, 27).value_or(-1), 1.0);
    change(1141, 1.0); // a polarity through the change entry is converted, not kept
    EXPECT_EQ(t.vintarro->getPlugValue(1141), 0.0);
}

TEST_F(VintarroProcessorTest, WithoutAnEngineEveryWriteIsDropped) {
    auto* lone = new Sonvar::VintarroProcessor; // never initialised
    // Among these ids are ones that the tests above see arriving at the instance, the zone and
    // "Mod", the three places checked below.
    for (int32_t id : {1, 8, 19, 96, 112, 256, 261, 625, 715, 760}) lone->setParameterValue(id, 0.75);
    lone->applyModFxType(1);
    lone->release();
    // Delivered first, so that a stray write would have shown up as a report before the lists are
    // checked for being empty.
    t.deliverReports();
    EXPECT_FALSE(VintarroEngineTree::scheduled(t.tree->instance, 11).has_value());
    EXPECT_TRUE(t.controllerOf(t.inserts[T::kMod]).reports.empty());
    EXPECT_TRUE(t.controllerOf(t.zone).reports.empty());
}

TEST_F(VintarroProcessorTest, AQueuedChangeGivesTheZoneAndLayerTheirOwnGroupsFirst) {
    // The audio thread's write into a group still shared with the layout would be dropped.
    const int32_t filterType = 20 << 16 | 1;
    const int32_t oscAlgorithm = 12 << 16 | 1;
    // Both groups must start out shared, or the checks after queueing would pass without the queue
    // having done anything.
    ASSERT_TRUE(t.zone->getComponentForParameter(filterType)->isDefault());
    ASSERT_TRUE(t.zone->getComponentForParameter(oscAlgorithm)->isDefault());
    Sonvar::Engine& engine = *t.tree->engine;
    // The groups are checked right after queueing, before the tree runs: the separation has to
    // happen on the queueing side, ahead of the audio block.
    EXPECT_EQ(engine.queueParameterChange(t.vintarro, 64, 1.0), 1);
    EXPECT_EQ(engine.queueParameterChange(t.vintarro, 36, 1.0), 1);
    EXPECT_FALSE(t.zone->getComponentForParameter(filterType)->isDefault());
    EXPECT_FALSE(t.zone->getComponentForParameter(oscAlgorithm)->isDefault());
    EXPECT_TRUE(t.zone->getComponentForParameter(11 << 16 | 1)->isDefault()) << "other oscillators stay shared";
    t.tree->run({}, 64);
    // There is no deliverReports() here; the run alone must carry the queued change through to the
    // zone's controller.
    EXPECT_TRUE(t.controllerOf(t.zone).last(oscAlgorithm).has_value());
}

TEST_F(VintarroProcessorTest, AnIdTheConversionLeavesGoesToTheAssignments) {
    change(24, 0.25); // "Osc1Level": an assignment's job; no table installed
    t.deliverReports();
    EXPECT_TRUE(t.controllerOf(t.zone).reports.empty());
    // The leftover change is still pending with no assignment to take it, and the block must
    // succeed all the same.
    EXPECT_EQ(t.vintarro->process(t.tree->engine->blockContext()), 0);
}

} // namespace
