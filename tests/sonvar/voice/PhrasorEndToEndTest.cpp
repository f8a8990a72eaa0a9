/*
 * Plays a held three-note chord through a phrasor placed as a MIDI module in a layer, and counts
 * the notes the zone starts and still sounds, block by block. The phrasor is set up and given its
 * parameters before it is inserted. From then on time moves by the samples passed to tree.run, so
 * the test keeps its own sample count to know which block holds a step.
 */
#include <gtest/gtest.h>

#include "sonvar/registry/PhraseModuleTables.h"
#include "sonvar/voice/PhrasorAlgo.h"
#include "sonvar/voice/ZoneManager.h"
#include "tests/sonvar/voice/ZoneTreeTesting.h"

namespace {

using zonetest::noteOff;
using zonetest::noteOn;

// Goes through the row's type because the algorithm takes normalized values. The id must be in the
// main table, since the row is used without a null check.
void setPlain(Sonvar::PhrasorAlgo& algo, int32_t id, double plain) {
    const Sonvar::ParameterDef* row = Sonvar::phrasorParameterTable().find(id);
    algo.setParameterValue(id, row->type->toNormalized(plain));
}

TEST(PhrasorEndToEndTest, AHeldChordPlaysThePatternIntoTheZoneAndNothingHangsAfterTheRelease) {
    zonetest::ZoneTree tree;
    zonetest::ConstantZone* zone = tree.addZone(0, 127);
    Sonvar::PhrasorAlgo::fillBuiltInPattern();
    auto* phrasor = new Sonvar::PhrasorAlgo;
    Brimvale::Kmx::ProcessSetup setup{};
    setup.sampleRate = 48000.0;
    setup.maxSamplesPerBlock = 1024;
    phrasor->setupProcessing(setup);
    setPlain(*phrasor, Sonvar::PhrasorAlgo::kActiveId, 1.0);
    setPlain(*phrasor, Sonvar::PhrasorState::kEnablePhraseId, 0.0); // the built-in one-step pattern
    setPlain(*phrasor, Sonvar::PhrasorState::kUserArpModeId, 2.0);  // "Up"
    setPlain(*phrasor, Sonvar::PhrasorAlgo::kHoldModeId, 0.0);      // "Off"
    tree.layer->insertMidiModule(0, phrasor);
    tree.instance->collectGarbage(0);
    tree.run({}, 480);

    // 120 per minute, "1/16": a step every 6000 samples.
    tree.run({noteOn(0, 60, 0.8f, 1), noteOn(0, 64, 0.8f, 2), noteOn(0, 67, 0.8f, 3)}, 480);
    EXPECT_EQ(zone->started, 1); // the first step at once; the keys themselves do not sound
    int32_t samples = 480;
    // The loop ends at 5760, the first multiple of 480 past 5520. The step due at 6000 then falls
    // in the first of the two blocks that follow.
    while (samples < 6000 - 480) {
        tree.run({}, 480);
        samples += 480;
    }
    EXPECT_EQ(zone->started, 1);
    tree.run({}, 480);
    tree.run({}, 480);
    EXPECT_EQ(zone->started, 2); // the second step
    samples += 960;
    while (samples < 4 * 6000 - 480) {
        tree.run({}, 480);
        samples += 480;
    }
    EXPECT_EQ(zone->started, 4);
    EXPECT_EQ(tree.voicesOf(zone), 1); // each step's note ended before the next began

    // The count stands at 23520 here: steps have come at 0, 6000, 12000 and 18000, and the fifth
    // would be due at 24000, just after this block.
    tree.run({noteOff(0, 60, 1), noteOff(0, 64, 2), noteOff(0, 67, 3)}, 480);
    for (int32_t i = 0; i < 4; ++i) tree.run({}, 480);
    EXPECT_EQ(tree.voicesOf(zone), 0);
    EXPECT_FLOAT_EQ(tree.output.peak(), 0.0f);
    EXPECT_EQ(phrasor->pendingCount(), 0);
    // Thirty blocks are 14400 samples, long enough for two more steps if the pattern were still
    // running.
    for (int32_t i = 0; i < 30; ++i) tree.run({}, 480);
    EXPECT_EQ(zone->started, 4) << "nothing more"; // nothing more after the release
    tree.layer->removeMidiModule(0);
    tree.instance->collectGarbage(0);
    phrasor->release();
}

} // namespace
