/*
 * Renders small songs to files on a test engine, in offline and real-time mode, reads the files
 * back as float samples and compares their length and peaks with the tick range asked for. Many
 * tests go through Rig: tracks and choices first, then renderRange, then waitUntilDone, then the
 * file and the engine's restored state. The start returns while a playback thread still renders,
 * so a test that looks at the running state has its rig's sleeper hold that thread at a chosen
 * sleep and release it afterwards. The freeze tests lay a MixdownFreeze over the same Mixdown,
 * which swaps in its own choices for one run and puts the user's back when the run ends, is
 * cancelled or cannot start.
 */
#include "Model/Audio/Mixdown.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Model/Audio/MixdownFreeze.h"
#include "Model/Instr/Instrument.h"
#include "Model/Project/AudioRegion.h"
#include "Model/Project/MidiEvent.h"
#include "Model/Project/MidiNote.h"
#include "Model/Project/MidiRegion.h"
#include "Model/Project/MidiTrack.h"
#include "Model/Project/SoundLane.h"
#include "Model/Project/TrackMediator.h"
#include "Sonnery/Buses/SNBus.h"
#include "Sonnery/Buses/SNRouter.h"
#include "Sonnery/Effects/SNComb.h"
#include "Sonnery/Input/SNInterAppAudio.h"
#include "Sonnery/Player/SNPlayer.h"
#include "Sonnery/SNEngine.h"
#include "Sonnery/Sonnery.h"
#include "View/Popup/PopupController.h"
#include "View/Popup/PopupView.h"
#include "platform/AudioFile.h"
#include "platform/NotificationCenter.h"
#include "platform/RunLoop.h"
#include "tests/Model/Audio/MixdownTestSupport.h"
#include "tests/Model/Project/ModelTestSupport.h"

namespace tonaro {
namespace {

namespace fs = std::filesystem;

constexpr uint32_t kBeat = 48;
constexpr uint32_t kBar = 192;
// A beat lasts half a second at 120 bpm, which is 22050 frames over 48 ticks, or 459.375. The
// figure counts frames, so an index into interleaved stereo samples needs twice as much.
constexpr float kSamplesPerTick = 459.375f; // 44.1 kHz at 120 bpm

/** The samples of a 16- or 24-bit WAV file as floats, interleaved. */
std::vector<float> samplesOf(const fs::path& path, uint32_t* bits = nullptr) {
    // A file that cannot be opened gives no samples at all and leaves `bits` untouched, so a
    // caller sees a missing file as an empty vector.
    platform::OSStatus status = 0;
    auto file = platform::AudioFile::open(path, status);
    if (!file) return {};
    const uint32_t depth = file->dataFormat().mBitsPerChannel;
    if (bits) *bits = depth;
    std::vector<uint8_t> bytes(file->dataByteCount());
    uint32_t count = uint32_t(bytes.size());
    if (count) file->readBytes(0, count, bytes.data());
    std::vector<float> samples;
    const uint32_t step = depth / 8;
    // The bound stops before a last sample whose bytes are incomplete, so bytes[i + b] stays
    // inside what was read.
    for (size_t i = 0; i + step <= count; i += step) {
        int32_t v = 0;
        for (uint32_t b = 0; b < step; ++b)
            v |= int32_t(bytes[i + b]) << (8 * b);
        // The shift puts the sample's top bit on the sign bit of the 32-bit integer, and one
        // divisor then serves both depths. With 16 bits, 0x4000 becomes 0x40000000 and gives 0.5,
        // and 0x8000 becomes the lowest integer and gives -1.0.
        v <<= 32 - depth; // sign-extend
        samples.push_back(float(v) / 2147483648.0f);
    }
    return samples;
}

// The bounds count interleaved samples, not frames, so a stereo caller multiplies its frames by
// two. `to` is cut to the vector's size, and an empty range gives 0, which reads the same as
// silence.
float peakOf(const std::vector<float>& samples, size_t from = 0, size_t to = SIZE_MAX) {
    float peak = 0;
    for (size_t i = from; i < std::min(to, samples.size()); ++i)
        peak = std::max(peak, std::fabs(samples[i]));
    return peak;
}

// The result has exactly `bytes` characters. For a missing or shorter file the rest stay NUL, so
// the caller's substr keeps within the string and the comparison fails instead of throwing.
std::string headOf(const fs::path& path, size_t bytes) {
    std::ifstream in(path, std::ios::binary);
    std::string head(bytes, '\0');
    in.read(head.data(), std::streamsize(bytes));
    return head;
}

/** A mixdown rig whose playback thread runs freely (or is held after `sleeps` pacing sleeps),
    with audio tracks that sound through output bus 1, and counters of the finish and cancel blocks. */
struct Rig : testing::MixdownRig {
    // Atomic, because the playback thread may count while the test's thread polls in
    // waitUntilDone.
    std::atomic<int> finished{0}, cancelled{0};

    // The default of 1 << 30 sleeps is more than a test uses up, so the thread runs freely. With 0
    // it is held in the pause at the start, before the first tick, and with 1 at the sleep after
    // that pause.
    explicit Rig(int sleeps = 1 << 30) {
        sleeper.allow(sleeps);
        song.setLength(4 * kBar);
        mixdown.setFinishBlock([this] { ++finished; });
        mixdown.setCancelBlock([this] { ++cancelled; });
    }

    /** An audio track with one region of a constant-level sound at pos for length ticks. */
    std::shared_ptr<SoundLane> addAudioTrack(uint32_t pos, uint32_t length,
                                             const std::string& name = "Track") {
        // The track gets a bus of its own, and that bus must be both known to the router and led
        // to output bus 1. Without this route the track would render silence and the peak checks
        // would fail.
        auto track = testing::appendTrack<SoundLane>(song);
        auto bus = std::make_shared<SNBus>();
        track->setBus(bus);
        engine.root->router().addBus(bus);
        bus->addOutputBus(engine.root->router().getOutputBusNumber(1));
        track->setName(name);
        auto region = testing::makeRegion<AudioRegion>(pos, length);
        // The sound is made 1000 frames longer than the region, so that the region's end and not
        // the sound's end stops the voice. A bar gives 192 * 459.375 + 1000 = 89200.
        region->setSound(testing::makeLoadedSound(home, uint32_t(float(length) * kSamplesPerTick) + 1000));
        track->addRegion(region);
        return track;
    }
    /** An echo of 50 ms on the track's bus, each repeat `feedback` times the one before. */
    static void addEcho(const TrackTemplate& track, float feedback) {
        // The feedback decides how long the tail rings at 20 repeats a second. At 0.5 the level
        // falls to about a millionth within a second, while at 0.95 about a third is left after
        // that second.
        auto echo = std::make_shared<SNComb>();
        echo->setEnabled(true);
        echo->setChannels(2);
        echo->setFrequency(0);
        echo->setFeedback(feedback);
        echo->setDuration(0.05f);
        echo->setDryWet(0.5f);
        track.bus()->addEffect(echo);
    }
    // The path and the range have to be set before the start, which takes them for the run. The
    // outcome is not handed on, so a caller that needs it checks running() or calls start()
    // itself.
    void renderRange(uint32_t start, uint32_t end, const fs::path& path) {
        mixdown.setPath(path.string());
        mixdown.setRangeEnabled(true);
        mixdown.setRangeStartTick(start);
        mixdown.setRangeEndTick(end);
        mixdown.start();
    }
    // Both conditions are needed: a rig that has not run yet is not running either, and a block
    // may be called while the run is still winding up. The counters are not reset, so this serves
    // one run for each rig; a test with several runs needs a flag of its own.
    bool waitUntilDone() {
        return testing::waitFor([&] { return !mixdown.running() && finished + cancelled > 0; }, 10000);
    }
    // The name follows mixdown.path() at the time of the call, and a run of separate tracks
    // changes that path to the file of the track it renders.
    fs::path tempPath() const { return parts.files.tempDir() / fs::path(mixdown.path()).filename(); }
};

// Pins the factors on the plain WAV size: 1.5 for AAC, 2 for FLAC and the number of tracks for
// separate files. With both conversions chosen the factor is that of AAC.
TEST(Mixdown, DiskSpaceNeedsTheRenderedSizeTimesConversionAndTrackCount) {
    constexpr float kWavMb = 60.0f * 44100 * 4 / 1048576; // 60 s of 16-bit stereo, about 10.09 MB
    struct Case {
        bool aac, flac, separate;
        float neededMb;
    } cases[] = {
        {false, false, false, kWavMb},    {true, false, false, kWavMb * 1.5f},
        {false, true, false, kWavMb * 2}, {true, true, false, kWavMb * 1.5f},
        {false, false, true, kWavMb * 3},
    };
    for (const Case& c : cases) {
        testing::TransportWorld world;
        testing::MixdownParts parts(world);
        Mixdown& mixdown = parts.mixdown;
        for (int i = 0; i < 3; ++i)
            testing::appendTrack<SoundLane>(world.song);
        mixdown.setRangeEnabled(true);
        // 60 * 2 * 48 = 5760 ticks are 120 beats, which last 60 s at two beats a second and so
        // match the duration in kWavMb.
        mixdown.setRangeEndTick(60 * 2 * kBeat); // 60 s at 120 bpm
        mixdown.setConvertToAac(c.aac);
        mixdown.setConvertToFlac(c.flac);
        mixdown.setSeparateTracks(c.separate);
        // The free space is set 0.1 % above and then 0.1 % below the expected need, which pins the
        // threshold from both sides and still leaves room for float rounding.
        parts.freeMb = c.neededMb * 1.001f;
        EXPECT_TRUE(mixdown.checkDiskSpace()) << c.neededMb;
        parts.freeMb = c.neededMb * 0.999f;
        EXPECT_FALSE(mixdown.checkDiskSpace()) << c.neededMb;
        // A negative figure means that the free space could not be found out and lets the mixdown
        // go on. It must stay apart from 0, which is a real answer and refuses it.
        parts.freeMb = -1; // unknown
        EXPECT_TRUE(mixdown.checkDiskSpace());
        parts.freeMb = 0; // a full disk
        EXPECT_FALSE(mixdown.checkDiskSpace());
    }
}

TEST(Mixdown, RendersTheRangeOfflineAndGivesTheEngineBack) {
    Rig rig(0); // held in its start pause
    rig.song.setBitRate(24);
    rig.addAudioTrack(0, 4 * kBar);
    SNPlayer& player = rig.engine.root->player();
    // The polyphony of 64 and the delay of 0.01 are set only to differ from the values a mixdown
    // uses, so that the checks after the run can tell a restored value from one that was never
    // changed.
    player.setPolyphony(64);
    rig.parts.controller.setOutputDelay(0.01f);
    testing::NoticeCounter changed("mixdownChanged");
    const fs::path path = rig.home.path() / "Song.wav";
    rig.song.setCursor(300);
    rig.renderRange(kBar, 2 * kBar, path);
    // The thread must be held here before the engine is looked at. Otherwise the whole render
    // could be over, and the engine given back, before the next checks run.
    ASSERT_TRUE(rig.sleeper.waitUntilHeld());
    ASSERT_TRUE(rig.mixdown.running());
    EXPECT_EQ(player.polyphony(), 256);
    EXPECT_EQ(rig.parts.controller.outputDelay(), 0.0f);
    EXPECT_FALSE(rig.engine.root->interAppAudio()->allowStartStop());
    EXPECT_EQ(rig.song.lastCursor(), 300); // the user's position
    rig.sleeper.allowAll();
    ASSERT_TRUE(rig.waitUntilDone());

    EXPECT_EQ(rig.finished, 1);
    EXPECT_EQ(rig.cancelled, 0);
    // Offline rendering goes in whole blocks, so the engine may render past the range's end. The
    // file's length is therefore checked separately below.
    EXPECT_EQ(rig.mixdown.renderedFrames() % Sequencer::kOfflineBlockFrames, 0u);
    EXPECT_EQ(rig.sleeper.calls().size(), 1u); // the start pause only: no pacing offline
    uint32_t bits = 0;
    const std::vector<float> samples = samplesOf(path, &bits);
    EXPECT_EQ(bits, 24u);
    // The sample count is halved because the file is stereo. The bar from 192 to 384 lasts 2 s, so
    // the file holds 88200 frames although the audio goes on sounding after the range.
    EXPECT_EQ(samples.size() / 2, uint64_t(rig.song.convertTicksToSeconds(kBar) * 44100.0f)); // trimmed
    EXPECT_GT(peakOf(samples), 0.01f);
    EXPECT_FALSE(fs::exists(rig.tempPath()));
    EXPECT_EQ(player.polyphony(), 64);
    EXPECT_FLOAT_EQ(rig.parts.controller.outputDelay(), 0.01f);
    EXPECT_TRUE(rig.engine.engine->enabled());
    EXPECT_FALSE(rig.engine.root->renderingOffline());
    EXPECT_TRUE(rig.engine.root->interAppAudio()->allowStartStop());
    EXPECT_EQ(rig.song.cursor(), 0); // rewound
    EXPECT_EQ(changed.settle(2), 2); // started and finished
}

// Right after a project load an instrument may still read its samples, and the trigger
// skips its notes: a mixdown waits for it, at most 5 s, before the first tick.
TEST(Mixdown, WaitsBoundedForInstrumentsThatStillLoad) {
    // The first pass lets the instrument become ready during the wait, and the second leaves it
    // loading for good, to show that the wait ends by itself and the song is rendered all the
    // same.
    for (bool becomesReady : {true, false}) {
        testing::MixdownRig rig;
        rig.song.setLength(kBar);
        auto instr = std::make_shared<Instrument>(Instrument::kSampler);
        auto track = testing::appendTrack<MidiTrack>(rig.song);
        track->setInstr(instr, false);
        auto region = testing::makeRegion<MidiRegion>(0, kBar);
        auto note = std::make_shared<MidiNote>();
        note->setLength(kBeat);
        note->setKey(60);
        note->setVelocity(100);
        region->addNote(note);
        track->addRegion(region);
        std::atomic<int> notes{0};
        std::atomic<bool> loadingAtFirstNote{false};
        // The handler belongs to the class and not to this rig, and it captures this pass's locals
        // by reference. It is therefore taken off at the end of the pass, before those locals go.
        TrackMediator::setEventHandlerForTesting(
            [&](MidiTrack&, const std::shared_ptr<MidiEvent>& event, int32_t) {
                // The type is tested first, so `notes` counts note-ons alone. The instrument's
                // state is taken at the first of them, which is the moment the wait is meant to
                // protect.
                if (event->type() == MidiEvent::kNoteOn && notes++ == 0)
                    loadingAtFirstNote = instr->loading();
            });
        std::atomic<bool> finished{false};
        rig.mixdown.setFinishBlock([&] { finished = true; });
        rig.mixdown.setPath((rig.home.path() / "Song.wav").string());
        instr->setLoading(true);
        // With two sleeps allowed the thread is held in its third, the second wait for the
        // instrument. No note can have been triggered by then, and the loading flag can be changed
        // with the thread at a known place.
        rig.sleeper.allow(2); // the start pause and one wait
        rig.mixdown.start();
        ASSERT_TRUE(rig.sleeper.waitUntilHeld());
        EXPECT_EQ(notes, 0);
        if (becomesReady) instr->setLoading(false);
        rig.sleeper.allowAll();
        EXPECT_TRUE(testing::waitFor([&] { return finished.load(); }, 10000)) << becomesReady;
        EXPECT_EQ(notes, 1);
        // A ready instrument gives false here. In the other pass the note is triggered although
        // the instrument still loads, so the flag reads true.
        EXPECT_EQ(loadingAtFirstNote, !becomesReady);
        // The pause at the start is taken off the count. In the ready pass three sleeps were asked
        // for, which leaves the one that was let through and the one that was held.
        const size_t waits = rig.sleeper.calls().size() - 1;
        if (becomesReady) {
            EXPECT_EQ(waits, 2u);
        } else {
            EXPECT_EQ(waits, 3000u); // 30 s of 10 ms waits, then it renders
        }
        TrackMediator::setEventHandlerForTesting({});
    }
}

// Real-time mode uses the engine's own buffer size and sleeps between ticks, where the offline
// mode renders in its larger fixed steps without pacing.
TEST(Mixdown, RealTimeMixdownIsPacedInEngineBuffers) {
    Rig rig(1); // held at its first pacing sleep, after the start pause
    rig.settings.setMixdownRealtime(true);
    rig.mixdown.setRealtime(true);
    rig.mixdown.setTailEnabled(false);
    rig.addAudioTrack(0, kBar);
    rig.renderRange(0, kBeat, rig.home.path() / "Live.wav");
    ASSERT_TRUE(rig.sleeper.waitUntilHeld());
    ASSERT_TRUE(rig.mixdown.running());
    EXPECT_FALSE(rig.engine.root->renderingOffline());
    rig.sleeper.allowAll();
    ASSERT_TRUE(rig.waitUntilDone());
    const uint32_t buffer = rig.engine.engine->getBufferLength();
    // If both sizes were the same, the next check would also hold for an offline render and would
    // prove nothing.
    ASSERT_NE(buffer, Sequencer::kOfflineBlockFrames);
    EXPECT_EQ(rig.mixdown.renderedFrames() % buffer, 0u);
    // The range has 48 ticks, so more than 24 sleeps are asked for. The bound is loose on purpose
    // of safety against ticks that share a sleep.
    EXPECT_GT(rig.sleeper.calls().size(), size_t(kBeat / 2)); // paced tick by tick
    EXPECT_EQ(rig.finished, 1);
}

// A range that is switched off and one whose end lies before its start are treated alike: the
// start replaces the range with 0 up to the song's real length, so the values set here are gone
// once it returns.
TEST(Mixdown, WholeSongWhenNoRangeOrAReversedRange) {
    struct Case {
        bool rangeEnabled;
        uint32_t start, end;
    } cases[] = {{false, 100, 200}, {true, 200, 100}};
    for (const Case& c : cases) {
        Rig rig;
        rig.mixdown.setTailEnabled(false);
        rig.addAudioTrack(0, kBar);
        rig.mixdown.setPath((rig.home.path() / "All.wav").string());
        rig.mixdown.setRangeEnabled(c.rangeEnabled);
        rig.mixdown.setRangeStartTick(c.start);
        rig.mixdown.setRangeEndTick(c.end);
        rig.mixdown.start();
        EXPECT_EQ(rig.mixdown.rangeStartTick(), 0u);
        EXPECT_EQ(rig.mixdown.rangeEndTick(), rig.song.getRealLength());
        ASSERT_TRUE(rig.waitUntilDone());
    }
}

// The tail stays enabled here. The sound ends after 48 of the 192 ticks, so there is nothing left
// to ring at the range's end, and rendering may go on only for kNoTailTicks, with one tick allowed
// for block rounding.
TEST(Mixdown, ASilentTailEndsAtTheRangeAndIsTrimmed) {
    Rig rig;
    rig.addAudioTrack(0, kBeat); // silent well before the range end
    rig.renderRange(0, kBar, rig.home.path() / "Tail.wav");
    ASSERT_TRUE(rig.waitUntilDone());
    EXPECT_LE(rig.mixdown.renderedFrames(), (kBar + Mixdown::kNoTailTicks + 1) * kSamplesPerTick); // no tail
    EXPECT_EQ(samplesOf(rig.home.path() / "Tail.wav").size() / 2,
              uint64_t(rig.song.convertTicksToSeconds(kBar) * 44100.0f));
}

// With the range ending at tick 48 and an echo that is still at about 3 % after 3.5 s, the render
// has to be stopped by the limit and not by silence. The limit of 384 ticks is 4 s, or 176400
// frames.
TEST(Mixdown, ARingingTailIsRenderedUpToTheTailLimitAndKept) {
    Rig rig;
    rig.addEcho(*rig.addAudioTrack(0, kBeat), 0.95f); // an echo that outlasts the tail limit
    rig.renderRange(0, kBeat, rig.home.path() / "Echo.wav");
    ASSERT_TRUE(rig.waitUntilDone());
    const uint32_t tailLimit = 2 * kBar; // more than the range end + twice its length
    EXPECT_GE(rig.mixdown.renderedFrames(), float(tailLimit) * kSamplesPerTick);
    const std::vector<float> samples = samplesOf(rig.home.path() / "Echo.wav");
    EXPECT_GE(samples.size() / 2, size_t(float(tailLimit) * kSamplesPerTick));
    // Looks at the last beat before the limit only, from tick 336 on, so that sound near the start
    // cannot hide a tail that was cut off or written as silence.
    EXPECT_GT(peakOf(samples, size_t(float(tailLimit - kBeat) * kSamplesPerTick) * 2), 0.0f);
}

TEST(Mixdown, ATailEndsWhereItEndsAtRestWhateverTheEngineRanAwakeBeforeTheStart) {
    Rig rig;
    rig.addEcho(*rig.addAudioTrack(0, kBeat), 0.5f); // rings past the range, dies out before the tail limit
    const auto renderedFrames = [&] {
        // Each run gets a flag of its own, since Rig's counters keep the result of the run before
        // and would end the wait at once. The block shares ownership of the flag, so a late call
        // cannot reach a dead local.
        auto finished = std::make_shared<std::atomic<bool>>(false);
        rig.mixdown.setFinishBlock([finished] { *finished = true; }); // a run's blocks go with it
        rig.renderRange(0, kBeat, rig.home.path() / "Echo.wav");
        EXPECT_TRUE(testing::waitFor([&] { return *finished && !rig.mixdown.running(); }, 10000));
        return rig.mixdown.renderedFrames();
    };
    const uint32_t atRest = renderedFrames();
    // If the limit ended the render, each run would have the same length whatever the silence
    // checks did, and the comparisons below would pass without testing anything.
    ASSERT_LT(float(atRest), float(2 * kBar) * kSamplesPerTick) << "the echo outlasts the tail limit";
    // Input wakes the engine, which then renders some cycles before the next mixdown takes it:
    // its silence checks are spaced from the wake-up, one every hundred cycles, and the tail's
    // from the mixdown's start.
    Sonnery& engine = *rig.engine.root;
    platform::AudioTimeStamp timeStamp{};
    const auto renderCycles = [&](int cycles) {
        for (int i = 0; i < cycles; ++i)
            engine.render(Sequencer::kOfflineBlockFrames, &timeStamp);
    };
    // The counts from 1 to 99 put the mixdown's start at each offset between two of the engine's
    // silence checks. If the tail depended on the checks' old spacing, some offset would give
    // another length.
    for (int cycles = 1; cycles < 100; ++cycles) {
        renderCycles(1); // the engine, given back silent, falls idle at its first check
        ASSERT_TRUE(engine.idle());
        engine.wakeFromRealtime();
        ASSERT_TRUE(testing::waitFor(
            [&] {
                // The wake-up is asked for as from the realtime thread and takes effect only once
                // such tasks are handed over, so the wait does that itself on each poll.
                platform::handOverRealtimeTasks();
                return !engine.idle();
            },
            10000));
        renderCycles(cycles);
        EXPECT_EQ(renderedFrames(), atRest) << "after " << cycles << " cycles awake";
    }
}

// The track's constant level lies well below full scale, so a peak of 1 can only come from the
// normalisation. The progress must be back at 0 once it is done.
TEST(Mixdown, NormalisesToFullScale) {
    Rig rig;
    rig.mixdown.setNormalize(true);
    rig.mixdown.setTailEnabled(false);
    rig.addAudioTrack(0, kBar);
    rig.renderRange(0, kBeat, rig.home.path() / "Loud.wav");
    ASSERT_TRUE(rig.waitUntilDone());
    EXPECT_NEAR(peakOf(samplesOf(rig.home.path() / "Loud.wav")), 1.0f, 1e-3f);
    EXPECT_EQ(rig.mixdown.getNormalizationProgress(), 0.0f);
}

TEST(Mixdown, AFailedNormalisationIsReportedAndTheMixdownGoesOn) {
    Rig rig;
    // Half a second of stereo takes less than 0.13 MB even at 24 bits. The 1 MB left is thus
    // enough for the file itself, and only the normalisation lacks space.
    rig.parts.freeMb = 1.0f; // below the file's size + 10 MB
    rig.mixdown.setNormalize(true);
    rig.mixdown.setTailEnabled(false);
    rig.addAudioTrack(0, kBar);
    auto& popups = PopupController::sharedInstance();
    // The popup controller is shared by the whole process, so popups of other tests may be open
    // and only the increase counts.
    const size_t before = popups.popups().size();
    rig.renderRange(0, kBeat, rig.home.path() / "Quiet.wav");
    ASSERT_TRUE(rig.waitUntilDone());
    EXPECT_EQ(rig.finished, 1);
    EXPECT_LT(peakOf(samplesOf(rig.home.path() / "Quiet.wav")), 0.9f);
    // The popup is shown from the main loop, so the loop has to run before the list is read. The
    // newest popup stands at the front of that list.
    platform::MainLoop::drain();
    const auto shown = popups.popups();
    ASSERT_EQ(shown.size(), before + 1);
    EXPECT_EQ(shown.front()->title(), "Normalize Failed");
    EXPECT_EQ(shown.front()->icon(), "popup_icon_error");
    // Closed here so that the shared controller does not carry it into the next tests.
    popups.closePopup(shown.front());
}

TEST(Mixdown, SeparateTracksRenderOneNumberedFileEachWithOnlyThatTrack) {
    Rig rig;
    rig.mixdown.setTailEnabled(false);
    rig.mixdown.setSeparateTracks(true);
    // Two of the names hold characters that would lead to another folder or are not allowed in
    // file names. They are dropped from the file's name, so "../Keys" gives "Keys" and "Dr:ums"
    // gives "Drums".
    const char* names[] = {"Bass", "../Keys", "Dr:ums"};
    for (uint32_t i = 0; i < 3; ++i)
        rig.addAudioTrack(i * kBeat, kBeat, names[i]);
    rig.song.getTrackNumber(2)->setMute(true); // muted by the user: still rendered on its own
    ASSERT_TRUE(rig.mixdown.checkDiskSpace());
    rig.renderRange(0, 3 * kBeat, rig.home.path() / "Song.wav");
    // The start begins the first track's pass; on a busy machine a later one may run already.
    ASSERT_GE(rig.mixdown.processingTrackNumber(), 1);
    // Waits for the finish block, which comes once after the last of the three passes and not
    // after each file, with a longer limit because three renders have to fit in.
    ASSERT_TRUE(testing::waitFor([&] { return rig.finished > 0; }, 20000));

    const char* files[] = {"Song - 0001 - Bass.wav", "Song - 0002 - Keys.wav", "Song - 0003 - Drums.wav"};
    // The factor of two makes this a count of interleaved samples: a beat has 22050 frames and so
    // 44100 samples. The margin of 2000 below is then 1000 frames at each end of a beat.
    const size_t beatSamples = size_t(rig.song.convertTicksToSeconds(kBeat) * 44100.0f) * 2;
    for (uint32_t i = 0; i < 3; ++i) {
        const std::vector<float> samples = samplesOf(rig.home.path() / files[i]);
        ASSERT_FALSE(samples.empty()) << files[i];
        for (uint32_t beat = 0; beat < 3; ++beat) {
            // Each file sounds in its own track's beat alone (a margin for the release).
            const float peak = peakOf(samples, beat * beatSamples + 2000, (beat + 1) * beatSamples - 2000);
            if (beat == i)
                EXPECT_GT(peak, 0.01f) << files[i];
            else
                EXPECT_EQ(peak, 0.0f) << files[i] << " beat " << beat;
        }
    }
    EXPECT_EQ(rig.finished, 1);
    EXPECT_EQ(rig.mixdown.processingTrackNumber(), 0);
    EXPECT_EQ(fs::path(rig.mixdown.path()).filename(), files[2]);
    for (uint16_t n = 1; n <= 3; ++n) {
        EXPECT_FALSE(rig.song.getTrackNumber(n)->mute()) << n;
        EXPECT_FALSE(rig.song.getTrackNumber(n)->solo()) << n;
    }
}

TEST(Mixdown, ConvertsToAacOrFlacAndLetsInterAppHostsStartAndStopAgain) {
    struct Case {
        bool aac, flac;
        const char* file;
        // The place of the format's mark in the file: an MP4 file starts with a four-byte size
        // before "ftyp", and a FLAC file starts with "fLaC" itself. This shows that the data was
        // converted and not just given another extension.
        size_t magicAt;
        const char* magic;
    } cases[] = {{true, false, "Song.m4a", 4, "ftyp"}, {false, true, "Song.flac", 0, "fLaC"}};
    for (const Case& c : cases) {
        Rig rig;
        rig.song.setBitRate(24); // FLAC renders 16 bits whatever the song's depth
        rig.mixdown.setTailEnabled(false);
        rig.mixdown.setConvertToAac(c.aac);
        rig.mixdown.setConvertToFlac(c.flac);
        rig.addAudioTrack(0, kBar);
        rig.renderRange(0, kBeat, rig.home.path() / c.file);
        ASSERT_TRUE(rig.waitUntilDone()) << c.file;
        EXPECT_EQ(rig.finished, 1) << c.file;
        EXPECT_EQ(headOf(rig.home.path() / c.file, c.magicAt + 4).substr(c.magicAt), c.magic);
        EXPECT_FALSE(fs::exists(rig.tempPath())) << c.file;
        EXPECT_TRUE(rig.engine.root->interAppAudio()->allowStartStop()) << c.file;
    }
}

// The target folder does not exist, so the render succeeds and only the last step fails: the
// conversion for .m4a and .flac, the move for .wav. Such a run reports through the cancel block
// and one error notice, which is why waitUntilDone still ends.
TEST(Mixdown, AFileThatCannotBeConvertedOrMovedEndsWithTheErrorNotTheFinishBlock) {
    for (const char* file : {"Song.m4a", "Song.flac", "Song.wav"}) {
        Rig rig;
        testing::NoticeCounter errors("mixdownError");
        const std::string extension = fs::path(file).extension().string();
        rig.mixdown.setTailEnabled(false);
        rig.mixdown.setConvertToAac(extension == ".m4a");
        rig.mixdown.setConvertToFlac(extension == ".flac");
        rig.addAudioTrack(0, kBar);
        rig.renderRange(0, kBeat, rig.home.path() / "missing folder" / file);
        ASSERT_TRUE(rig.waitUntilDone()) << file;
        EXPECT_EQ(rig.finished, 0) << file;
        EXPECT_EQ(rig.cancelled, 1) << file;
        EXPECT_EQ(errors.settle(1), 1) << file;
        EXPECT_FALSE(fs::exists(rig.tempPath())) << file;
        EXPECT_TRUE(rig.engine.root->interAppAudio()->allowStartStop()) << file;
    }
}

TEST(Mixdown, CancelWhileRenderingCallsTheCancelBlockAndPutsEverythingBack) {
    testing::MixdownRig held; // its playback thread waits in the first pause
    held.engine.root->player().setPolyphony(32);
    // Plain integers are enough here: the playback thread is held, and the cancel block is called
    // by cancel() on this thread.
    int finished = 0, cancelled = 0;
    held.mixdown.setFinishBlock([&] { ++finished; });
    held.mixdown.setCancelBlock([&] { ++cancelled; });
    held.mixdown.setSeparateTracks(true);
    testing::appendTrack<SoundLane>(held.song);
    testing::appendTrack<SoundLane>(held.song);
    held.mixdown.setPath((held.home.path() / "Song.wav").string());
    held.mixdown.start();
    ASSERT_TRUE(held.mixdown.running());
    const fs::path temp = held.parts.files.tempDir() / "Song.wav";
    // The writer is created within the start, so the temporary file is there before a single block
    // has been rendered.
    EXPECT_TRUE(fs::exists(temp));
    held.mixdown.start(); // a second start while running does nothing
    EXPECT_EQ(held.mixdown.processingTrackNumber(), 1);

    held.mixdown.cancel();
    EXPECT_FALSE(held.mixdown.running());
    EXPECT_FALSE(held.sequencer->playing());
    EXPECT_EQ(cancelled, 1);
    EXPECT_EQ(finished, 0);
    EXPECT_FALSE(fs::exists(temp));
    // The tracks have no name, so the first track's file would end in an empty name. A cancelled
    // run must not leave it behind.
    EXPECT_FALSE(fs::exists(held.home.path() / "Song - 0001 - .wav"));
    EXPECT_EQ(held.mixdown.processingTrackNumber(), 0);
    EXPECT_FALSE(held.song.getTrackNumber(2)->mute());
    EXPECT_EQ(held.engine.root->player().polyphony(), 32);
    EXPECT_TRUE(held.engine.engine->enabled());
    EXPECT_TRUE(held.engine.root->interAppAudio()->allowStartStop());
    held.mixdown.cancel(); // nothing runs: nothing happens
    EXPECT_EQ(cancelled, 1);
}

TEST(Mixdown, CancelDuringTheConversionStopsItAndNeverFinishes) {
    Rig rig;
    std::mutex conversionLock;
    std::function<void()> conversion; // guarded by conversionLock: set on the playback thread
    // The conversion task is kept instead of run, which holds the mixdown between the end of the
    // render and the start of the conversion until the test decides to go on.
    rig.parts.runInBackground = [&](std::function<void()> task) {
        std::lock_guard guard(conversionLock);
        conversion = std::move(task);
    };
    rig.mixdown.setTailEnabled(false);
    rig.mixdown.setConvertToAac(true);
    rig.addAudioTrack(0, kBar);
    rig.renderRange(0, kBeat, rig.home.path() / "Song.m4a");
    ASSERT_TRUE(testing::waitFor(
        [&] {
            std::lock_guard guard(conversionLock);
            return bool(conversion);
        },
        10000));
    // The render is over by now, but the mixdown counts as running until the converted file is
    // done, so it can still be cancelled.
    EXPECT_TRUE(rig.mixdown.running()); // converting
    rig.mixdown.cancel();
    EXPECT_TRUE(rig.parts.converter.cancelled());
    EXPECT_EQ(rig.cancelled, 1);
    // A task that is already queued cannot be taken back, so it has to notice the cancel by
    // itself: it may neither write the target file nor call the finish block.
    conversion(); // the task that was waiting runs after the cancel
    EXPECT_EQ(rig.finished, 0);
    EXPECT_FALSE(rig.mixdown.running());
    EXPECT_FALSE(fs::exists(rig.home.path() / "Song.m4a"));
}

TEST(Mixdown, AWriterThatCannotBeCreatedLeavesEverythingAsItWas) {
    Rig rig;
    rig.engine.root->player().setPolyphony(40);
    rig.mixdown.setSeparateTracks(true);
    rig.addAudioTrack(0, kBar);
    rig.song.getTrackNumber(1)->setMute(true);
    // With its extension the name has 304 characters, more than the 255 that common file systems
    // accept. The writer fails inside the start, so the checks below need no wait.
    rig.mixdown.setPath((rig.home.path() / (std::string(300, 'x') + ".wav")).string()); // name too long
    rig.mixdown.start();
    EXPECT_FALSE(rig.mixdown.running());
    EXPECT_FALSE(rig.sequencer->playing());
    EXPECT_EQ(rig.engine.root->player().polyphony(), 40);
    EXPECT_EQ(rig.mixdown.processingTrackNumber(), 0);
    // The pass for separate tracks solos the track it renders, and the failed start has to undo
    // that as well.
    EXPECT_FALSE(rig.song.getTrackNumber(1)->solo());
    EXPECT_TRUE(rig.engine.root->interAppAudio()->allowStartStop());
}

// A path that ends in a slash has an empty file name. Joined to the temporary folder it would name
// the folder itself, and clearing away an old temporary file there could take the whole folder
// with it.
TEST(Mixdown, APathThatNamesNoFileStartsNothingAndKeepsTheTemporaryFolder) {
    Rig rig;
    const fs::path kept = rig.parts.files.tempDir() / "other.wav";
    // The stream is a temporary object that closes at the end of the statement, so the file is on
    // disk before the start.
    std::ofstream(kept).put('x');
    rig.mixdown.setPath(rig.home.path().string() + "/");
    rig.mixdown.start();
    EXPECT_FALSE(rig.mixdown.running());
    EXPECT_TRUE(fs::exists(kept));
}

TEST(Mixdown, FreezeAndTrackFileNamesAreMadeSafe) {
    testing::TransportWorld world;
    testing::MixdownParts parts(world);
    const fs::path audio = world.home.path() / "Audio";
    fs::create_directories(audio);
    struct Case {
        // A track may have no name at all, which is not the same as an empty one for the caller
        // but still has to give a usable file name.
        std::optional<std::string> name;
        const char* file;
    } cases[] = {{"Lead", "Lead Freeze.wav"},
                 {"../../etc/passwd", "etcpasswd Freeze.wav"},
                 {" a/b\\c:d ", "abcd Freeze.wav"},
                 {std::nullopt, " Freeze.wav"}};
    for (const Case& c : cases) {
        const fs::path path = MixdownFreeze::getFreezePath(parts.files, audio, c.name);
        EXPECT_EQ(path.parent_path(), audio);
        EXPECT_EQ(path.filename(), c.file);
    }
    // With the plain name taken, the path gets a number, so a new freeze does not write over an
    // earlier one.
    std::ofstream(audio / "Lead Freeze.wav").put('x');
    EXPECT_EQ(MixdownFreeze::getFreezePath(parts.files, audio, "Lead").filename(), "Lead Freeze (1).wav");

    testing::appendTrack<SoundLane>(world.song)->setName(std::string("Lead"));
    parts.mixdown.setPath((world.home.path() / "Mix.flac").string());
    // The track's number is padded to four digits, and both the folder and the extension come from
    // the mixdown's own path.
    EXPECT_EQ(parts.mixdown.getTrackPath(1), world.home.path() / "Mix - 0001 - Lead.flac");
}

// With the freeze setting off, the freeze renders the track's own range with a tail and without
// normalising. With it on, the user's tail, normalise and range choices apply, and an enabled
// range means the song's markers. Separate tracks and conversion are off in each case, since a
// freeze needs one plain WAV file.
TEST(Mixdown, AFreezeRendersWithItsOwnChoicesAndPutsTheUserChoicesBack) {
    struct Case {
        bool forFreezeSetting, realtimeSetting, userTail, userNormalize, userRange, emptyTrack;
        bool tail, normalize, locators;
    } cases[] = {
        // setting      rt     tail   norm   range  empty    tail   norm   locators
        {false, false, false, true, true, false, true, false, false},
        {true, false, false, true, true, false, false, true, true},
        {true, true, true, false, false, false, true, false, false},
        {false, false, true, false, false, true, true, false, false},
    };
    for (const Case& c : cases) {
        testing::MixdownRig rig; // the playback thread waits in its first pause
        rig.settings.setMixdownSettingsForFreeze(c.forFreezeSetting);
        rig.settings.setMixdownRealtime(c.realtimeSetting);
        rig.song.setLength(8 * kBar);
        rig.song.setMarkerLeft(2 * kBar);
        rig.song.setMarkerRight(3 * kBar);
        auto track = testing::appendTrack<SoundLane>(rig.song);
        if (!c.emptyTrack) {
            // The regions start at ticks 240 and 576, so the track's own range begins at 240. The
            // markers at 384 and 576 differ from it, which lets the checks tell the two ranges
            // apart.
            track->addRegion(testing::makeRegion<AudioRegion>(kBar + kBeat, kBar));
            track->addRegion(testing::makeRegion<AudioRegion>(3 * kBar, kBar));
        }
        Mixdown& mixdown = rig.mixdown;
        mixdown.setTailEnabled(c.userTail);
        mixdown.setNormalize(c.userNormalize);
        mixdown.setRangeEnabled(c.userRange);
        mixdown.setSeparateTracks(true);
        mixdown.setConvertToAac(true);
        int finished = 0, cancelled = 0;
        MixdownFreeze freeze(mixdown, rig.settings, rig.song);
        const fs::path path = rig.home.path() / "Lead Freeze.wav";
        ASSERT_EQ(freeze.start(
                      *track, path, [&] { ++finished; }, [&] { ++cancelled; }),
                  Mixdown::StartOutcome::Started);

        EXPECT_EQ(mixdown.path(), path.string());
        EXPECT_EQ(mixdown.tailEnabled(), c.tail);
        EXPECT_EQ(mixdown.normalize(), c.normalize);
        EXPECT_EQ(mixdown.realtime(), c.realtimeSetting);
        EXPECT_FALSE(mixdown.separateTracks());
        EXPECT_FALSE(mixdown.convertToAac());
        EXPECT_TRUE(mixdown.rangeEnabled());
        if (c.emptyTrack) {
            // Without regions the track has no range of its own, so the freeze takes the song from
            // its start to its end or to the right marker, whichever comes later.
            EXPECT_EQ(mixdown.rangeStartTick(), 0u);
            EXPECT_EQ(mixdown.rangeEndTick(), std::max(rig.song.getRealLength(), rig.song.markerRight()));
        } else if (c.locators) {
            EXPECT_EQ(mixdown.rangeStartTick(), 2 * kBar);
            EXPECT_EQ(mixdown.rangeEndTick(), 3 * kBar);
        } else {
            EXPECT_EQ(mixdown.rangeStartTick(), kBar + kBeat);
            EXPECT_EQ(mixdown.rangeEndTick(), track->getRealLength());
        }
        // The user's choices come back on a cancel too. They were replaced above for the run only,
        // so each is compared with what the user had set.
        mixdown.cancel();
        EXPECT_EQ(cancelled, 1);
        EXPECT_EQ(finished, 0);
        EXPECT_EQ(mixdown.tailEnabled(), c.userTail);
        EXPECT_EQ(mixdown.normalize(), c.userNormalize);
        EXPECT_EQ(mixdown.rangeEnabled(), c.userRange);
        EXPECT_TRUE(mixdown.separateTracks());
    }
}

TEST(Mixdown, AFreezeWritesItsFileThenCallsTheFinishBlock) {
    Rig rig;
    auto track = rig.addAudioTrack(kBeat, kBeat, "Lead");
    rig.mixdown.setTailEnabled(false);
    const fs::path path = MixdownFreeze::getFreezePath(rig.parts.files, rig.home.path(), track->name());
    std::atomic<int> finished{0}, cancelled{0}; // the blocks run on the playback thread
    // Starts as true so that the check below fails if the block never stores the value it reads.
    std::atomic<bool> tailDuringFinish{true};
    MixdownFreeze freeze(rig.mixdown, rig.settings, rig.song);
    ASSERT_EQ(freeze.start(
                  *track, path,
                  [&] {
                      ++finished;
                      tailDuringFinish = rig.mixdown.tailEnabled();
                  },
                  [&] { ++cancelled; }),
              Mixdown::StartOutcome::Started);
    ASSERT_TRUE(testing::waitFor([&] { return finished + cancelled > 0 && !rig.mixdown.running(); }, 10000));
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(tailDuringFinish); // the user's choice is back before the caller's step
    const std::vector<float> samples = samplesOf(path);
    EXPECT_GT(peakOf(samples), 0.01f);
    // The range runs from tick 48 to 96, so the file holds 22050 frames. The freeze renders with a
    // tail, but this one is silent and is trimmed.
    EXPECT_EQ(samples.size() / 2,
              uint64_t(rig.song.convertTicksToSeconds(kBeat) * 44100.0f)); // the track's range
}

// The playback thread may finish before the start returns to its caller. The start must still
// report Started, and the result of the run must neither be lost nor told twice.
TEST(Mixdown, AFreezeThatEndsBeforeItsStartReturnsIsToldAsStartedAndFinishedOnce) {
    Rig rig;
    auto track = rig.addAudioTrack(kBeat, kBeat, "Lead");
    rig.mixdown.setTailEnabled(false);
    std::atomic<int> finished{0}, cancelled{0};
    // The start's last step waits until the playback thread has rendered the file and finished.
    const std::thread::id starter = std::this_thread::get_id();
    std::atomic<bool> endedDuringStart{false};
    platform::ObserverToken atStart =
        platform::NotificationCenter::defaultCenter().observe("mixdownChanged", nullptr, [&](const auto&) {
            // The playback thread posts the same notice when it finishes. If it waited here it
            // would wait for its own end, so only the starting thread is held, and only once.
            if (std::this_thread::get_id() != starter || endedDuringStart) return;
            endedDuringStart =
                testing::waitFor([&] { return finished + cancelled > 0 && !rig.mixdown.running(); }, 10000);
        });
    MixdownFreeze freeze(rig.mixdown, rig.settings, rig.song);
    const fs::path path = rig.home.path() / "Lead Freeze.wav";
    EXPECT_EQ(freeze.start(
                  *track, path, [&] { ++finished; }, [&] { ++cancelled; }),
              Mixdown::StartOutcome::Started);
    ASSERT_TRUE(endedDuringStart) << "the freeze did not end during its start";
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(cancelled, 0);
    EXPECT_GT(peakOf(samplesOf(path)), 0.01f);
    EXPECT_FALSE(rig.mixdown.tailEnabled());
}

TEST(Mixdown, AFreezeThatCannotStartPutsTheUserChoicesBackAndCallsNoBlock) {
    Rig rig;
    auto track = rig.addAudioTrack(0, kBeat);
    rig.mixdown.setTailEnabled(false);
    rig.mixdown.setRangeEnabled(false);
    int calls = 0;
    MixdownFreeze freeze(rig.mixdown, rig.settings, rig.song);
    EXPECT_EQ(
        freeze.start(
            *track, rig.home.path() / (std::string(300, 'x') + ".wav"), [&] { ++calls; }, [&] { ++calls; }),
        Mixdown::StartOutcome::NotStarted);
    EXPECT_FALSE(rig.mixdown.tailEnabled());
    EXPECT_FALSE(rig.mixdown.rangeEnabled());
    // The freeze replaced the block that Rig had set, so the counter has to be connected again
    // before the next run.
    rig.mixdown.setFinishBlock([&] { ++rig.finished; });
    rig.mixdown.setPath((rig.home.path() / "Next.wav").string());
    rig.mixdown.start(); // the freeze's blocks are gone: the next mixdown never calls them
    // A complete second run is needed to show that the freeze's blocks were dropped: if one were
    // still attached, this run's end would call it and raise `calls`.
    ASSERT_TRUE(rig.waitUntilDone());
    EXPECT_EQ(rig.finished, 1);
    EXPECT_EQ(calls, 0);
}

} // namespace
} // namespace tonaro
