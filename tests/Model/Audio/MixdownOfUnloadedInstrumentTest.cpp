// A mixdown started while an instrument of its song is unloaded, as a set of instruments asked
// for before its track came leaves it until the track's own notice asks again, renders that
// instrument: the mixdown loads the instruments of its song before it renders.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <vector>

#include "Model/Instr/InstrLibrary.h"
#include "Model/Instr/Instrument.h"
#include "Model/Instr/Sample.h"
#include "Model/Project/MidiNote.h"
#include "Model/Project/MidiRegion.h"
#include "Model/Project/MidiTrack.h"
#include "platform/Dispatch.h"
#include "platform/ExtAudioFile.h"
#include "tests/Model/Audio/AppMixdownTestSupport.h"
#include "tests/Model/File/AudioFixtures.h"
#include "tests/Model/Project/ModelTestSupport.h"

namespace tonaro {
namespace {

namespace fs = std::filesystem;

constexpr const char* kProjectName = "Unloaded instrument.tqp";
constexpr uint32_t kBeat = 48;
constexpr uint32_t kRate = 44100;
constexpr uint32_t kInstr = 9601;

/** The loudest sample of a mixdown's file. */
float peakOf(const fs::path& path) {
    platform::OSStatus status = 0;
    auto file = platform::ExtAudioFile::open(path, status);
    if (!file) return -1;
    const uint32_t channels = file->clientFormat().mChannelsPerFrame;
    std::vector<float> block(4096 * channels);
    float peak = 0;
    for (;;) {
        uint32_t frames = 4096;
        if (file->read(frames, block.data()) != 0 || frames == 0) break;
        for (uint32_t i = 0; i < frames * channels; ++i)
            peak = std::max(peak, std::abs(block[i]));
    }
    return peak;
}

/** The track's one sample is read into memory. */
bool sampleLoaded(const MidiTrack& track) {
    const auto samples = track.instr()->getSamples();
    return samples.size() == 1 && samples[0]->sound()->loaded();
}

class MixdownOfUnloadedInstrumentTest : public testing::AppMixdownTest {
protected:
    MixdownOfUnloadedInstrumentTest() : AppMixdownTest(kProjectName) {}
};

TEST_F(MixdownOfUnloadedInstrumentTest, AnInstrumentUnloadedByASetAskedBeforeItsTrackCameSoundsInTheMixdown) {
    const fs::path tone = home.path() / "Tone.wav";
    testing::writeFixtureWav(tone, kRate, 1, kRate);
    auto track = addSamplerTrackPlaying(kInstr, tone);
    ASSERT_TRUE(track);
    auto region = testing::makeRegion<MidiRegion>(0, 4 * kBeat);
    auto note = std::make_shared<MidiNote>();
    note->setLength(2 * kBeat);
    note->setKey(60);
    note->setVelocity(100);
    region->addNote(note);
    track->addRegion(region);
    song().setLength(4 * kBeat);
    song().calculateEventsAndNotify(true);
    // The track's notice has asked for the song's set and it has loaded.
    platform::waitUntilGlobalQueuesIdleForTesting();
    InstrLibrary& library = InstrLibrary::sharedInstance();
    library.waitForBackgroundLoads();
    ASSERT_TRUE(sampleLoaded(*track));

    // A set asked for while the song had no track yet, run late: it unloads the instrument.
    library.loadInstrumentsInBackground({});
    library.waitForBackgroundLoads();
    ASSERT_FALSE(sampleLoaded(*track));

    EXPECT_GT(peakOf(mixdownFile("Mixdown.wav", false)), 0.05f) << "the track is silent in the file";
    EXPECT_TRUE(sampleLoaded(*track));
}

} // namespace
} // namespace tonaro
