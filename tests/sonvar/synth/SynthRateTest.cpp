// Tuning and envelope times of the synth at the common sample rates, with the patch set both
// before the first block and after it.
#include "tests/sonvar/synth/SynthRenderRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "sonvar/registry/SynthParameterIds.h"

namespace {

using SynthTesting::SetTime;
using SynthTesting::SynthRenderRig;
namespace Param = Sonvar::SynthParam;

// Checks that pitch and release time do not depend on the sample rate. Each case builds a rig at
// its rate, brings it to the sine patch through the fixture, plays keys and measures the recorded
// left channel. Positions are frame indices into that growing recording, so they are noted before
// the event they mark.
constexpr int32_t kOscWaves = 4;
constexpr int32_t kSine = 0;
constexpr int32_t kOsc2Enable = 41;
constexpr int32_t kKeyA3 = 57;
constexpr double kRelease = 0.4;

struct RateCase {
    double rate;
    SetTime when;
};

class SynthRateTest : public ::testing::TestWithParam<RateCase> {
protected:
    /** A plain sine from oscillator 1 alone, with a longer release than the default. */
    static void setSinePatch(SynthRenderRig& synth) {
        synth.setIndex(Param::kOscWave[0], kSine, kOscWaves);
        synth.set(kOsc2Enable, 0.0);
        synth.set(Param::kEnvRelease[0], kRelease);
    }
    // The closing block runs in both cases, so the patch is set at least one block before a test's
    // first note; only the leading block, played on the default patch, differs.
    static void prepare(SynthRenderRig& synth, SetTime when) {
        if (when == SetTime::AfterFirstBlock) synth.renderBlock();
        setSinePatch(synth);
        synth.renderBlock();
    }
};

TEST_P(SynthRateTest, AKeyPlaysItsEqualTemperedPitch) {
    const RateCase c = GetParam();
    SynthRenderRig synth(c.rate);
    prepare(synth, c.when);
    for (const int32_t key : {kKeyA3, 60, 81}) {
        const size_t start = synth.frames();
        synth.noteOn(key);
        synth.render(0.6);
        synth.noteOff(key);
        // The tail has to die away before the next key, or two pitches would mix in its
        // measurement.
        synth.render(1.0);
        // The window from 0.2 to 0.55 s skips the attack and ends before the key is let go at 0.6
        // s.
        const double hz = SynthTesting::measuredFrequency(synth.left, start + synth.frameAt(0.2),
                                                          start + synth.frameAt(0.55), c.rate);
        const double cents = SynthTesting::centsFromKey(hz, key);
        std::printf("rate %.0f key %d: %.3f Hz, %+.3f cents\n", c.rate, key, hz, cents);
        // One cent at key 57 (220 Hz) is about 0.13 Hz. Running at 48000 with tuning meant for
        // 44100 would be off by about 147 cents.
        EXPECT_NEAR(cents, 0.0, 1.0) << "key " << key << " plays " << hz << " Hz";
    }
}

TEST_P(SynthRateTest, TheReleaseTakesTheSameTimeAtEveryRate) {
    const RateCase c = GetParam();
    SynthRenderRig synth(c.rate);
    prepare(synth, c.when);
    synth.noteOn(kKeyA3);
    synth.render(0.5);
    const size_t release = synth.frames();
    synth.noteOff(kKeyA3);
    synth.render(3.0);
    const double seconds = SynthTesting::decayTimeTo60dB(synth.left, release, c.rate);
    std::printf("rate %.0f: release to -60 dB %.4f s\n", c.rate, seconds);
    // The time this release takes at 44.1 kHz, measured there.
    constexpr double kReleaseSeconds = 0.374;
    // Five percent allows roughly 0.355 to 0.393 s at each rate.
    EXPECT_NEAR(seconds, kReleaseSeconds, 0.05 * kReleaseSeconds);
}

INSTANTIATE_TEST_SUITE_P(Rates, SynthRateTest,
                         ::testing::Values(RateCase{44100, SetTime::BeforeFirstBlock},
                                           RateCase{44100, SetTime::AfterFirstBlock},
                                           RateCase{48000, SetTime::BeforeFirstBlock},
                                           RateCase{48000, SetTime::AfterFirstBlock},
                                           RateCase{96000, SetTime::BeforeFirstBlock},
                                           RateCase{96000, SetTime::AfterFirstBlock}),
                         [](const auto& info) {
                             // The cast to int keeps the decimal point out, as test names allow
                             // only letters, digits and underscores.
                             return std::to_string(int(info.param.rate)) +
                                    "_" + SynthTesting::setTimeName(info.param.when);
                         });

} // namespace
