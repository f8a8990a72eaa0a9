/*
 * Tests the automation store through its public calls. Points written with writeValue land in
 * lanes keyed by type and target, and the tests read them back as curve values, counts, positions,
 * selections or flags. The earlier tests use a bare store without a song; the playback tests add a
 * song, an audio controller and a track, then call applyPlayback and look at the bus, mute, sends
 * and synth. A track's target is its number times 100, so track 1 is target 100. One test runs a
 * writer thread against the copying calls to check that a copied lane is consistent.
 */
#include "Model/Audio/Automator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <tuple>
#include <thread>

#include "Model/Audio/Mixdown.h"
#include "Model/Project/Song.h"
#include "Model/Project/SoundLane.h"
#include "Sonnery/Buses/SNBus.h"
#include "tests/Model/Audio/MixdownTestSupport.h"
#include "tests/Model/Audio/TransportTestSupport.h"
#include "tests/Model/Project/ModelTestSupport.h"
#include "tests/Model/Project/TrackMediatorTestSupport.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/QueuedWork.h"

namespace tonaro {
namespace {

// Numbering starts at 1 because the queries and deletes below take type 0 as a wildcard for every
// type.
constexpr uint32_t kVolume = 1, kPan = 2, kMute = 3;

/** A store with its own mixdown, so that writing is allowed. */
struct Store {
    // Declared before the automator, which keeps its address: members are destroyed in reverse
    // order, so the mixdown outlives its user.
    Mixdown mixdown;
    Automator automator{nullptr, &mixdown};

    // Writes the points in the order given, unsorted, so a test can choose the writing order. Each
    // tuple is tick, value, curve, while writeValue takes the value first. The mode flag stays
    // false, so lanes are not switched to overwriting.
    void points(uint32_t type, int32_t target, const std::vector<std::tuple<uint32_t, float, int32_t>>& pts,
                bool select = false) {
        for (const auto& [tick, value, curve] : pts)
            automator.writeValue(value, tick, curve, type, target, false, select);
    }
};

// The left point of a segment decides its curve. Curve 2 is linear: halfway from 0 to 1 gives 0.5.
// Curve 0 holds the left value up to tick 99 and jumps at 100; curve 1 has the right value from
// tick 1 on. After the last point its value holds, as tick 200 shows.
TEST(Automator, ValueAtATickFollowsTheCurveOfItsSegment) {
    struct Case {
        int32_t curve;
        uint32_t tick;
        float expected;
    } cases[] = {
        {2, 0, 0.0f}, {2, 50, 0.5f}, {2, 100, 1.0f}, {2, 200, 1.0f}, {0, 1, 0.0f}, {0, 99, 0.0f},
        {0, 100, 1.0f}, {1, 1, 1.0f}, {1, 99, 1.0f}, {7, 50, 0.0f}, // an unknown curve gives 0
    };
    for (const Case& c : cases) {
        Store s;
        s.points(kVolume, 100, {{0, 0.0f, c.curve}, {100, 1.0f, 2}});
        EXPECT_FLOAT_EQ(s.automator.getValueForCursor(c.tick, kVolume, 100), c.expected)
            << "curve " << c.curve << " tick " << c.tick;
    }
    // A store without the lane and a null second argument both read as 0 rather than failing.
    Store empty;
    EXPECT_EQ(empty.automator.getValueForCursor(10, kVolume, 100), 0.0f);
    EXPECT_EQ(Automator::getValueForCursor(10, nullptr), 0.0f);
}

TEST(Automator, PointsAtTheSameTickKeepTheirWritingOrder) {
    Store s;
    // The second point at tick 10 is written after the one at 20, so it has to be inserted: behind
    // the equal tick 0.1f already holds, and before 20.
    s.points(kPan, 100, {{10, 0.1f, 0}, {20, 0.2f, 0}, {10, 0.3f, 0}, {5, 0.0f, 0}});
    const auto p = s.automator.getPos(kPan, 100);
    EXPECT_EQ(p.positions, (std::vector<uint32_t>{5, 10, 10, 20}));
    EXPECT_EQ(p.values, (std::vector<float>{0.0f, 0.1f, 0.3f, 0.2f}));
}

TEST(Automator, WritingCreatesAReadingWritingLaneAndChangeModeOverwrites) {
    Store s;
    // The first write to a missing lane creates it, enabled, with read and write on.
    EXPECT_TRUE(s.automator.writeValue(0.5f, 10, 2, kVolume, 200, false, false));
    EXPECT_TRUE(s.automator.getEnabledForType(kVolume, 200));
    EXPECT_TRUE(s.automator.getReadForType(kVolume, 200));
    EXPECT_TRUE(s.automator.getWriteForType(kVolume, 200));
    EXPECT_FALSE(s.automator.getOverwriteForType(kVolume, 200));
    // The sixth argument is the mode change: it turns overwriting on and reading off for the
    // existing lane. clearOverwriteFlags undoes both.
    s.automator.writeValue(0.5f, 20, 2, kVolume, 200, true, false);
    EXPECT_FALSE(s.automator.getReadForType(kVolume, 200));
    EXPECT_TRUE(s.automator.getOverwriteForType(kVolume, 200));
    s.automator.clearOverwriteFlags();
    EXPECT_TRUE(s.automator.getReadForType(kVolume, 200));
    EXPECT_FALSE(s.automator.getOverwriteForType(kVolume, 200));
}

TEST(Automator, WritingIsRefusedWhileAMixdownRenders) {
    testing::MixdownRig rig; // the playback thread waits in its first pause
    Automator automator{nullptr, &rig.mixdown};
    rig.mixdown.setPath((rig.home.path() / "mix.wav").string());
    // The mixdown must still be running when the write is tried; the waiting playback thread keeps
    // it from finishing first.
    rig.mixdown.start();
    ASSERT_TRUE(rig.mixdown.running());
    EXPECT_FALSE(automator.writeValue(1.0f, 0, 2, kVolume, 100, false, false));
    // A refused write must not leave an empty lane behind.
    EXPECT_EQ(automator.automationCount(), 0u);
    rig.mixdown.cancel();
    EXPECT_TRUE(automator.writeValue(1.0f, 0, 2, kVolume, 100, false, false));
}

TEST(Automator, WildcardsCountLanesAndPoints) {
    Store s;
    s.points(kVolume, 100, {{0, 1, 2}, {10, 1, 2}});
    s.points(kPan, 100, {{0, 0, 2}});
    s.points(kVolume, 200, {{0, 1, 2}, {5, 1, 2}, {9, 1, 2}});
    // Type 0 and kAnyTarget together count every point: 2 + 1 + 3 = 6. With the type fixed to
    // volume, the pan point drops out and 5 remain.
    EXPECT_EQ(s.automator.getValueCountForType(0, Automator::kAnyTarget), 6u);
    EXPECT_EQ(s.automator.getValueCountForType(kVolume, Automator::kAnyTarget), 5u);
    EXPECT_EQ(s.automator.getAutomationCountForType(0, 100), 2u);
    EXPECT_EQ(s.automator.getAutomationTypesForTarget(100), (std::vector<uint32_t>{kVolume, kPan}));
    // The last position is taken over all lanes: the largest of 10, 0 and 9.
    EXPECT_EQ(s.automator.getLastPos(), 10u);
    EXPECT_EQ(s.automator.getPosRangeForType(kVolume, 200), (std::pair<uint32_t, uint32_t>{0, 9}));
    // The wildcard type removes both lanes of target 100; the volume lane of target 200 is the one
    // left.
    s.automator.deleteAutomationWithType(0, 100);
    EXPECT_EQ(s.automator.automationCount(), 1u);
}

TEST(Automator, SelectionQueriesMovesAndDeletes) {
    Store s;
    s.points(kPan, 100, {{10, -0.5f, 2}, {20, 0.5f, 2}, {30, -0.25f, 2}});
    EXPECT_EQ(s.automator.getHighestSelectedValueForType(kPan, 100), 0.0f); // nothing selected
    // Points must lie in both the tick range and the value range: 0.5 at tick 20 is in time but
    // above 0, so two of three are selected.
    EXPECT_EQ(s.automator.selectPointsFromTick(0, 40, -1.0f, 0.0f, kPan, 100, false), 2u);
    EXPECT_EQ(s.automator.getSelectionCountForType(kPan, 100), 2u);
    EXPECT_FLOAT_EQ(s.automator.getHighestSelectedValueForType(kPan, 100), -0.25f);
    EXPECT_FLOAT_EQ(s.automator.getLowestSelectedValueForType(kPan, 100), -0.5f);
    EXPECT_EQ(s.automator.getFirstSelectedPosForType(kPan, 100), 10u);
    EXPECT_EQ(s.automator.getLastSelectedPosForType(kPan, 100), 30u);
    // The tick and value given need only be near a selected point: 31 is 1 tick from 30, within
    // the tolerance of 2.
    EXPECT_TRUE(s.automator.isSelectedPointAtTick(31, 2, -0.25f, 0.01f, kPan, 100));

    // Moving left past 0 stops at 0; moving across the unselected point re-sorts.
    EXPECT_EQ(s.automator.moveSelectionByTicks(-25, 0.1f, kPan, 100), 2u);
    const auto p = s.automator.getPos(kPan, 100);
    EXPECT_EQ(p.positions, (std::vector<uint32_t>{0, 5, 20}));
    EXPECT_FLOAT_EQ(p.values[1], -0.15f);

    // The selection has to travel with its points through the re-sort; otherwise this would delete
    // the unselected one.
    EXPECT_EQ(s.automator.deleteSelectionForType(kPan, 100), 2u);
    EXPECT_EQ(s.automator.automationCount(), 1u);
    s.automator.selectAll(true, kPan, 100);
    EXPECT_EQ(s.automator.deleteSelectionForType(kPan, 100), 1u);
    EXPECT_EQ(s.automator.automationCount(), 0u); // emptied lanes go
}

TEST(Automator, SelectingTheNearestPointWithinTheThresholds) {
    Store s;
    s.points(kPan, 100, {{100, 0.5f, 2}, {104, 0.5f, 2}, {110, 0.9f, 2}});
    // From tick 103, the points at 100 and 104 are within 5 ticks and match in value. 104 wins,
    // being 1 tick away instead of 3; 110 is too far in both.
    EXPECT_TRUE(s.automator.selectPointAtTick(103, 5, 0.5f, 0.1f, kPan, 100, false));
    auto p = s.automator.getPos(kPan, 100);
    EXPECT_EQ(p.selected, (std::vector<uint8_t>{0, 1, 0}));
    EXPECT_TRUE(s.automator.selectPointAtTick(103, 5, 0.5f, 0.1f, kPan, 100, true)); // toggles off
    EXPECT_EQ(s.automator.getSelectionCountForType(kPan, 100), 0u);
    EXPECT_FALSE(s.automator.selectPointAtTick(50, 5, 0.5f, 0.1f, kPan, 100, false));
    // Deletes every point within the threshold, ends included, not just the nearest: 100 and 104
    // are both exactly 2 ticks from 102. Selection plays no part.
    EXPECT_TRUE(s.automator.deleteValuesAt(102, 2, kPan, 100));
    EXPECT_EQ(s.automator.getPos(kPan, 100).positions, (std::vector<uint32_t>{110}));
}

TEST(Automator, ReductionThinsStraightLinesAndLeavesShortRangesAlone) {
    Store s;
    s.points(kPan, 100, {{0, -1.0f, 2}, {10, 0.0f, 2}, {20, 1.0f, 2}});
    // Too few points to reduce, although the middle one lies on the straight line between its
    // neighbours.
    EXPECT_FALSE(s.automator.reduceByFactor(0.01f, 0, 100, kPan, 100)); // 3 points

    Store ramp;
    for (uint32_t i = 0; i <= 20; ++i)
        ramp.automator.writeValue(-1.0f + 0.1f * float(i), i * 10, 2, kPan, 100, false, false);
    EXPECT_FALSE(ramp.automator.reduceByFactor(0.01f, 0, 15, kPan, 100)); // fewer than four points
    // All 21 points lie on one line, so only the two ends are needed to draw it.
    EXPECT_TRUE(ramp.automator.reduceByFactor(0.01f, 0, 200, kPan, 100));
    EXPECT_EQ(ramp.automator.getPos(kPan, 100).positions, (std::vector<uint32_t>{0, 200}));

    Store part;
    for (uint32_t i = 0; i <= 20; ++i)
        part.automator.writeValue(-1.0f + 0.1f * float(i), i * 10, 2, kPan, 100, false, false);
    // The range ends between the points at 90 and 100. The point at 100 has to stay, as the curve
    // leaving the reduced part runs into it.
    EXPECT_TRUE(part.automator.reduceByFactor(0.01f, 0, 95, kPan, 100));
    const auto kept = part.automator.getPos(kPan, 100).positions;
    EXPECT_EQ(kept.front(), 0u);
    EXPECT_NE(std::find(kept.begin(), kept.end(), 100u), kept.end()); // the first point after the range
    EXPECT_EQ(kept.back(), 200u);
}

TEST(Automator, ReductionOfSwitchesDropsRepeatsAndCrowdedPoints) {
    Store s;
    // At tick 10 the value repeats that of both neighbours, so it goes; 20 stays as the last 0
    // before the change. Of 30 and 31, one tick apart with the same value, the later is kept.
    s.points(kMute, 100, {{0, 0, 0}, {10, 0, 0}, {20, 0, 0}, {30, 1, 0}, {31, 1, 0}, {60, 0, 0}});
    EXPECT_TRUE(s.automator.reduceByFactor(0.01f, 0, 100, kMute, 100));
    EXPECT_EQ(s.automator.getPos(kMute, 100).positions, (std::vector<uint32_t>{0, 20, 31, 60}));
}

TEST(Automator, ShiftingAfterARemovedTrackMovesLaterTracksAndTheirEffects) {
    Store s;
    for (int32_t target : {100, 300, 301, 400, -100})
        s.points(kVolume, target, {{0, 1, 2}});
    // Integer division gives 400 and 300 the mode below kModeWrite, and 100 kModeWrite itself. 400
    // is set first because a shift moving modes one by one could put it on 300 before that mode
    // had moved on.
    for (int32_t target : {400, 100, 300}) // whatever the order of the modes
        s.automator.setMode(Automator::kModeWrite - target / 300, target);
    // Targets from 300 up move down by 100: 300, 301 and 400 become 200, 201 and 300. Target 100
    // and the negative one lie below the limit and stay.
    s.automator.shiftTargetIds(300, -100);
    std::vector<uint32_t> types;
    std::vector<int32_t> targets;
    s.automator.getAutomationTypes(&types, &targets);
    EXPECT_EQ(targets, (std::vector<int32_t>{100, 200, 201, 300, -100}));
    EXPECT_EQ(s.automator.getModeForTarget(200), Automator::kModeWrite - 1);
    EXPECT_EQ(s.automator.getModeForTarget(300), Automator::kModeWrite - 1);
    EXPECT_EQ(s.automator.getModeForTarget(400), 0);
    EXPECT_EQ(s.automator.getModeForTarget(100), Automator::kModeWrite);
}

TEST(Automator, SwappingTwiceRestoresLanesAndModes) {
    Store s;
    s.points(kVolume, 200, {{0, 1, 2}});
    s.points(kPan, 300, {{0, 0, 2}});
    s.automator.setMode(2, 200);
    // Lanes and modes change places together. Target 300 had no mode, so 200 must end up with none
    // instead of keeping its old 2.
    s.automator.swapTargetId(200, 300);
    EXPECT_EQ(s.automator.getAutomationTypesForTarget(300), (std::vector<uint32_t>{kVolume}));
    EXPECT_EQ(s.automator.getModeForTarget(300), 2);
    EXPECT_EQ(s.automator.getModeForTarget(200), 0); // absent stays absent
    s.automator.swapTargetId(200, 300);
    EXPECT_EQ(s.automator.getAutomationTypesForTarget(200), (std::vector<uint32_t>{kVolume}));
    EXPECT_EQ(s.automator.getModeForTarget(200), 2);
}

TEST(Automator, ModeSetsTheFlagsOfTheTargetsLanesAndTellsOnce) {
    Store s;
    s.points(kVolume, 100, {{0, 1, 2}});
    // Created before the first setMode so that both calls are counted. The second sets the same
    // mode, returns false and sends nothing.
    testing::NoticeCounter changed("automationChanged");
    EXPECT_TRUE(s.automator.setMode(1, 100));
    EXPECT_FALSE(s.automator.setMode(1, 100));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(s.automator.getReadForType(kVolume, 100));
    EXPECT_FALSE(s.automator.getWriteForType(kVolume, 100));
    s.automator.setMode(7, 100);
    EXPECT_EQ(s.automator.getModeForTarget(100), 0); // outside 0..2 reads as off
}

TEST(Automator, CopiesStayConsistentWhileAnotherThreadRecordsAndDeletes) {
    Store s;
    std::atomic<bool> stop{false};
    std::thread recorder([&] {
        for (uint32_t i = 0; !stop; ++i) {
            s.automator.writeValue(float(i % 100), i % 5000, 2, kVolume, 100, false, false);
            // Deleting every 500 writes makes the lane vanish and grow again from nothing, so the
            // reader meets missing, short and growing lanes.
            if (i % 500 == 0) s.automator.deleteAutomationWithType(kVolume, 100);
        }
    });
    for (int round = 0; round < 2000; ++round) {
        // The last argument alternates, so lists fetched with either setting are checked against
        // the recorder.
        const auto deep = s.automator.getAutomations(0, Automator::kAnyTarget, round % 2 == 0);
        for (const auto& lane : deep) {
            // The three arrays are compared within one copy; fetching them in separate calls could
            // see a write in between.
            const AutomationLane::Points p = lane->copyPoints();
            ASSERT_EQ(p.values.size(), p.positions.size());
            ASSERT_EQ(p.curves.size(), p.positions.size());
            ASSERT_TRUE(std::is_sorted(p.positions.begin(), p.positions.end()));
        }
        // The value depends on how far the recorder has got, so the result is dropped and just the
        // concurrent read is exercised.
        for (const auto& lane : s.automator.copyAutomations())
            (void)lane->valueAt(uint32_t(round));
    }
    // Must come before the join, as the recorder loops until it sees the flag.
    stop = true;
    recorder.join();
}

/** A store playing into an audio track (track 1) of a mediator's world. */
struct PlayedTrack {
    // The order matters: the automator is built from the world's song and audio controller and the
    // mixdown, and the track is appended to that same song.
    testing::MediatorWorld world;
    Mixdown mixdown;
    Automator automator{&world.song, &mixdown, &world.audioController};
    std::shared_ptr<SoundLane> track = testing::appendTrack<SoundLane>(world.song);
    PlayedTrack() { track->setBus(std::make_shared<SNBus>()); }
};

TEST(Automator, PlaybackAppliesReadingLanesAndErasesOverwrittenPoints) {
    PlayedTrack played;
    Automator& automator = played.automator;
    const auto& track = played.track;
    automator.writeValue(0.0f, 0, 2, kVolume, 100, false, false);
    automator.writeValue(1.0f, 100, 2, kVolume, 100, false, false);
    automator.writeValue(0.2f, 10, 2, kPan, 100, false, false);
    automator.writeValue(0.4f, 20, 2, kPan, 100, true, false); // overwriting
    // Tick 50 is halfway along the volume ramp from 0 to 1 at tick 100, hence the gain of 0.5
    // below.
    automator.applyPlayback(50);
    EXPECT_FLOAT_EQ(track->bus()->gain(), 0.5f);
    automator.applyPlayback(10); // visits the overwritten lane's point at 10
    automator.applyPlayback(30);
    EXPECT_EQ(automator.getPos(kPan, 100).positions, (std::vector<uint32_t>{20}));

    // No track has number 9, so applying this lane must pass over it without failing. The name is
    // still formed from the target: 900 / 100 = 9.
    automator.writeValue(1.0f, 0, 0, kVolume, 900, false, false); // a deleted track
    automator.applyPlayback(60);
    EXPECT_EQ(automator.getNameOfType(kVolume, 900), "Track 9 Volume");
}

// The sequencer's playback thread applies lanes on every tick while it plays.
TEST(Automator, PlayingVolumeAndPanLanesAllocatesNothingAndTellsTheMixer) {
    PlayedTrack played;
    Automator& automator = played.automator;
    const auto& track = played.track;
    automator.writeValue(0.0f, 0, 2, kVolume, 100, false, false);
    // The ramps span the whole run, so gain and pan change at every tick and the loop below keeps
    // having new values to apply.
    automator.writeValue(1.0f, 600, 2, kVolume, 100, false, false);
    automator.writeValue(-1.0f, 0, 2, kPan, 100, false, false);
    automator.writeValue(1.0f, 600, 2, kPan, 100, false, false);
    testing::NoticeCounter notices("trackVolumePanChanged");
    automator.applyPlayback(1); // the first notice makes the queues it goes through
    ASSERT_TRUE(testing::deliverQueuedWork());
    // The volume and the pan reach one main turn, or two when the hand-over ran between them.
    const int first = notices.count();
    ASSERT_GE(first, 1);
    ASSERT_LE(first, 2);
    // Starts at 1 so that the check for 0 fails unless the thread really stored its count.
    std::size_t allocations = 1;
    std::thread playback([&] {
        automator.applyPlayback(2); // the thread's list grows once
        // Counting starts after the warm-up call, so the one growth of the list is left out. The
        // count covers one thread, which is why it is made inside the playback thread.
        const testing::ThreadAllocationCount count;
        for (uint32_t tick = 3; tick <= 600; ++tick) {
            automator.applyPlayback(tick);
            if (tick % 100 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(20)); // notices between
        }
        allocations = count.total();
    });
    // Besides waiting for the end, the join makes the thread's write to the plain variable visible
    // here.
    playback.join();
    EXPECT_EQ(allocations, 0u);
    EXPECT_FLOAT_EQ(track->bus()->gain(), 1.0f);
    EXPECT_FLOAT_EQ(track->bus()->pan(), 1.0f);
    ASSERT_TRUE(testing::deliverQueuedWork());
    EXPECT_GT(notices.count(), first) << "the track's changes reach the main turns after the first";
}

TEST(Automator, PlaybackReachesMuteSendLevelsAndSynthParametersThroughTheTrackMediator) {
    testing::MediatorWorld world;
    Mixdown mixdown;
    // A second automator beside world.automator: this one plays the lanes, so anything the
    // mediator recorded in response would show up in the other.
    Automator automator(&world.song, &mixdown, &world.audioController);
    auto track = world.synthTrack();
    const auto sendOne = world.audioController.addSendBus();
    // Leaving send 2 unfed makes the track's second output send 3. A lookup by place among the
    // track's outputs instead of by send number would then miss it.
    world.audioController.addSendBus(); // send 2, not fed by the track
    const auto sendThree = world.audioController.addSendBus();
    // Switched off first, so that the enabled check below can only pass through the applied level.
    track->bus()->addOutputBus(sendOne)->enabled = false;
    track->bus()->addOutputBus(sendThree);
    SNBusFeed* first = track->bus()->getBusFeedOfOutput(sendOne.get());
    SNBusFeed* third = track->bus()->getBusFeedOfOutput(sendThree.get());
    // Send types count up from 4 by send number, so send 3 is type 6 although the track feeds just
    // two sends.
    constexpr uint32_t kFirstSend = 4, kThirdSend = 6, kCutoff = 108, kRelease = 116;
    automator.writeValue(1.0f, 0, 0, kMute, 100, false, false);
    automator.writeValue(0.25f, 0, 2, kFirstSend, 100, false, false);
    automator.writeValue(0.75f, 0, 2, kThirdSend, 100, false, false);
    automator.writeValue(0.3f, 0, 2, kCutoff, 100, false, false);
    automator.writeValue(0.6f, 0, 2, kRelease, 100, false, false);
    automator.applyPlayback(10);

    EXPECT_TRUE(track->mute());
    EXPECT_FLOAT_EQ(first->level.load(), 0.25f);
    EXPECT_TRUE(first->enabled.load()); // a send level enables its send
    EXPECT_FLOAT_EQ(third->level.load(), 0.75f);
    const Synthelle& synth = testing::MediatorWorld::synthOf(*track);
    // The mediator translates the automation type into the synth's own parameter number, so the
    // check needs no second copy of that mapping.
    EXPECT_FLOAT_EQ(synth.getParameter(TrackMediator::getSynthelleParamForAutomationType(kCutoff)), 0.3f);
    EXPECT_FLOAT_EQ(synth.getParameter(TrackMediator::getSynthelleParamForAutomationType(kRelease)), 0.6f);
    // Applied values are never written back as automation.
    EXPECT_TRUE(world.automator.copyAutomations().empty());
}

TEST(Automator, CycleJumpRewritesTheLastValueOfOverwrittenLanes) {
    Store s;
    s.points(kVolume, 100, {{10, 0.3f, 2}, {500, 0.9f, 2}});
    s.automator.setOverwrite(true, kVolume, 100);
    s.points(kPan, 100, {{10, 0.6f, 2}}); // not overwritten
    // The last point before 384 is 0.3 at tick 10, and its value is written again at 192. It is
    // the point's own value, not the curve's: the line from 0.3 to 0.9 at tick 500 would give
    // about 0.52 at 192. The point at 500 stays.
    s.automator.writeAllTouchedAutomationValuesBefore(384, 192);
    EXPECT_EQ(s.automator.getPos(kVolume, 100).positions, (std::vector<uint32_t>{10, 192, 500}));
    EXPECT_FLOAT_EQ(s.automator.getValueForCursor(192, kVolume, 100), 0.3f);
    EXPECT_EQ(s.automator.getPos(kPan, 100).positions, (std::vector<uint32_t>{10}));
}

} // namespace
} // namespace tonaro
