// The synth's polyphony as played: held keys beyond it steal voices.
#include "tests/sonvar/synth/SynthRenderRig.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "sonvar/registry/SynthParameterIds.h"

namespace {

using SynthTesting::SetTime;
using SynthTesting::SynthRenderRig;
namespace Param = Sonvar::SynthParam;

constexpr double kRate = 48000.0;
constexpr int32_t kNumVoices = 2000;
constexpr int32_t kHeldKeys = 40;
constexpr int32_t kFirstKey = 36;
constexpr double kFewestVoices = 2.0, kMostVoices = 128.0;

/** The voices sounding now, from the synth's voice counter. */
int32_t soundingVoices(SynthRenderRig& synth) {
    const char* text = synth.fx().valueText(kNumVoices, synth.fx().normalizedValue(kNumVoices));
    return text != nullptr ? std::atoi(text) : -1;
}

struct PolyphonyCase {
    int32_t polyphony;
    SetTime when;
};

class SynthPolyphonyTest : public ::testing::TestWithParam<PolyphonyCase> {};

TEST_P(SynthPolyphonyTest, HeldKeysNeverSoundMoreVoicesThanThePolyphony) {
    const PolyphonyCase c = GetParam();
    SynthRenderRig synth(kRate);
    if (c.when == SetTime::AfterFirstBlock) synth.renderBlock();
    synth.set(Param::kPolyphony, (c.polyphony - kFewestVoices) / (kMostVoices - kFewestVoices));
    synth.renderBlock();
    int32_t most = 0;
    for (int32_t k = 0; k < kHeldKeys; ++k) {
        synth.noteOn(kFirstKey + k);
        synth.renderBlock();
        most = std::max(most, soundingVoices(synth));
    }
    synth.render(0.3);
    const int32_t settled = soundingVoices(synth);
    std::printf("polyphony %d: %d voices settled, at most %d while keys came\n", c.polyphony, settled, most);
    // On a loaded machine the instance's load limiter may stop a voice more.
    EXPECT_LE(settled, c.polyphony);
    EXPECT_GE(settled, c.polyphony - 2);
    // A stolen voice fades out over a few blocks before it ends: with a key every block, those of
    // the last ten keys may still be fading.
    constexpr int32_t kFadingStolenVoices = 10;
    EXPECT_LE(most, c.polyphony + kFadingStolenVoices);
    // The newest keys sound: the last key is heard after all the others came.
    EXPECT_GT(SynthTesting::rms(synth.left, synth.frames() - synth.frameAt(0.1), synth.frames()), 1e-3);
}

INSTANTIATE_TEST_SUITE_P(Polyphonies, SynthPolyphonyTest,
                         ::testing::Values(PolyphonyCase{2, SetTime::BeforeFirstBlock},
                                           PolyphonyCase{6, SetTime::BeforeFirstBlock},
                                           PolyphonyCase{6, SetTime::AfterFirstBlock},
                                           PolyphonyCase{16, SetTime::AfterFirstBlock}),
                         [](const auto& info) {
                             return std::to_string(info.param.polyphony) +
                                    "_" + SynthTesting::setTimeName(info.param.when);
                         });

} // namespace
