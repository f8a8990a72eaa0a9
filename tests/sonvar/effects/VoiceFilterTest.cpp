/*
 * Checks a voice's filter by its coefficients and by the level of the tones it lets through. The
 * fixture holds the settings at 44100 Hz; a test adjusts them, builds a VoiceFilter and starts a
 * note, which sets the first coefficients at once. Later changes take effect in two steps: tick
 * works out a ramp and process walks along it for 32 samples. Comparisons use a new voice per
 * setting, so no filter memory carries over.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "sonvar/effects/VoiceFilter.h"

namespace {

using namespace Sonvar;

class VoiceFilterTest : public testing::Test {
protected:
    void SetUp() override { filter.setSampleRate(44100.0); }

    /** RMS of a sine of `hz` after the filter has settled. */
    double sineRms(VoiceFilter<2>& voice, double hz) {
        std::vector<float> block(32);
        double sum = 0.0;
        int32_t n = 0;
        for (int32_t b = 0; b < 400; ++b) {
            for (int32_t i = 0; i < 32; ++i) block[size_t(i)] = float(0.5 * std::sin(2 * M_PI * hz * (b * 32 + i) / 44100.0));
            voice.tick();
            voice.process(block.data(), 32);
            // The first 200 blocks, 6400 samples or 145 ms, are left out so that the start-up
            // transient does not count. The sine's phase runs on across blocks. Unfiltered, it
            // would read 0.5 / sqrt(2) = 0.354.
            if (b < 200) continue;
            for (float v : block) sum += double(v) * v;
            n += 32;
        }
        return std::sqrt(sum / n);
    }

    Filter filter;
};

TEST_F(VoiceFilterTest, ResonanceAndDistortionEndpoints) {
    struct Case {
        double resonance, distortion;
        float r, drive;
        double cornerHz;
    };
    const Case cases[] = {{0.0, 0.0, 0.042f, 0.5f, 3600.0}, {1.0, 1.0, 2.042f, 20.0f, 600.0}};
    for (const Case& c : cases) {
        filter.resonance = c.resonance;
        filter.distortion = c.distortion;
        VoiceFilter<2> voice(filter, 1);
        voice.startNote(1.0);
        EXPECT_NEAR(voice.state.resonance.current, c.r, 1e-5f);
        EXPECT_FLOAT_EQ(voice.state.drive, c.drive);
        EXPECT_NEAR(voice.state.lowP, FilterKernelState::onePole(c.cornerHz, 44100.0), 1e-6f);
    }
}

TEST_F(VoiceFilterTest, CutoffCompressedNearNyquistAndCapped) {
    filter.cutoff = 1.0; // 22000 Hz: 0.9977 of Nyquist
    VoiceFilter<2> voice(filter, 1);
    voice.startNote(1.0);
    const double limit = 43164.0 / 44100.0;
    const double slope = (0.99 - limit) / (44000.0 / 44100.0 - limit);
    EXPECT_NEAR(limit, 0.9788, 1e-4);
    EXPECT_NEAR(slope, 0.59, 0.01);
    // Above the limit the cutoff is squeezed so that 22000 Hz lands on 0.99: 0.9788 + (0.9977 -
    // 0.9788) * 0.592. The cap keeps anything higher there. Then y is 0.49 and the polynomial
    // gives a pole of about -0.969.
    const double c = std::min(limit + (voice.cutoff - limit) * slope, 0.99);
    const double y = c - 0.5;
    const double h = y * (-1.576857 + y * y * (-1.1424173 + y * y * (-2.200619)));
    EXPECT_NEAR(voice.state.pole.current, h, 1e-5);
}

TEST_F(VoiceFilterTest, FirstNoteSetsCoefficientsLaterTicksRamp) {
    filter.cutoff = 0.5;
    VoiceFilter<2> voice(filter, 1);
    voice.startNote(1.0);
    // A first note has no earlier value to glide from, so the pole starts on its target with no
    // ramp.
    EXPECT_EQ(voice.state.pole.increment, 0.0f);
    const float before = voice.state.pole.current;
    voice.cutoffMod = -0.2;
    voice.tick();
    // tick only prepares the ramp: the current value stays put and the increment becomes non-zero.
    // The movement happens in process.
    EXPECT_EQ(voice.state.pole.current, before);
    EXPECT_NE(voice.state.pole.increment, 0.0f);
    std::vector<float> block(32, 0.0f);
    voice.process(block.data(), 32);
    const double y = voice.state.pole.target; // reached after the 32 samples
    EXPECT_NEAR(voice.state.pole.current, y, 1e-5);
}

TEST_F(VoiceFilterTest, LowCutoffAttenuatesHighTonesAndKeyFollowOpensIt) {
    filter.cutoff = 0.3; // about 100 Hz
    VoiceFilter<2> closed(filter, 1);
    closed.startNote(1.0);
    const double low = sineRms(closed, 50.0);
    VoiceFilter<2> again(filter, 1);
    again.startNote(1.0);
    const double high = sineRms(again, 5000.0);
    // 50 Hz must really pass, or the ratio below would compare two near-silent outputs.
    EXPECT_GT(low, 0.1);
    EXPECT_LT(high, low * 0.01);
    filter.keyFollow = 1.0f;
    filter.centerKey = 60;
    VoiceFilter<2> followed(filter, 1);
    followed.setKeyFollowInputs(60 + 48, 0.0, 1.0); // five octaves up
    EXPECT_NEAR(followed.keyFollowOffset, VoiceFilter<2>::kSemitone * 60.0, 1e-9);
    followed.startNote(1.0);
    EXPECT_GT(sineRms(followed, 5000.0), high * 10.0);
}

TEST_F(VoiceFilterTest, CompatibilityLeavesOutTheOuterGains) {
    std::vector<float> plain(64, 0.5f), old(64, 0.5f);
    VoiceFilter<2> a(filter, 2);
    a.startNote(1.0);
    a.process(plain.data(), 32);
    // The flag is set after the first voice has run and before the second is built, so the voices
    // differ in nothing else. Index 63 is the last value of a block of 32 frames in two channels.
    filter.y3Compatibility = true;
    VoiceFilter<2> b(filter, 2);
    b.startNote(1.0);
    b.process(old.data(), 32);
    EXPECT_NE(plain[63], old[63]);
    for (float v : plain) EXPECT_TRUE(std::isfinite(v));
}

} // namespace
