/*
 * Checks where a track's MIDI events go: to the instrument, a MIDI effect, note repeat, MIDI out,
 * the recording or the on-screen keyboard. Some tests ask the router's decide for its choices
 * without playing anything; the others send events through the mediator's static trigger and look
 * at what the recording synth, unit nodes, MIDI output and notices received. Time moves by hand
 * for scheduled work: a test advances the world's clock, then drains the main loop. The static
 * calls reach a shared mediator, so a test that installs its own puts the world's back before its
 * locals end.
 */
#include "Model/Project/MidiEventRouter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <thread>
#include <tuple>
#include <vector>

#include "Model/Audio/Arpeggiator.h"
#include "Model/Instr/Sample.h"
#include "Model/Project/MidiEvent.h"
#include "Sonnery/Effects/SNEffectAU.h"
#include "Sonnery/Input/SNAudioBus.h"
#include "Sonnery/Player/SNSource.h"
#include "platform/RunLoop.h"
#include "tests/Model/Project/TrackMediatorTestSupport.h"

namespace tonaro {
namespace {

using testing::MediatorWorld;
using testing::midiEvent;
using testing::RecordingUnitNode;
using Router = MidiEventRouter;
using Mediator = TrackMediator;

// The track is made by the world, so the world is declared first and destroyed last.
struct RoutingTest : ::testing::Test {
    MediatorWorld world;
    std::shared_ptr<MidiTrack> track = world.synthTrack();

    testing::RecordingSynth& synth() { return MediatorWorld::synthOf(*track); }
    // The source tells who made the event and steers its routing. For a MIDI effect, sourceId is
    // the place in the chain the event comes from, counted from 0.
    void play(const std::shared_ptr<MidiEvent>& e, int32_t source, uint32_t sourceId = 0) {
        Mediator::triggerMidiTrack(track.get(), e, source, sourceId);
    }
    void noteOn(uint8_t key, int32_t source) { play(midiEvent(MidiEvent::kNoteOn, key, 100), source); }
    // Key-downs and key-ups both count, so a note played and released adds two.
    size_t keysPlayed() const { return MediatorWorld::synthOf(*track).keys().size(); }
    // Recording needs the track armed and the world recording; the cursor, in ticks, gives the
    // position and is negative during the count-in.
    void recordArmed(int32_t cursor) {
        track->setArmed(true);
        world.recording = true;
        world.song.setCursor(cursor);
    }
    std::shared_ptr<Arpeggiator> enableNoteRepeat() {
        track->addArpeggiator();
        track->arpeggiator()->setEnabled(true);
        return track->arpeggiator();
    }
};

// The rows hold for a track with no effects, note repeat or MIDI thru. A hosted instrument's notes
// are not played on the instrument again, and the sequencer's are not recorded again.
TEST_F(RoutingTest, EachSourceDecidesWhereANoteGoes) {
    struct Case {
        int32_t source;
        bool midiOut, notice, record, play;
    } cases[] = {
        {Router::kProjectReader, false, false, false, true},
        {Router::kInputControls, true, true, true, true},
        {Router::kOnScreen, true, false, true, true},
        {Router::kMidiInput, false, true, true, true},
        {Router::kMidiEffect, true, true, true, true},
        {Router::kNoteRepeat, true, false, true, true},
        {Router::kSequencer, true, true, false, true},
        {Router::kPreview, true, true, false, true},
        {Router::kHostedInstrument, true, true, true, false},
    };
    const auto note = midiEvent(MidiEvent::kNoteOn, 60, 100);
    for (const Case& c : cases) {
        const Router::Decisions d = Router::decide(*track, *note, c.source, 0, false);
        EXPECT_EQ(d.midiOut, c.midiOut) << c.source;
        EXPECT_EQ(d.notice, c.notice) << c.source;
        EXPECT_EQ(d.record, c.record) << c.source;
        EXPECT_EQ(d.playOnInstrument, c.play) << c.source;
        EXPECT_FALSE(d.noteRepeat);
    }
    // Thru is what held MIDI input back from MIDI out in the table above.
    track->setMidiThru(true);
    EXPECT_TRUE(Router::decide(*track, *note, Router::kMidiInput, 0, false).midiOut);
    track->setMute(true);
    EXPECT_FALSE(Router::decide(*track, *note, Router::kSequencer, 0, false).midiOut);
}

// The last argument of decide tells whether a unit host is connected; without one the effects are
// passed over.
TEST_F(RoutingTest, MidiEffectsTakeLiveNotesAndPassTheirOutputAlongTheChain) {
    auto first = std::make_shared<RecordingUnitNode>("first");
    auto second = std::make_shared<RecordingUnitNode>("second");
    track->setAuxMidiEffect(first, 0);
    track->setAuxMidiEffect(second, 1);
    const auto note = midiEvent(MidiEvent::kNoteOn, 60, 100);

    Router::Decisions live = Router::decide(*track, *note, Router::kOnScreen, 0, true);
    EXPECT_EQ(live.midiEffect.get(), first.get());
    EXPECT_FALSE(live.playOnInstrument); // MIDI-effect thru is off
    EXPECT_FALSE(live.record);           // the effects' output is recorded instead
    EXPECT_EQ(Router::decide(*track, *note, Router::kOnScreen, 0, false).midiEffect, nullptr); // no host

    // Output of place 0 goes on to the effect at place 1. Output of place 1 finds no further
    // effect and so reaches the instrument.
    Router::Decisions fromFirst = Router::decide(*track, *note, Router::kMidiEffect, 0, true);
    EXPECT_EQ(fromFirst.midiEffect.get(), second.get());
    EXPECT_FALSE(fromFirst.playOnInstrument);
    Router::Decisions fromLast = Router::decide(*track, *note, Router::kMidiEffect, 1, true);
    EXPECT_EQ(fromLast.midiEffect, nullptr);
    EXPECT_TRUE(fromLast.playOnInstrument);
    EXPECT_TRUE(
        Router::decide(*track, *note, Router::kSequencer, 0, true).playOnInstrument); // recorded output

    // This turns recording around: the live note is recorded and the last effect's output is not.
    // The track then holds notes from before the effects, so its playback no longer goes straight
    // to the instrument.
    track->setMidiEffectRecordsToTrack(false);
    EXPECT_FALSE(Router::decide(*track, *note, Router::kSequencer, 0, true).playOnInstrument);
    EXPECT_TRUE(Router::decide(*track, *note, Router::kOnScreen, 0, true).record);
    EXPECT_FALSE(Router::decide(*track, *note, Router::kMidiEffect, 1, true).record);

    // From here a note is really played: the first unit gets key 62 and the synth nothing, as the
    // recording unit passes no output on.
    world.unitHost->connected = true;
    noteOn(62, Router::kMidiInput);
    EXPECT_EQ(first->calls(), (std::vector<std::string>{"first on 62"}));
    EXPECT_EQ(keysPlayed(), 0u);
}

// MIDI out is set up and connected so that a bend sent there by mistake would show up in the sent
// list.
TEST_F(RoutingTest, NoteRepeatTakesLiveNotesWhichItAloneRecordsButBendsAreRecordedOnly) {
    auto arp = enableNoteRepeat();
    track->setMidiOutChannel(1);
    track->setMidiOutPort(3);
    world.midiIO.connected = true;
    recordArmed(96);

    noteOn(60, Router::kOnScreen); // the standing note repeat strikes it at once, as source 5
    EXPECT_EQ(arp->heldKeyCount(), 1u);
    EXPECT_EQ(keysPlayed(), 1u);
    EXPECT_EQ(track->getNumRecordedEvents(), 1u);
    // Taken after the strike, whose own output must not be counted against the bend.
    const size_t sentBefore = world.midiIO.sent().size();

    // Bends run from 0 to 16383 with the centre at 8192, so 12288 is half of the way up. Note
    // repeat leaves the bend alone: it sets the track's pitch bend and is recorded once, but is
    // not sent out.
    play(midiEvent(MidiEvent::kPitchBend, 0, 12288), Router::kInputControls);
    EXPECT_FLOAT_EQ(track->pitchbend(), MidiEvent::convertPitchbendInt16ToFloat(12288));
    EXPECT_EQ(track->getNumRecordedEventsOfType(MidiEvent::kPitchBend), 1u);
    EXPECT_EQ(world.midiIO.sent().size(), sentBefore);
}

TEST_F(RoutingTest, AKeyPressedJustAfterANoteRepeatStepSoundsAtOnceOnTheStep) {
    auto arp = enableNoteRepeat();
    // With a step every 24 ticks, the cursor at 101 is 5 ticks past the step at 96. The key still
    // belongs to that step: it sounds at once and is recorded at 96, not at 101.
    arp->setGrid(24);
    world.playing = true;
    recordArmed(24 * 4 + 5);

    noteOn(60, Router::kOnScreen);
    ASSERT_EQ(keysPlayed(), 1u);
    const auto recorded = testing::recordedEvents(*track);
    ASSERT_EQ(recorded.size(), 1u);
    EXPECT_EQ(recorded[0]->pos(), 96u);

    // The note counts as begun on the step, so the 5 ticks already gone are taken off its length.
    // The clock then stops at 0.9 of the rest, where the key must still be down, and at 1.1 of it,
    // where the key-up must have come.
    const double keyUp = arp->getNoteLengthSeconds() - world.song.convertTicksToSeconds(5);
    world.clock.advanceNanos(uint64_t(keyUp * 0.9e9));
    platform::MainLoop::drain();
    EXPECT_EQ(keysPlayed(), 1u);
    world.clock.advanceNanos(uint64_t(keyUp * 0.2e9));
    platform::MainLoop::drain();
    ASSERT_EQ(keysPlayed(), 2u);
    EXPECT_FALSE(synth().keys()[1].down);

    // Tick 116 is 20 past the step at 96 and 4 before the one at 120, so nothing sounds yet and
    // the count stays at 2.
    world.song.setCursor(24 * 4 + 20); // too late: the next step plays it
    noteOn(62, Router::kOnScreen);
    EXPECT_EQ(keysPlayed(), 2u);
}

// Two keys are compared: 61 is let go without the pedal and releases, 62 is let go under the pedal
// and sounds on until the pedal comes up.
TEST_F(RoutingTest, TheSustainPedalHoldsSampledVoicesUntilItIsReleased) {
    auto instr = std::make_shared<Instrument>(Instrument::kSampler);
    auto sample = instr->addSample();
    sample->setSound(testing::makeLoadedSound(world.home, 44100));
    sample->setBaseKey(60);
    // One sample covers the whole keyboard, so both test keys find a voice.
    sample->setKeyRange({0, 128});
    track->setInstr(instr, false);
    world.root->setIdle(false); // running, as the first voice would have it

    // The voice has to be fetched between the note-on and the trigger call, while it is still the
    // newest entry in the cache.
    const auto voiceOf = [&](uint8_t key) {
        auto on = midiEvent(MidiEvent::kNoteOn, key, 100);
        on->setIdNumber(key); // cached until the tick starts, so the test can watch it
        play(on, Router::kOnScreen);
        auto voice = world.trigger.cachedSources().back();
        world.trigger.triggerSourceCache();
        return voice;
    };
    // Carries the same id number as the key's note-on.
    const auto keyOff = [&](uint8_t key) {
        auto off = midiEvent(MidiEvent::kNoteOff, key, 0);
        off->setIdNumber(key);
        play(off, Router::kOnScreen);
        world.trigger.triggerSourceCache(); // its tick starts: the note's end waited for it
    };
    // The voices wait for a block: they release once they played as long as they waited.
    const auto released = [](const SNSource& v) { return v.releasing() || v.releaseHeld(); };
    auto unheld = voiceOf(61);
    keyOff(61);
    EXPECT_TRUE(released(*unheld));

    auto held = voiceOf(62);
    // Controller 64 is the sustain pedal: 127 presses it, and 63, the highest value that counts as
    // up, lets it go. The pedal goes down after the key here and still holds its voice.
    play(midiEvent(MidiEvent::kControlChange, 64, 127), Router::kInputControls);
    EXPECT_TRUE(track->sustainPedal());
    keyOff(62);
    EXPECT_FALSE(released(*held));
    // No second note-off is sent: the pedal coming up is what ends the voice.
    play(midiEvent(MidiEvent::kControlChange, 64, 63), Router::kInputControls);
    EXPECT_FALSE(track->sustainPedal());
    EXPECT_TRUE(released(*held));
}

// A pressed key alone must keep the engine from idling, whether or not the track's instrument is
// asked to play it.
TEST_F(RoutingTest, AHeldKeyWakesTheEngineAndKeepsItAwakeUntilItsRelease) {
    ASSERT_TRUE(world.root->idle()); // as a silence check leaves it
    // The hosted instrument plays the key itself: nothing on the way to an instrument wakes it.
    noteOn(60, Router::kHostedInstrument);
    EXPECT_FALSE(world.root->idleAllowed());
    EXPECT_FALSE(world.root->idle());
    // The one pressed key is gone, so the engine may idle again.
    play(midiEvent(MidiEvent::kNoteOff, 60, 0), Router::kHostedInstrument);
    EXPECT_TRUE(world.root->idleAllowed());
}

// Transposition by 5 applies to live sources: 60 becomes 65, and 125 would become 130 but stops at
// 127, the highest MIDI key. The sequencer's 60 stays as it is.
TEST_F(RoutingTest, LiveNotesAreTransposedButTheKeyboardSeesTheKeyPlayed) {
    testing::CallLog shown;
    auto token = platform::NotificationCenter::defaultCenter().observe(
        "drawKeyboardKey", nullptr,
        [&](const platform::Notification& n) { shown.add(std::to_string(n.userInfo.intValue("key"))); });
    world.keyboard.setTransposition(5);
    noteOn(60, Router::kInputControls);
    noteOn(125, Router::kMidiInput);
    noteOn(60, Router::kSequencer);
    const auto keys = synth().keys();
    ASSERT_EQ(keys.size(), 3u);
    EXPECT_EQ(keys[0].key, 65);
    EXPECT_EQ(keys[1].key, 127);
    EXPECT_EQ(keys[2].key, 60);
    // The notices come later than the notes and their order is not relied on, hence the wait and
    // the sort. Sorted as text, "125" comes before "60". The numbers are those before
    // transposition.
    ASSERT_TRUE(testing::waitFor([&] { return shown.calls().size() == 3; }));
    auto shownKeys = shown.calls();
    std::sort(shownKeys.begin(), shownKeys.end());
    EXPECT_EQ(shownKeys, (std::vector<std::string>{"125", "60", "60"}));
}

TEST_F(RoutingTest, DuringPlaybackTheKeyboardHearsTheLatestStateOfEachKeyAndNothingOffline) {
    std::mutex lock;
    std::vector<std::tuple<int64_t, int64_t, bool>> shown;
    auto token = platform::NotificationCenter::defaultCenter().observe(
        "drawKeyboardKey", nullptr, [&](const platform::Notification& n) {
            std::lock_guard<std::mutex> guard(lock);
            shown.emplace_back(n.userInfo.intValue("trackNumber"), n.userInfo.intValue("key"),
                               n.userInfo.boolValue("down"));
        });
    const auto shownNow = [&] {
        std::lock_guard<std::mutex> guard(lock);
        return shown;
    };
    // During playback the key changes are gathered: five events reach the synth, yet one notice
    // per key comes out, with its last state. Key 60 ends up and key 62 down.
    world.playing = true;
    play(midiEvent(MidiEvent::kNoteOn, 60, 100), Router::kSequencer);
    play(midiEvent(MidiEvent::kNoteOff, 60, 0), Router::kSequencer);
    play(midiEvent(MidiEvent::kNoteOn, 62, 100), Router::kSequencer);
    play(midiEvent(MidiEvent::kNoteOff, 62, 0), Router::kSequencer);
    play(midiEvent(MidiEvent::kNoteOn, 62, 100), Router::kSequencer);
    EXPECT_EQ(keysPlayed(), 5u);
    ASSERT_TRUE(testing::waitFor([&] { return shownNow().size() >= 2; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(50)); // nothing more comes
    auto once = shownNow();
    std::sort(once.begin(), once.end());
    const auto trackNumber = int64_t(track->trackNumber());
    EXPECT_EQ(once, (std::vector<std::tuple<int64_t, int64_t, bool>>{{trackNumber, 60, false},
                                                                     {trackNumber, 62, true}}));

    // Rendering offline still plays the notes, which takes the count from 5 to 7, but shows none
    // of them. The second note comes with playback stopped, so the case outside playback is
    // covered as well.
    world.root->setRenderingOffline(true);
    play(midiEvent(MidiEvent::kNoteOn, 64, 100), Router::kSequencer);
    world.playing = false;
    play(midiEvent(MidiEvent::kNoteOn, 65, 100), Router::kInputControls);
    world.root->setRenderingOffline(false);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(keysPlayed(), 7u);
    EXPECT_EQ(shownNow().size(), 2u);
}

// A note at -20 is near enough to the start to be kept and moves to position 0; one at -30 is too
// early and is dropped.
TEST_F(RoutingTest, RecordingTakesEventsFromTheLastHalfBeatOfTheCountInAtZero) {
    struct Case {
        int32_t cursor;
        bool recorded;
        uint32_t pos;
    } cases[] = {{-30, false, 0}, {-20, true, 0}, {100, true, 100}};
    for (const Case& c : cases) {
        // Every row gets a world and track of its own, so no recorded event carries over to the
        // next count.
        MediatorWorld w;
        auto t = w.synthTrack();
        t->setArmed(true);
        w.recording = true;
        w.song.setCursor(c.cursor);
        Mediator::triggerMidiTrack(t.get(), midiEvent(MidiEvent::kNoteOn, 60, 100), Router::kOnScreen);
        const auto recorded = testing::recordedEvents(*t);
        ASSERT_EQ(recorded.size(), c.recorded ? 1u : 0u) << c.cursor;
        if (c.recorded) {
            EXPECT_EQ(recorded[0]->pos(), c.pos);
        }
    }
}

TEST_F(RoutingTest, MidiOutSendsWithTheTrackChannelExceptChannelZeroAndUnthruedInput) {
    world.midiIO.connected = true;
    track->setMidiOutPort(2);
    // Channel 0 turns the track's MIDI out off even with a port chosen and connected.
    track->setMidiOutChannel(0);
    noteOn(60, Router::kOnScreen);
    EXPECT_TRUE(world.midiIO.sent().empty());
    track->setMidiOutChannel(3);
    noteOn(60, Router::kMidiInput); // MIDI thru is off
    EXPECT_TRUE(world.midiIO.sent().empty());
    noteOn(60, Router::kOnScreen);
    const auto sent = world.midiIO.sent();
    // Of the three notes played, this last one alone was allowed out.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].bytes[0], 0x82); // note-on, channel 3
    EXPECT_EQ(sent[0].port, 2);
}

/** A routing connection whose MIDI ports count as connected. */
struct ConnectedRouting final : SNAudioBus {
    bool isConnectedMidi() override { return true; }
};

// Events enter through a MidiIO here, as they would from a port, instead of through the static
// trigger. The track is not armed, so the setting for armed tracks must be off for it to hear
// them.
TEST_F(RoutingTest, ANoteReachingAnAllInputsTrackThroughTwoPortsSoundsOnce) {
    world.settings.setMidiInOnlyForArmedTracks(false);
    ConnectedRouting routing;
    MidiIO io;
    io.setAudiobus(&routing);
    io.enableConnection(MidiIO::kAudiobus);
    io.setMidiInEnabled(true);
    TrackMediator mediator{TrackMediator::Services{
        &world.song, &world.automator, world.root.get(), &world.trigger, &io, &world.settings,
        &world.keyboard, &world.audioController, nullptr, nullptr, nullptr, nullptr}};
    // The static calls and the MidiIO delegate must both lead to the local mediator.
    Mediator::setSharedInstanceForTesting(&mediator);
    io.setDelegate(&mediator);
    track->setMidiInPort(MidiTrack::kAnyPortOrChannel);

    const auto arrive = [&](int32_t type, uint8_t key, uint32_t port) {
        io.midiIn(midiEvent(type, key, type == MidiEvent::kNoteOn ? 90 : 0), port);
    };
    // Key 60 comes in through both ports but sounds once; with key 62 that makes 2.
    arrive(MidiEvent::kNoteOn, 60, 1);
    arrive(MidiEvent::kNoteOn, 60, 2);
    arrive(MidiEvent::kNoteOn, 62, 2);
    EXPECT_EQ(keysPlayed(), 2u);
    // Note-offs are not merged: both reach the synth, and key 60 may then sound anew, so the count
    // goes from 2 to 5.
    arrive(MidiEvent::kNoteOff, 60, 1);
    arrive(MidiEvent::kNoteOff, 60, 2);
    arrive(MidiEvent::kNoteOn, 60, 2);
    EXPECT_EQ(keysPlayed(), 5u);

    // The unarmed track no longer listens, so key 64 adds nothing.
    world.settings.setMidiInOnlyForArmedTracks(true);
    arrive(MidiEvent::kNoteOn, 64, 1);
    EXPECT_EQ(keysPlayed(), 5u);
    // Both links are undone while the local mediator still exists, so that neither is left
    // pointing at it.
    io.setDelegate(nullptr);
    Mediator::setSharedInstanceForTesting(&world.mediator);
}

/** A MIDI output that notes its panic. */
struct PanicMidiIO final : MidiIO {
    // Keeps a reference, so the log must outlive this object.
    explicit PanicMidiIO(testing::CallLog& log) : log(log) {}
    void midiPanic() override { log.add("midi panic"); }
    testing::CallLog& log;
};

// One log is shared by the MIDI output, the units and the notice observers, so its entries give
// the order across all of them.
TEST_F(RoutingTest, PanicSilencesTheEngineThenTheKeyboardThenMidiThenEveryUnit) {
    testing::CallLog log;
    PanicMidiIO io(log);
    TrackMediator mediator{TrackMediator::Services{
        &world.song, &world.automator, world.root.get(), &world.trigger, &io, &world.settings,
        &world.keyboard, &world.audioController, nullptr, nullptr, nullptr, nullptr}};
    Mediator::setSharedInstanceForTesting(&mediator);
    std::vector<platform::ObserverToken> tokens;
    for (const char* name : {"releaseAllButTouchedKeys", "releaseAllTouchedKeys"})
        tokens.push_back(platform::NotificationCenter::defaultCenter().observe(
            name, nullptr, [&, name](const platform::Notification&) {
                // Notes whether the engine may idle at that moment: "idle" in the log shows that
                // the pressed keys were already cleared when the keyboard was told.
                log.add(std::string(name) + (world.root->idleAllowed() ? " idle" : " busy"));
            }));

    auto instr = std::make_shared<Instrument>(Instrument::kAudioUnit);
    auto instrNode = std::make_shared<RecordingUnitNode>("instrument", &log);
    instr->setAuNode(instrNode);
    track->setInstr(instr, false);
    auto effect = std::make_shared<RecordingUnitNode>("effect", &log);
    track->setAuxMidiEffect(effect, 0);
    auto insert = std::make_shared<SNEffectAU>();
    auto insertNode = std::make_shared<RecordingUnitNode>("insert", &log);
    insert->setNode(insertNode);
    track->bus()->addEffect(insert);
    // Without a connected host the note would pass the effect by and go to the instrument.
    world.unitHost->connected = true;
    play(midiEvent(MidiEvent::kNoteOn, 60, 100),
         Router::kOnScreen); // the effect takes it; the key stays pressed
    ASSERT_FALSE(world.root->idleAllowed());
    {
        // The block gives the lock back before the panic, which empties this same list.
        platform::MonitorGuard keys(track->pressedKeysLock());
        ASSERT_EQ(track->pressedKeys().size(), 1u);
    }
    ASSERT_EQ(log.calls(), (std::vector<std::string>{"effect on 60"}));

    // The units come in the order instrument, MIDI effect, insert effect on the bus, each released
    // once.
    Mediator::midiPanic();
    EXPECT_EQ(log.calls(), (std::vector<std::string>{
                               "effect on 60", "releaseAllButTouchedKeys idle", "releaseAllTouchedKeys idle",
                               "midi panic", "instrument release", "effect release", "insert release"}));
    platform::MonitorGuard keys(track->pressedKeysLock());
    EXPECT_TRUE(track->pressedKeys().empty());
    // The local mediator ends with this test, so the shared one must not stay set to it.
    Mediator::setSharedInstanceForTesting(&world.mediator);
}

TEST_F(RoutingTest, AScheduledKeyUpIsDroppedWhenItsTrackIsGone) {
    noteOn(60, Router::kOnScreen);
    // Called with a key and a delay in seconds, the trigger schedules a key-up and presses
    // nothing. After 20 ms both 10 ms delays are over, so the one press and two key-ups make 3.
    Mediator::triggerMidiTrack(track.get(), 60, Router::kPreview, 0.01);
    Mediator::triggerMidiTrack(track.get(), 61, Router::kPreview, 0.01);
    world.clock.advanceNanos(20'000'000);
    platform::MainLoop::drain();
    EXPECT_EQ(keysPlayed(), 3u);
    ASSERT_TRUE(Mediator::deleteTrack(track));
    // The fixture still owns the track, so the pointer is valid although the track was deleted.
    // Its key-up never reaches the synth and the count stays at 3.
    Mediator::triggerMidiTrack(track.get(), 60, Router::kPreview, 0.01);
    world.clock.advanceNanos(20'000'000);
    platform::MainLoop::drain();
    EXPECT_EQ(keysPlayed(), 3u);
}

} // namespace
} // namespace tonaro
