/*
 * Runs the synth's parameter conversion through a complete engine tree. Changes queued for the
 * synth processor are turned into changes for the instance, layer, zone, LFO and insert
 * processors, applied within one audio block, and then reported to the targets' controllers. The
 * checks follow that path: nothing left scheduled, processor state changed, reports delivered. The
 * block runs on a thread of its own so that its allocations can be counted apart from the test's.
 * A second test schedules changes while another thread holds the engine lock.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <future>
#include <mutex>
#include <thread>

#include "brimvale/base/FLock.h"
#include "sonvar/core/ComponentLayout.h"
#include "sonvar/core/Engine.h"
#include "sonvar/core/InstanceProcessor.h"
#include "sonvar/core/ParameterDef.h"
#include "sonvar/core/ParameterType.h"
#include "sonvar/registry/EffectModuleTables.h"
#include "sonvar/registry/LayerSlotLayouts.h"
#include "sonvar/registry/PhraseModuleTables.h"
#include "sonvar/registry/SynthParameterTable.h"
#include "sonvar/voice/Filter.h"
#include "sonvar/voice/MonoLfoAlgo.h"
#include "sonvar/voice/SynthZoneProcessor.h"
#include "tests/sonvar/registry/VintarroEngineTree.h"
#include "tests/support/AllocationCounter.h"

namespace {

using SonvarTesting::VintarroEngineTree;
using T = VintarroEngineTree;

// Expected values are written in plain units but compared as normalised ones on the target's own
// type. def must not be null, as it is dereferenced at once.
double typed(const Sonvar::ParameterDef* def, double plain) {
    return def->type->toNormalized(plain);
}

/** Synth changes queued on the control side, the block run on an audio thread of its own. */
TEST(VintarroEndToEndTest, ConvertedChangesReachTheEngineProcessorsOnTheAudioThreadWithoutAllocating) {
    VintarroEngineTree t;
    Sonvar::Engine& engine = *t.tree->engine;
    const struct {
        int32_t id;
        double value;
    } changes[] = {
        {1, 1.0},                                             // "MasterTune" 466.2 Hz
        {8, Sonvar::findSynthParameter(8)->type->toNormalized(16)}, // "Polyphony" 16
        {64, 1.0},                                            // "FilterType" "Rate KF"
        {69, 0.9},                                            // "FilterEnvAmount" +80 %
        {96, 0.5},                                            // "DCAAttack" 1000 ms
        {112, 0.8},                                           // "LFO1Waveform" "S&H1"
        {128, 0.6},                                           // "LFO2Waveform" "Squ"
        {770, 1.0},                                           // "ResoLFO2Waveform" "S&H2"
        {261, 1.0},                                           // "ModEnable"
        {256, 1.0},                                           // "ModulationType" "Ensemble"
    };
    for (const auto& change : changes) ASSERT_EQ(engine.queueParameterChange(t.vintarro, change.id, change.value), 1);

    // What each target is handed, by its own parameter id and normalised value.
    const Sonvar::ComponentLayout& zone = Sonvar::OrbinZoneProcessor::layout();
    // Zone and layer ids can carry a component in the upper 16 bits: 0x1000B is component 1,
    // parameter 11. Polyphony 16 gives 16 voices and 4 protected notes. An attack of 1000 ms gives
    // 100 * ln(1000) / ln(30000), about 67. Synth LFOs 1 and 2 land on MIDI modules 1 and 2,
    // because module 0 is taken. Choosing the ensemble with modulation enabled turns that insert
    // on and the chorus/flanger off.
    const struct {
        const char* name;
        Sonvar::ModuleProcessor* target;
        int32_t id;
        double value;
    } arrivals[] = {
        {"instance tune", t.tree->instance, 11, 1.0},
        {"layer voices", t.tree->program, 0x10002, typed(Sonvar::layerComponentLayout().findParameter(0x10002), 16)},
        {"layer protected notes", t.tree->program, 0x1000B, typed(Sonvar::layerComponentLayout().findParameter(0x1000B), 4)},
        {"zone filter type", t.zone, 20 << 16 | 1, typed(zone.findParameter(20 << 16 | 1), 6)},
        {"zone attack", t.zone, 200, typed(zone.findParameter(200), 100 * std::log(1000.0) / std::log(30000.0))},
        {"mono LFO 1", t.monoLfos[1], 1, typed(Sonvar::monoLfoParameterTable().find(1), 6)},
        {"mono LFO 2", t.monoLfos[2], 1, typed(Sonvar::monoLfoParameterTable().find(1), 3)},
        {"resonator LFO 2", t.inserts[T::kResonator], 120, typed(Sonvar::resonatorParameterTable().find(120), 7)},
        {"ensemble on", t.inserts[T::kEnsemble], 15, 1.0},
        {"chorus/flanger off", t.inserts[T::kMod], 16, 0.0},
    };

    // Starts at 1 so that the check for 0 fails unless the thread really wrote its count.
    size_t allocations = 1;
    auto onAudioThread = [&](auto work) {
        std::thread audio([&] {
            // Built inside the thread, so that starting the thread is not part of the count.
            const tonaro::testing::ThreadAllocationCount count;
            work();
            allocations = count.total();
        });
        // Joining before the return makes the thread's writes, allocations among them, visible to
        // the checks that follow.
        audio.join();
    };
    // Drained at the block's start, converted, and taken by each target within the block.
    onAudioThread([&] { t.tree->process(64); });
    EXPECT_EQ(allocations, 0u);
    for (const auto& arrival : arrivals) {
        SCOPED_TRACE(arrival.name);
        EXPECT_FALSE(VintarroEngineTree::scheduled(arrival.target, arrival.id).has_value()) << "taken";
    }
    EXPECT_EQ(t.monoLfos[1]->lfo().waveform, Sonvar::LFO::kSampleHold1);
    EXPECT_EQ(t.monoLfos[2]->lfo().waveform, Sonvar::LFO::kPulse);
    EXPECT_EQ(t.monoLfos[0]->lfo().waveform, Sonvar::LFO::kSine) << "module 0 is the phrase player";
    const auto* filter = static_cast<const Sonvar::Filter*>(t.zone->getComponentForParameter(20 << 16 | 4));
    ASSERT_FALSE(filter->isDefault()) << "the zone's own filter, made when the change was queued";
    // 0.9 normalised stands for 2 * 0.9 - 1 = +0.8, so the amount has to come out positive.
    EXPECT_GT(filter->envAmount, 0.0);

    // Reported for every target's controller.
    t.deliverReports();
    for (const auto& arrival : arrivals) {
        SCOPED_TRACE(arrival.name);
        // A target without a report yields -1, which is far from every expected value, so a
        // missing report fails here.
        EXPECT_NEAR(t.controllerOf(arrival.target).last(arrival.id).value_or(-1), arrival.value, 1e-3);
    }
    EXPECT_TRUE(t.controllerOf(t.monoLfos[0]).reports.empty());
}

TEST(VintarroEndToEndTest, TheWritesTakeNoEngineLock) {
    VintarroEngineTree t;
    Sonvar::Engine& engine = *t.tree->engine;
    std::unique_lock<Brimvale::Base::Thread::FLock> held(engine.lock());
    // The async policy forces a second thread; with a deferred call wait_for would return without
    // having run the writes.
    std::future<void> done = std::async(std::launch::async, [&] {
        for (int32_t id : {1, 5, 8, 19, 96, 112, 256, 261, 625, 715, 760}) t.vintarro->scheduleParameterChange(engine, id, 0, 1, 0.5);
    });
    EXPECT_EQ(done.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    // Unlocked before waiting again, so that a worker which did block on the lock can finish.
    // Otherwise wait(), or the future's destructor, would hang the test.
    held.unlock();
    done.wait();
}

} // namespace
