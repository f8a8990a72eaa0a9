// A mixdown renders the song from rest: started right after the transport stopped, or while
// it plays, it writes the same file as one started when nothing had played, for every factory
// synth preset, for tracks that run the built-in reverb, delay and equaliser, and for each
// built-in effect that keeps a state alone on a synth track.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "Libraries/Synthelle/Synthelle.h"
#include "Model/Audio/Sequencer.h"
#include "Model/Effects/EffectMediator.h"
#include "Model/Effects/SNBrimvaleChambraSE.h"
#include "Model/Effects/SNBrimvaleVeritone.h"
#include "Model/Effects/SNDravikAmpSim.h"
#include "Model/Effects/SNDravikEarlyReflections.h"
#include "Model/Effects/SNDravikFlanger.h"
#include "Model/Effects/SNDravikHallReverb.h"
#include "Model/Effects/SNDravikPhaser.h"
#include "Model/Effects/SNDravikStereoDelay.h"
#include "Model/Effects/SNDravikTapeDelay.h"
#include "Model/Instr/InstrLibrary.h"
#include "Model/Instr/Instrument.h"
#include "Model/Project/MidiNote.h"
#include "Model/Project/MidiRegion.h"
#include "Model/Project/MidiTrack.h"
#include "Model/Project/SongTrackList.h"
#include "Sonnery/Buses/SNBus.h"
#include "Sonnery/SNEngine.h"
#include "Sonnery/Sonnery.h"
#include "sonvar/registry/SynthPresetRecipes.h"
#include "tests/Model/Audio/AppMixdownTestSupport.h"
#include "tests/Model/Project/ModelTestSupport.h"

namespace tonaro {
namespace {

namespace fs = std::filesystem;

constexpr const char* kProjectName = "Mixdown from rest.tqp";
constexpr uint32_t kBeat = 48;
constexpr uint32_t kSongTicks = 4 * kBeat;
/** How far the live playback runs before it is stopped: into the held chord. */
constexpr int32_t kPlayedTicks = kBeat + kBeat / 2;
constexpr uint32_t kSettleFrames = 64;
/** The presets take turns at the engine's rates. */
constexpr float kSampleRates[] = {44100.0f, 48000.0f, 96000.0f};
constexpr size_t kWavHeaderBytes = 44; // at least
constexpr size_t kBytesPerFrame = 6;   // 24-bit stereo

std::vector<uint8_t> bytesOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/** "same", or the sizes and the first frame where `file` differs from `rest`. */
std::string differenceOf(const std::vector<uint8_t>& file, const std::vector<uint8_t>& rest) {
    if (file == rest) return "same";
    static constexpr uint8_t kData[] = {'d', 'a', 't', 'a'};
    const auto data =
        std::search(rest.begin(), rest.end(), std::begin(kData), std::end(kData)) - rest.begin();
    const auto at = std::mismatch(file.begin(), file.end(), rest.begin(), rest.end()).first - file.begin();
    const auto samples = data + long(sizeof kData) + 4; // after the chunk's size
    const std::string where = at < samples
                                  ? "in the header"
                                  : "from frame " + std::to_string((at - samples) / long(kBytesPerFrame));
    return std::to_string(file.size()) + " bytes against " + std::to_string(rest.size()) + ", different " +
           where;
}

class MixdownFromRestTest : public testing::AppMixdownTest {
protected:
    MixdownFromRestTest() : AppMixdownTest(kProjectName) {
        song().setLength(kSongTicks);
        song().setBitRate(24);
    }
    ~MixdownFromRestTest() override { setSampleRate(initialRate_); }

    void setSampleRate(float rate) {
        song().setSampleRate(rate);
        EXPECT_EQ(Sonnery::sharedInstance().engine().sampleRate(), rate);
    }

    const float initialRate_ = Sonnery::sharedInstance().engine().sampleRate();
    const fs::path shippedPresets_ = installShippedSynthPresets();

    /** A selected synth track with a rest, then a held chord and a short note over it. */
    std::shared_ptr<MidiTrack> addSynthTrack() {
        const auto library = InstrLibrary::sharedInstance().getInstrWithId(Instrument::kSynthInstrId);
        EXPECT_TRUE(library && library->type() == Instrument::kSynth);
        auto track = SongTrackList(song()).addMidiTrackWithInstr(library, false);
        EXPECT_TRUE(track);
        auto region = testing::makeRegion<MidiRegion>(0, kSongTicks);
        const auto addNote = [&](uint32_t pos, uint32_t length, uint8_t key) {
            auto note = std::make_shared<MidiNote>();
            note->setPos(pos);
            note->setLength(length);
            note->setKey(key);
            note->setVelocity(100);
            region->addNote(note);
        };
        for (const uint8_t key : {48, 55, 64})
            addNote(kBeat, 2 * kBeat, key);
        addNote(2 * kBeat, kBeat / 2, 72);
        track->addRegion(region);
        track->calculateEventsAndNotify(true);
        song().setSelectedTrack(track);
        return track;
    }

    /** Chooses the shipped factory preset of `recipe` for the selected track as the preset
        chooser does. */
    void choosePreset(const Sonvar::SynthPresetRecipe& recipe, MidiTrack& track) {
        const fs::path file = shippedPresets_ / (std::string(recipe.name) + ".kmxpreset");
        ASSERT_TRUE(fs::exists(file)) << file;
        project.selectInstrAtPath(file.string());
        auto* synth = dynamic_cast<Synthelle*>(track.instr()->synth().get());
        ASSERT_NE(synth, nullptr);
        ASSERT_EQ(synth->presetName(), recipe.name);
        // The loaded values land with the synth's next block, as they do while the app plays.
        std::vector<float> left(kSettleFrames), right(kSettleFrames);
        float* buffers[] = {left.data(), right.data()};
        synth->calculateStereoBuffer(buffers, kSettleFrames);
    }

    /** A synth track as addSynthTrack makes it, on the "Saw Lead" preset; its bus. */
    SNBus* addSawLeadTrack() {
        const std::shared_ptr<MidiTrack> track = addSynthTrack();
        const Sonvar::SynthPresetRecipe* saw = Sonvar::findSynthPresetRecipe("Saw Lead");
        EXPECT_NE(saw, nullptr);
        if (!track || !saw) return nullptr;
        choosePreset(*saw, *track);
        return track->bus().get();
    }

    /** Plays the song live from its start until the transport is into the held chord. */
    void playIntoTheChord() {
        song().setCursor(0);
        Sequencer::sharedInstance().collectEndedRun();
        Sequencer::sharedInstance().setPlaying(true);
        ASSERT_TRUE(testing::waitFor([&] { return song().cursor() >= kPlayedTicks; }, kMixdownTimeoutMs));
    }

    /** A mixdown at rest, then one started right after live playback stopped and one started
        while it plays: both the same as the first. */
    void expectEveryStartRendersAsAtRest(const std::string& name) {
        const std::vector<uint8_t> rest = bytesOf(mixdownFile(name + " rest.wav", true));
        ASSERT_GT(rest.size(), kWavHeaderBytes + 1000);
        EXPECT_GT(std::count_if(rest.begin() + kWavHeaderBytes, rest.end(), [](uint8_t b) { return b != 0; }),
                  1000)
            << name << " sounds";

        playIntoTheChord();
        Sequencer::sharedInstance().setPlaying(false);
        const std::vector<uint8_t> afterStop = bytesOf(mixdownFile(name + " after stop.wav", true));
        EXPECT_EQ(differenceOf(afterStop, rest), "same") << name << ", started right after a stop";

        playIntoTheChord();
        const std::vector<uint8_t> duringPlayback = bytesOf(mixdownFile(name + " during playback.wav", true));
        EXPECT_EQ(differenceOf(duringPlayback, rest), "same") << name << ", started during playback";
    }
};

TEST_F(MixdownFromRestTest, EveryFactorySynthPresetRendersAsAtRestRightAfterAndDuringPlayback) {
    const std::shared_ptr<MidiTrack> track = addSynthTrack();
    ASSERT_TRUE(track);
    const auto& recipes = Sonvar::synthPresetRecipes();
    for (size_t i = 0; i < recipes.size(); ++i) {
        const float rate = kSampleRates[i % std::size(kSampleRates)];
        setSampleRate(rate);
        choosePreset(recipes[i], *track);
        expectEveryStartRendersAsAtRest(std::string(recipes[i].name) + " at " + std::to_string(int(rate)) +
                                        " Hz");
    }
}

TEST_F(MixdownFromRestTest, ReverbDelayAndEqualiserInsertsRenderAsAtRestRightAfterAndDuringPlayback) {
    SNBus* bus = addSawLeadTrack();
    ASSERT_NE(bus, nullptr);
    if (HasFatalFailure()) return;
    auto reverb = std::make_shared<SNBrimvaleChambraSE>();
    reverb->setEnabled(true);
    reverb->setParam(1, 0.8f); // time
    auto delay = std::make_shared<SNDravikStereoDelay>();
    delay->setEnabled(true);
    delay->setFeedback(0.6f);
    auto equaliser = std::make_shared<SNBrimvaleVeritone>();
    equaliser->setEnabled(true);
    equaliser->setEqEnabled(1, true);
    equaliser->setEqGain(1, 9.0f);
    EffectMediator::addEffect(equaliser, 0, bus, false);
    EffectMediator::addEffect(delay, 1, bus, false);
    EffectMediator::addEffect(reverb, 2, bus, false);
    expectEveryStartRendersAsAtRest("inserts");
}

/** A built-in effect as the effect chooser makes it, and its name. */
struct BuiltInEffect {
    const char* name;
    std::shared_ptr<SNEffectTemplate> (*choose)();
};

void PrintTo(const BuiltInEffect& effect, std::ostream* out) { *out << effect.name; }

template <typename Effect> std::shared_ptr<SNEffectTemplate> chosen() {
    return EffectMediator::getDefaultEffectOfType<Effect>();
}

/** The built-in effects whose restart clears a state of their own beside their buffers: the
    denormal offset whose sign turns with each block, the tape's random wobble. */
const BuiltInEffect kEffectsWithAState[] = {
    {"StereoDelay", chosen<SNDravikStereoDelay>},
    {"TapeDelay", chosen<SNDravikTapeDelay>},
    {"HallReverb", chosen<SNDravikHallReverb>},
    {"Flanger", chosen<SNDravikFlanger>},
    {"Phaser", chosen<SNDravikPhaser>},
    {"AmpSim", chosen<SNDravikAmpSim>},
    {"EarlyReflections", chosen<SNDravikEarlyReflections>},
};

class MixdownFromRestEffectTest : public MixdownFromRestTest,
                                  public ::testing::WithParamInterface<BuiltInEffect> {};

TEST_P(MixdownFromRestEffectTest, AloneOnASynthTrackItRendersAsAtRestRightAfterAndDuringPlayback) {
    SNBus* bus = addSawLeadTrack();
    ASSERT_NE(bus, nullptr);
    if (HasFatalFailure()) return;
    const std::shared_ptr<SNEffectTemplate> effect = GetParam().choose();
    effect->setEnabled(true);
    EffectMediator::addEffect(effect, 0, bus, false);
    expectEveryStartRendersAsAtRest(GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(BuiltInEffects, MixdownFromRestEffectTest, ::testing::ValuesIn(kEffectsWithAState),
                         [](const ::testing::TestParamInfo<BuiltInEffect>& info) { return std::string(info.param.name); });

} // namespace
} // namespace tonaro
