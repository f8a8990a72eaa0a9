// A synth track whose state is replaced by a factory preset, chosen as the app's chooser does or
// loaded straight into the synth, then mixed down at once or played on: the process lives and
// every file is whole, at each of the engine's rates. The synth's audio thread allocates and
// frees nothing while the program a load replaced is given up, in a mixdown or as the song plays.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Libraries/Synthelle/IAudioFxLib.h"
#include "Libraries/Synthelle/Synthelle.h"
#include "Model/Audio/Sequencer.h"
#include "Model/File/FileManager.h"
#include "Model/Instr/InstrLibrary.h"
#include "Model/Instr/Instrument.h"
#include "Model/Project/MidiNote.h"
#include "Model/Project/MidiRegion.h"
#include "Model/Project/MidiTrack.h"
#include "Model/Project/SongTrackList.h"
#include "Sonnery/SNEngine.h"
#include "Sonnery/Sonnery.h"
#include "sonvar/registry/SynthPresetRecipes.h"
#include "tests/Model/Audio/AppMixdownTestSupport.h"
#include "tests/Model/Project/ModelTestSupport.h"
#include "tests/support/AllocationCounter.h"

namespace tonaro {
namespace {

namespace fs = std::filesystem;

constexpr const char* kProjectName = "Synth state loads.tqp";
constexpr uint32_t kBeat = 48;
constexpr uint32_t kSongTicks = 2 * kBeat;
constexpr int kPlayTimeoutMs = 20000;
/** Runs through the presets while the song plays, each from a start of the song. */
constexpr int kPlayedRounds = 16;
/** The presets take turns at the engine's rates. */
constexpr float kSampleRates[] = {44100.0f, 48000.0f, 96000.0f};

class MixdownAfterSynthStateLoadTest : public testing::AppMixdownTest {
protected:
    MixdownAfterSynthStateLoadTest() : AppMixdownTest(kProjectName) {}
    ~MixdownAfterSynthStateLoadTest() override {
        Sequencer::sharedInstance().setPlaying(false);
        song().setSampleRate(initialRate_);
    }

    const float initialRate_ = Sonnery::sharedInstance().engine().sampleRate();

    /** The shipped factory presets, one file each. */
    std::vector<fs::path> installFactoryPresets() {
        const fs::path folder = installShippedSynthPresets();
        std::vector<fs::path> files;
        for (const Sonvar::SynthPresetRecipe& recipe : Sonvar::synthPresetRecipes()) {
            files.push_back(folder / (std::string(recipe.name) + ".kmxpreset"));
            EXPECT_TRUE(fs::exists(files.back())) << files.back();
        }
        return files;
    }

    /** The selected track: the library's synth playing a chord of `chordTicks` from the song's
        start. */
    Synthelle* addSelectedSynthTrack(uint32_t chordTicks = kBeat) {
        const std::shared_ptr<Instrument> library =
            InstrLibrary::sharedInstance().getInstrWithId(Instrument::kSynthInstrId);
        if (!library || library->type() != Instrument::kSynth) return nullptr;
        auto track = SongTrackList(song()).addMidiTrackWithInstr(library, false);
        if (!track) return nullptr;
        auto region = testing::makeRegion<MidiRegion>(0, kSongTicks);
        for (const uint8_t key : {60, 64, 67}) {
            auto note = std::make_shared<MidiNote>();
            note->setPos(0);
            note->setLength(chordTicks);
            note->setKey(key);
            note->setVelocity(100);
            region->addNote(note);
        }
        track->addRegion(region);
        track->calculateEventsAndNotify(true);
        song().setLength(kSongTicks);
        song().setSelectedTrack(track);
        return dynamic_cast<Synthelle*>(track->instr()->synth().get());
    }

    /** The song loops over its length. */
    void loopTheSong() {
        song().setMarkerLeft(0);
        song().setMarkerRight(kSongTicks);
        song().setLooping(true);
    }

    /** Each preset chosen for the selected track as soon as the playing song has moved on by a
        tick, as quick as a run through the list. */
    void choosePresetsAsTheSongMoves(const std::vector<fs::path>& presets) {
        for (const fs::path& preset : presets) {
            const int32_t cursor = song().cursor();
            ASSERT_TRUE(testing::waitFor([&] { return song().cursor() != cursor; }, kPlayTimeoutMs))
                << "the song plays on before " << preset.stem();
            project.selectInstrAtPath(preset.string());
        }
    }
};

TEST_F(MixdownAfterSynthStateLoadTest, EveryFactoryPresetChosenOrLoadedThenMixedDownAtOnceGivesAWholeFile) {
    const std::vector<fs::path> presets = installFactoryPresets();
    Synthelle* synth = addSelectedSynthTrack();
    ASSERT_NE(synth, nullptr);

    for (size_t i = 0; i < presets.size(); ++i) {
        const fs::path& preset = presets[i];
        const float rate = kSampleRates[i % std::size(kSampleRates)];
        song().setSampleRate(rate);
        ASSERT_EQ(Sonnery::sharedInstance().engine().sampleRate(), rate);
        const uintmax_t whole =
            fs::file_size(mixdownFile("Before at " + std::to_string(int(rate)) + ".wav", false));
        ASSERT_GT(whole, 1000u);
        for (const bool chosen : {true, false}) {
            const std::string name = preset.stem().string() + (chosen ? " chosen" : " loaded") + " at " +
                                     std::to_string(int(rate));
            if (chosen)
                project.selectInstrAtPath(preset.string());
            else
                ASSERT_TRUE(synth->loadPresetFromFile(preset.string())) << name;
            const fs::path file = mixdownFile(name + ".wav", false);
            ASSERT_TRUE(fs::exists(file)) << name;
            EXPECT_EQ(fs::file_size(file), whole) << name;
        }
    }
}

TEST_F(MixdownAfterSynthStateLoadTest, PresetsChosenOneAfterAnotherWhileTheSongPlaysKeepItPlaying) {
    const std::vector<fs::path> presets = installFactoryPresets();
    // Voices sound at every choice: the replaced program plays on until they end.
    ASSERT_NE(addSelectedSynthTrack(kSongTicks), nullptr);
    loopTheSong();
    Sequencer& sequencer = Sequencer::sharedInstance();
    sequencer.setPlaying(true);
    ASSERT_TRUE(sequencer.playing());
    for (int round = 0; round < 5; ++round) {
        choosePresetsAsTheSongMoves(presets);
        if (HasFatalFailure()) return;
    }
    const int32_t cursor = song().cursor();
    EXPECT_TRUE(testing::waitFor([&] { return song().cursor() != cursor; }, kPlayTimeoutMs))
        << "still playing";
    sequencer.setPlaying(false);

    const uintmax_t whole = fs::file_size(mixdownFile("After.wav", false));
    EXPECT_GT(whole, 1000u);
}

TEST_F(MixdownAfterSynthStateLoadTest,
       TheSynthsAudioThreadNeitherAllocatesNorFreesWhileALoadsOldProgramGoes) {
    const std::vector<fs::path> presets = installFactoryPresets();
    Synthelle* synth = addSelectedSynthTrack(kSongTicks);
    ASSERT_NE(synth, nullptr);
    SynthAudioQueue& audioQueue = IAudioFxLib::sharedInstance().getAudioQueue();
    const auto audioThreadCount = [&] {
        size_t count = 0;
        IAudioFxLib::runAndWait(
            audioQueue, [&] { count = testing::threadAllocations() + testing::threadDeallocations(); });
        return count;
    };
    // Every preset once, so that what a first use makes is made.
    for (const fs::path& preset : presets) {
        ASSERT_TRUE(synth->loadPresetFromFile(preset.string()));
        mixdownFile("Warm.wav", false);
    }

    for (const fs::path& preset : presets) {
        const size_t before = audioThreadCount();
        // The load replaces the program; the mixdown's restart replaces it again and its blocks
        // give the programs replaced up.
        ASSERT_TRUE(synth->loadPresetFromFile(preset.string()));
        mixdownFile(preset.stem().string() + ".wav", false);
        EXPECT_EQ(audioThreadCount() - before, 0u) << preset.stem();
    }

    // Chosen while the song plays, a replaced program plays on until its voices end and goes
    // while the audio thread's blocks run, which may hold its last references then. The song
    // starts again for each round, as a user goes through the list again; the audio thread
    // meets the program's going in about two of five rounds.
    loopTheSong();
    Sequencer& sequencer = Sequencer::sharedInstance();
    for (int round = 0; round < kPlayedRounds; ++round) {
        sequencer.setPlaying(true);
        const size_t before = audioThreadCount();
        choosePresetsAsTheSongMoves(presets);
        if (HasFatalFailure()) return;
        EXPECT_EQ(audioThreadCount() - before, 0u) << "presets chosen while the song plays, round " << round;
        sequencer.setPlaying(false);
    }
}

} // namespace
} // namespace tonaro
