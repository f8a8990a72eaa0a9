// The synth's modulation controller reads back what was set, before and after a block.
#include "tests/sonvar/synth/SynthRenderRig.h"

#include <gtest/gtest.h>

namespace {

using SynthTesting::SynthRenderRig;

constexpr int32_t kModulation = 0x1000001; // MIDI controller 1

TEST(SynthModulationTest, TheModulationSetReadsBackBeforeAndAfterTheEngineTookIt) {
    SynthRenderRig synth(44100.0);
    EXPECT_EQ(synth.fx().normalizedValue(kModulation), 0.0);
    synth.set(kModulation, 0.6);
    EXPECT_NEAR(synth.fx().normalizedValue(kModulation), 0.6, 1e-6) << "before the first block";
    synth.render(0.05);
    EXPECT_NEAR(synth.fx().normalizedValue(kModulation), 0.6, 1e-6) << "once the engine has it";
    synth.set(kModulation, 0.25);
    EXPECT_NEAR(synth.fx().normalizedValue(kModulation), 0.25, 1e-6);
    synth.render(0.05);
    EXPECT_NEAR(synth.fx().normalizedValue(kModulation), 0.25, 1e-6);
}

} // namespace
