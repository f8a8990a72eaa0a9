/*
 * Plays one note through an engine tree around a synth zone at its defaults and judges the
 * rendered sound. Blocks are appended as they are rendered, so an index into the left channel is a
 * time in samples since the first block. The test measures the sustained part, releases the key,
 * checks that the sound and the voice are gone, and writes the result as a WAV file.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "VoiceSoundTesting.h"
#include "sonvar/voice/SynthZoneController.h"
#include "sonvar/voice/SynthZoneProcessor.h"
#include "tests/sonvar/voice/ZoneTreeTesting.h"
#include "tests/support/TestOutputs.h"

namespace {

using namespace Sonvar;
using zonetest::noteOff;
using zonetest::noteOn;

constexpr int32_t kBlock = 512;
constexpr double kRate = 48000.0;

/** A tree around one synth zone at its defaults; renders blocks and keeps the left channel and
    both channels interleaved. */
struct SynthTree {
    // The voice size is registered before the tree and its engine exist; keep this order. The zone
    // is handed to the tree and not released here.
    SynthTree() {
        registerSynthZoneVoiceSize();
        tree = std::make_unique<zonetest::ZoneTree>();
        zone = new OrbinZoneProcessor;
        tree->insertZone(zone, 0, 127);
    }
    void block(const std::vector<Brimvale::Kmx::Event>& events) {
        tree->run(events, kBlock);
        for (int32_t i = 0; i < kBlock; ++i) {
            left.push_back(tree->output.left[size_t(i)]);
            stereo.push_back(tree->output.left[size_t(i)]);
            stereo.push_back(tree->output.right[size_t(i)]);
        }
    }
    std::unique_ptr<zonetest::ZoneTree> tree;
    OrbinZoneProcessor* zone;
    std::vector<float> left;
    std::vector<float> stereo;
};

// Only the end is clipped to the data; `from` must not lie beyond it.
std::vector<float> slice(const std::vector<float>& v, size_t from, size_t to) {
    return std::vector<float>(v.begin() + long(from), v.begin() + long(std::min(to, v.size())));
}

TEST(SynthZoneEndToEndTest, ANoteSoundsWhileHeldAndFadesBelowMinus90dBWithinTheRelease) {
    SynthTree synth;
    synth.block({});
    synth.block({noteOn(0, 57, 0.8f, 1)}); // A3, 220 Hz
    EXPECT_EQ(synth.tree->engine->activeVoiceCount(), 1);
    EXPECT_EQ(synth.tree->voicesOf(synth.zone), 1);
    // 0.6 s is 28800 samples, giving 56 whole blocks. The note-on block is the first of them, so
    // the loop starts at 1.
    const int32_t held = int32_t(kRate * 0.6) / kBlock;
    for (int32_t b = 1; b < held; ++b) synth.block({});
    const size_t releaseStart = synth.left.size();
    synth.block({noteOff(0, 57, 1)});
    // With the note-off block this renders 21 blocks, 10752 samples or 224 ms. The release plus 64
    // samples must fit in that, or the tail slice below would start past the end.
    for (int32_t b = 0; b < 20; ++b) synth.block({});

    // Starting at 0.3 s keeps the attack out of the measurements.
    const std::vector<float> sustained = slice(synth.left, size_t(kRate * 0.3), releaseStart);
    EXPECT_TRUE(sonvar_testing::allFinite(synth.left));
    EXPECT_GT(sonvar_testing::peakOf(sustained), 0.05f);
    EXPECT_GT(sonvar_testing::rmsOf(sustained), 0.02f);
    EXPECT_LT(sonvar_testing::peakOf(sustained), 1.0f);
    EXPECT_LT(std::abs(sonvar_testing::meanOf(sustained)), 0.005);
    EXPECT_NEAR(sonvar_testing::strongestFrequency(sustained, kRate, 100.0, 400.0, 1.0), 220.0, 2.0);

    // The amp envelope's release, with a control block for the last ramp.
    const MultiPointEnvelope& amp = synth.zone->component<MultiPointEnvelope>(OrbinZoneProcessor::kAmpEnvelope);
    const double release = amp.durationBetween(int32_t(amp.sustainIndex), amp.pointCount() - 1);
    EXPECT_GT(release, 0.0);
    const size_t silentFrom = releaseStart + size_t(release * kRate) + 64;
    const float tail = sonvar_testing::peakOf(slice(synth.left, silentFrom, synth.left.size()));
    // The floor of 1e-30 keeps the logarithm finite for a silent tail, which then reads -600 dB.
    EXPECT_LT(20.0 * std::log10(std::max(double(tail), 1e-30)), -90.0);
    EXPECT_EQ(synth.tree->voicesOf(synth.zone), 0);
    EXPECT_EQ(synth.tree->engine->activeVoiceCount(), 0);

    const char* folder = std::getenv("TONARO_NOTE_WAV_DIR");
    const std::string path = folder != nullptr ? std::string(folder) + "/synth-note.wav" : tonaro::testing::outputPath("synth-note.wav");
    EXPECT_TRUE(sonvar_testing::writeFloatWav(path, synth.stereo, 2, int32_t(kRate)));
}

} // namespace
