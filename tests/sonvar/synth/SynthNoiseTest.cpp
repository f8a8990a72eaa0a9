// The synth's noise source switched on through the entry functions, at the next block or at the
// start of the next block, is heard at the common rates, set before or after a first block.
#include "tests/sonvar/synth/SynthRenderRig.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <tuple>

namespace {

using SynthTesting::SetTime;
using SynthTesting::SynthRenderRig;

constexpr int32_t kOsc1Enable = 25;
constexpr int32_t kOsc2Enable = 41;
constexpr int32_t kNoiseEnable = 53;
constexpr int32_t kKey = 57;
constexpr int32_t kNextBlock = -1;
/** Not switched on at all: the oscillators off, nothing sounds. */
constexpr int32_t kNever = -2;
/** Noise at its default level peaks near 0.07. */
constexpr double kHeard = 0.01;
constexpr double kSilent = 1e-5;

class SynthNoiseTest : public ::testing::TestWithParam<std::tuple<double, SetTime, int32_t>> {};

TEST_P(SynthNoiseTest, NoiseSwitchedOnIsHeard) {
    const auto [rate, when, offset] = GetParam();
    SynthRenderRig synth(rate);
    synth.set(kOsc1Enable, 0.0);
    synth.set(kOsc2Enable, 0.0);
    if (when == SetTime::AfterFirstBlock) synth.renderBlock();
    if (offset != kNever) synth.fx().queueParameterChange(kNoiseEnable, offset, 1.0);
    synth.noteOn(kKey);
    const size_t start = synth.frames();
    synth.render(0.2);
    const double level = SynthTesting::peak(synth.left, start, synth.frames());
    std::printf("noise peak %.4f\n", level);
    if (offset == kNever)
        EXPECT_LT(level, kSilent) << "the oscillators are off and the noise was never switched on";
    else
        EXPECT_GT(level, kHeard) << "noise switched on at offset " << offset;
}

INSTANTIATE_TEST_SUITE_P(Times, SynthNoiseTest,
                         ::testing::Combine(::testing::Values(44100.0, 48000.0, 96000.0),
                                            ::testing::Values(SetTime::BeforeFirstBlock, SetTime::AfterFirstBlock),
                                            ::testing::Values(kNever, kNextBlock, 0)),
                         [](const auto& info) {
                             const int32_t offset = std::get<2>(info.param);
                             return std::to_string(int(std::get<0>(info.param))) + "_" +
                                    SynthTesting::setTimeName(std::get<1>(info.param)) + "_" +
                                    (offset == kNever ? std::string("Never") : offset < 0 ? std::string("NextBlock") : "Offset" + std::to_string(offset));
                         });

} // namespace
