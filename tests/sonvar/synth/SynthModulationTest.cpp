// The synth's modulation controller reads back what was set, before and after a block; the
// matrix levels the host sets come back from a saved state and sound as before.
#include "tests/sonvar/synth/SynthRenderRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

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

namespace {

struct Level {
    const char* name;
    int32_t id;
};
// Offsets and depths live in the matrix rows, which a state keeps.
const Level kLevels[] = {{"Mod1Offset", 160}, {"Mod1Depth", 161}, {"Mod16Depth", 191}, {"ArpCtrl1Depth", 1118}};

TEST(SynthModulationStateTest, MatrixLevelsSetByTheHostComeBackFromASavedState) {
    for (const Level& level : kLevels) {
        std::vector<uint8_t> state;
        {
            SynthRenderRig source(48000.0);
            source.set(level.id, 0.8);
            source.renderBlock();
            state = source.saveState();
        }
        SynthRenderRig synth(48000.0);
        ASSERT_GT(synth.fx().loadState(state.data(), int32_t(state.size())), 0);
        EXPECT_NEAR(synth.fx().normalizedValue(uint32_t(level.id)), 0.8, 1e-6) << level.name;
    }
}

// LFO 3, restarting with the note, on the pitch: the synth that reads the state plays the same
// vibrato.
TEST(SynthModulationStateTest, ARouteReadFromAStateSoundsAsBeforeSaving) {
    const std::pair<int32_t, double> route[] = {{630, 1.0}, {810, 12.0 / 40}, {812, 1.0 / 130}, {161, 0.8}};
    auto play = [](SynthRenderRig& synth) {
        const size_t start = synth.frames();
        synth.noteOn(57);
        synth.render(0.5);
        return std::vector<float>(synth.left.begin() + std::ptrdiff_t(start), synth.left.end());
    };
    std::vector<float> plain;
    {
        SynthRenderRig dry(48000.0);
        dry.renderBlock();
        plain = play(dry);
    }
    std::vector<uint8_t> state;
    std::vector<float> before;
    {
        SynthRenderRig source(48000.0);
        for (const auto& [id, value] : route) source.set(id, value);
        source.renderBlock();
        state = source.saveState();
        before = play(source);
    }
    SynthRenderRig synth(48000.0);
    ASSERT_GT(synth.fx().loadState(state.data(), int32_t(state.size())), 0);
    synth.renderBlock();
    const std::vector<float> after = play(synth);
    EXPECT_GT(SynthTesting::relativeDifference(plain, before, 0, before.size()), 1e-2) << "the route is heard";
    EXPECT_LT(SynthTesting::relativeDifference(before, after, 0, before.size()), 1e-6);
}

} // namespace
