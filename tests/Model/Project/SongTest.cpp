/*
 * Tests a Song from outside: its time base, length and locators, its track and region queries, and
 * what clearing leaves behind. Table-driven tests mostly build a fresh Song for each case, while
 * those that share one song depend on the order of their cases. A NoticeCounter counts from its
 * construction, so where it is created decides which calls it sees; notices from a background
 * queue are awaited with settle, the others can be checked at once. Much of the arithmetic rests
 * on the defaults of 120 bpm and 48 ticks per beat, which make 96 ticks one second and 192 ticks
 * one bar.
 */
#include "Model/Project/Song.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "Model/Instr/Instrument.h"
#include "Model/Project/AudioRegion.h"
#include "Model/Project/MidiRegion.h"
#include "Model/Project/MidiTrack.h"
#include "Model/Project/SoundLane.h"
#include "Sonnery/Buses/SNBus.h"
#include "Sonnery/Effects/SNEffectTemplate.h"
#include "Sonnery/Sound/SNSound.h"
#include "Sonnery/Sound/SNSoundCache.h"
#include "tests/Model/Project/ModelTestSupport.h"
#include "tests/support/AllocationCounter.h"

namespace tonaro {
namespace {

using testing::appendTrack;
using testing::FakeAutomator;
using testing::makeRegion;
using testing::NoticeCounter;

/** A sound of `seconds` at 44.1 kHz recorded at `tempo` (0 = none). */
std::shared_ptr<SNSound> sound(float tempo, double seconds = 10.0) {
    auto s = std::make_shared<SNSound>();
    s->setSampleRate(44100.0f);
    // The length is in frames, with a fraction cut off: 0.25 s gives 11,025.
    s->setBufferLength(uint64_t(seconds * 44100.0));
    s->setTempo(tempo);
    return s;
}

// Sets the exact length beside the one in whole ticks, because a tempo change works out both and
// the tests read both.
std::shared_ptr<AudioRegion> audioRegion(uint32_t pos, uint32_t length, std::shared_ptr<SNSound> s) {
    auto r = makeRegion<AudioRegion>(pos, length);
    r->setLengthExact(length);
    r->setSound(std::move(s));
    return r;
}

// As the song calls into the automator, the automator has to be built first and destroyed last.
struct SongFixture : ::testing::Test {
    FakeAutomator automator;
    Song song{automator};
};

TEST_F(SongFixture, PostingCursorChangesAllocatesNothing) {
    NoticeCounter notices("playheadChanged");
    song.setCursor(1); // the process's first post makes the queues it goes through
    ASSERT_EQ(notices.settle(1), 1);
    // Starts at 1 so that the check for 0 fails unless the thread has really stored its count.
    size_t allocations = 1;
    // The counter is created inside the thread, so starting the thread isn't counted, and its
    // total is read before the thread ends.
    std::thread playback([&] {
        const testing::ThreadAllocationCount count;
        for (int32_t tick = 2; tick <= 600; ++tick) {
            song.setCursor(tick);
            // The six pauses give the background queue time to deliver in between, so that posting
            // is also tested after a delivery and not just while a notice is pending.
            if (tick % 100 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(20)); // a run between
        }
        allocations = count.total();
    });
    // The join must come before allocations is read, since the other thread writes it without a
    // lock.
    playback.join();
    EXPECT_EQ(allocations, 0u);
    // The number of notices for the 599 moves isn't fixed, so the test asks for one more than the
    // first post gave, and the final cursor shows that no move was lost.
    EXPECT_GE(notices.settle(2), 2);
    EXPECT_EQ(song.cursor(), 600);
}

TEST_F(SongFixture, NewSongDefaults) {
    EXPECT_FLOAT_EQ(song.tempo(), 120.0f);
    EXPECT_EQ(song.signature(), 4);
    EXPECT_EQ(song.ticksPerBeat(), 48);
    // One bar is 4 beats of 48 ticks.
    EXPECT_EQ(song.ticksPerBar(), 192);
    EXPECT_EQ(song.bitRate(), 16);
    EXPECT_EQ(song.length(), 0u);
    EXPECT_EQ(song.markerLeft(), 0u);
    EXPECT_EQ(song.markerRight(), 0u);
    EXPECT_EQ(song.cursor(), 0);
    EXPECT_FALSE(song.looping());
    EXPECT_EQ(song.getTrackCount(), 0);
    EXPECT_EQ(song.selectedTrack(), nullptr);
    EXPECT_EQ(song.freezingTrack(), 0u);
}

TEST_F(SongFixture, TempoIsClampedAndOnlyChangesAreAnnounced) {
    struct Case {
        float requested, stored;
        int notices;
    };
    // The cases share one song, so their order matters. 300 is stored as 240; asked for again, it
    // still differs from the stored 240 and is announced a second time without a change. 10
    // becomes 20, after which a request for 20 equals the stored value and stays silent.
    const Case cases[] = {
        {300, 240, 1}, {300, 240, 1}, // compared before clamping
        {10, 20, 1},   {20, 20, 0},   {96.5f, 96.5f, 1},
    };
    for (const Case& c : cases) {
        NoticeCounter notices("tempoChanged");
        song.setTempo(c.requested);
        EXPECT_FLOAT_EQ(song.tempo(), c.stored) << c.requested;
        EXPECT_EQ(notices.onTestThread(), c.notices) << c.requested;
    }
}

TEST_F(SongFixture, TempoRefusedWhenAnAutoStretchedRegionWouldStretchTooFar) {
    struct Case {
        float soundTempo, requested, result;
    };
    // The stretch is the sound's tempo divided by the song's. 24 to 240 gives 0.1 and is accepted,
    // 23 to 240 gives about 0.096 and is refused; at the other end 240 to 20 gives 12 and is
    // refused. A request for 11 is stored as 20, where a sound at 120 is stretched by 6. A sound
    // without a tempo (0) sets no limit.
    for (const Case c : {Case{120, 11, 20}, Case{240, 20, 120}, Case{24, 240, 240}, Case{23, 240, 120},
                         Case{0, 20, 20}}) {
        Song s(automator);
        auto lane = appendTrack<SoundLane>(s);
        auto region = audioRegion(0, 96, sound(c.soundTempo));
        region->setAutoStretch(true, false, false, 120, 0);
        lane->addRegion(region);
        NoticeCounter notices("tempoChanged");
        s.setTempo(c.requested);
        EXPECT_FLOAT_EQ(s.tempo(), c.result) << c.soundTempo << " → " << c.requested;
        // A result of 120 is the new song's own tempo, meaning that the request was refused; a
        // refusal isn't announced.
        EXPECT_EQ(notices.count(), c.result == 120 ? 0 : 1);
    }
}

TEST_F(SongFixture, TempoStepLeavesEveryStretchedRegionOneCacheWithTheNewFactorReadyToFill) {
    auto lane = appendTrack<SoundLane>(song);
    std::vector<std::shared_ptr<AudioRegion>> regions;
    // The muted region sits a bar later and has to end up just as ready as the audible one.
    for (const bool muted : {false, true}) {
        auto region = audioRegion(muted ? 192 : 0, 96, sound(100));
        region->setAutoStretch(true, false, false, song.tempo(), song.convertTicksToSeconds(1));
        region->setMute(muted);
        lane->addRegion(region);
        regions.push_back(region);
    }
    // The stretch goes from 100/120, about 0.83, to 100/125 = 0.8.
    song.setTempo(125);
    for (const auto& region : regions) {
        EXPECT_FLOAT_EQ(region->elastiqueParams().stretch, 0.8f) << region->mute();
        EXPECT_TRUE(region->autoFillCache());
        const auto caches = region->sound()->getCachesWithOwnerId(region->uniqueId());
        // The sound's caches are looked up by the region that owns them. A second one here would
        // be the cache for 120 bpm, left behind by the tempo step.
        ASSERT_EQ(caches.size(), 1u) << region->mute();
        EXPECT_TRUE(caches[0]->areElastiqueParamsEqualTo(&region->elastiqueParams())) << region->mute();
        EXPECT_TRUE(caches[0]->allowFilling()) << region->mute();
    }
}

TEST_F(SongFixture, TempoChangeKeepsAudioDurationOfUnstretchedRegions) {
    auto lane = appendTrack<SoundLane>(song);
    auto region = audioRegion(0, 96, sound(0, 10.0)); // 96 ticks = 1 s at 120 bpm
    region->setAttackTicks(10);
    region->setReleaseTicks(1);
    // The region asks for 1 s but its sound lasts 0.25 s, so the new length follows the sound:
    // 0.25 s at 48 ticks per second is 12 ticks, not 48.
    auto clipped = audioRegion(192, 96, sound(0, 0.25)); // longer than its sound
    lane->addRegion(region);
    lane->addRegion(clipped);
    // Cleared beforehand, so that finding it set afterwards proves the tempo change did it.
    lane->setEventCursorInvalid(false);
    NoticeCounter content("trackContentChanged");
    // At half the tempo a second has 48 ticks instead of 96, so lengths and fades in ticks are
    // halved to last as long as before.
    song.setTempo(60);
    EXPECT_DOUBLE_EQ(region->lengthExact(), 48.0);
    EXPECT_EQ(region->length(), 48u);
    EXPECT_EQ(region->attackTicks(), 5u);
    EXPECT_EQ(region->releaseTicks(), 1u); // 0.5 rounds to a tick, at least 1
    EXPECT_NEAR(clipped->lengthExact(), 12.0, 1e-4); // the sound's 0.25 s
    EXPECT_EQ(clipped->length(), 12u);
    EXPECT_TRUE(lane->eventCursorInvalid());
    // This notice comes from another thread, so it has to be waited for.
    EXPECT_EQ(content.settle(1), 1);
    EXPECT_EQ(content.onTestThread(), 0);
}

TEST_F(SongFixture, MidiContentKeepsItsTicksOverTempoAndSignatureChanges) {
    auto track = appendTrack<MidiTrack>(song);
    auto region = makeRegion<MidiRegion>(96, 192);
    track->addRegion(region);
    song.setTempo(90);
    // Both counters are created after the change to 90 bpm, so they count the signature change
    // alone, which is announced as a tempo change too.
    NoticeCounter tempo("tempoChanged");
    NoticeCounter content("trackContentChanged");
    song.setSignature(3);
    EXPECT_EQ(song.ticksPerBar(), 144);
    EXPECT_EQ(region->pos(), 96u);
    EXPECT_EQ(region->length(), 192u);
    EXPECT_EQ(tempo.count(), 1);
    EXPECT_EQ(content.count(), 1);
    // Neither the repeated signature nor 0 is taken over, and neither raises the tempo count.
    song.setSignature(3);
    song.setSignature(0); // no bar of 0 ticks
    EXPECT_EQ(song.signature(), 3);
    EXPECT_EQ(tempo.count(), 1);
}

TEST_F(SongFixture, TickAndSecondConversions) {
    EXPECT_FLOAT_EQ(song.convertTicksToSeconds(48), 0.5f);
    EXPECT_FLOAT_EQ(song.convertSecondsToTicks(1.0f), 96.0f);
    // The result keeps its fraction; rounding to whole ticks is left to the caller.
    EXPECT_FLOAT_EQ(song.convertSecondsToTicks(0.3f), 28.8f);
    song.setTempo(60);
    // At 60 bpm 48 ticks are a full second, and a negative position keeps its sign.
    EXPECT_FLOAT_EQ(song.convertTicksToSeconds(-48), -1.0f);
}

TEST_F(SongFixture, LengthIsCappedAndRepairsTheLocators) {
    struct Case {
        uint32_t left, right, requested;
        uint32_t length, leftAfter, rightAfter;
    };
    // The requested length is capped at 16,777,216, but it can't end before the right locator.
    // Locators that are equal or inverted are repaired to lie a bar apart: 768/384 becomes
    // 192/384, while 100/100 has no room for a bar on the left and becomes 0/192. A pair in order,
    // such as 10 and 20,000,000, is kept even beyond the cap.
    const Case cases[] = {
        {0, 0, 20'000'000, 16'777'216, 0, 192},
        {0, 0, 500, 500, 0, 192},
        {768, 384, 100, 384, 192, 384}, // inverted pair: left one bar before right
        {100, 100, 50, 100, 0, 192},
        {10, 20'000'000, 30, 20'000'000, 10, 20'000'000},
        {96, 384, 1000, 1000, 96, 384},
    };
    for (const Case& c : cases) {
        Song s(automator);
        s.setMarkerRight(c.right);
        s.setMarkerLeft(c.left);
        s.setLength(c.requested);
        // The repaired right locator can lie past the length in the table: in the 100/100 case
        // that length is 100, but the locator moves to 192 and the song has to reach it.
        EXPECT_EQ(s.length(), std::max(c.length, s.markerRight())) << c.requested;
        EXPECT_EQ(s.markerLeft(), c.leftAfter) << c.requested;
        EXPECT_EQ(s.markerRight(), c.rightAfter) << c.requested;
    }
}

TEST_F(SongFixture, RealLengthRoundsTheContentEndUpToBars) {
    struct Case {
        uint32_t right, regionEnd, automationEnd, realLength;
    };
    // With no content the right locator is rounded up to a bar: 193 gives 384. Once a region ends
    // at 200, the locator at 5000 no longer counts and the result is 384. With the locator at 0, a
    // region ending at 100, inside the first bar, gives 0, and so does automation at 1 << 24,
    // whereas automation at 500 gives 576.
    const Case cases[] = {
        {0, 0, 0, 0},           {1, 0, 0, 192},           {192, 0, 0, 192},   {193, 0, 0, 384},
        {0, 200, 0, 384},       {0, 100, 0, 0},           {0, 0, 500, 576},   {0, 0, 1u << 24, 0},
        {5000, 200, 0, 384},
    };
    for (const Case& c : cases) {
        Song s(automator);
        s.setMarkerRight(c.right);
        // The fixture's automator serves all the songs here, so its last position is set anew for
        // each case.
        automator.lastPos = c.automationEnd;
        if (c.regionEnd != 0) appendTrack<MidiTrack>(s)->addRegion(makeRegion<MidiRegion>(0, c.regionEnd));
        EXPECT_EQ(s.getRealLength(), c.realLength) << c.right << "/" << c.regionEnd << "/" << c.automationEnd;
    }
}

TEST_F(SongFixture, UpdateLengthGrowsAlwaysAndShrinksWhenAllowed) {
    auto track = appendTrack<MidiTrack>(song);
    auto region = makeRegion<MidiRegion>(0, 400);
    track->addRegion(region);
    // The result tells whether the length changed. 400 ticks reach into the third bar, so the
    // first call sets 576 and the next finds nothing to do.
    EXPECT_TRUE(song.updateLengthAllowDecrease(false));
    EXPECT_EQ(song.length(), 576u);
    EXPECT_FALSE(song.updateLengthAllowDecrease(false));
    // The content now needs two bars, 384 ticks. Without permission to shrink, the song keeps its
    // 576.
    region->setLength(200);
    EXPECT_FALSE(song.updateLengthAllowDecrease(false));
    EXPECT_TRUE(song.updateLengthAllowDecrease(true));
    EXPECT_EQ(song.length(), 384u);
}

TEST_F(SongFixture, SnapRecordForAGridLength) {
    struct Case {
        uint16_t ticks;
        uint8_t grid;
    };
    // The grid is the number of steps in a bar: 192 / 12 = 16. A length of 0 gives grid 0 instead
    // of a division by zero.
    for (const Case c : {Case{192, 1}, Case{96, 2}, Case{48, 4}, Case{24, 8}, Case{12, 16}, Case{0, 0}}) {
        const QuantParams q = song.getSnapQuantParamsForTicks(c.ticks, 1);
        EXPECT_EQ(q.grid, c.grid) << c.ticks;
        EXPECT_EQ(q.tuplet, 1);
        EXPECT_EQ(q.snapMode, 0);
        EXPECT_FLOAT_EQ(q.hardness, 1.0f);
        EXPECT_FLOAT_EQ(q.swing, 0.0f);
        EXPECT_FALSE(q.ends || q.autoQ);
        EXPECT_EQ(q.ticksPerBar, 192);
        EXPECT_EQ(q.ticksPerBeat, 48);
    }
    // The optional third argument is the snap mode, which is 0 when left out, as in the loop
    // above.
    EXPECT_EQ(song.getSnapQuantParamsForTicks(48, 3, 2).snapMode, 2);
    // With three beats the bar has 144 ticks, so that length is now the whole bar.
    song.setSignature(3);
    EXPECT_EQ(song.getSnapQuantParamsForTicks(144, 1).grid, 1);
}

TEST_F(SongFixture, MidiInputMatchingWithWildcards) {
    auto anyPortChannel3 = appendTrack<MidiTrack>(song);
    anyPortChannel3->setMidiInPort(126);
    anyPortChannel3->setMidiInChannel(3);
    // The channel isn't set, and the track matches any channel as it stands.
    auto port2AnyChannel = appendTrack<MidiTrack>(song);
    port2AnyChannel->setMidiInPort(2);
    // A sound lane is no MIDI track and must not turn up in a result.
    appendTrack<SoundLane>(song);
    using Found = std::vector<std::shared_ptr<MidiTrack>>;
    struct Case {
        uint8_t channel;
        uint32_t port;
        Found found;
    };
    // The value 126 matches anything, on the track as well as in the query: channel 126 on port 5
    // finds the track for channel 3, and channel 4 on port 126 finds the track on port 2. Several
    // matches come in track order.
    const Case cases[] = {
        {3, 5, {anyPortChannel3}},  {126, 5, {anyPortChannel3}}, {4, 5, {}},
        {4, 2, {port2AnyChannel}},  {3, 2, {anyPortChannel3, port2AnyChannel}},
        {4, 126, {port2AnyChannel}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(song.getMidiTracksWithInputChannel(c.channel, c.port), c.found)
            << int(c.channel) << "/" << c.port;
}

TEST_F(SongFixture, TrackListQueries) {
    auto lane = appendTrack<SoundLane>(song);
    auto midi = appendTrack<MidiTrack>(song);
    midi->setReleaseDuration(0.4f);
    // Two tracks without regions still count as an empty song.
    EXPECT_TRUE(song.isEmpty());
    auto r48k = audioRegion(0, 10, sound(0));
    r48k->sound()->setSampleRate(48000.0f);
    auto r44k = audioRegion(20, 10, sound(0));
    lane->addRegion(r48k);
    lane->addRegion(r44k);
    auto midiRegion = makeRegion<MidiRegion>(0, 10);
    midi->addRegion(midiRegion);
    lane->setBus(std::make_shared<SNBus>());
    auto effect = std::make_shared<SNEffectTemplate>();
    lane->bus()->addEffect(effect);

    EXPECT_EQ(song.getTrackCount(), 2);
    EXPECT_EQ(song.getMidiTrackCount(), 1);
    EXPECT_EQ(song.getSoundLaneCount(), 1);
    EXPECT_EQ(song.getAudioRegionCount(), 2u);
    EXPECT_EQ(song.getAudioRegionCountWithSamplerate(48000.0f), 1u);
    EXPECT_FLOAT_EQ(song.getLongestReleaseDuration(), 0.4f);
    EXPECT_FALSE(song.isEmpty());
    // Track numbers start at 1, so the second track is number 2 and number 3 is past the end.
    EXPECT_EQ(song.getTrackNumber(2), midi);
    EXPECT_EQ(song.getTrackNumber(3), nullptr);
    EXPECT_EQ(song.getTrackWithId(lane->trackId()), lane);
    EXPECT_EQ(song.getTrackWithId(0), nullptr);
    EXPECT_EQ(song.getTrackOfRegion(midiRegion.get()), midi);
    // This region is on no track. The temporary lives until the end of the statement, so its raw
    // pointer is valid during the call.
    EXPECT_EQ(song.getTrackOfRegion(makeRegion<MidiRegion>(0, 10).get()), nullptr);
    EXPECT_EQ(song.getTrackWithInsertEffect(effect.get()), lane);
    EXPECT_EQ(song.getTrackWithInsertEffect(nullptr), nullptr);
}

TEST_F(SongFixture, ATrackNumberFindsTheTrackAtItsPlaceAndAnyOtherWhileTheListIsRenumbered) {
    const auto first = appendTrack<MidiTrack>(song);
    const auto second = appendTrack<SoundLane>(song);
    const auto third = appendTrack<MidiTrack>(song);
    // A search from the front alone would fail the last case, where the first track carries 2 as
    // well, and a look at the place alone would fail "moved away from its place", where the third
    // place holds number 2. The lookup has to try the place first and then the rest of the list.
    struct Case {
        const char* what;
        uint16_t firstNumber, secondNumber, thirdNumber;
        uint16_t asked;
        std::shared_ptr<TrackTemplate> found;
    } cases[] = {
        {"numbered in order", 1, 2, 3, 2, second},
        {"the last", 1, 2, 3, 3, third},
        {"past the list", 1, 2, 3, 4, nullptr},
        {"no track is 0", 1, 2, 3, 0, nullptr},
        {"moved away from its place", 1, 3, 2, 3, second},
        {"numbered beyond the list", 1, 2, 7, 7, third},
        // Mid-renumbering two tracks carry a number: the one at its place answers.
        {"a number twice", 2, 2, 3, 2, second},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All three numbers are written in each round, so nothing remains from the case before.
        first->setTrackNumber(c.firstNumber);
        second->setTrackNumber(c.secondNumber);
        third->setTrackNumber(c.thirdNumber);
        EXPECT_EQ(song.getTrackNumber(c.asked), c.found);
    }
}

TEST_F(SongFixture, RegionsOverlappingARange) {
    auto first = appendTrack<MidiTrack>(song);
    auto second = appendTrack<MidiTrack>(song);
    auto endsAt100 = makeRegion<MidiRegion>(50, 50);
    auto startsAt100 = makeRegion<MidiRegion>(100, 50);
    auto muted = makeRegion<MidiRegion>(90, 20);
    muted->setMute(true);
    first->addRegion(endsAt100);
    first->addRegion(startsAt100);
    second->addRegion(muted);
    // The two edges are treated differently: a region ending exactly at the start of the range is
    // found, but one starting exactly at its end is not. Passing true as the third argument leaves
    // out muted regions.
    EXPECT_EQ(song.getRegionsFrom(100, 100, false), (Song::RegionList{endsAt100, muted}));
    EXPECT_EQ(song.getRegionsFrom(100, 100, true), (Song::RegionList{endsAt100}));
    EXPECT_EQ(song.getRegionsFrom(100, 101, uint16_t(2), uint16_t(2)), (Song::RegionList{muted}));
    // Reversed but existing track numbers give an empty list, while a number outside 1 to 2 gives
    // no list at all, so a caller has to tell the two results apart.
    EXPECT_EQ(song.getRegionsFrom(0, 1000, uint16_t(2), uint16_t(1)), Song::RegionList{});
    EXPECT_FALSE(song.getRegionsFrom(0, 1000, uint16_t(0), uint16_t(1)).has_value());
    EXPECT_FALSE(song.getRegionsFrom(0, 1000, uint16_t(1), uint16_t(3)).has_value());
}

TEST_F(SongFixture, ClearEmptiesTheSongButKeepsTheTimeBase) {
    struct Case {
        uint32_t right, length;
    };
    // The right locator is kept, but moved out to at least one bar: 96 becomes 192 and 1000 stays.
    // The length is then set to match it.
    for (const Case c : {Case{96, 192}, Case{1000, 1000}}) {
        Song s(automator);
        s.setTempo(100);
        // The test holds on to the track, so it can see afterwards that clear() took away its bus
        // and instrument rather than just dropping it from the list.
        auto midi = appendTrack<MidiTrack>(s);
        midi->setInstr(std::make_shared<Instrument>(Instrument::kSynth), true);
        midi->setBus(std::make_shared<SNBus>());
        auto lane = appendTrack<SoundLane>(s);
        lane->addRegion(audioRegion(0, 10, sound(0)));
        s.setSelectedTrack(lane);
        s.setCursor(300);
        s.setMarkerRight(c.right);
        s.setMarkerLeft(50);
        s.setLooping(true);
        NoticeCounter selected("trackSelected");
        s.clear();
        EXPECT_EQ(s.getTrackCount(), 0);
        EXPECT_EQ(s.selectedTrack(), nullptr);
        EXPECT_EQ(s.selectedMidiTrack(), nullptr);
        EXPECT_EQ(midi->bus(), nullptr);
        EXPECT_EQ(midi->instr(), nullptr);
        EXPECT_EQ(s.cursor(), 0);
        EXPECT_EQ(s.markerLeft(), 0u);
        EXPECT_EQ(s.markerRight(), c.length);
        EXPECT_EQ(s.length(), c.length);
        EXPECT_FALSE(s.looping());
        EXPECT_FLOAT_EQ(s.tempo(), 100.0f);
        // Counting on the test thread leaves out the earlier selection, whose notice comes from
        // another thread and may arrive late.
        EXPECT_GE(selected.onTestThread(), 1);
    }
}

TEST_F(SongFixture, CalculateEventsInvalidatesEveryTrack) {
    auto a = appendTrack<MidiTrack>(song);
    auto b = appendTrack<SoundLane>(song);
    // The flags are cleared first, so that the call has to set them on both tracks.
    a->setEventCursorInvalid(false);
    b->setEventCursorInvalid(false);
    NoticeCounter content("trackContentChanged");
    song.calculateEventsAndNotify(true);
    EXPECT_TRUE(a->eventCursorInvalid() && b->eventCursorInvalid());
    // There is one notice for the whole song, not one per track, and it is sent before the call
    // returns.
    EXPECT_EQ(content.onTestThread(), 1);
}

} // namespace
} // namespace tonaro
