// A song of two synth tracks, one on the factory "Soft Pad" (its reverb and random oscillator
// starts), one with noise and a sample-and-hold LFO, mixed down by the app's own mixdown: the
// same file twice in a row, and again after the project was saved and read into fresh synths.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Libraries/Synthelle/Synthelle.h"
#include "Model/Instr/InstrLibrary.h"
#include "Model/Instr/Instrument.h"
#include "Model/File/FileManager.h"
#include "Model/Project/MidiNote.h"
#include "Model/Project/MidiRegion.h"
#include "Model/Project/MidiTrack.h"
#include "Model/Project/SongTrackList.h"
#include "sonvar/registry/SynthPresetRecipes.h"
#include "tests/Model/Audio/AppMixdownTestSupport.h"
#include "tests/Model/Project/ModelTestSupport.h"

namespace tonaro {
namespace {

namespace fs = std::filesystem;

constexpr const char* kProjectName = "Synth repeats.tqp";
constexpr uint32_t kBeat = 48;
constexpr uint32_t kSongTicks = 8 * kBeat;
constexpr uint32_t kSettleFrames = 64;

/** Noise, LFO 3 sampling and holding on the cutoff, LFO 1 at a random phase on the pitch. */
const std::vector<std::pair<int32_t, double>> kRandomSources = {
    {53, 1.0},  {141, 1.0},       {119, 1.0},        {625, 0.8}, {810, 1.0 / 40}, {812, 1.0 / 130},
    {161, 0.55}, {820, 12.0 / 40}, {822, 2.0 / 130}, {163, 0.8}, {66, 0.6},
};

std::vector<uint8_t> bytesOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class SynthelleRepeatMixdownTest : public testing::AppMixdownTest {
protected:
    SynthelleRepeatMixdownTest() : AppMixdownTest(kProjectName) {}

    /** A track of a synth of its own, set as `settings` say, playing a chord per bar. */
    void addSynthTrack(const std::vector<std::pair<int32_t, double>>& settings, uint8_t root) {
        const std::shared_ptr<Instrument> library = InstrLibrary::sharedInstance().getInstrWithId(Instrument::kSynthInstrId);
        ASSERT_TRUE(library && library->type() == Instrument::kSynth);
        auto track = SongTrackList(song()).addMidiTrackWithInstr(library, false);
        ASSERT_TRUE(track);
        auto* synth = dynamic_cast<Synthelle*>(track->instr()->synth().get());
        ASSERT_NE(synth, nullptr);
        for (const auto& [id, value] : settings) synth->setParameter(id, value);
        // The changes land with the synth's next block, as they do while the app plays.
        std::vector<float> left(kSettleFrames), right(kSettleFrames);
        float* buffers[] = {left.data(), right.data()};
        synth->calculateStereoBuffer(buffers, kSettleFrames);
        auto region = testing::makeRegion<MidiRegion>(0, kSongTicks);
        for (uint32_t tick = 0; tick < kSongTicks; tick += 4 * kBeat)
            for (const uint8_t step : {0, 4, 7}) {
                auto note = std::make_shared<MidiNote>();
                note->setPos(tick);
                note->setLength(2 * kBeat);
                note->setKey(uint8_t(root + step));
                note->setVelocity(100);
                region->addNote(note);
            }
        track->addRegion(region);
        track->calculateEventsAndNotify(true);
    }
};

TEST_F(SynthelleRepeatMixdownTest, TheSameSongMixesDownToTheSameFileEveryTime) {
    const Sonvar::SynthPresetRecipe* softPad = Sonvar::findSynthPresetRecipe("Soft Pad");
    ASSERT_NE(softPad, nullptr);
    addSynthTrack(softPad->settings, 60);
    addSynthTrack(kRandomSources, 48);
    song().setLength(kSongTicks);
    song().setBitRate(24);

    const std::vector<uint8_t> first = bytesOf(mixdownFile("First.wav", true));
    const std::vector<uint8_t> second = bytesOf(mixdownFile("Second.wav", true));
    ASSERT_GT(first.size(), 1000u);
    EXPECT_GT(std::count_if(first.begin() + 1000, first.end(), [](uint8_t b) { return b != 0; }), 100000)
        << "the song sounds";
    EXPECT_EQ(second.size(), first.size()) << "the tail ends at the same frame";
    EXPECT_TRUE(second == first) << "a second mixdown in the same session";

    project.save();
    const std::string file = FileManager::sharedInstance().getProjectFilePath(kProjectName).string();
    ASSERT_TRUE(project.load(file));
    ASSERT_EQ(song().getTrackCount(), 2);
    const std::vector<uint8_t> loaded = bytesOf(mixdownFile("Loaded.wav", true));
    EXPECT_EQ(loaded.size(), first.size());
    EXPECT_TRUE(loaded == first) << "after the project was read into fresh synths";
}

} // namespace
} // namespace tonaro
