// Audio regions of a sine, pitched or stretched by their stretch settings, mixed down
// offline: the level and the smoothness of the plain sine at the new pitch or length.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <vector>

#include "Model/Audio/Mixdown.h"
#include "Model/Project/AudioRegion.h"
#include "Model/Project/SoundLane.h"
#include "Sonnery/Buses/SNBus.h"
#include "Sonnery/Buses/SNRouter.h"
#include "Sonnery/SNEngine.h"
#include "Sonnery/Sonnery.h"
#include "tests/App/TestWaveFiles.h"
#include "tests/Model/Audio/MixdownTestSupport.h"
#include "tests/Model/Project/ModelTestSupport.h"

namespace tonaro {
namespace {

namespace fs = std::filesystem;

constexpr uint32_t kBar = 192;
constexpr uint32_t kRate = 44100;
constexpr double kSineHz = 440;
constexpr double kSineLevel = 0.4;

/** Magnitude of one frequency over [from, to), a single DFT bin. */
double magnitudeAt(const std::vector<double>& x, size_t from, size_t to, double hz) {
    double re = 0, im = 0;
    for (size_t n = from; n < to; ++n) {
        re += x[n] * std::cos(2 * std::numbers::pi * hz * double(n) / kRate);
        im += x[n] * std::sin(2 * std::numbers::pi * hz * double(n) / kRate);
    }
    return std::hypot(re, im) / double(std::max<size_t>(to - from, 1));
}

double rmsOf(const std::vector<double>& x, size_t from, size_t to) {
    double sum = 0;
    for (size_t n = from; n < to && n < x.size(); ++n) sum += x[n] * x[n];
    return to > from ? std::sqrt(sum / double(to - from)) : 0;
}

struct Rendered {
    double rms = 0;
    double pitchRatio = 0;  // the sine's frequency against an octave above it
    double biggestStep = 0; // largest sample-to-sample change
    std::vector<double> samples;
};

/** One audio track with a two-bar sine region at `pitch`, mixed down offline; with a
    `tempo` the region follows the song tempo, which then changes to it. */
Rendered renderSineAt(float pitch, int32_t algo, float shift, float tempo = 0) {
    testing::MixdownRig rig;
    rig.sleeper.allowAll();
    rig.song.setLength(2 * kBar);
    std::vector<int16_t> data(size_t(4 * kRate) * 2);
    for (size_t n = 0; n < data.size() / 2; ++n)
        data[2 * n] = data[2 * n + 1] =
            int16_t(32767 * kSineLevel * std::sin(2 * std::numbers::pi * kSineHz * double(n) / kRate));
    const fs::path wav = test::writeStereoWav16(rig.home.path() / "Sine.wav", data, kRate);

    auto track = testing::appendTrack<SoundLane>(rig.song);
    auto bus = std::make_shared<SNBus>();
    track->setBus(bus);
    rig.engine.root->router().addBus(bus);
    bus->addOutputBus(rig.engine.root->router().getOutputBusNumber(1));
    auto region = testing::makeRegion<AudioRegion>(0, 2 * kBar);
    EXPECT_TRUE(track->setRegion(*region, wav.string(), rig.song.tempo()));
    region->setPitch(pitch, algo, shift, 128);
    track->addRegion(region);
    track->calculateEventsAndNotify(false);
    if (tempo > 0) {
        region->setAutoStretch(true, true, false, rig.song.tempo(), rig.song.convertTicksToSeconds(1));
        rig.song.setTempo(tempo);
    }

    std::atomic<int> finished{0}; // the finish block runs on the mixdown's thread
    rig.mixdown.setFinishBlock([&] { ++finished; });
    const fs::path out = rig.home.path() / "Mix.wav";
    rig.mixdown.setPath(out.string());
    rig.mixdown.setRangeEnabled(true);
    rig.mixdown.setRangeStartTick(0);
    rig.mixdown.setRangeEndTick(2 * kBar);
    rig.mixdown.setTailEnabled(false);
    rig.mixdown.setNormalize(false);
    rig.mixdown.start();
    EXPECT_TRUE(testing::waitFor([&] { return !rig.mixdown.running() && finished > 0; }, 60000));
    double rate = 0;
    Rendered r;
    r.samples = test::readFirstChannel(out, rate);
    // The middle second: past the kit's start and before the region's end.
    const size_t from = kRate / 2, to = std::min(r.samples.size(), size_t(3 * kRate / 2));
    r.pitchRatio = magnitudeAt(r.samples, from, to, kSineHz) / magnitudeAt(r.samples, from, to, 2 * kSineHz);
    for (size_t n = from + 1; n < to; ++n)
        r.biggestStep = std::max(r.biggestStep, std::fabs(r.samples[n] - r.samples[n - 1]));
    r.rms = rmsOf(r.samples, from, to);
    return r;
}

// The largest change from one sample to the next of the sine at `hz`.
double sineSlope(double hz) {
    return 2 * std::numbers::pi * hz / kRate * kSineLevel;
}

// An octave up, in each algorithm with the formants following the pitch (as the transpose
// popup sets them), keeps the sine's level and plays without clicks.
TEST(MixdownTranspose, AnOctaveUpKeepsTheLevelAndPlaysWithoutClicks) {
    const Rendered plain = renderSineAt(1, 0, 1);
    ASSERT_NEAR(plain.rms, kSineLevel / std::sqrt(2), 0.02);
    for (int32_t algo : {0, 1, 2}) {
        SCOPED_TRACE(algo);
        const Rendered up = renderSineAt(2, algo, 2);
        EXPECT_LT(up.pitchRatio, 0.1);
        EXPECT_NEAR(20 * std::log10(up.rms / plain.rms), 0, 1.5);
        EXPECT_LT(up.biggestStep, 1.5 * sineSlope(2 * kSineHz));
    }
}

// In the "Pro" algorithm the formant shift moves the sine's own envelope: kept in place, the
// envelope damps the tone an octave above it.
TEST(MixdownTranspose, TheFormantShiftReachesTheRenderedSound) {
    const Rendered following = renderSineAt(2, 0, 2), kept = renderSineAt(2, 0, 1);
    EXPECT_LT(kept.rms, following.rms / 4);
    EXPECT_GT(kept.rms, 0);
}

// A region that follows the tempo, stretched by a tempo change of the song (whose kit
// settings wait for the next fill), plays the sine longer at its pitch and level.
TEST(MixdownTranspose, ATempoChangeStretchesAFollowingRegionAtItsPitchAndLevel) {
    const Rendered plain = renderSineAt(1, 2, 1);
    for (int32_t algo : {0, 2}) {
        SCOPED_TRACE(algo);
        const Rendered slower = renderSineAt(1, algo, 1, 100);
        EXPECT_EQ(slower.samples.size(), size_t(2.4 * 2 * kRate)); // two bars at 100 bpm
        EXPECT_GT(slower.pitchRatio, 10);
        EXPECT_NEAR(20 * std::log10(slower.rms / plain.rms), 0, 1.5);
        EXPECT_LT(slower.biggestStep, 1.5 * sineSlope(kSineHz));
        const size_t end = size_t(4 * 1.2 * kRate); // the stretched sine's end
        EXPECT_GT(rmsOf(slower.samples, end - 6000, end - 2000), plain.rms / 2);
    }
}

} // namespace
} // namespace tonaro
