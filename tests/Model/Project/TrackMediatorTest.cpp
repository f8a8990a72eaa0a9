/*
 * Drives the static functions of TrackMediator against a MediatorWorld that holds the song,
 * automator, settings, audio controller and MIDI service. Tests add tracks, put the world into a
 * playing, recording or automation state, call the mediator by track number or track object, then
 * read the outcome back from the tracks and the automator. Automation is addressed by a type and a
 * target, and a track's own target is its number times 100. Synth parameter changes and their
 * notices pass through queues, so the tests about them drain those queues before they look.
 */
#include "Model/Project/TrackMediator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "Libraries/Synthelle/IAudioFxLib.h"
#include "Model/Audio/AutomationTypeTable.h"
#include "Model/Project/SoundLane.h"
#include "Sonnery/Effects/SNFilter.h"
#include "Sonnery/Input/SNAudioUnitExtNode.h"
#include "platform/NotificationCenter.h"
#include "platform/RunLoop.h"
#include "tests/Model/Project/TrackMediatorTestSupport.h"
#include "tests/Sonnery/Input/HostedUnitRig.h"
#include "tests/support/QueuedWork.h"

namespace tonaro {
namespace {

using testing::appendTrack;
using testing::MediatorWorld;
using Mediator = TrackMediator;

constexpr uint32_t kVolume = AutomationTypeTable::kVolume;
constexpr uint32_t kMute = AutomationTypeTable::kMute;

struct MediatorTest : ::testing::Test {
    // The mediator is called through its class name and is handed no world, so this object has to
    // exist before the first call. GoogleTest builds a new fixture for each test, which is why
    // track numbers start at 1 every time.
    MediatorWorld world;

    std::shared_ptr<MidiTrack> track() { return world.synthTrack(); }
    // Sets up what an automation write needs besides the call's own write flag: playback running
    // and write mode on the track's target. The cursor, in ticks, is where the points land. Other
    // targets keep their mode.
    void playInWriteMode(uint16_t trackNumber, int32_t cursor) {
        world.playing = true;
        world.song.setCursor(cursor);
        world.automator.setMode(Automator::kModeWrite, Mediator::trackTarget(trackNumber));
    }
    AutomationLane::Points points(uint32_t type, int32_t target) {
        return world.automator.getPos(type, target);
    }
};

// The first three rows each lack one condition: playback, write mode or the write flag. Only the
// last row meets them all and gets a point.
TEST_F(MediatorTest, VolumeAndPanWriteAutomationOnlyWhilePlayingInWriteMode) {
    struct Case {
        bool playing;
        int32_t mode;
        bool write;
        size_t points;
    } cases[] = {
        {false, Automator::kModeWrite, true, 0},
        {true, Automator::kModeRead, true, 0},
        {true, Automator::kModeWrite, false, 0},
        {true, Automator::kModeWrite, true, 1},
    };
    auto t = track();
    const int32_t target = Mediator::trackTarget(1);
    for (const Case& c : cases) {
        // Clears the lanes so that each row counts only its own points.
        world.automator.deleteAllAutomations();
        world.playing = c.playing;
        world.automator.setMode(c.mode, target);
        world.song.setCursor(96);
        // The last argument is false, so setting 0.5 again in the later rows still answers true.
        // With true, an unchanged value would answer false.
        EXPECT_TRUE(Mediator::setTrackNumberVolumeWriteOnlyIfChanged(1, 0.5f, c.write, false));
        EXPECT_TRUE(Mediator::setTrackNumberPanWriteOnlyIfChanged(1, -0.5f, c.write, false));
        EXPECT_EQ(points(kVolume, target).positions.size(), c.points);
        EXPECT_EQ(points(AutomationTypeTable::kPan, target).positions.size(), c.points);
    }
    // The gain is set whether or not automation is written.
    EXPECT_FLOAT_EQ(t->bus()->gain(), 0.5f);
    EXPECT_EQ(points(kVolume, target).positions, (std::vector<uint32_t>{96}));
}

TEST_F(MediatorTest, AnUnchangedVolumeOrPanWithOnlyIfChangedSetsAndWritesNothing) {
    auto t = track();
    playInWriteMode(1, 48);
    // Handing back the value just read makes the comparison exact, with no rounding to upset it.
    EXPECT_FALSE(Mediator::setTrackNumberVolumeWriteOnlyIfChanged(1, t->bus()->gain(), true, true));
    EXPECT_FALSE(Mediator::setTrackNumberPanWriteOnlyIfChanged(1, t->bus()->pan(), true, true));
    EXPECT_EQ(world.automator.automationCount(), 0u);
    EXPECT_FALSE(Mediator::setTrackNumberVolumeWriteOnlyIfChanged(7, 0.3f, true, false)); // no such track
}

// A mute point on an empty lane needs the old state just before it, so that playback from earlier
// keeps that state. At tick 0 there is no earlier tick, so a single point is enough.
TEST_F(MediatorTest, MuteOnAnEmptyLaneWritesOnePointAtZeroAndTwoPointsLater) {
    track();
    playInWriteMode(1, 0);
    EXPECT_TRUE(Mediator::setTrackNumberMuteWrite(1, true, true));
    EXPECT_EQ(points(kMute, 100).positions, (std::vector<uint32_t>{0}));

    // Empties the lane but leaves the track muted, so the next call is a real change from 1 to 0.
    world.automator.deleteAutomationWithType(kMute, 100);
    world.song.setCursor(96);
    EXPECT_TRUE(Mediator::setTrackNumberMuteWrite(1, false, true));
    // The cursor is at 96: tick 95 holds the old value 1 and tick 96 the new value 0, which makes
    // a step and not a ramp.
    const auto p = points(kMute, 100);
    EXPECT_EQ(p.positions, (std::vector<uint32_t>{95, 96}));
    EXPECT_EQ(p.values, (std::vector<float>{1.0f, 0.0f}));

    EXPECT_FALSE(Mediator::setTrackNumberMuteWrite(1, false, true)); // unchanged
    world.song.setCursor(144);
    EXPECT_TRUE(Mediator::setTrackNumberMuteWrite(1, true, true)); // lane not empty: one more point
    EXPECT_EQ(points(kMute, 100).positions.size(), 3u);
}

TEST_F(MediatorTest, WhileATrackIsFrozenOnlyItsMuteChanges) {
    auto frozen = track();
    auto other = track();
    // Freezing is recorded by track id, while the mediator's calls take track numbers. The frozen
    // track was added first, so it is number 1 and the other is number 2.
    world.song.setFreezingTrack(frozen->trackId());
    EXPECT_FALSE(Mediator::setTrackNumberMuteWrite(2, true, false));
    EXPECT_FALSE(other->mute());
    EXPECT_TRUE(Mediator::setTrackNumberMuteWrite(1, true, false));
    EXPECT_TRUE(frozen->mute());
}

TEST_F(MediatorTest, ASendLevelEnablesADisabledSendAndTheSwitchFollowsTheMode) {
    auto t = track();
    auto send = world.audioController.addSendBus();
    SNBusFeed* feed = t->bus()->addOutputBus(send);
    // Starts the send switched off, so that the level call has something to enable.
    feed->enabled = false;
    EXPECT_FALSE(Mediator::isTrack(1, 1));
    EXPECT_FALSE(
        Mediator::setTrackNumberSendNumberLevelWriteOnlyIfChanged(1, 2, 0.4f, false, false)); // no send 2

    playInWriteMode(1, 48);
    EXPECT_TRUE(Mediator::setTrackNumberSendNumberLevelWriteOnlyIfChanged(1, 1, 0.4f, true, false));
    EXPECT_TRUE(Mediator::isTrack(1, 1));
    EXPECT_FLOAT_EQ(feed->level.load(), 0.4f);
    // Send 1 is told apart by its type, kFirstSend; the target is still the track's own 100.
    EXPECT_EQ(points(AutomationTypeTable::kFirstSend, 100).positions, (std::vector<uint32_t>{48}));
    EXPECT_FALSE(Mediator::setTrackNumberSendNumberLevelWriteOnlyIfChanged(1, 1, 0.4f, true, true));

    // Switching the send off also stops its lane from being read. Switching it on again brings
    // back both read and write here, because the track's target is in write mode.
    Mediator::setTrackNumberSendBusEnabled(1, 1, false);
    EXPECT_FALSE(Mediator::isTrack(1, 1));
    EXPECT_FALSE(world.automator.getReadForType(AutomationTypeTable::kFirstSend, 100));
    Mediator::setTrackNumberSendBusEnabled(1, 1, true);
    EXPECT_TRUE(world.automator.getReadForType(AutomationTypeTable::kFirstSend, 100));
    EXPECT_TRUE(world.automator.getWriteForType(AutomationTypeTable::kFirstSend, 100));
}

// Types 99 and 130 lie just outside the mapped ends 100 and 129 and fall back to parameter 80. The
// way back is therefore not symmetric: 99 gives 80, but 80 gives 112.
TEST_F(MediatorTest, SynthParametersMapToAutomationTypesByTheTable) {
    struct Case {
        uint32_t type;
        int param;
    } cases[] = {{100, 12}, {112, 80}, {125, 258}, {129, 518}, {99, 80}, {130, 80}};
    for (const Case& c : cases)
        EXPECT_EQ(Mediator::getSynthelleParamForAutomationType(c.type), c.param) << c.type;
    // 0 means that the parameter has no automation type.
    EXPECT_EQ(Mediator::getAutomationTypeForSynthelleParam(13), 0u);
    EXPECT_EQ(Mediator::getAutomationTypeForSynthelleParam(518), 129u);
    EXPECT_EQ(Mediator::getAutomationTypeForSynthelleParam(80), 112u);
}

TEST_F(MediatorTest, ASynthParameterChangeIsSetWrittenAndAnswersNoWithoutASynth) {
    auto t = track();
    // Becomes track 2, which has no synth: reads give the kNoSynthValue marker and writes answer
    // false.
    appendTrack<SoundLane>(world.song);
    EXPECT_EQ(Mediator::getCurrentValueOfTrackNumber(2, 12), Mediator::kNoSynthValue);
    EXPECT_FALSE(Mediator::setTrackNumberSynthelleParamValueWriteOnlyIfChanged(2, 12, 0.5f, true, false));

    playInWriteMode(1, 96);
    const float before = Mediator::getCurrentValueOfTrackNumber(1, 12);
    // The old and new values must differ, or the two points checked below could not be told apart.
    ASSERT_NE(before, 0.75f);
    EXPECT_TRUE(Mediator::setTrackNumberSynthelleParamValueWriteOnlyIfChanged(1, 12, 0.75f, true, false));
    EXPECT_FLOAT_EQ(Mediator::getCurrentValueOfTrackNumber(1, 12), 0.75f);
    // The two 100s are unrelated: the first is the type for synth parameter 12, the second the
    // target of track 1.
    const auto p = points(100, 100); // a switch-like lane: the old value one tick before
    EXPECT_EQ(p.positions, (std::vector<uint32_t>{95, 96}));
    EXPECT_EQ(p.values, (std::vector<float>{before, 0.75f}));
    EXPECT_FALSE(Mediator::setTrackNumberSynthelleParamValueWriteOnlyIfChanged(1, 12, 0.75f, true, true));
}

/** The synth parameter and send level notices that reached the main thread, as
    "track:param" and "send". */
struct MainNotices {
    std::vector<std::string> received;
    // Once one notice arrives off the main thread this stays false, whatever follows.
    bool allOnMain = true;
    std::function<void()> onFirst; // runs inside the first delivery
    // The handlers capture this, so the object must not be copied or moved. Declared last, the
    // tokens are destroyed before the members that the handlers use.
    std::vector<platform::ObserverToken> tokens;

    MainNotices() {
        auto& center = platform::NotificationCenter::defaultCenter();
        tokens.push_back(
            center.observe("synthelleParamChanged", nullptr, [this](const platform::Notification& n) {
                // Track 1 with parameter 12 becomes "1:12". A parameter of -1 stands for several
                // changed parameters of that track.
                note(std::to_string(n.userInfo.intValue("trackNumber")) + ":" +
                     std::to_string(n.userInfo.intValue("param")));
            }));
        tokens.push_back(center.observe("trackSendLevelChanged", nullptr,
                                        [this](const platform::Notification&) { note("send"); }));
    }
    void note(std::string notice) {
        allOnMain = allOnMain && platform::isMainThread();
        received.push_back(std::move(notice));
        // The count is taken after the push, so a notice that arrives while onFirst runs cannot
        // start it again.
        if (received.size() == 1 && onFirst) onFirst();
    }
};

/** Test thread. The playback's synth changes are made on the synths' UI queue, which tells their
    notices: once those made before the call (and those told while their notices are delivered)
    are made and their work has run. */
bool deliverSynthChanges() {
    // The first round makes the pending changes and delivers their notices. A handler may make a
    // further change during that delivery, and the second round carries that one through.
    for (int round = 0; round < 2; ++round) {
        // The empty block returns only after the work queued ahead of it has run.
        IAudioFxLib::sharedInstance().getUIQueue().sync([] {});
        if (!testing::deliverQueuedWork()) return false;
    }
    return true;
}

// Changes made before the main thread gets its turn are merged per track. If they all name one
// parameter the notice names it; if they differ, as with 12, 17, 12, it carries -1.
TEST_F(MediatorTest, ChangesMeanwhileReachTheMainThreadAsOneNoticePerTrackThatFindsTheLatestValues) {
    auto first = track();
    auto second = track();
    // Only track 1 gets a send, so the rows that use parameter 0 must name track 1.
    first->bus()->addOutputBus(world.audioController.addSendBus());
    struct Case {
        const char* what;
        std::vector<std::pair<uint16_t, int>> changes; // track number, synth parameter (0: send 1)
        std::vector<std::string> expected;
    } cases[] = {
        {"one parameter thrice", {{1, 12}, {1, 12}, {1, 12}}, {"1:12"}},
        {"two parameters of a track", {{1, 12}, {1, 17}, {1, 12}}, {"1:-1"}},
        {"two tracks, in the order first told", {{2, 17}, {1, 12}, {2, 17}}, {"2:17", "1:12"}},
        {"send levels", {{1, 0}, {1, 0}, {1, 0}}, {"send"}},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(deliverSynthChanges()); // what earlier code told is posted before
        MainNotices notices;
        float value = 0.1f;
        for (const auto& [number, param] : c.changes) {
            // The three changes of a row get about 0.2, 0.3 and 0.4. Since the calls ask for
            // changes only, a repeated value would answer false and tell nothing.
            value += 0.1f;
            if (param == 0)
                EXPECT_TRUE(
                    Mediator::setTrackNumberSendNumberLevelWriteOnlyIfChanged(number, 1, value, false, true));
            else
                EXPECT_TRUE(Mediator::setTrackNumberSynthelleParamValueWriteOnlyIfChanged(
                    number, param, value, false, true));
        }
        ASSERT_TRUE(deliverSynthChanges()) << c.what;
        EXPECT_EQ(notices.received, c.expected) << c.what;
        EXPECT_TRUE(notices.allOnMain) << c.what;
        // Nothing is delivered between the changes, so the value left must be that of the last
        // one, about 0.4.
        const auto [number, param] = c.changes.back();
        if (param != 0)
            EXPECT_FLOAT_EQ(Mediator::getCurrentValueOfTrackNumber(number, param), value) << c.what;
    }
}

TEST_F(MediatorTest, AChangeToldWhileItsNoticeIsDeliveredIsPostedAgain) {
    auto t = track();
    ASSERT_TRUE(testing::deliverQueuedWork());
    MainNotices notices;
    // Changes the same parameter from inside its own notice. The second "1:12" expected below
    // shows that this change is not swallowed by the notice already on its way.
    notices.onFirst = [] {
        Mediator::setTrackNumberSynthelleParamValueWriteOnlyIfChanged(1, 12, 0.9f, false, true);
    };
    ASSERT_TRUE(Mediator::setTrackNumberSynthelleParamValueWriteOnlyIfChanged(1, 12, 0.3f, false, true));
    ASSERT_TRUE(deliverSynthChanges());
    EXPECT_EQ(notices.received, (std::vector<std::string>{"1:12", "1:12"}));
}

TEST_F(MediatorTest, AutomationModesReachInsertsAndSendsOnlyWithEffects) {
    auto t = track();
    t->bus()->addEffect(std::make_shared<SNFilter>());
    world.audioController.addSendBus();
    Mediator::setTrackNumberAutomationModeEffects(1, Automator::kModeRead, false);
    EXPECT_EQ(world.automator.getModeForTarget(100), Automator::kModeRead);
    // Without the effects flag the insert's target, 101, keeps its own mode.
    EXPECT_EQ(world.automator.getModeForTarget(101), Automator::kModeOff);
    Mediator::setTrackNumberAutomationModeEffects(1, Automator::kModeWrite, true);
    EXPECT_EQ(world.automator.getModeForTarget(101), Automator::kModeWrite);
    EXPECT_EQ(world.automator.getModeForTarget(-10100), Automator::kModeWrite);
}

TEST_F(MediatorTest, AHostedInstrumentsOutputDelayIsMeasuredFromItsOwnLastRender) {
    auto node = testing::liveTestNode(*world.unitHost, testing::kEchoInstrument);
    ASSERT_TRUE(node);
    auto instr = std::make_shared<Instrument>(Instrument::kAudioUnit);
    instr->setAuNode(node);
    auto t = appendTrack<MidiTrack>(world.song);
    t->setInstr(instr, false);
    node->setMidiOutputEventBlock(nullptr); // not routed here
    testing::echoedMidi(*node);             // its last render starts at sample 0
    // Slot -1 is the instrument itself, not a MIDI-effect slot.
    EXPECT_NEAR(Mediator::convertMidiEffectEventDelay(22050, t->trackId(), -1), 0.5, 0.05);
}

TEST_F(MediatorTest, AHostedInstrumentParameterIsWrittenAtItsTimeOnlyWhenClose) {
    auto instr = std::make_shared<Instrument>(Instrument::kAudioUnit);
    auto node = std::make_shared<SNAudioUnitExtNode>(5);
    instr->setAuNode(node);
    auto t = appendTrack<MidiTrack>(world.song);
    t->setInstr(instr, false);
    // Has to come before the parameter callback is used; the check that follows keeps the test
    // from calling an empty one.
    Mediator::updateAutomationTargetIdOfTrack(t.get());
    ASSERT_TRUE(node->paramChangedBlock());
    playInWriteMode(1, 480);
    // The callback takes its time in seconds, so offsets in ticks are converted first.
    const double tick = world.song.convertTicksToSeconds(1);
    // Ten ticks ahead counts as close, so the point lands at 480 + 10 = 490. The next change, 60
    // ticks ahead, is too far off and is written at the cursor, 480.
    node->paramChangedBlock()(100, 0.25f, 10 * tick);
    node->paramChangedBlock()(101, 0.5f, 60 * tick);
    EXPECT_EQ(points(100, 100).positions, (std::vector<uint32_t>{490}));
    EXPECT_EQ(points(101, 100).positions, (std::vector<uint32_t>{480}));
}

TEST_F(MediatorTest, DeletingTrackThreeOfFiveMovesTheLaterTracksAutomationUp) {
    for (int i = 0; i < 5; ++i)
        track()->bus()->addEffect(std::make_shared<SNFilter>());
    // 300 and 301 belong to the track to be deleted. Their points must go before 400, 401 and 500
    // move down to 300, 301 and 400, or old and new would mix in one lane.
    for (int32_t target : {300, 301, 400, 401, 500})
        world.automator.writeValue(1.0f, 0, 0, kVolume, target, false, false);
    // The mode has to move along with the points, from 400 to 300.
    world.automator.setMode(Automator::kModeWrite, 400);

    ASSERT_TRUE(Mediator::deleteTrack(world.song.getTrackNumber(3)));
    EXPECT_EQ(world.song.getTrackCount(), 4);
    std::vector<uint32_t> types;
    std::vector<int32_t> targets;
    world.automator.getAutomationTypes(&types, &targets);
    // Sorting makes the comparison independent of the order reported, but the targets no longer
    // pair up with the types.
    std::sort(targets.begin(), targets.end());
    EXPECT_EQ(targets, (std::vector<int32_t>{300, 301, 400}));
    EXPECT_EQ(world.automator.getModeForTarget(300), Automator::kModeWrite);
    EXPECT_FALSE(Mediator::deleteTrack(nullptr));
}

TEST_F(MediatorTest, DeletingAFreezeTrackUnfreezesItsSourceAndWithUnfreezeDelTrackAnswersNo) {
    auto source = track();
    auto freeze = appendTrack<SoundLane>(world.song);
    freeze->setFreezesTrack(source);
    std::shared_ptr<TrackTemplate> unfrozen;
    // Records which track is handed over for unfreezing: the source, not the freeze track that was
    // to be deleted.
    world.onUnfreeze = [&](const std::shared_ptr<TrackTemplate>& t) { unfrozen = t; };
    world.settings.setUnfreezeDelTrack(true);
    EXPECT_FALSE(Mediator::deleteTrack(freeze));
    EXPECT_EQ(unfrozen, source);
    EXPECT_EQ(world.song.getTrackCount(), 2); // removing it is left to unfreezing

    // With the setting off, deleteTrack removes the freeze track itself and answers true.
    world.settings.setUnfreezeDelTrack(false);
    EXPECT_TRUE(Mediator::deleteTrack(freeze));
    EXPECT_EQ(world.song.getTrackCount(), 1);
}

TEST_F(MediatorTest, ArmingFollowsARunningRecording) {
    auto midi = track();
    auto lane = appendTrack<SoundLane>(world.song);
    Mediator::setTrack(midi, true, false); // not recording: nothing starts
    // From here on, arming and disarming reach the recorder. The earlier arming of track 1 left no
    // call in the list.
    world.recording = true;
    Mediator::setTrack(midi, false, false);
    Mediator::setTrack(lane, true, false);
    lane->setMute(true);
    Mediator::setTrack(lane, false, false);
    Mediator::setTrack(lane, true, false); // muted: stays stopped
    // The list holds a single "start 2": arming the lane again while it is muted does not start
    // it.
    EXPECT_EQ(world.recordedTracks.calls(),
              (std::vector<std::string>{"stop 1", "start 2", "stop 2", "stop 2"}));

    auto frozen = track();
    // A frozen track refuses to be armed, even while recording runs.
    frozen->setFrozenByTrack(lane);
    Mediator::setTrack(frozen, true, false);
    EXPECT_FALSE(frozen->armed());
}

TEST_F(MediatorTest, AutoArmArmsTheSelectionAndGivesThePreviousTrackItsStateBack) {
    world.settings.setAutoArmSelectedTrack(true);
    auto a = track();
    auto b = track();
    Mediator::selectTrack(1);
    EXPECT_TRUE(a->armed());
    Mediator::selectTrack(b);
    // Track a was not armed before it was selected, so losing the selection disarms it.
    EXPECT_FALSE(a->armed());
    EXPECT_TRUE(b->armed());
    EXPECT_EQ(world.song.selectedTrack(), b);

    world.recording = true; // the recording track stays armed
    Mediator::selectTrack(a);
    EXPECT_TRUE(b->armed());
    EXPECT_TRUE(a->armed());
}

// Four threads select tracks at once while an observer counts how many deliveries are in progress
// together.
TEST_F(MediatorTest, SelectionsNeverOverlap) {
    for (int i = 0; i < 4; ++i)
        track();
    std::atomic<int> inside{0};
    std::atomic<int> most{0};
    auto token = platform::NotificationCenter::defaultCenter().observe(
        "scrollToSelectedTrack", nullptr, [&](const platform::Notification&) {
            most = std::max(most.load(), ++inside);
            // Holds each delivery open for a moment, so that overlapping selections would meet
            // here.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            --inside;
        });
    std::vector<std::thread> threads;
    // Each thread starts on a different track: thread 1 goes 2, 3, 4, 1 and thread 4 goes 1, 2, 3,
    // 4. Neighbouring calls thus tend to be real changes of selection.
    for (uint16_t n = 1; n <= 4; ++n)
        threads.emplace_back([n] {
            for (int i = 0; i < 10; ++i)
                Mediator::selectTrack(uint16_t(1 + (n + i) % 4));
        });
    // The threads must end before the result is read and before the counters captured by reference
    // go away.
    for (auto& t : threads)
        t.join();
    // Exactly 1 also proves that the observer ran; 0 would mean that no selection was announced.
    EXPECT_EQ(most.load(), 1);
}

// Uses no fixture, because the world has to be destroyed in the middle of the test.
TEST(MediatorLifetime, AnEngineStartWakesTheMidiServiceFromTheMainQueueAndNothingOnceTheMediatorIsGone) {
    {
        MediatorWorld world;
        world.midiIO.sleep();
        platform::post("SNEngineStarted");
        EXPECT_FALSE(world.midiIO.active()) << "woken before the main queue ran";
        platform::MainLoop::drain();
        EXPECT_TRUE(world.midiIO.active());
        // Puts the service back to sleep and posts once more without draining, so that work is
        // still queued when the world is destroyed at the end of the block.
        world.midiIO.sleep();
        platform::post("SNEngineStarted");
    }
    platform::MainLoop::drain(); // the MIDI service went with the mediator
}

} // namespace
} // namespace tonaro
