// A phrase played on the synth after it was brought to rest and its random sources were restarted
// with a seed renders the same every time: on the same synth again and on a fresh one, at the
// common rates.
#include "tests/sonvar/synth/SynthRenderRig.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "sonvar/registry/SynthPresetRecipes.h"

namespace {

using SynthTesting::SynthRenderRig;
using Patch = std::vector<std::pair<int32_t, double>>;

constexpr int32_t kAllSoundOff = 0x1000000 + 120;
constexpr uint32_t kSeed = 7;
constexpr uint32_t kOtherSeed = 8;
constexpr double kNoteSeconds = 0.3;
/** Long enough for every case's tail to fall silent. */
constexpr double kTailSeconds = 2.5;
constexpr int32_t kKeys[] = {57, 60, 64};

/** Every random source of the synth sounding: noise, random LFO phase and sample and hold. */
const Patch kRandomSources = {
    {53, 1.0},                // noise on
    {141, 1.0}, {119, 1.0},   // LFO 1 restarts with each note at a random phase
    {625, 0.8},               // LFO 3 samples and holds
    {810, 1.0 / 40}, {812, 1.0 / 130}, {161, 0.55}, // LFO 1 to pitch
    {820, 12.0 / 40}, {822, 2.0 / 130}, {163, 0.8}, // LFO 3 to cutoff
    {66, 0.6},
};

Patch presetPatch(const char* name) {
    const Sonvar::SynthPresetRecipe* recipe = Sonvar::findSynthPresetRecipe(name);
    EXPECT_NE(recipe, nullptr) << name;
    return recipe != nullptr ? recipe->settings : Patch{};
}

struct RepeatCase {
    const char* name;
    Patch patch;
};

const RepeatCase kCases[] = {
    {"InitPreset", {}},
    {"SoftPad", presetPatch("Soft Pad")},
    {"RandomSources", kRandomSources},
    {"WobbleBass", presetPatch("Wobble Bass")},
    // LFO 1 running free on the pitch.
    {"FreeMonoLfo", {{810, 1.0 / 40}, {812, 1.0 / 130}, {161, 0.55}}},
    // LFO 3 running free on the cutoff: its phase counts from the zone's start.
    {"FreeZoneLfo", {{820, 12.0 / 40}, {822, 2.0 / 130}, {163, 0.8}, {66, 0.6}}},
};

/** The synth reads its own state again: a tree from rest with the same settings. */
void rereadOwnState(SynthRenderRig& synth) {
    const std::vector<uint8_t> state = synth.saveState();
    Brimvale::Synthelle::audioFxIdle();
    EXPECT_GT(synth.fx().loadState(state.data(), int32_t(state.size())), 0);
    Brimvale::Synthelle::audioFxIdle();
}

/** As the app starts a render: every sound off, the state read again, the random sources
    restarted with `seed`; then the keys one after another and the tail. */
std::vector<float> playPhrase(SynthRenderRig& synth, uint32_t seed) {
    synth.set(kAllSoundOff, 1.0);
    synth.renderBlock();
    rereadOwnState(synth);
    Brimvale::Synthelle::audioFxRestartRandom(&synth.fx(), seed);
    const size_t start = synth.frames();
    for (const int32_t key : kKeys) {
        synth.noteOn(key);
        synth.render(kNoteSeconds);
        synth.noteOff(key);
    }
    synth.render(kTailSeconds);
    std::vector<float> both(synth.left.begin() + std::ptrdiff_t(start), synth.left.end());
    both.insert(both.end(), synth.right.begin() + std::ptrdiff_t(start), synth.right.end());
    return both;
}

void setPatch(SynthRenderRig& synth, const Patch& patch) {
    for (const auto& [id, value] : patch) synth.set(id, value);
    synth.renderBlock();
}

class SynthRepeatTest : public ::testing::TestWithParam<std::tuple<size_t, double>> {};

TEST_P(SynthRepeatTest, APhraseRendersTheSameAfterEveryRestartWithTheSeed) {
    const RepeatCase& c = kCases[std::get<0>(GetParam())];
    const double rate = std::get<1>(GetParam());
    std::vector<float> first, again, restarted;
    {
        SynthRenderRig synth(rate);
        setPatch(synth, c.patch);
        first = playPhrase(synth, kSeed);
        again = playPhrase(synth, kSeed);
    }
    // One synth library instance at a time: the fresh one after the first is gone.
    SynthRenderRig fresh(rate);
    setPatch(fresh, c.patch);
    restarted = playPhrase(fresh, kSeed);

    ASSERT_GT(SynthTesting::rms(first, 0, first.size()), 1e-3) << "the phrase sounds";
    ASSERT_EQ(again.size(), first.size());
    ASSERT_EQ(restarted.size(), first.size());
    std::printf("%s: again %.3g, on a fresh synth %.3g\n", c.name,
                SynthTesting::relativeDifference(first, again, 0, first.size()),
                SynthTesting::relativeDifference(first, restarted, 0, first.size()));
    EXPECT_TRUE(again == first) << "the same synth, restarted with the same seed";
    EXPECT_TRUE(restarted == first) << "a fresh synth, started with the same seed";
}

INSTANTIATE_TEST_SUITE_P(Cases, SynthRepeatTest,
                         ::testing::Combine(::testing::Range(size_t(0), std::size(kCases)),
                                            ::testing::Values(44100.0, 48000.0, 96000.0)),
                         [](const auto& info) {
                             return std::string(kCases[std::get<0>(info.param)].name) + "_" +
                                    std::to_string(int(std::get<1>(info.param)));
                         });

// Noise draws differ with the seed: a restart does not make every seed sound alike.
TEST(SynthRepeatSeedTest, AnotherSeedDrawsOtherNoise) {
    SynthRenderRig synth(48000.0);
    setPatch(synth, kRandomSources);
    const std::vector<float> first = playPhrase(synth, kSeed);
    const std::vector<float> other = playPhrase(synth, kOtherSeed);
    EXPECT_GT(SynthTesting::relativeDifference(first, other, 0, first.size()), 1e-3);
}

} // namespace
