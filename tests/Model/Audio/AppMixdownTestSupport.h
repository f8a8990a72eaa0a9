#pragma once
// The app's shared project, engine, audio controller and mixdown in a temporary home, for
// tests that build a song and mix it down offline through the app itself.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>

#include "Libraries/Synthelle/IAudioFxLib.h"
#include "Model/Audio/AudioController.h"
#include "Model/Audio/Mixdown.h"
#include "Model/Audio/Sequencer.h"
#include "Model/File/FileManager.h"
#include "Model/Instr/InstrLibrary.h"
#include "Model/Instr/Instrument.h"
#include "Model/Instr/Sample.h"
#include "Model/Project/MidiNote.h"
#include "Model/Project/MidiRegion.h"
#include "Model/Project/MidiTrack.h"
#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "Model/Project/SongTrackList.h"
#include "Sonnery/Player/SNPlayer.h"
#include "Sonnery/Sonnery.h"
#include "Sonnery/Sound/SNSound.h"
#include "platform/Bundle.h"
#include "tests/Model/Project/ModelTestSupport.h"
#include "tests/support/SongTimingKept.h"
#include "tests/support/TempHome.h"

namespace tonaro::testing {

class AppMixdownTest : public ::testing::Test {
protected:
    static constexpr int kMixdownTimeoutMs = 120000;
    static constexpr float kNewSongTempo = 120;
    static constexpr uint8_t kNewSongSignature = 4;

    explicit AppMixdownTest(const char* projectName) : projectName_(projectName) {
        // The app's files in this case's home: a file manager that the process made in a home
        // other processes share may have its temporary folder emptied by them meanwhile.
        FileManager::setSharedInstanceForTesting(&files_);
        setenv("TONARO_AUDIO", "null", 1);             // an engine without hardware
        AudioController::sharedInstance().loadAudio(); // the master bus on the engine's output, started
        // An earlier case of the process may have kept the engine from waking.
        Sonnery::sharedInstance().setResumePrevented(false);
        std::filesystem::create_directories(FileManager::sharedInstance().tempDir());
        FileManager::sharedInstance().createProjectFolderStructure(projectName_);
        // The shared song as an earlier case of the process may have left it, emptied, at the
        // tempo and beats per bar of a new song: the cases measure their files' lengths by them.
        project.clearAllButUndos();
        song().setTempo(kNewSongTempo);
        song().setSignature(kNewSongSignature);
        project.setProjectFileName(projectName_);
    }
    ~AppMixdownTest() override {
        Sequencer::sharedInstance().collectEndedRun(); // the last mixdown's playback thread
        project.clearAllButUndos();
        // The audio thread lets go of the song's synth voices and the player's queue frees them:
        // that is over before the program's exit takes down the shared objects they used.
        Sonnery::withCurrentRoot([](Sonnery& root) {
            EXPECT_TRUE(waitFor([&] { return root.player().allVoicesFreedForTesting(); }, kMixdownTimeoutMs))
                << root.player().getNumPlayingSources() << " voices left";
        });
        // The synths those voices held were shut down on the synth's queue: that is ordered
        // before what this thread does next with the synth engine's globals.
        IAudioFxLib::sharedInstance().getUIQueue().sync([] {});
        project.waitForBackgroundSaves();
        FileManager::setSharedInstanceForTesting(nullptr);
    }

    Song& song() { return project.song(); }
    std::filesystem::path audioFolder() {
        return FileManager::sharedInstance().getProjectAudioPath(projectName_);
    }

    /** A MIDI track of a sampler instrument of the library (a project names its instrument
        by id) that plays `sampleFile` with its base key at 60. */
    std::shared_ptr<MidiTrack> addSamplerTrackPlaying(uint32_t instrId,
                                                      const std::filesystem::path& sampleFile) {
        auto sound = std::make_shared<SNSound>();
        sound->setAudioFile(sampleFile.string());
        sound->load();
        auto instr = std::make_shared<Instrument>(Instrument::kSampler);
        instr->setInstrId(instrId);
        auto sample = instr->addSample();
        sample->setSound(sound);
        sample->setBaseKey(60);
        sample->setKeyRange({0, 128});
        InstrLibrary::sharedInstance().addInstr(instr);
        return SongTrackList(song()).addMidiTrackWithInstr(instr, false);
    }

    /** A selected MIDI track of the library's synth holding the keys from the song's start for
        `ticks`, its instrument loaded. */
    std::shared_ptr<MidiTrack> addSynthTrackHolding(std::initializer_list<uint8_t> keys, uint32_t ticks) {
        const auto synth = InstrLibrary::sharedInstance().getInstrWithId(Instrument::kSynthInstrId);
        EXPECT_TRUE(synth && synth->type() == Instrument::kSynth);
        auto track = SongTrackList(song()).addMidiTrackWithInstr(synth, false);
        auto region = std::make_shared<MidiRegion>();
        region->setPos(0);
        region->setLength(ticks);
        for (const uint8_t key : keys) {
            auto note = std::make_shared<MidiNote>();
            note->setPos(0);
            note->setLength(ticks);
            note->setKey(key);
            note->setVelocity(100);
            region->addNote(note);
        }
        track->addRegion(region);
        track->calculateEventsAndNotify(true);
        song().setSelectedTrack(track);
        loadSongInstruments();
        return track;
    }

    /** The song's instruments loaded, as the app has them once its tracks' notices asked for
        them: a set asked for before a track came (a notice of an earlier case, still on its
        way) may have unloaded the instrument the track plays. */
    void loadSongInstruments() {
        project.loadRequiredInstr();
        InstrLibrary::sharedInstance().waitForBackgroundLoads();
    }

    /** The whole song, with its tail when `tail`, through the app's mixdown into a file of
        the home; its path. A file of an earlier round at that path goes first: the mixdown
        would write beside it ("name (1).wav"), and the round would read the old one. */
    std::filesystem::path mixdownFile(const std::string& name, bool tail) {
        Mixdown& mixdown = Mixdown::sharedInstance();
        std::atomic<bool> finished{false};
        mixdown.setFinishBlock([&] { finished = true; });
        const std::filesystem::path path = home.path() / name;
        std::filesystem::remove(path);
        mixdown.setPath(path.string());
        mixdown.setRangeEnabled(false);
        mixdown.setTailEnabled(tail);
        mixdown.start();
        EXPECT_TRUE(mixdown.running()) << name;
        EXPECT_TRUE(waitFor([&] { return finished && !mixdown.running(); }, kMixdownTimeoutMs)) << name;
        EXPECT_TRUE(std::filesystem::exists(path)) << name << " was not written";
        return path;
    }

    /** The synth's factory presets as the app ships them (the archive the build makes into the
        resources), unpacked where the app puts them; their folder. */
    static std::filesystem::path installShippedSynthPresets() {
        FileManager& files = FileManager::sharedInstance();
        const std::filesystem::path folder = files.synthelleDir() / "Factory";
        std::filesystem::create_directories(folder);
        EXPECT_EQ(
            files.unzipFile(platform::Bundle::main().path() / "synthellePresets.dat", folder, true, true),
            FileManager::kZipOK);
        return folder;
    }

    SongTimingKept timing_; // given back at the end
    TempHome home;
    FileManager files_;
    Project& project = Project::sharedInstance();

private:
    const char* projectName_;
};

} // namespace tonaro::testing
