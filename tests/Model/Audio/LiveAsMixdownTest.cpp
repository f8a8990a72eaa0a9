// What plays live sounds as the mixdown renders it: the app's engine on the null device plays the
// song in real time, a tap on the output bus keeps what it sent out, and each note, region and
// count-in start of that is held to the same in the song's offline mixdown.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Model/Audio/AutomationTypeTable.h"
#include "Model/Audio/Automator.h"
#include "Model/Audio/Metronome.h"
#include "Model/Audio/Sequencer.h"
#include "Model/Instr/InstrLibrary.h"
#include "Model/Project/AudioRegion.h"
#include "Model/Project/MidiNote.h"
#include "Model/Project/MidiRegion.h"
#include "Model/Project/MidiTrack.h"
#include "Model/Project/SongTrackList.h"
#include "Model/Project/SoundLane.h"
#include "Model/Project/TrackMediator.h"
#include "Sonnery/Buses/SNBus.h"
#include "Sonnery/Buses/SNRouter.h"
#include "Sonnery/Effects/SNEffectTemplate.h"
#include "Sonnery/SNEngine.h"
#include "Sonnery/Sonnery.h"
#include "tests/Model/Audio/AppMixdownTestSupport.h"
#include "tests/Model/File/AudioFixtures.h"
#include "tests/Model/Project/ModelTestSupport.h"
#include "tests/support/AllocationCounter.h"

namespace tonaro {
namespace {

namespace fs = std::filesystem;

constexpr const char* kProjectName = "Live as mixdown.tqp";
constexpr uint32_t kBeat = 48;
constexpr uint32_t kRate = 44100;
constexpr uint32_t kInstr = 9711;
/** The note lengths in ticks, one a beat from the first beat on. */
constexpr uint32_t kLengths[] = {1, 2, 4};
constexpr uint32_t kSongTicks = 5 * kBeat;
/** Blocks of 64 frames on the device: a voice starts and stops at a block's start. */
constexpr float kBlockSeconds = 64.0f / 44100.0f;
/** Below this a stretch of output counts as silence (-80 dBFS). */
constexpr float kSilence = 1e-4f;
constexpr int kCutoffParam = 66; // of the synth

/** Keeps the left channel of every block the bus hands it while capturing, into room it has from
    the start: the audio thread allocates nothing. Passes the sound on unchanged. */
class OutputTap final : public SNEffectTemplate {
public:
    explicit OutputTap(size_t frames) : samples_(frames) {
        setChannels(2);
        setPreFader(false);
        setEnabled(true);
    }
    void start() {
        kept_.store(0);
        capturing_.store(true);
    }
    std::vector<float> stop() {
        capturing_.store(false);
        const size_t kept = kept_.load();
        return {samples_.begin(), samples_.begin() + long(kept)};
    }
    /** While capturing it runs on silent blocks too, so that their time is kept. */
    bool isSilent() override { return !capturing_.load(); }
    void renderBuffer(float** buffer, uint32_t length) override {
        if (!capturing_.load() || !buffer || !buffer[0]) return;
        const size_t kept = kept_.load(std::memory_order_relaxed);
        const size_t n = std::min<size_t>(length, samples_.size() - kept);
        std::copy_n(buffer[0], n, samples_.begin() + long(kept));
        kept_.store(kept + n);
    }

private:
    std::vector<float> samples_;
    std::atomic<size_t> kept_{0};
    std::atomic<bool> capturing_{false};
};

/** A stretch that sounds, with silence of at least `gap` frames around it. */
struct Sounding {
    size_t start, end;
    double energy; // sum of squares
    float peak;
};

std::vector<Sounding> soundingsOf(const std::vector<float>& x, size_t gap) {
    std::vector<Sounding> found;
    for (size_t i = 0; i < x.size(); ++i) {
        if (std::abs(x[i]) < kSilence) continue;
        if (found.empty() || i > found.back().end + gap) found.push_back({i, i, 0.0, 0.0f});
        Sounding& s = found.back();
        s.end = i;
        s.energy += double(x[i]) * x[i];
        s.peak = std::max(s.peak, std::abs(x[i]));
    }
    return found;
}

double decibels(double ratio) {
    return 10.0 * std::log10(std::max(ratio, 1e-12));
}

/** The sum of squares of `frames` samples from `from` on. */
double energyOf(const std::vector<float>& x, size_t from, size_t frames) {
    double energy = 0;
    for (size_t i = from; i < from + frames; ++i)
        energy += double(x[i]) * x[i];
    return energy;
}

class LiveAsMixdownTest : public testing::AppMixdownTest {
protected:
    LiveAsMixdownTest() : AppMixdownTest(kProjectName) {
        song().setLength(kSongTicks);
        song().setBitRate(24);
        song().setSampleRate(float(kRate));
        metronome_.setGain(0.0f); // the count-in's clicks stay out of the comparison
        engine_.setPreferredBufferDuration(kBlockSeconds);
        engine_.applyPreferredBufferDuration();
        testing::writeFixtureWav(tone_, kRate, 1, kRate);
    }
    ~LiveAsMixdownTest() override {
        if (tappedBus_) tappedBus_->removeEffect(tap_.get());
        engine_.setPreferredBufferDuration(bufferDuration_);
        engine_.applyPreferredBufferDuration();
        metronome_.setGain(metronomeGain_);
    }

    /** Starts the tap on the main output bus as it is now: a song's rebuild may replace it. */
    void startTap() {
        std::shared_ptr<SNBus> bus = Sonnery::sharedInstance().router().getOutputBusNumber(1);
        ASSERT_TRUE(bus);
        if (!bus->hasEffect(tap_.get())) {
            if (tappedBus_) tappedBus_->removeEffect(tap_.get());
            bus->addEffect(tap_);
            tappedBus_ = std::move(bus);
        }
        tap_->start();
    }
    /** The song played live from its start (recorded, with the count-in, when `record`) until
        the cursor reached `until`: the output bus's left channel meanwhile. */
    std::vector<float> playLive(bool record, int32_t until = int32_t(kSongTicks)) {
        Sequencer& sequencer = Sequencer::sharedInstance();
        sequencer.collectEndedRun();
        song().setCursor(0);
        startTap();
        if (record)
            sequencer.setRecording(true);
        else
            sequencer.setPlaying(true);
        EXPECT_TRUE(testing::waitFor([&] { return song().cursor() >= until; }, kMixdownTimeoutMs));
        std::vector<float> live = tap_->stop();
        if (record) sequencer.setRecording(false);
        sequencer.setPlaying(false);
        return live;
    }
    /** The left channel of the song's mixdown. */
    std::vector<float> mixdown(const std::string& name) {
        const std::vector<int32_t> interleaved = testing::read24BitSamples(mixdownFile(name, false));
        std::vector<float> left;
        for (size_t i = 0; i < interleaved.size(); i += 2)
            left.push_back(float(interleaved[i]) / float(1 << 23));
        return left;
    }
    /** Live and mixdown hold the same notes, each live at most 4 dB below the mixdown's in energy
        and peak: a voice starts and stops at a block's start, and the playback thread of a busy
        machine may start or end a note late. Above, a 1-tick note whose end comes after its whole
        50 ms attack is up to 21 dB louder (the attack's energy grows as the cube of its time). */
    void expectLiveAsMixdown(const std::string& name) {
#if defined(TONARO_TESTING_THREAD_SANITIZER)
        // The sanitizer's slowdown starts the playback thread's voices blocks late: only silence,
        // or a note left as its release, is told apart there.
        constexpr double kQuieter = 12.0;
#else
        constexpr double kQuieter = 4.0;
#endif
        constexpr double kLouder = 24.0;
        const std::vector<float> live = playLive(false);
        const std::vector<float> mixed = mixdown(name + ".wav");
        const size_t gap = kRate / 10;
        const std::vector<Sounding> heard = soundingsOf(live, gap), rendered = soundingsOf(mixed, gap);
        ASSERT_EQ(rendered.size(), std::size(kLengths)) << name << ": the mixdown's notes";
        ASSERT_EQ(heard.size(), rendered.size()) << name << ": notes heard live";
        for (size_t i = 0; i < heard.size(); ++i) {
            SCOPED_TRACE(name + ", the note of " + std::to_string(kLengths[i]) + " ticks");
            const double energy = decibels(heard[i].energy / rendered[i].energy);
            const double peak = 2.0 * decibels(double(heard[i].peak) / rendered[i].peak);
            EXPECT_GT(energy, -kQuieter) << "energy; live " << heard[i].end - heard[i].start << " frames, mixdown "
                                         << rendered[i].end - rendered[i].start;
            EXPECT_LT(energy, kLouder) << "energy";
            EXPECT_GT(peak, -kQuieter) << "peak";
            EXPECT_LT(peak, kLouder) << "peak";
        }
    }

    std::shared_ptr<MidiTrack> addSamplerTrack(float attack) {
        auto track = addSamplerTrackPlaying(kInstr, tone_);
        EXPECT_TRUE(track);
        track->setAttackDuration(attack);
        track->setReleaseDuration(0.05f);
        return track;
    }
    /** A note of each length, one a beat, on the track. */
    void addNotes(MidiTrack& track) {
        auto region = testing::makeRegion<MidiRegion>(0, kSongTicks);
        for (size_t i = 0; i < std::size(kLengths); ++i) {
            auto note = std::make_shared<MidiNote>();
            note->setPos(uint32_t(i + 1) * kBeat);
            note->setLength(kLengths[i]);
            note->setKey(60);
            note->setVelocity(100);
            region->addNote(note);
        }
        track.addRegion(region);
        track.calculateEventsAndNotify(true);
    }

    Metronome& metronome_ = InstrLibrary::sharedInstance().metronome();
    const float metronomeGain_ = metronome_.gain();
    SNEngine& engine_ = Sonnery::sharedInstance().engine();
    const float bufferDuration_ = engine_.preferredBufferDuration();
    std::shared_ptr<SNBus> tappedBus_;
    const std::shared_ptr<OutputTap> tap_ = std::make_shared<OutputTap>(size_t(60 * kRate));
    const fs::path tone_ = home.path() / "Tone.wav";
};

TEST_F(LiveAsMixdownTest, SamplerNotesOfOneTwoAndFourTicksSoundLiveAsInTheMixdownWhateverTheirAttack) {
    for (const float attack : {0.0f, 0.005f, 0.05f}) {
        project.clearAllButUndos();
        auto track = addSamplerTrack(attack);
        ASSERT_TRUE(track);
        addNotes(*track);
        loadSongInstruments();
        expectLiveAsMixdown("attack of " + std::to_string(int(attack * 1000)) + " ms");
        if (HasFatalFailure()) return;
    }
}

TEST_F(LiveAsMixdownTest, AudioRegionsOfOneTwoAndFourTicksSoundTheirBodyLiveAsInTheMixdown) {
    const uint32_t releases[] = {0, 1};
    for (const uint32_t release : releases) {
        project.clearAllButUndos();
        auto lane = SongTrackList(song()).addSoundLaneWithEffects(false);
        ASSERT_TRUE(lane);
        for (size_t i = 0; i < std::size(kLengths); ++i) {
            const fs::path file = audioFolder() / ("Take" + std::to_string(i) + ".wav");
            fs::copy_file(tone_, file, fs::copy_options::overwrite_existing);
            auto region = testing::makeRegion<AudioRegion>(uint32_t(i + 1) * kBeat, kLengths[i]);
            ASSERT_TRUE(lane->setRegion(*region, file.string(), song().tempo()));
            region->setReleaseTicks(std::min(release, kLengths[i]));
            lane->addRegion(region);
        }
        song().calculateEventsAndNotify(true);
        expectLiveAsMixdown("regions with a release of " + std::to_string(release) + " ticks");
        if (HasFatalFailure()) return;
    }
}

TEST_F(LiveAsMixdownTest, ARecordingsCountInStandsTheLanesAtTheSongsStartAndItsFirstTenMsSoundAsTheMixdown) {
    auto track = addSynthTrackHolding({48}, kBeat);
    ASSERT_TRUE(track);
    const uint16_t number = track->trackNumber();
    const int32_t target = int32_t(number) * 100;
    // The volume and the synth's cutoff stay low for the first beat and rise to three times that by
    // the end: a control the count-in left at the end's value is heard in the note's first
    // milliseconds, as it settles. One note: a chord's notes that a busy machine starts in
    // different blocks would sound otherwise than in the mixdown.
    Automator& lanes = song().automator();
    for (const uint32_t type :
         {uint32_t(AutomationTypeTable::kVolume), TrackMediator::getAutomationTypeForSynthelleParam(kCutoffParam)}) {
        const int32_t curve = Automator::getDefaultCurveForType(type);
        ASSERT_TRUE(lanes.writeValue(0.3f, 0, curve, type, target, false, false));
        ASSERT_TRUE(lanes.writeValue(0.3f, kBeat, curve, type, target, false, false));
        ASSERT_TRUE(lanes.writeValue(0.9f, kSongTicks, curve, type, target, false, false));
    }
    lanes.setMode(Automator::kModeRead, target);
    metronome_.setCountInEnabled(true);
    song().setCursor(int32_t(kBeat));
    song().setCursor(0); // the lanes' values at the start
    const float startGain = track->bus()->gain();
    const float startCutoff = TrackMediator::getCurrentValueOfTrackNumber(number, kCutoffParam);

    float gainDuringCountIn = -1.0f, cutoffDuringCountIn = -1.0f;
    const std::vector<float> live = [&] {
        Sequencer& sequencer = Sequencer::sharedInstance();
        sequencer.collectEndedRun();
        startTap();
        sequencer.setRecording(true);
        EXPECT_TRUE(sequencer.precounting());
        EXPECT_TRUE(testing::waitFor([&] { return song().cursor() < 0 && song().cursor() > -int32_t(kBeat); },
                                     kMixdownTimeoutMs));
        gainDuringCountIn = track->bus()->gain();
        cutoffDuringCountIn = TrackMediator::getCurrentValueOfTrackNumber(number, kCutoffParam);
        EXPECT_TRUE(testing::waitFor([&] { return song().cursor() >= int32_t(kBeat); }, kMixdownTimeoutMs));
        std::vector<float> samples = tap_->stop();
        sequencer.setRecording(false);
        sequencer.setPlaying(false);
        return samples;
    }();
    EXPECT_FLOAT_EQ(gainDuringCountIn, startGain) << "the count-in's volume is not the song's start's";
    EXPECT_FLOAT_EQ(cutoffDuringCountIn, startCutoff) << "the count-in's cutoff is not the song's start's";
    const std::vector<float> mixed = mixdown("Count-in.wav");
    const std::vector<Sounding> heard = soundingsOf(live, kRate / 10), rendered = soundingsOf(mixed, kRate / 10);
    ASSERT_FALSE(heard.empty()) << "the recording's note is silent";
    ASSERT_FALSE(rendered.empty()) << "the mixdown's note is silent";
    const size_t liveStart = heard.front().start, mixedStart = rendered.front().start;
    const size_t tenMs = kRate / 100;
    ASSERT_GE(live.size(), liveStart + tenMs);
    ASSERT_GE(mixed.size(), mixedStart + tenMs);
    const auto liveOverMixdown = [&](size_t at, size_t frames) {
        return decibels(energyOf(live, liveStart + at, frames) / energyOf(mixed, mixedStart + at, frames));
    };
    EXPECT_NEAR(liveOverMixdown(0, tenMs), 0.0, 0.2) << "the recording's first 10 ms";
    // Millisecond by millisecond too: the note's first milliseconds are quiet, so what settles
    // within them hardly moves the energy of all ten.
    const size_t ms = kRate / 1000;
    for (size_t at = 0; at + ms <= tenMs; at += ms)
        EXPECT_NEAR(liveOverMixdown(at, ms), 0.0, 0.5)
            << "the recording's millisecond from " << at << " frames on";
}

} // namespace
} // namespace tonaro
