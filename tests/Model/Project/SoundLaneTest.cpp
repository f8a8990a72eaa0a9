/*
 * Exercises an audio lane: trimming and stretching its selected regions, building play events from
 * them, sharing caches, following its input and completing a take. Positions and lengths are in
 * ticks while in-points are in sound frames, so the edits take the seconds per tick to convert
 * between the two. Events are read only after calculateEventsAndNotify has rebuilt them from the
 * regions. Monitoring is checked on the engine's shared input monitor, which outlives the lanes,
 * so a lane has to release its input there when it ends.
 */
#include "Model/Project/SoundLane.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "Model/Project/AudioRegion.h"
#include "Model/Project/MidiEvent.h"
#include "Sonnery/Buses/SNBus.h"
#include "Sonnery/Input/SNInputMonitor.h"
#include "Sonnery/Sonnery.h"
#include "Sonnery/Sound/SNSound.h"

namespace tonaro {
namespace {

constexpr float kSecPerTick = 60.0f / 120.0f / 48.0f; // 120 BPM: 459.375 frames per tick

// Only the length is set and no samples are loaded: 10 seconds give 441000 frames, or 960 ticks at
// the tempo above.
std::shared_ptr<SNSound> sound(double seconds) {
    auto s = std::make_shared<SNSound>();
    s->setSampleRate(44100.0f);
    s->setBufferLength(uint64_t(seconds * 44100.0));
    s->setWavName("take.wav");
    return s;
}

// Regions are selected by default because the trim and stretch calls act on the selection. A null
// sound is allowed.
std::shared_ptr<AudioRegion> add(SoundLane& lane, uint32_t pos, uint32_t length, std::shared_ptr<SNSound> s,
                                 bool selected = true) {
    auto r = lane.addRegionAtTick(pos, length, std::move(s), false);
    r->setSelected(selected);
    return r;
}

TEST(SoundLaneTest, InputSwitchStoresInputAndKeepsIt) {
    SoundLane lane;
    EXPECT_EQ(lane.inputType(), 0);
    lane.setInputType(0, 2, true, false, false);
    EXPECT_EQ(lane.inputId(), 2u);
    EXPECT_TRUE(lane.stereo());
    lane.setMonitoring(true, false);
    // Both the kind and the id of the input change here, while the monitoring switched on before
    // must survive.
    lane.setInputType(3, 7, false, false, false);
    EXPECT_EQ(lane.inputType(), 3);
    EXPECT_TRUE(lane.isMonitoring()); // monitoring moves to the new input
}

TEST(SoundLaneTest, TrimStartKeepsAudioInPlace) {
    struct Case { uint32_t inPoint; int32_t delta; uint32_t pos, length, inPointAfter; };
    // The region covers ticks 100 to 150, and its end stays at 150 in each case. Moving the start
    // by 80 is cut to 49, which puts the in-point at 49 * 459.375 = 22509 frames. An in-point of
    // 4594 frames holds just over ten ticks, so the start can go back by the full 10.
    for (const Case c : {Case{0, -10, 100, 50, 0},       // no audio before the in-point
                         Case{0, 80, 149, 1, 22509},     // right past the end: one tick left
                         Case{4594, -10, 90, 60, 0},     // left by all audio before
                         Case{0, 10, 110, 40, 4593}}) {
        SoundLane lane;
        auto r = add(lane, 100, 50, sound(10));
        r->setInPoint(c.inPoint);
        lane.changeSelectedRegionOffsetBy(c.delta, kSecPerTick);
        EXPECT_EQ(r->pos(), c.pos) << c.delta;
        EXPECT_EQ(r->length(), c.length) << c.delta;
        // One frame of tolerance covers the fractions: 10 ticks are 4593.75 frames.
        EXPECT_NEAR(r->inPoint(), c.inPointAfter, 1) << c.delta;
    }
}

TEST(SoundLaneTest, TrimEndKeepsOneTickAndStopsAtSoundEnd) {
    SoundLane lane;
    auto r = add(lane, 0, 50, sound(1)); // 96 ticks of audio
    EXPECT_EQ(lane.changeSelectedRegionLengthBy(-50, kSecPerTick), 1);
    EXPECT_EQ(r->length(), 1u);
    // 1 + 500 ticks would run far past the sound, so the length stops at its end; the two bounds
    // below leave room for rounding to 95 or 96.
    lane.changeSelectedRegionLengthBy(500, kSecPerTick);
    EXPECT_LE(r->length(), 96u);
    EXPECT_GE(r->length(), 95u);
    EXPECT_EQ(lane.changeSelectedRegionLengthBy(0, kSecPerTick), 0);
}

TEST(SoundLaneTest, StretchOutOfRangeOnlyDropsTempoFollowing) {
    SoundLane lane;
    auto s = sound(10);
    s->setTempo(120);
    auto r = add(lane, 0, 10, s);
    r->setAutoStretch(true, false, false, 120, kSecPerTick);
    // From 10 to 210 ticks is a factor of 21. The stretch is refused rather than cut to the
    // nearest allowed factor, so length and stretch stay, but the region stops following the
    // tempo.
    lane.stretchSelectedRegionsBy(200, false, kSecPerTick); // factor 21
    EXPECT_FALSE(r->autoStretch());
    EXPECT_EQ(r->length(), 10u);
    EXPECT_EQ(r->elastiqueParams().stretch, 1.0f);
    lane.stretchSelectedRegionsBy(10, false, kSecPerTick); // factor 2
    EXPECT_FLOAT_EQ(r->elastiqueParams().stretch, 2.0f);
    EXPECT_EQ(r->length(), 20u);
}

TEST(SoundLaneTest, EventsSkipMutedAndRecordingButCountThem) {
    SoundLane lane;
    auto s = sound(10);
    add(lane, 0, 10, s)->setMute(true);
    // The recording region has no sound and no length yet, so it yields no event, but it still
    // uses up number 2 and the next region's id is 3.
    lane.addRegionAtTick(20, 0, nullptr, true);
    auto third = add(lane, 40, 10, s);
    // A release as long as the region would begin at tick 40, together with the start event, so it
    // is held back to 41.
    third->setReleaseTicks(10);
    lane.calculateEventsAndNotify(false);
    ASSERT_EQ(lane.events().size(), 2u);
    EXPECT_EQ(lane.events()[0]->type(), 0);
    EXPECT_EQ(lane.events()[0]->pos(), 40u);
    EXPECT_EQ(lane.events()[0]->idNumber(), 3u);
    EXPECT_EQ(lane.events()[1]->type(), 1);
    EXPECT_EQ(lane.events()[1]->pos(), 41u); // release covers the whole region
}

TEST(SoundLaneTest, CacheSharedOnlyBetweenRegionsThatNeverOverlap) {
    struct Case { uint32_t secondPos; bool shares; };
    // The first region covers ticks 0 to 10. A second one at 12 can use the same cache, while one
    // at 5 would play at the same time and needs its own. A start at exactly 10 is not covered
    // here.
    for (const Case c : {Case{12, true}, Case{5, false}}) {
        SoundLane lane;
        auto s = sound(10);
        auto first = add(lane, 0, 10, s);
        auto second = add(lane, c.secondPos, 10, s);
        lane.calculateEventsAndNotify(false);
        EXPECT_EQ(second->hasCacheSharingWith(first.get()), c.shares) << c.secondPos;
        // The other side of the same rule: a region that shares owns no cache on the sound.
        EXPECT_EQ(s->getCachesWithOwnerId(second->uniqueId()).empty(), c.shares) << c.secondPos;
    }
}

TEST(SoundLaneTest, DeleteEmptyRegionsRemovesRegionsWithoutSound) {
    SoundLane lane;
    add(lane, 0, 10, nullptr);
    add(lane, 20, 10, sound(1));
    // Both regions are selected, so it is the missing sound that decides, not the selection.
    lane.deleteEmptyRegions();
    ASSERT_EQ(lane.regions().size(), 1u);
    EXPECT_EQ(lane.regions()[0]->pos(), 20u);
}

TEST(SoundLaneTest, MonitoringFollowsTheInputAcrossTheFourKindsAndEndsWithTheTrack) {
    SNInputMonitor& monitor = Sonnery::sharedInstance().inputMonitor();
    // The test keeps the bus beyond the lane's life, so the final check depends on the lane
    // releasing the input and not on the bus going away.
    auto bus = std::make_shared<SNBus>();
    struct Input { int32_t type; uint32_t id; bool stereo; };
    const Input device{0, 0, false};
    {
        SoundLane lane;
        lane.setBus(bus);
        lane.setMonitoring(true, false);
        ASSERT_TRUE(monitor.isMonitoringType(0, 0, false, bus.get()));
        // A new lane starts on kind 0, id 0, mono, which is why monitoring can be switched on
        // before any input is set.
        Input previous = device;
        // The first step keeps the kind and changes only id and width; even then the old input
        // must be released and the new one taken up.
        for (const Input next : {Input{0, 2, true}, Input{1, 11, false}, Input{3, 33, true}, Input{2, 22, true}}) {
            lane.setInputType(next.type, next.id, next.stereo, false, false);
            EXPECT_FALSE(monitor.isMonitoringType(previous.type, previous.id, previous.stereo)) << next.type;
            EXPECT_FALSE(monitor.isMeteringType(previous.type, previous.id, previous.stereo)) << next.type;
            EXPECT_TRUE(monitor.isMonitoringType(next.type, next.id, next.stereo, bus.get())) << next.type;
            EXPECT_TRUE(monitor.isMeteringType(next.type, next.id, next.stereo)) << next.type;
            EXPECT_EQ(lane.inputType(), next.type);
            EXPECT_EQ(lane.inputId(), next.id);
            previous = next;
        }
    }
    EXPECT_FALSE(monitor.isMonitoringType(2, 22, true)); // released with the track
}

TEST(SoundLaneTest, AnInterAppNodeInputIsMonitoredAtOnce) {
    SNInputMonitor& monitor = Sonnery::sharedInstance().inputMonitor();
    auto bus = std::make_shared<SNBus>();
    SoundLane lane;
    lane.setBus(bus);
    lane.setInputType(1, 5, false, false, false); // another kind: not monitored
    EXPECT_FALSE(lane.isMonitoring());
    EXPECT_FALSE(monitor.isMonitoringType(1, 5, false));
    // Kind 2 switches monitoring on by itself, without a call to setMonitoring; kind 1 above did
    // not.
    lane.setInputType(2, 9, true, false, false);
    EXPECT_TRUE(lane.isMonitoring());
    EXPECT_TRUE(monitor.isMonitoringType(2, 9, true, bus.get()));
    EXPECT_TRUE(monitor.isMeteringType(2, 9, true));
}

TEST(SoundLaneTest, TheReleaseEventIsWhereTheReleaseBeginsAtLeastOneTickIn) {
    struct Case { uint32_t release; uint32_t releaseEventPos; };
    // The region ends at tick 50, so the event lies at 50 minus the release: 4 gives 46 and 9
    // gives 41. A release of 10 would give 40 and is held at 41, one tick after the start.
    for (const Case c : {Case{0, 50}, Case{4, 46}, Case{9, 41}, Case{10, 41}}) {
        SoundLane lane;
        auto r = add(lane, 40, 10, sound(10));
        r->setReleaseTicks(c.release);
        lane.calculateEventsAndNotify(false);
        ASSERT_EQ(lane.events().size(), 2u);
        EXPECT_EQ(lane.events()[1]->type(), 1) << c.release;
        EXPECT_EQ(lane.events()[1]->pos(), c.releaseEventPos) << c.release;
        EXPECT_EQ(lane.events()[1]->key(), 0) << c.release;
    }
}

TEST(SoundLaneTest, ARegionWhoseFileIsMissingDoesNotStopTheRebuild) {
    SoundLane lane;
    auto missing = sound(10);
    missing->setPath("Audio/missing take.wav");
    add(lane, 0, 10, missing);
    add(lane, 20, 10, sound(10));
    EXPECT_NO_THROW(lane.calculateEventsAndNotify(false));
    // Each region gives a start and a release event, the one with the missing file included, so
    // the second region's start is at index 2.
    ASSERT_EQ(lane.events().size(), 4u);
    EXPECT_EQ(lane.events()[2]->pos(), 20u);
    EXPECT_EQ(missing->getCachesWithOwnerId(static_cast<AudioRegion&>(*lane.regions()[0]).uniqueId()).size(), 1u);
}

TEST(SoundLaneTest, CompletingATakeWaitsForTheReadersOfTheLanesRegions) {
    // A take is completed on the saving queue while the playback thread reads the regions
    // under the lane's lock: neither form of setRegion may change the region meanwhile.
    SoundLane lane;
    auto r = lane.addRegionAtTick(10, 40, nullptr, false);
    std::atomic<bool> completed{false};
    // Declared outside the block so that it can be joined after the guard is gone; joining under
    // the lock would wait forever for a thread that waits for the lock.
    std::thread saving;
    {
        platform::MonitorGuard reader(lane.regionsLock());
        saving = std::thread([&] {
            lane.setRegion(*r, "missing take.wav", 120.0f);
            lane.setRegion(*r, 7.9f, 500);
            completed.store(true);
        });
        // Gives the thread time to reach the lock. On a slow machine it may not get there, which
        // weakens the check but cannot make it fail wrongly.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_FALSE(completed.load());
        EXPECT_EQ(r->length(), 40u);
        EXPECT_FALSE(r->name().has_value());
    }
    saving.join();
    EXPECT_EQ(r->length(), 500u);
    EXPECT_EQ(r->lengthExact(), 500.0);
    // The in-point of 7.9 is cut to whole frames, not rounded.
    EXPECT_EQ(r->inPoint(), 7u);
    // The name comes from the file name without its extension, even though no sound was loaded.
    EXPECT_EQ(r->name(), std::optional<std::string>("missing take"));
    EXPECT_EQ(r->sound(), nullptr); // the file could not be opened
}

} // namespace
} // namespace tonaro
