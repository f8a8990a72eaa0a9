// A project whose every track carries an effect of the set, with a send to the reverb,
// mixed down on the app's own engine, project and mixdown before saving and after loading.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "Model/Audio/AudioController.h"
#include "Model/Effects/EffectMediator.h"
#include "Model/Effects/SNBrimvaleBrickwall.h"
#include "Model/Effects/SNBrimvaleChambraSE.h"
#include "Model/Effects/SNBrimvaleChannelStrip.h"
#include "Model/Effects/SNBrimvaleVeritone.h"
#include "Model/File/FileManager.h"
#include "Model/Instr/InstrLibrary.h"
#include "Model/Instr/Instrument.h"
#include "Model/Project/AudioRegion.h"
#include "Model/Project/MidiNote.h"
#include "Model/Project/MidiRegion.h"
#include "Model/Project/MidiTrack.h"
#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "Model/Project/SongTrackList.h"
#include "Model/Project/SoundLane.h"
#include "Sonnery/Buses/SNBus.h"
#include "tests/Model/Audio/AppMixdownTestSupport.h"
#include "tests/Model/File/AudioFixtures.h"
#include "tests/Model/Project/ModelTestSupport.h"

namespace tonaro {
namespace {

namespace fs = std::filesystem;

constexpr const char* kProjectName = "Effects.tqp";
constexpr uint32_t kBar = 192;
constexpr uint32_t kSongTicks = 2 * kBar;
constexpr uint32_t kRate = 44100;
constexpr uint32_t kBassInstr = 9001, kLeadInstr = 9002;
constexpr int kStripThreshold = 7;
constexpr int kStripDrive = 22;
constexpr int kReverbTime = 1;
constexpr int32_t kFullScale = (1 << 23) - 1;
constexpr float kTrackGain = 0.3f;
constexpr float kSendLevel = 0.5f;

/** The 24-bit samples of a mixdown, interleaved. */
int32_t peakOf(const std::vector<int32_t>& samples, size_t from = 0) {
    int32_t peak = 0;
    for (size_t i = from; i < samples.size(); ++i)
        peak = std::max(peak, std::abs(samples[i]));
    return peak;
}

/** The app's shared project, engine, audio controller and mixdown in a temporary home. */
class MixdownOfLoadedProjectTest : public testing::AppMixdownTest {
protected:
    MixdownOfLoadedProjectTest() : AppMixdownTest(kProjectName) {}

    template <typename Effect> static std::shared_ptr<Effect> insert(TrackTemplate& track) {
        auto effect = EffectMediator::getDefaultEffectOfType<Effect>();
        effect->setEnabled(true);
        EffectMediator::addEffect(effect, uint32_t(track.bus()->getEffectCount()), track.bus().get(), false);
        return effect;
    }
    std::shared_ptr<SoundLane> addAudioTrack(const std::string& file, uint32_t pos) {
        testing::writeFixtureWav(audioFolder() / file, kRate, 1, kRate);
        auto lane = SongTrackList(song()).addSoundLaneWithEffects(false);
        auto region = testing::makeRegion<AudioRegion>(pos, kBar);
        lane->setRegion(*region, (audioFolder() / file).string(), song().tempo());
        lane->addRegion(region);
        return lane;
    }
    /** A MIDI track of a sampler instrument of the library (a project names its
        instrument by id) with a note every half bar. */
    std::shared_ptr<MidiTrack> addSamplerTrack(uint32_t instrId, uint8_t key) {
        const fs::path file = home.path() / ("Sample" + std::to_string(instrId) + ".wav");
        testing::writeFixtureWav(file, kRate, 1, kRate / 2);
        auto track = addSamplerTrackPlaying(instrId, file);
        auto region = testing::makeRegion<MidiRegion>(0, kSongTicks);
        for (uint32_t tick = 0; tick < kSongTicks; tick += kBar / 2) {
            auto note = std::make_shared<MidiNote>();
            note->setPos(tick);
            note->setLength(kBar / 4);
            note->setKey(key);
            note->setVelocity(100);
            region->addNote(note);
        }
        track->addRegion(region);
        return track;
    }

    /** Two audio and two MIDI tracks, each with an effect of the set at values off their
        defaults, all sending to the reverb. */
    void buildProject() {
        auto drums = addAudioTrack("Drums.wav", 0);
        auto strip = insert<SNBrimvaleChannelStrip>(*drums);
        strip->setParam(SNBrimvaleChannelStrip::kFilterBypass, 0.0f);
        strip->setParam(SNBrimvaleChannelStrip::kFilterLowCut, 0.2f);
        strip->setParam(kStripThreshold, 0.3f);
        strip->setParam(SNBrimvaleChannelStrip::kSatBypass, 0.0f);
        strip->setParam(kStripDrive, 0.6f);

        auto keys = addAudioTrack("Keys.wav", 0);
        auto eq = insert<SNBrimvaleVeritone>(*keys);
        eq->setEqEnabled(1, true);
        eq->setEqGain(1, 9.0f);
        eq->setEqFrequency(1, 2000.0f);
        eq->setEqQ(1, 2.0f);

        auto bass = addSamplerTrack(kBassInstr, 48);
        auto limiter = insert<SNBrimvaleBrickwall>(*bass);
        limiter->setThreshold(-12.0f);
        limiter->setRelease(40.0f);

        auto lead = addSamplerTrack(kLeadInstr, 67);
        auto tube = insert<SNBrimvaleChannelStrip>(*lead);
        tube->setParam(SNBrimvaleChannelStrip::kCompBypass, 1.0f);
        tube->setParam(SNBrimvaleChannelStrip::kSatBypass, 0.0f);
        tube->setParam(SNBrimvaleChannelStrip::kSatType, 1.0f);
        tube->setParam(kStripDrive, 0.8f);

        for (TrackTemplate* track :
             std::initializer_list<TrackTemplate*>{drums.get(), keys.get(), bass.get(), lead.get()})
            track->setVolume(kTrackGain);

        auto sendBus = AudioController::sharedInstance().addSendBus();
        SongTrackList(song()).addSendBusForAllTracks(sendBus, kSendLevel, true);
        auto reverb = EffectMediator::getDefaultEffectOfType<SNBrimvaleChambraSE>();
        reverb->setEnabled(true);
        reverb->setParam(kReverbTime, 0.7f);
        EffectMediator::addEffect(reverb, 0, sendBus.get(), false);
        song().setLength(kSongTicks);
        song().setBitRate(24);
    }

    /** The whole song with its tail, through the app's mixdown. */
    std::vector<int32_t> mixdown(const std::string& name) {
        return testing::read24BitSamples(mixdownFile(name, true));
    }
};

TEST_F(MixdownOfLoadedProjectTest, ASavedProjectMixesDownAfterEveryLoadAndAgainAsBeforeSaving) {
    buildProject();
    const std::vector<int32_t> before = mixdown("Before.wav");
    const std::vector<int32_t> again = mixdown("Again.wav"); // the effects keep nothing of the first
    EXPECT_TRUE(again == before);
    project.save();
    const std::string file = FileManager::sharedInstance().getProjectFilePath(kProjectName).string();
    std::vector<int32_t> loaded[2];
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(project.load(file));
        ASSERT_EQ(song().getTrackCount(), 4);
        loaded[i] = mixdown("Loaded" + std::to_string(i) + ".wav");
    }
    const std::vector<int32_t> loadedAgain = mixdown("Loaded again.wav");

    const size_t songSamples = size_t(song().convertTicksToSeconds(kSongTicks) * float(kRate)) * 2;
    ASSERT_GT(loaded[0].size(), songSamples); // with the reverb's tail
    EXPECT_GT(peakOf(loaded[0]), kFullScale / 8);
    EXPECT_LT(peakOf(loaded[0]), kFullScale); // no clipping
    EXPECT_GT(peakOf(loaded[0], songSamples), kFullScale / 1000); // the tail sounds
    EXPECT_EQ(before.size(), loaded[0].size());
    EXPECT_TRUE(before == loaded[0]);
    EXPECT_TRUE(loaded[1] == loaded[0]);
    EXPECT_TRUE(loadedAgain == loaded[0]);

    // A load leaves the instruments' samples to a background queue: a mixdown asked for at once
    // renders the notes with them all the same.
    for (int i = 0; i < 3; ++i) {
        for (uint32_t id : {kBassInstr, kLeadInstr})
            InstrLibrary::sharedInstance().getInstrWithId(id)->unload();
        project.loadRequiredInstr(); // as a project load queues it
        const std::vector<int32_t> queued = mixdown("Queued" + std::to_string(i) + ".wav");
        EXPECT_EQ(queued.size(), loaded[0].size()) << "mixdown " << i << " while the samples load";
        EXPECT_TRUE(queued == loaded[0]) << "mixdown " << i << " while the samples load";
    }
}

} // namespace
} // namespace tonaro
