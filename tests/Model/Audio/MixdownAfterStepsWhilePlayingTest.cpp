// A step taken while the song plays (a track deleted or duplicated, a synth preset chosen) leaves
// the engine as the playback left it: the next mixdown still has the length, and the samples, of
// one made at rest, with its tail ending where the engine falls silent.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "Libraries/Synthelle/Synthelle.h"
#include "Model/Audio/Sequencer.h"
#include "Model/Instr/InstrLibrary.h"
#include "Model/Instr/Instrument.h"
#include "Model/Project/MidiNote.h"
#include "Model/Project/MidiRegion.h"
#include "Model/Project/MidiTrack.h"
#include "Model/Project/SongTrackList.h"
#include "Model/Project/TrackMediator.h"
#include "sonvar/registry/SynthPresetRecipes.h"
#include "tests/Model/Audio/AppMixdownTestSupport.h"
#include "tests/Model/File/AudioFixtures.h"
#include "tests/Model/Project/ModelTestSupport.h"

namespace tonaro {
namespace {

namespace fs = std::filesystem;

constexpr const char* kProjectName = "Steps while playing.tqp";
constexpr uint32_t kBeat = 48;
constexpr uint32_t kSongTicks = 4 * kBeat;
constexpr uint32_t kRate = 44100;
constexpr uint32_t kSamplerInstr = 9301;
/** How far the song plays before the step, and on after it. */
constexpr int32_t kTicksBeforeStep = kBeat, kTicksAfterStep = kBeat / 2;
constexpr int kPlayTimeoutMs = 20000;

std::vector<uint8_t> bytesOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class MixdownAfterStepsWhilePlayingTest : public testing::AppMixdownTest {
protected:
    MixdownAfterStepsWhilePlayingTest() : AppMixdownTest(kProjectName) {
        song().setLength(kSongTicks);
        song().setBitRate(24);
    }
    ~MixdownAfterStepsWhilePlayingTest() override { Sequencer::sharedInstance().setPlaying(false); }

    const fs::path shippedPresets_ = installShippedSynthPresets();

    static std::shared_ptr<MidiRegion> regionOfNotes(std::initializer_list<uint8_t> keys) {
        auto region = testing::makeRegion<MidiRegion>(0, kSongTicks);
        for (uint32_t pos = 0; pos < kSongTicks; pos += kBeat)
            for (const uint8_t key : keys) {
                auto note = std::make_shared<MidiNote>();
                note->setPos(pos);
                note->setLength(kBeat / 2);
                note->setKey(key);
                note->setVelocity(100);
                region->addNote(note);
            }
        return region;
    }

    /** A synth track playing a chord on every beat and a sampler track playing a tone. */
    void buildSong() {
        const auto synth = InstrLibrary::sharedInstance().getInstrWithId(Instrument::kSynthInstrId);
        ASSERT_TRUE(synth && synth->type() == Instrument::kSynth);
        synthTrack_ = SongTrackList(song()).addMidiTrackWithInstr(synth, false);
        ASSERT_TRUE(synthTrack_);
        synthTrack_->addRegion(regionOfNotes({48, 55, 64}));
        const fs::path tone = home.path() / "Tone.wav";
        testing::writeFixtureWav(tone, kRate, 1, kRate / 4);
        samplerTrack_ = addSamplerTrackPlaying(kSamplerInstr, tone);
        ASSERT_TRUE(samplerTrack_);
        samplerTrack_->addRegion(regionOfNotes({60}));
        song().calculateEventsAndNotify(true);
        song().setSelectedTrack(synthTrack_);
    }

    /** Chooses the shipped factory preset for the selected track as the preset chooser does. */
    void choosePreset(const char* name) {
        const fs::path file = shippedPresets_ / (std::string(name) + ".kmxpreset");
        ASSERT_TRUE(fs::exists(file)) << file;
        project.selectInstrAtPath(file.string());
        auto* synth = dynamic_cast<Synthelle*>(synthTrack_->instr()->synth().get());
        ASSERT_NE(synth, nullptr);
        ASSERT_EQ(synth->presetName(), name);
    }

    /** Plays from the start, takes the step a beat in and plays on for half a beat. */
    void takeStepWhilePlaying(const std::function<void()>& step) {
        Sequencer& sequencer = Sequencer::sharedInstance();
        song().setCursor(0);
        sequencer.collectEndedRun();
        sequencer.setPlaying(true);
        ASSERT_TRUE(testing::waitFor([&] { return song().cursor() >= kTicksBeforeStep; }, kPlayTimeoutMs));
        step();
        const int32_t after = song().cursor() + kTicksAfterStep;
        ASSERT_TRUE(testing::waitFor([&] { return song().cursor() >= after; }, kPlayTimeoutMs));
    }

    std::shared_ptr<MidiTrack> synthTrack_, samplerTrack_;
};

TEST_F(MixdownAfterStepsWhilePlayingTest, TheNextMixdownIsTheOneMadeAtRest) {
    struct Case {
        const char* step;
        std::function<void()> take;
    };
    const Case cases[] = {
        {"a track deleted", [this] { TrackMediator::deleteTrack(samplerTrack_); }},
        {"a track duplicated", [this] { SongTrackList(song()).duplicateTrack(synthTrack_, nullptr); }},
        {"a preset chosen", [this] { choosePreset("Saw Lead"); }},
        {"only the playback", [] {}},
    };
    for (const Case& c : cases) {
        for (const bool stopFirst : {true, false}) {
            SCOPED_TRACE(std::string(c.step) + (stopFirst ? ", then stopped" : ", still playing"));
            project.clearAllButUndos();
            buildSong();
            if (HasFatalFailure()) return;
            choosePreset("Soft Pad"); // a long release, which the silence check ends
            if (HasFatalFailure()) return;
            takeStepWhilePlaying(c.take);
            if (HasFatalFailure()) return;
            if (stopFirst) Sequencer::sharedInstance().setPlaying(false);
            const std::vector<uint8_t> next = bytesOf(mixdownFile("next.wav", true));
            const std::vector<uint8_t> rest = bytesOf(mixdownFile("rest.wav", true));
            ASSERT_GT(rest.size(), 1000u);
            EXPECT_EQ(next.size(), rest.size());
            EXPECT_TRUE(next == rest);
        }
    }
}

} // namespace
} // namespace tonaro
