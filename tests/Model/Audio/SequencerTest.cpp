/*
 * Tests the transport's playback run: tick pacing, MIDI clock, cycle, metronome, count-in, punch,
 * offline mixdown and lane automation. A TransportRig wires a Sequencer to a headless engine and a
 * stepped clock. Most cases grant a number of sleeps, start the run, wait until the thread is held
 * in the next sleep, then read what was logged: sleeps, MIDI bytes, clicks or notes. Logs filled
 * on the playback thread are read under a lock or once the run has ended. LaneRig puts a second
 * song and sequencer on such a rig to play real automation lanes.
 */
#include "Model/Audio/Sequencer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>
#include <utility>
#include <vector>

#include "Model/Audio/AutomationTypeTable.h"
#include "Model/Audio/Automator.h"
#include "Model/Audio/Metronome.h"
#include "Model/Audio/Mixdown.h"
#include "Model/Instr/Instrument.h"
#include "Sonnery/Buses/SNBus.h"
#include "Model/Audio/Trigger.h"
#include "Model/Project/MidiEvent.h"
#include "Model/Project/MidiNote.h"
#include "Model/Project/MidiRegion.h"
#include "Model/Project/MidiTrack.h"
#include "Model/Project/Song.h"
#include "Model/Project/TrackMediator.h"
#include "Model/ViewModels/Settings.h"
#include "Pixwell/Rendering/PWThread.h"
#include "Sonnery/SNEngine.h"
#include "View/Popup/PopupController.h"
#include "View/Popup/PopupView.h"
#include "platform/AudioFile.h"
#include "platform/RunLoop.h"
#include "tests/Model/Audio/MixdownTestSupport.h"
#include "tests/Model/Audio/TransportTestSupport.h"
#include "tests/Sonnery/Input/HostedUnitRig.h"
#include "tests/Model/Project/ModelTestSupport.h"

namespace tonaro {
namespace {

constexpr uint64_t kNanosPerTickAt120 = 10'416'666; // 1e9 / 5760 × 60, truncated
constexpr int32_t kBar = 192;

/** A trigger that also records the metronome beats asked for, with the tick. */
class ClickRecordingTrigger final : public Trigger {
public:
    using Trigger::Trigger;
    // Has to be set before the first beat, since calling an empty std::function throws.
    std::function<int32_t()> cursor;
    void playMetronomeBeat(uint8_t beat, bool trigger) override {
        // The beat is logged with the cursor's tick and then played as usual, both under the lock.
        std::lock_guard<std::mutex> lock(mutex_);
        clicks_.push_back({cursor(), beat});
        Trigger::playMetronomeBeat(beat, trigger);
    }
    std::vector<std::pair<int32_t, uint8_t>> clicks() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return clicks_;
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::pair<int32_t, uint8_t>> clicks_;
};

/** A transport on a headless engine whose playback thread sleeps on a stepped clock. */
struct TransportRig : testing::TransportWorld {
    testing::MixdownParts mixdownParts{*this};
    Mixdown& mixdown = mixdownParts.mixdown;
    testing::RecordingMidiIO midi;
    ClickRecordingTrigger trigger{triggerServices()};
    // Logs the length of each sleep with the cursor at that moment; the pacing tests read both.
    testing::SteppedSleep sleeper{clock, [this] { return song.cursor(); }};
    std::atomic<int> saves{0};
    std::unique_ptr<Sequencer> owned;
    // Shorthand for owned.get(). It is not cleared by owned.reset(), which some tests call to join
    // the thread, so nothing may use it after that.
    Sequencer* sequencer = nullptr;
    std::mutex notesMutex;
    std::vector<uint32_t> notesPlayed; // positions of the note-ons routed to tracks

    TransportRig() {
        song.setLength(16 * kBar);
        midi.cursor = [this] { return song.cursor(); };
        trigger.cursor = [this] { return song.cursor(); };
        // The values are positional and have to follow the order of the members in Services.
        owned = std::make_unique<Sequencer>(Sequencer::Services{
            engine.root.get(), &song, &metronome, &midi, &trigger, &mixdown, &settings, &clockThread,
            sleeper.function(), [this](int32_t, uint16_t) { ++saves; }, false, nullptr, nullptr, {}, {}});
        sequencer = owned.get();
        // The mixdown and the transport refer to each other, so this link has to wait until both
        // exist.
        mixdown.setSequencer(sequencer);
        sleeper.setRunning([this] { return sequencer->playing(); });
        TrackMediator::setEventHandlerForTesting(
            [this](MidiTrack&, const std::shared_ptr<MidiEvent>& event, int32_t source) {
                // Keeps only note-ons that arrive with source 6; note-offs and events with another
                // source are skipped.
                if (source != 6 || event->type() != MidiEvent::kNoteOn) return;
                std::lock_guard<std::mutex> lock(notesMutex);
                notesPlayed.push_back(event->pos());
            });
    }
    ~TransportRig() {
        // Ends the thread before the handler is removed. The handler is shared by all tests and
        // points at this rig, so it must not outlive it.
        owned.reset();
        TrackMediator::setEventHandlerForTesting({});
    }

    /** A MIDI track with a note at each of the ticks. */
    void addNotesAt(const std::vector<uint32_t>& ticks) {
        auto track = testing::appendTrack<MidiTrack>(song);
        auto region = std::make_shared<MidiRegion>();
        // With the region at 0, positions in it equal song ticks. It takes the song's length as it
        // is now, so a test that changes the length should do so first.
        region->setPos(0);
        region->setLength(song.length());
        for (uint32_t tick : ticks) {
            auto note = std::make_shared<MidiNote>();
            note->setPos(tick);
            note->setLength(1);
            note->setKey(60);
            note->setVelocity(100);
            region->addNote(note);
        }
        track->addRegion(region);
    }
    std::vector<uint32_t> notes() {
        std::lock_guard<std::mutex> lock(notesMutex);
        return notesPlayed;
    }
    /** Starts and waits until the thread is held in the sleep after `sleeps` sleeps. */
    void playUntilHeld(int sleeps) {
        // Started at tick s, a run is held with the cursor at s + n + 1 after n sleeps, as the
        // cursor has already moved on when the thread goes to sleep: playUntilHeld(5) from 0 holds
        // at 6. With the MIDI clock enabled, one sleep goes to the pause after the start messages.
        sleeper.allow(sleeps);
        sequencer->setPlaying(true);
        ASSERT_TRUE(sleeper.waitUntilHeld());
    }
    void continueUntilHeld(int sleeps) {
        sleeper.allow(sleeps);
        ASSERT_TRUE(sleeper.waitUntilHeld());
    }
    bool waitForStop() {
        return testing::waitFor([&] { return !sequencer->playing(); }, 5000);
    }
    /** A cycle of no length from just before it: the run ends by itself at the first jump. */
    bool playADegenerateCycleUntilItStops() {
        // Both locators stand at 96 and the cursor at 90, so the run makes a few ticks, reaches
        // the end of the cycle and finds nothing to repeat.
        song.setMarkerRight(96);
        song.setMarkerLeft(96);
        song.setLooping(true);
        song.setCursor(90);
        sleeper.allowAll();
        sequencer->setPlaying(true);
        return waitForStop();
    }
};

std::vector<std::vector<uint8_t>> bytesOf(const std::vector<testing::RecordingMidiIO::Sent>& sent) {
    // Drops port and cursor for tests that compare only the bytes.
    std::vector<std::vector<uint8_t>> bytes;
    for (const auto& s : sent)
        bytes.push_back(s.bytes);
    return bytes;
}

// At 120 bpm and 48 ticks a beat there are 5760 ticks a minute, so a tick lasts 44100 × 60 / 5760
// = 459.375 samples. Nanoseconds are truncated, not rounded. 97.3 has no exact float, so the last
// case repeats the calculation with the same float product.
TEST(Sequencer, TickTimingAsComputedByTheThread) {
    struct Case {
        float tempo;
        float rate;
        uint64_t nanos;
        float samples;
    } cases[] = {
        {120.0f, 44100.0f, kNanosPerTickAt120, 459.375f},
        {60.0f, 48000.0f, 20'833'333, 1000.0f},
        {240.0f, 96000.0f, 5'208'333, 500.0f},
        {97.3f, 44100.0f, uint64_t((1e9 / double(97.3f * 48.0f)) * 60.0), 44100.0f * 60.0f / (97.3f * 48.0f)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Sequencer::nanosecondsPerTick(c.tempo, 48), c.nanos) << c.tempo;
        EXPECT_FLOAT_EQ(Sequencer::samplesPerTick(c.rate, c.tempo, 48), c.samples) << c.tempo;
    }
}

TEST(Sequencer, PacesOneTickPerTickDurationOnTheHostClock) {
    TransportRig rig;
    rig.addNotesAt({0, 1, 2, 3, 4, 5});
    rig.playUntilHeld(5);
    const auto calls = rig.sleeper.calls();
    ASSERT_EQ(calls.size(), 6u);
    // The sixth call is the sleep in which the thread is held. Each one lasts a full tick, since
    // no time passes on the stepped clock between them.
    for (size_t i = 0; i < calls.size(); ++i) {
        EXPECT_EQ(calls[i].cursor, int32_t(i + 1));
        EXPECT_NEAR(calls[i].seconds, kNanosPerTickAt120 * 1e-9, 1e-12);
    }
    EXPECT_EQ(rig.sequencer->playbackStartCursor(), 0);
    EXPECT_TRUE(rig.sequencer->playbackThreadRunning());
    // Each tick's note was prepared one tick ahead: tick 6 waits for its due time.
    EXPECT_EQ(rig.notes(), (std::vector<uint32_t>{0, 1, 2, 3, 4, 5}));
    rig.sequencer->setPlaying(false);
}

// Held in its third sleep, the thread wakes three ticks behind. It next sleeps at 7, again for a
// full tick, because due times still count from the start of the run and no time is lost for good.
TEST(Sequencer, LateTicksAreWorkedOffBackToBack) {
    TransportRig rig;
    rig.playUntilHeld(2);
    rig.clock.advanceNanos(3 * kNanosPerTickAt120); // the held sleep (before tick 3) wakes three ticks late
    rig.continueUntilHeld(3);
    const auto calls = rig.sleeper.calls();
    ASSERT_GE(calls.size(), 5u);
    EXPECT_EQ(calls[2].cursor, 3);
    EXPECT_EQ(calls[3].cursor, 7); // ticks 4, 5 and 6 ran without a sleep
    EXPECT_NEAR(calls[3].seconds, kNanosPerTickAt120 * 1e-9, 1e-12);
    EXPECT_EQ(rig.sequencer->playbackStartCursor(), 0); // no resynchronisation
    rig.sequencer->setPlaying(false);
}

// The sleep under way keeps the old length. At tick 5 the new tempo takes effect and that tick
// becomes the new origin for due times, so the following sleep has the length of a tick at 60 bpm,
// 20.83 ms.
TEST(Sequencer, TempoChangeResynchronisesAtTheCurrentTick) {
    TransportRig rig;
    rig.playUntilHeld(4); // held before tick 5
    rig.song.setTempo(60.0f);
    rig.continueUntilHeld(2);
    const auto calls = rig.sleeper.calls();
    EXPECT_EQ(rig.sequencer->playbackStartCursor(), 5);
    ASSERT_GE(calls.size(), 6u);
    EXPECT_EQ(calls[4].cursor, 5);
    EXPECT_EQ(calls[5].cursor, 6);
    EXPECT_NEAR(calls[5].seconds, 20'833'333e-9, 1e-12);
    rig.sequencer->setPlaying(false);
}

// From 10, the move to 2 goes back and the one to 150 far ahead. The second must not be taken for
// lateness and run through tick by tick. In both cases timing starts afresh at the target, and the
// next sleep finds the cursor one tick after it.
TEST(Sequencer, CursorMovedBackOrFarAheadResynchronises) {
    for (int32_t target : {2, 150}) {
        TransportRig rig;
        rig.playUntilHeld(9); // held before tick 10
        rig.song.setCursor(target);
        rig.continueUntilHeld(1);
        EXPECT_EQ(rig.sequencer->playbackStartCursor(), target) << target;
        const auto calls = rig.sleeper.calls();
        EXPECT_EQ(calls.back().cursor, target + 1) << target;
        rig.sequencer->setPlaying(false);
    }
}

// The stop returns only once the thread has ended, so the list of sent messages is complete when
// it is read. 0xFC is MIDI Stop and 0xF2 a song position, and they have to go out in that order.
TEST(Sequencer, StopReturnsAfterTheThreadEndedAndSentStop) {
    TransportRig rig;
    rig.sequencer->setMidiClockEnabled(true);
    rig.playUntilHeld(3);
    rig.sequencer->setPlaying(false);
    EXPECT_FALSE(rig.sequencer->playbackThreadRunning());
    const auto sent = bytesOf(rig.midi.sent());
    ASSERT_GE(sent.size(), 2u);
    EXPECT_EQ(sent[sent.size() - 2], (std::vector<uint8_t>{0xFC}));
    EXPECT_EQ(sent.back()[0], 0xF2); // song position after the stop
    rig.sequencer->setPlaying(false); // unchanged: nothing
}

// 0xFA is Start, 0xFB Continue and 0xF8 Clock. A song position counts sixteenths of 12 ticks, so
// tick 960 becomes 960 / 12 = 80, sent low byte first. MIDI clock has 24 pulses to a quarter note,
// which at 48 ticks a beat makes one every two ticks.
TEST(Sequencer, MidiClockStartsWithStartOrSongPositionAndTicksEveryTwoTicks) {
    struct Case {
        int32_t start;
        std::vector<std::vector<uint8_t>> first;
    } cases[] = {
        {0, {{0xFA}, {0xFB}, {0xF8}}},
        {960, {{0xF2, 80, 0}, {0xFB}, {0xF8}}},
    };
    for (const Case& c : cases) {
        TransportRig rig;
        rig.sequencer->setMidiClockEnabled(true);
        rig.song.setCursor(c.start);
        rig.playUntilHeld(7); // the 1 ms pause after the start messages, then six ticks
        const auto sent = rig.midi.sent();
        ASSERT_GE(sent.size(), 6u);
        const auto bytes = bytesOf(sent);
        EXPECT_EQ(std::vector(bytes.begin(), bytes.begin() + 3), c.first) << c.start;
        std::vector<int32_t> clockTicks;
        // The clock of the start tick is among the first three messages, so these begin two ticks
        // after the start.
        for (size_t i = 3; i < sent.size(); ++i) {
            EXPECT_EQ(sent[i].bytes, (std::vector<uint8_t>{0xF8}));
            EXPECT_EQ(sent[i].port, 126);
            clockTicks.push_back(sent[i].cursor);
        }
        EXPECT_EQ(clockTicks, (std::vector<int32_t>{c.start + 2, c.start + 4, c.start + 6})) << c.start;
        rig.sequencer->setPlaying(false);
    }
}

// The run starts one beat before the right locator. At 384 the cursor jumps to 192 before anything
// is played there; otherwise the note and click at 384 would sound on top of those at 192. The
// click value is 1 on the first beat of a bar and 2 on the others. The jump also moves the origin
// of the timing, hence the start cursor of 192.
TEST(Sequencer, CycleJumpsToTheLeftLocatorWithoutPlayingTheRightOne) {
    TransportRig rig;
    rig.metronome.setEnabledAtPlay(true);
    rig.song.setMarkerRight(2 * kBar);
    rig.song.setMarkerLeft(kBar);
    rig.song.setLooping(true);
    rig.addNotesAt({192, 240, 336, 384});
    rig.song.setCursor(336);
    rig.playUntilHeld(48 + 49); // 337..384, then 193..241
    EXPECT_EQ(rig.song.cursor(), 192 + 50);
    const auto notes = rig.notes();
    EXPECT_EQ(notes, (std::vector<uint32_t>{336, 192, 240}));
    std::vector<std::pair<int32_t, uint8_t>> expectedClicks = {{336, 2}, {192, 1}, {240, 2}};
    EXPECT_EQ(rig.trigger.clicks(), expectedClicks);
    EXPECT_EQ(rig.sequencer->playbackStartCursor(), 192);
    rig.sequencer->setPlaying(false);
}

// A cycle without length would jump onto itself for ever, so the run has to stop at the jump
// instead.
TEST(Sequencer, DegenerateCycleStopsAtTheFirstJump) {
    TransportRig rig;
    ASSERT_TRUE(rig.playADegenerateCycleUntilItStops());
    rig.owned.reset(); // the thread has finished
    EXPECT_EQ(rig.song.cursor(), 96); // on the left locator
}

// A thread can't join itself, so a run that ends on its own leaves its thread with the sequencer.
// A stop has to join it even though the transport no longer plays.
TEST(Sequencer, AStopOnceARunEndedByItselfJoinsItsThread) {
    TransportRig rig;
    ASSERT_TRUE(rig.playADegenerateCycleUntilItStops());
    rig.sequencer->setPlaying(false); // as the app's end stops the transport
    EXPECT_FALSE(rig.sequencer->holdsRunThreadForTesting()) << "the ended run's thread is left unjoined";
}

// The song has one bar of 192 ticks, so the limit is tick 1920, where the last sleep is logged.
// The cursor then goes to the left locator at 3.
TEST(Sequencer, PlayingPastTenTimesTheSongLengthStopsOnTheLeftLocator) {
    TransportRig rig;
    rig.song.setLength(4); // raised to one bar
    rig.song.setMarkerLeft(3);
    rig.sleeper.allowAll();
    rig.sequencer->setPlaying(true);
    ASSERT_TRUE(rig.waitForStop());
    rig.owned.reset(); // the thread has finished
    EXPECT_EQ(rig.song.cursor(), 3);
    EXPECT_EQ(rig.sleeper.calls().back().cursor, int32_t(10 * rig.song.length()));
}

// Calls triggerTick() directly without a thread, so the song's cursor stands still and only the
// beat values are compared.
TEST(Sequencer, MetronomeClicksTheBarAndItsBeatsAlsoBeforeTheSong) {
    TransportRig rig;
    rig.metronome.setEnabledAtPlay(true);
    for (int32_t t = -2 * kBar; t < 2 * kBar; ++t)
        rig.sequencer->triggerTick(t);
    std::vector<std::pair<int32_t, uint8_t>> expected;
    // In C++ -144 % 192 is -144; adding a bar gives 48, a beat inside the bar. For -192 the result
    // is 0, the start of a bar. The second % brings ticks after 0 back into range.
    for (int32_t t = -2 * kBar; t < 2 * kBar; t += 48)
        expected.push_back({0, uint8_t(((t % kBar) + kBar) % kBar == 0 ? 1 : 2)});
    auto clicks = rig.trigger.clicks();
    ASSERT_EQ(clicks.size(), expected.size());
    for (size_t i = 0; i < clicks.size(); ++i)
        EXPECT_EQ(clicks[i].second, expected[i].second) << i;
}

// The run begins at -192. Of the 150 sleeps one is the pause and 149 are ticks, so the thread is
// held with the cursor at -192 + 150 = -42, after four clicks.
TEST(Sequencer, CountInClicksOneBarBeforeTheRecordingStartWithoutClock) {
    TransportRig rig;
    rig.sequencer->setMidiClockEnabled(true);
    rig.settings.setReturnToStartOnStop(true);
    rig.sleeper.allow(150); // the 1 ms pause after the start messages, then -191..-43
    rig.sequencer->setRecording(true);
    EXPECT_EQ(rig.sequencer->recordingStartTick(), 0);
    EXPECT_TRUE(rig.sequencer->precounting());
    ASSERT_TRUE(rig.sleeper.waitUntilHeld());
    EXPECT_EQ(rig.song.cursor(), -42);
    const std::vector<std::pair<int32_t, uint8_t>> clicks = {{-192, 1}, {-144, 2}, {-96, 2}, {-48, 2}};
    EXPECT_EQ(rig.trigger.clicks(), clicks);
    // The MIDI clock is enabled, but its pulses must not run before the song does.
    for (const auto& sent : rig.midi.sent())
        EXPECT_NE(sent.bytes, (std::vector<uint8_t>{0xF8})) << "clock during the count-in";

    rig.sequencer->setPlaying(false); // stopped during the count-in
    EXPECT_FALSE(rig.sequencer->precounting());
    // The cursor returns to the recording start, not to -192 where the run began.
    EXPECT_EQ(rig.song.cursor(), 0);
}

// 200 bars of 768 ticks are 153,600 ticks, far beyond the 32,767 that a signed 16-bit number can
// hold.
TEST(Sequencer, CountInOfManyLongBarsDoesNotWrapAround) {
    TransportRig rig;
    rig.song.setSignature(16); // 768 ticks a bar
    rig.metronome.setCountInBars(200);
    rig.sleeper.allow(0);
    rig.sequencer->setRecording(true);
    EXPECT_EQ(rig.song.lastCursor(), -200 * 768); // a 16-bit product would have moved it forward
    ASSERT_TRUE(rig.sleeper.waitUntilHeld());
    rig.sequencer->setPlaying(false);
}

// After 15 sleeps the cursor is at 16, past the left locator at 10 and before the right one at 20:
// the punch-in is used up and the punch-out still waits. Ten more sleeps bring the cursor to 26
// and use up that one too.
TEST(Sequencer, PunchInAndOutSwitchOffOnceUsed) {
    TransportRig rig;
    rig.metronome.setCountInEnabled(false);
    rig.metronome.setPunchIn(true);
    rig.metronome.setPunchOut(true);
    rig.song.setMarkerRight(20);
    rig.song.setMarkerLeft(10);
    rig.sleeper.allow(15);
    rig.sequencer->setRecording(true);
    ASSERT_TRUE(rig.sleeper.waitUntilHeld());
    EXPECT_FALSE(rig.metronome.punchIn());
    EXPECT_TRUE(rig.metronome.punchOut());
    EXPECT_TRUE(rig.sequencer->recording());
    rig.continueUntilHeld(10);
    EXPECT_FALSE(rig.metronome.punchOut());
    EXPECT_FALSE(rig.sequencer->recording());
    EXPECT_TRUE(rig.sequencer->playing()); // the punch-out ends only the recording
    rig.sequencer->setPlaying(false);
}

// Checks the position reported to a host. While stopped it follows the cursor: tick 200 is 200 ×
// 459.375 = 91,875 samples and lies in the bar that starts at 192.
TEST(Sequencer, PlayStateInterpolatesTheTickOnTheHostClock) {
    TransportRig rig;
    rig.song.setMarkerRight(2 * kBar);
    rig.song.setMarkerLeft(kBar);
    bool playing = true, recording = true, looping = true;
    double samplePos = -1, beat = -1, barStart = -1, left = -1, right = -1, tempo = -1;
    int beatsPerBar = 0, beatUnit = 0;
    const SNPlayStateBlock& block = rig.engine.root->playStateBlock();
    ASSERT_TRUE(block);
    rig.song.setCursor(200);
    block(&playing, &recording, &samplePos, &beat, &barStart, &looping, &left, &right, &tempo, &beatsPerBar,
          &beatUnit);
    const double s = 459.375;
    EXPECT_FALSE(playing);
    EXPECT_FALSE(recording);
    EXPECT_FALSE(looping);
    EXPECT_NEAR(samplePos, 200 * s, 1e-6);
    EXPECT_DOUBLE_EQ(beat, 200.0 / 48);
    EXPECT_NEAR(barStart, 192 * s, 1e-6);
    EXPECT_NEAR(left, 192 * s, 1e-6);
    EXPECT_NEAR(right, 384 * s, 1e-6);
    EXPECT_NEAR(tempo, 120.0, 1e-9);
    EXPECT_EQ(beatsPerBar, 4);
    EXPECT_EQ(beatUnit, 4);

    rig.playUntilHeld(10);
    // While playing, the position follows the clock and so moves between ticks. The clock stands
    // eleven ticks past 200 with the thread held in its eleventh sleep, and half a tick more gives
    // 211.5.
    rig.clock.advanceNanos(kNanosPerTickAt120 / 2); // half a tick further
    // A caller may pass null for values it does not want; here only three are asked for.
    block(&playing, nullptr, &samplePos, &beat, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    const double elapsed = double(rig.clockThread.getMachTime() - rig.sequencer->playbackStartTime()) * 1e-9;
    const double tick = 120.0 * 48 / 60 * elapsed + 200;
    EXPECT_TRUE(playing);
    EXPECT_NEAR(tick, 211.5, 1e-3);
    EXPECT_NEAR(samplePos, tick * s, 1e-6);
    EXPECT_NEAR(beat, tick / 48, 1e-9);
    rig.sequencer->setPlaying(false);

    rig.song.setCursor(-10); // before the song: nothing negative reaches the host
    block(&playing, nullptr, &samplePos, &beat, &barStart, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_FALSE(playing);
    EXPECT_EQ(samplePos, 0.0);
    EXPECT_EQ(beat, 0.0);
    EXPECT_EQ(barStart, 0.0);
}

// Before each tick, whole blocks of 64 frames are rendered until its start is reached. Tick 10
// starts at frame 4593.75, so 72 blocks or 4608 frames come before it. The range up to and
// including tick 40 needs 41 × 459.375, about 18,834 frames, which rounds up to 295 blocks or
// 18,880 frames.
TEST(Sequencer, OfflineMixdownRendersBlocksUpToEachTickAndEndsAtTheRange) {
    TransportRig rig;
    rig.addNotesAt({0, 10, 20, 30});
    std::mutex statesMutex;
    std::vector<std::pair<double, uint32_t>> states; // (sample position, rendered frames) at each note
    // Replaces the rig's own handler, so rig.notes() stays empty in this test. It asks for the
    // play state while a note is being routed, which ties the reported position to the frames
    // rendered so far.
    TrackMediator::setEventHandlerForTesting(
        [&](MidiTrack&, const std::shared_ptr<MidiEvent>& event, int32_t) {
            if (event->type() != MidiEvent::kNoteOn) return;
            bool playing = false;
            double samplePos = 0;
            rig.engine.root->playStateBlock()(&playing, nullptr, &samplePos, nullptr, nullptr, nullptr, nullptr,
                                              nullptr, nullptr, nullptr, nullptr);
            EXPECT_TRUE(playing);
            std::lock_guard<std::mutex> lock(statesMutex);
            states.push_back({samplePos, rig.mixdown.renderedFrames()});
        });
    rig.mixdown.setPath((rig.home.path() / "mix.wav").string());
    rig.mixdown.setRangeStartTick(0);
    rig.mixdown.setRangeEndTick(40);
    rig.mixdown.setTailEnabled(false);
    rig.mixdown.setRangeEnabled(true);
    rig.sleeper.allowAll();
    // Its thread may have rendered the short range and ended already.
    ASSERT_EQ(rig.mixdown.start(), Mixdown::StartOutcome::Started);
    ASSERT_TRUE(rig.waitForStop());
    ASSERT_TRUE(testing::waitFor([&] { return !rig.mixdown.running(); }, 5000));
    rig.owned.reset(); // joins the thread

    const uint32_t expectedFrames = uint32_t(std::ceil(459.375 * 41 / 64)) * 64;
    EXPECT_EQ(rig.mixdown.renderedFrames(), expectedFrames);
    ASSERT_EQ(states.size(), 4u);
    EXPECT_EQ(states[0].second, 0u); // tick 0 starts before anything is rendered
    for (size_t i = 1; i < states.size(); ++i) {
        const double tickStart = 459.375 * double(i * 10);
        EXPECT_GE(states[i].second, tickStart);
        EXPECT_LT(states[i].second, tickStart + 64);
        EXPECT_NEAR(states[i].first, double(states[i].second), 1e-6); // the host hears the rendered position
    }
    // Only the 0.1 s pause before the first tick was slept.
    ASSERT_EQ(rig.sleeper.calls().size(), 1u);
    EXPECT_DOUBLE_EQ(rig.sleeper.calls()[0].seconds, 0.1);
    platform::OSStatus status = 0;
    auto file = platform::AudioFile::open(rig.home.path() / "mix.wav", status);
    ASSERT_TRUE(file);
    // 40 ticks last 40/96 of a second, about 18,375 frames, so the frames rendered past the range
    // must not be in the file. Each frame takes 4 bytes.
    const auto rangeFrames = uint64_t(rig.song.convertTicksToSeconds(40) * 44100.0f); // trimmed to the range
    EXPECT_EQ(file->dataByteCount(), rangeFrames * 4);
}

// The first apply has to come at the start tick with no frame rendered. If it came later, the
// first tick or block would sound with whatever values were set before.
TEST(Sequencer, EveryStartAppliesTheLanesWhereItStartsBeforeItsFirstTick) {
    struct Case {
        const char* start;
        int32_t cursor;
        bool mixdown; // of the range from the cursor on, which stands at its start already
    } cases[] = {
        {"Play at the song's start", 0, false},
        {"Play where the cursor was set before", 37, false},
        {"a mixdown from the song's start", 0, true},
        {"a mixdown of a range from where the cursor stands", 24, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        std::mutex appliedMutex;
        std::vector<std::pair<uint32_t, uint32_t>> applied; // tick, frames rendered before it
        // Declared after the log and its mutex, so the thread that fills them has ended before
        // they are destroyed.
        TransportRig rig;
        rig.song.setCursor(c.cursor);
        rig.automator.onApply = [&](uint32_t tick) {
            std::lock_guard<std::mutex> lock(appliedMutex);
            applied.push_back({tick, rig.mixdown.renderedFrames()});
        };
        if (c.mixdown) {
            std::atomic<bool> finished{false};
            rig.mixdown.setFinishBlock([&] { finished = true; });
            rig.mixdown.setPath((rig.home.path() / "mix.wav").string());
            rig.mixdown.setRangeStartTick(uint32_t(c.cursor));
            rig.mixdown.setRangeEndTick(uint32_t(c.cursor) + 16);
            rig.mixdown.setTailEnabled(false);
            rig.mixdown.setRangeEnabled(true);
            rig.sleeper.allowAll();
            ASSERT_EQ(rig.mixdown.start(), Mixdown::StartOutcome::Started);
            // Waits for the finish block rather than for running() to turn false, because the
            // block writes to a variable that ends with this scope.
            ASSERT_TRUE(testing::waitFor([&] { return finished.load(); }, 5000)) << "the mixdown did not end";
        } else {
            rig.playUntilHeld(0); // before the second tick
            rig.sequencer->setPlaying(false);
        }
        rig.owned.reset(); // joins the thread
        std::lock_guard<std::mutex> lock(appliedMutex);
        ASSERT_FALSE(applied.empty());
        EXPECT_EQ(applied.front().first, uint32_t(c.cursor)) << "the lanes were first applied a tick late";
        EXPECT_EQ(applied.front().second, 0u) << "the lanes were first applied after a block";
    }
}

// Moving the cursor replaces hours of recording: at 96 ticks a second, four hours are 4 × 3600 ×
// 96 = 1,382,400 ticks, and 10 more go past the limit.
TEST(Sequencer, RecordingLimitEndsTheRunAndShowsThePopupFromTheMainQueue) {
    TransportRig rig;
    auto& popups = PopupController::sharedInstance();
    const size_t before = popups.popups().size();
    rig.metronome.setCountInEnabled(false);
    // No track records audio here, so the recorder is switched on by hand.
    rig.engine.root->recorder().setRecording(true);
    rig.sleeper.allow(3);
    rig.sequencer->setRecording(true);
    ASSERT_TRUE(rig.sleeper.waitUntilHeld());
    rig.song.setCursor(4 * 3600 * 96 + 10); // beyond four hours of song time
    rig.sleeper.allowAll();
    ASSERT_TRUE(rig.waitForStop()); // ends by itself without waiting for the main thread
    // The run only queues the popup, which appears when the main loop is drained. This way the run
    // can end while the main thread is busy, as it is during the wait above.
    EXPECT_EQ(popups.popups().size(), before);
    platform::MainLoop::drain();
    const auto shown = popups.popups();
    ASSERT_EQ(shown.size(), before + 1);
    EXPECT_EQ(shown.front()->title(), "Recording stopped");
    EXPECT_EQ(shown.front()->text(), "You have reached the maximum audio recording duration of 4 hours.");
    EXPECT_EQ(shown.front()->icon(), "popup_icon_warning");
    // The popup controller is shared by all cases, so the popup must not be left standing for the
    // next one.
    popups.closePopup(shown.front());
}

// The value count is 0 when the run starts and 5 when it stops, and this difference has to lead to
// a save. The test builds its own song and sequencer because the song must be tied to the counting
// automator.
TEST(Sequencer, AutomationRecordedDuringARunIsSavedOnStop) {
    struct CountingAutomator : testing::FakeAutomator {
        std::atomic<uint32_t> count{0};
        std::atomic<int> cleared{0};
        uint32_t getValueCountForType(uint32_t, int32_t) override { return count; }
        bool clearOverwriteFlags() override {
            ++cleared;
            return false;
        }
    };
    TransportRig rig;
    CountingAutomator automator;
    Song song(automator);
    song.setLength(16 * kBar);
    testing::SteppedSleep sleeper(rig.clock, [&] { return song.cursor(); });
    std::atomic<int> saves{0};
    // A save of type 40 adds 1 and one of another type adds 100, so a total of 1 means exactly one
    // save, of type 40.
    Sequencer sequencer({rig.engine.root.get(), &song, &rig.metronome, &rig.midi, &rig.trigger, &rig.mixdown,
                         &rig.settings, &rig.clockThread, sleeper.function(),
                         [&](int32_t type, uint16_t) { saves += type == 40 ? 1 : 100; }, false, nullptr, nullptr, {}, {}});
    sleeper.setRunning([&] { return sequencer.playing(); });
    testing::NoticeCounter recorded("automationRecorded");
    sleeper.allow(2);
    sequencer.setPlaying(true);
    ASSERT_TRUE(sleeper.waitUntilHeld());
    automator.count = 5;
    sequencer.setPlaying(false);
    EXPECT_EQ(saves.load(), 1);
    EXPECT_EQ(automator.cleared.load(), 1);
    EXPECT_EQ(recorded.count(), 1);
}

// The bytes 0xB0 64 0 release the sustain pedal, controller 64, on the first channel. The
// instrument and the MIDI effect both have to receive them, since either could otherwise go on
// holding notes after the stop.
TEST(Sequencer, StoppingReleasesTheSustainOfHostedInstrumentsAndMidiEffects) {
    TransportRig rig;
    SNAudioUnitExt& host = *rig.engine.root->audioUnitExt();
    auto instrNode = testing::liveTestNode(host, testing::kEchoInstrument);
    auto effectNode = testing::liveTestNode(host, testing::kMidiProcessor);
    ASSERT_TRUE(instrNode && effectNode);
    auto track = testing::appendTrack<MidiTrack>(rig.song);
    track->setBus(std::make_shared<SNBus>());
    auto instr = std::make_shared<Instrument>(Instrument::kAudioUnit);
    instr->setAuNode(instrNode);
    track->setInstr(instr, false);
    track->setAuxMidiEffect(effectNode, 0);
    instrNode->setMidiOutputEventBlock(nullptr); // their output is not routed here
    effectNode->setMidiOutputEventBlock(nullptr);
    rig.playUntilHeld(2);
    rig.sequencer->setPlaying(false);
    ASSERT_TRUE(rig.waitForStop());
    const std::vector<uint8_t> sustainOff = {0xB0, 64, 0};
    for (const auto& node : {instrNode, effectNode}) {
        const auto received = testing::echoedMidi(*node);
        EXPECT_NE(std::find(received.begin(), received.end(), sustainOff), received.end());
    }
}

// Lanes played by a transport

/** A real store of lanes whose every apply first runs `beforeApply` on the applying thread: a
    gesture that reads the cursor right then, between the cursor's move and the apply. */
class GestureLanes final : public Automator {
public:
    // Set both hooks only while nothing plays, as the playing thread calls them without a lock. An
    // empty hook is skipped.
    std::function<void()> beforeApply;
    std::function<void(float, int32_t)> applied; // value, target
    void applyPlayback(uint32_t tick, Overwritten overwritten) override {
        if (beforeApply) beforeApply();
        Automator::applyPlayback(tick, overwritten);
    }
    // Reports the value without calling the base method, so nothing has to exist behind the target
    // id.
    void applyValue(float value, uint32_t, int32_t target) override {
        if (applied) applied(value, target);
    }
};

/** A transport on a song of its own whose lanes are a GestureLanes store. */
struct LaneRig {
    static constexpr uint32_t kType = AutomationTypeTable::kVolume;
    static constexpr int32_t kTarget = 9900; // a track the song does not have

    LaneRig() {
        song.setLength(16 * kBar);
        lanes.setSong(&song);
        sleeper.setRunning([this] { return sequencer.playing(); });
    }
    // Stops the run while the song, the lanes and the sleeper that its thread uses still exist.
    ~LaneRig() { sequencer.setPlaying(false); }

    /** A gesture's write at the cursor, as a fader touched while the transport writes. */
    void writeAtCursor(float value) {
        // The cursor is negative during a count-in and positions are unsigned, so it is raised to
        // 0 before the cast.
        lanes.writeValue(value, uint32_t(std::max(song.cursor(), 0)), AutomationLane::kCurveRamp, kType, kTarget,
                         true, false);
    }
    AutomationLane::Points points() const { return lanes.getPos(kType, kTarget); }
    /** Lets the playing thread on, a tick a sleep, until it is held with the cursor at `tick`. */
    void holdAt(int32_t tick) {
        // Grants one sleep at a time, so the cursor can't run far past the tick between two
        // checks. If it has gone beyond the tick all the same, the last check fails.
        while (song.cursor() < tick) {
            sleeper.allow(1);
            ASSERT_TRUE(sleeper.waitUntilHeld()) << "at " << song.cursor();
        }
        ASSERT_EQ(song.cursor(), tick);
    }
    /** Plays from `from` until the cursor is at `until`, then stops. */
    void playFromTo(int32_t from, int32_t until) {
        song.setCursor(from);
        sequencer.setPlaying(true);
        holdAt(until);
        sequencer.setPlaying(false);
    }

    // The order of these members matters: the song refers to the lanes, the sleeper to the song,
    // and the sequencer to all of them. Being last, the sequencer is destroyed first. The rig's
    // own sequencer is not started; the rig lends its other parts.
    TransportRig rig;
    GestureLanes lanes;
    Song song{lanes};
    testing::SteppedSleep sleeper{rig.clock, [this] { return song.cursor(); }};
    Sequencer sequencer{{rig.engine.root.get(), &song, &rig.metronome, &rig.midi, &rig.trigger, &rig.mixdown,
                         &rig.settings, &rig.clockThread, sleeper.function(), [](int32_t, uint16_t) {}, false,
                         nullptr, nullptr, {}, {}}};
};

bool samePoints(const AutomationLane::Points& a, const AutomationLane::Points& b) {
    // The comparison is exact on purpose: a play without a gesture must leave the stored floats
    // untouched.
    return a.positions == b.positions && a.values == b.values && a.curves == b.curves;
}

// One point is added at 3 and one removed at 10, so the lane has 49 points before and after the
// pass. The count alone can't show that anything was written, and the transport must still close
// the pass at the stop. If it stayed open, the second play would go on erasing points.
TEST(Sequencer, APlayWithNoGestureAfterAPassThatWroteAsManyPointsAsItErasedChangesNoPoint) {
    LaneRig r;
    for (uint32_t i = 0; i < 49; ++i) // 49 points, ten ticks apart
        ASSERT_TRUE(r.lanes.writeValue(0.2f + 0.01f * float(i), 10 * i, AutomationLane::kCurveRamp, LaneRig::kType,
                                       LaneRig::kTarget, false, false));
    r.lanes.setMode(Automator::kModeWrite, LaneRig::kTarget);
    // A touch with no end (a hosted instrument's parameter change) writes one point at tick 3;
    // the pass erases the point at tick 10: the count stays.
    r.song.setCursor(0);
    r.sequencer.setPlaying(true);
    r.holdAt(3);
    r.writeAtCursor(0.9f);
    r.holdAt(10);
    r.sequencer.setPlaying(false);
    // A copy to compare with after the second play, taken once the run has stopped.
    const AutomationLane::Points written = r.points();
    ASSERT_EQ(written.size(), 49u) << "the pass wrote as many points as it erased";
    EXPECT_FALSE(r.lanes.getOverwriteForType(LaneRig::kType, LaneRig::kTarget)) << "the stop ended the pass";
    EXPECT_TRUE(r.lanes.getReadForType(LaneRig::kType, LaneRig::kTarget)) << "the lane plays back again";

    std::vector<float> heard;
    r.lanes.applied = [&](float value, int32_t) { heard.push_back(value); };
    // Plays past tick 50, where the sixth point holds 0.2 + 5 × 0.01 = 0.25. Hearing that value
    // shows that the lane is played back and not merely left alone.
    r.playFromTo(0, 60);
    EXPECT_TRUE(samePoints(r.points(), written)) << "a Play with no gesture changed the lane: " << r.points().size()
                                                 << " points of " << written.size();
    EXPECT_TRUE(std::any_of(heard.begin(), heard.end(), [](float v) { return std::fabs(v - 0.25f) < 1e-5f; }))
        << "the lane did not play back its value at tick 50";
}

TEST(Sequencer, NoGesturePointIsErasedByTheApplyOfTheTickItWasWrittenAt) {
    LaneRig r;
    r.lanes.setMode(Automator::kModeWrite, LaneRig::kTarget);
    constexpr int kRounds = 20;
    constexpr int32_t kTicks = 48;
    std::atomic<bool> touching{false};
    std::vector<std::pair<uint32_t, float>> written; // by the playback thread, read once it ended
    float value = 0.0f;
    // Every apply, the gesture writes at the cursor it reads then: between the playback's move of
    // the cursor and its apply of the tick, where a point at the new tick would be erased at once.
    r.lanes.beforeApply = [&] {
        if (!touching.load()) return;
        // Steps of 1/4096 are exact in a float, so the == further down is reliable. The value is
        // not reset between rounds, so a point left from an earlier round can't pass for a new
        // one.
        value += 1.0f / 4096.0f;
        written.emplace_back(uint32_t(std::max(r.song.cursor(), 0)), value);
        r.writeAtCursor(value);
    };
    int lost = 0, total = 0;
    for (int round = 0; round < kRounds; ++round) {
        written.clear();
        r.song.setCursor(0);
        touching = true;
        r.sequencer.setPlaying(true);
        r.holdAt(kTicks);
        // Switched off while the thread is held, so that an apply made during the stop writes no
        // further point.
        touching = false;
        r.sequencer.setPlaying(false);
        const AutomationLane::Points kept = r.points();
        for (const auto& [tick, v] : written) {
            ++total;
            bool found = false;
            for (size_t i = 0; i < kept.size() && !found; ++i)
                found = kept.positions[i] == tick && kept.values[i] == v;
            if (!found) ++lost;
        }
    }
    // At least 20 × 48 = 960 points must have been written; without this check the next one would
    // also pass if the gesture had never run.
    EXPECT_GE(total, kRounds * kTicks);
    EXPECT_EQ(lost, 0) << "of " << total << " gesture points";
}

// The lane ramps from 0.3 at tick 0 to 0.9 at tick 96. Before the song starts only 0.3 is right,
// so even one apply at a later position would show as a higher value.
TEST(Sequencer, DuringACountInEveryLaneStandsAtItsValueAtTheSongsStart) {
    LaneRig r;
    ASSERT_TRUE(r.lanes.writeValue(0.3f, 0, AutomationLane::kCurveRamp, LaneRig::kType, LaneRig::kTarget, false, false));
    ASSERT_TRUE(r.lanes.writeValue(0.9f, 96, AutomationLane::kCurveRamp, LaneRig::kType, LaneRig::kTarget, false, false));
    r.lanes.setMode(Automator::kModeRead, LaneRig::kTarget);
    r.rig.metronome.setCountInEnabled(true);
    std::vector<std::pair<int32_t, float>> heard; // cursor, value
    r.lanes.applied = [&](float value, int32_t) { heard.emplace_back(r.song.cursor(), value); };
    r.song.setCursor(0);
    r.sequencer.setRecording(true);
    // Makes sure that the run really began before the song; otherwise the values heard would say
    // nothing about a count-in.
    ASSERT_LT(r.song.cursor(), 0);
    // Half of the one-bar count-in, from -192 to -96, so many applies are checked and the song
    // itself is not reached.
    r.holdAt(-kBar / 2);
    ASSERT_TRUE(r.sequencer.precounting());
    r.sequencer.setRecording(false);
    ASSERT_FALSE(heard.empty());
    for (const auto& [cursor, v] : heard)
        EXPECT_FLOAT_EQ(v, 0.3f) << "applied at cursor " << cursor;
}

} // namespace
} // namespace tonaro
