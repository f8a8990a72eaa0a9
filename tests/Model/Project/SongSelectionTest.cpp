// Track selection, cursor, locators, loop jumps and the caches prepared before a loop jump.

#include <gtest/gtest.h>

#include <vector>

#include "Model/Instr/Instrument.h"
#include "Model/Project/AudioRegion.h"
#include "Model/Project/MidiEvent.h"
#include "Model/Project/MidiRegion.h"
#include "Model/Project/MidiTrack.h"
#include "Model/Project/Song.h"
#include "Model/Project/SoundLane.h"
#include "Sonnery/Sonnery.h"
#include "Sonnery/Sound/SNSound.h"
#include "tests/Model/Project/ModelTestSupport.h"

namespace tonaro {
namespace {

using testing::appendTrack;
using testing::FakeAutomator;
using testing::makeRegion;
using testing::NoticeCounter;

// The automator is declared ahead of the song that calls into it, so it is built first and
// destroyed last.
struct SongSelection : ::testing::Test {
    FakeAutomator automator;
    Song song{automator};
};

TEST_F(SongSelection, AnAudioTrackSelectsTheFirstMidiTrackForLiveInput) {
    auto lane = appendTrack<SoundLane>(song);
    auto firstMidi = appendTrack<MidiTrack>(song);
    auto secondMidi = appendTrack<MidiTrack>(song);
    NoticeCounter releaseKeys("releaseTouchedKeys");
    NoticeCounter selected("trackSelected");
    // The two notices differ in thread: releaseTouchedKeys has arrived on the calling thread when
    // setSelectedTrack returns, while trackSelected comes from another thread and has to be waited
    // for with settle.
    song.setSelectedTrack(lane);
    EXPECT_EQ(song.selectedTrack(), lane);
    EXPECT_EQ(song.selectedMidiTrack(), firstMidi);
    EXPECT_EQ(releaseKeys.onTestThread(), 1);
    EXPECT_EQ(selected.settle(1), 1);
    EXPECT_EQ(selected.onTestThread(), 0);

    song.setSelectedTrack(secondMidi);
    song.setSelectedTrack(lane); // the last selected MIDI track stays
    EXPECT_EQ(song.selectedMidiTrack(), secondMidi);
    // The lane is selected already, so this call announces nothing and the count stops at three:
    // lane, second MIDI track, lane.
    song.setSelectedTrack(lane);
    EXPECT_EQ(releaseKeys.count(), 3);
}

TEST_F(SongSelection, TheMidiInputTrackTakesItsInputKindFromTheInstrument) {
    struct Case {
        int32_t instrumentType; // -1: no instrument
        int32_t inputType;
    };
    for (const Case c : {Case{Instrument::kDrumSampler, 1}, Case{Instrument::kSynth, 0}, Case{-1, 0}}) {
        auto track = appendTrack<MidiTrack>(song);
        // The track starts with the opposite input kind, so the expected one can't be left over:
        // the drum sampler case goes from 0 to 1, the other two from 1 to 0.
        track->setInputType(1 - c.inputType);
        if (c.instrumentType >= 0) track->setInstr(std::make_shared<Instrument>(c.instrumentType), true);
        song.setSelectedMidiTrack(track);
        EXPECT_EQ(track->inputType(), c.inputType) << c.instrumentType;
    }
}

TEST_F(SongSelection, CursorChangesAreAnnouncedFromABackgroundQueue) {
    NoticeCounter playhead("playheadChanged");
    // A new song's cursor is already at 0, so this call doesn't reach the automator.
    song.setCursor(0);
    EXPECT_EQ(automator.applied, 0);
    song.setCursor(96);
    EXPECT_EQ(automator.lastApplied, 96u);
    EXPECT_EQ(playhead.settle(1), 1);
    EXPECT_EQ(playhead.onTestThread(), 0);
    // A repeated position is dropped: the notice count and the automator's count both stay at 1.
    song.setCursor(96);
    EXPECT_EQ(playhead.settle(1), 1);
    EXPECT_EQ(automator.applied, 1);
}

TEST_F(SongSelection, LocatorsAndLoopAnnounceChangesAtOnce) {
    song.setLength(768);
    NoticeCounter markers("markerChanged");
    NoticeCounter playback("playbackChanged");
    // A right locator beyond the end takes the length with it, here from 768 to 10,000.
    song.setMarkerRight(10'000);
    EXPECT_EQ(song.length(), 10'000u);
    song.setMarkerRight(10'000);
    song.setMarkerLeft(96);
    song.setMarkerLeft(96);
    song.setLooping(true);
    song.setLooping(true);
    // Four locator calls make two changes and two looping calls make one; no settle is needed,
    // because the notices are sent within the calls.
    EXPECT_EQ(markers.onTestThread(), 2);
    EXPECT_EQ(playback.onTestThread(), 1);
}

TEST_F(SongSelection, MarkerJumps) {
    struct Case {
        const char* jump;
        int32_t cursor;
        int32_t target;
    };
    // The stops are 0, 192, 768 and the real length 960. Going back, a stop just behind the cursor
    // is skipped, so that repeated jumps get past it: 220 is 28 ticks after 192 and goes on to 0,
    // while 221 is 29 ticks after and stops at 192. Going forward, a cursor at or past 960 stays
    // where it is, and one before the start goes to 192, not to 0.
    const Case cases[] = {
        {"prev", 780, 192},  {"prev", 800, 768}, {"prev", 220, 0},    {"prev", 221, 192},
        {"next", 100, 192},  {"next", -5, 192},  {"next", 192, 768},  {"next", 900, 960},
        {"next", 960, 960},  {"next", 1000, 1000}, {"left", 900, 192}, {"rewind", 900, 0},
    };
    for (const Case& c : cases) {
        Song s(automator);
        s.setMarkerRight(768);
        s.setMarkerLeft(192);
        appendTrack<MidiTrack>(s)->addRegion(makeRegion<MidiRegion>(0, 900)); // real length 960
        s.setCursor(c.cursor);
        const std::string jump = c.jump;
        if (jump == "prev")
            s.jumpToPrevMarker();
        else if (jump == "next")
            s.jumpToNextMarker();
        else if (jump == "left")
            s.jumpToLeftMarker();
        else
            s.rewind();
        EXPECT_EQ(s.cursor(), c.target) << c.jump << " from " << c.cursor;
    }
}

TEST_F(SongSelection, EventCursorsFollowTheSongCursor) {
    auto track = appendTrack<MidiTrack>(song);
    for (uint32_t pos : {0u, 100u}) {
        auto e = std::make_shared<MidiEvent>();
        e->setPos(pos);
        track->events().push_back(e);
    }
    // Before the start no event has been passed, so the index is 0.
    song.setCursor(-10);
    song.updateTrackEventCursors();
    EXPECT_EQ(track->eventCursor(), 0u);
    EXPECT_FALSE(track->eventCursorInvalid());
    // The event at 0 is behind and the one at 100 still ahead, which makes index 1 the next to
    // play.
    song.setCursor(50);
    song.updateTrackEventCursors();
    EXPECT_EQ(track->eventCursor(), 1u);
    song.invalidateTrackEventCursors();
    EXPECT_TRUE(track->eventCursorInvalid());
}

/** An audio region that records the cache positions asked of it. */
class SpyAudioRegion : public AudioRegion {
public:
    std::vector<uint32_t> cachedFrames;
    // The base class isn't called, so the test sees the requested frame and nothing is cached.
    void addTemporaryCacheForPos(uint32_t frame) override { cachedFrames.push_back(frame); }
};

// The in point of 100 frames shows up as the "+ 100" in the expected positions. The sample rate is
// needed to turn ticks into frames: at 120 bpm 96 ticks are 1 s, or 44,100 frames.
std::shared_ptr<SpyAudioRegion> spyRegion(uint32_t pos, uint32_t length, uint32_t inPoint = 100) {
    auto r = makeRegion<SpyAudioRegion>(pos, length);
    auto sound = std::make_shared<SNSound>();
    sound->setSampleRate(44100.0f);
    r->setSound(sound);
    r->setInPoint(inPoint);
    return r;
}

// The base fixture is complete before lane is initialized, so appendTrack can use the song here.
// The loop runs from 192 to 768 with the cursor inside it at 700.
struct LoopPrecache : SongSelection {
    std::shared_ptr<SoundLane> lane = appendTrack<SoundLane>(song);
    LoopPrecache() {
        song.setMarkerRight(768);
        song.setMarkerLeft(192);
        song.setLooping(true);
        song.setCursor(700);
        // The engine is one shared instance whose idle flag outlives a test, so it is set here
        // afresh.
        Sonnery::sharedInstance().setIdle(false);
    }
    std::vector<uint32_t> precache(const std::shared_ptr<SpyAudioRegion>& atLeft) {
        song.precacheSoundsForNextLoop();
        return atLeft->cachedFrames;
    }
};

TEST_F(LoopPrecache, ARegionSpanningTheLoopIsPreparedAtTheLeftLocator) {
    auto region = spyRegion(0, 1000);
    lane->addRegion(region);
    EXPECT_EQ(precache(region), (std::vector<uint32_t>{88200 + 100})); // 192 ticks = 2 s
}

TEST_F(LoopPrecache, ARegionStartingBeforeTheLeftLocatorIsPrepared) {
    auto region = spyRegion(96, 200);
    lane->addRegion(region);
    // This region runs from 400 to exactly 768, so another one plays into the right locator; the
    // region under the left locator is prepared even though the two share no cache.
    lane->addRegion(spyRegion(400, 368));
    EXPECT_EQ(precache(region), (std::vector<uint32_t>{44100 + 100})); // 96 ticks = 1 s
}

TEST_F(LoopPrecache, ARegionAtTheLeftLocatorNeedsOneSharingItsCacheAtTheRight) {
    struct Case {
        uint32_t rightEnd;
        bool sharing;
        bool prepared;
    };
    // Half a second (48 ticks) before the right locator still counts as playing into it.
    for (const Case c : {Case{768, false, false}, Case{768, true, true}, Case{740, true, true},
                         Case{700, true, false}}) {
        Song s(automator);
        auto track = appendTrack<SoundLane>(s);
        s.setMarkerRight(768);
        s.setMarkerLeft(192);
        s.setLooping(true);
        // This region starts exactly on the left locator, so its offset is 0 and the expected
        // frame is the bare in point, 100.
        auto atLeft = spyRegion(192, 208);
        auto atRight = spyRegion(400, c.rightEnd - 400);
        if (c.sharing) atRight->setCacheSharingRegion(atLeft);
        track->addRegion(atLeft);
        track->addRegion(atRight);
        Sonnery::sharedInstance().setIdle(false);
        s.precacheSoundsForNextLoop();
        EXPECT_EQ(atLeft->cachedFrames.size(), c.prepared ? 1u : 0u) << c.rightEnd << "/" << c.sharing;
        if (c.prepared) {
            EXPECT_EQ(atLeft->cachedFrames[0], 100u);
        }
        // The region at the right decides whether the left one is prepared, but gets no request of
        // its own.
        EXPECT_TRUE(atRight->cachedFrames.empty());
    }
}

// Each case starts from a state that would prepare the region, with both locators inside it and
// the cursor at 700, and then breaks one condition. The lambdas capture nothing, so they fit the
// plain function pointer.
TEST_F(LoopPrecache, NothingIsPreparedOutsideARunningLoop) {
    struct Case {
        const char* what;
        void (*setUp)(Song&, SoundLane&);
    };
    const Case cases[] = {
        {"looping off", [](Song& s, SoundLane&) { s.setLooping(false); }},
        {"cursor past the right locator", [](Song& s, SoundLane&) { s.setCursor(769); }},
        {"negative cursor", [](Song& s, SoundLane&) { s.setCursor(-1); }},
        {"engine idle", [](Song&, SoundLane&) { Sonnery::sharedInstance().setIdle(true); }},
        {"frozen track", [](Song&, SoundLane& l) { l.setFrozenByTrack(std::make_shared<SoundLane>()); }},
    };
    for (const Case& c : cases) {
        auto region = spyRegion(0, 1000);
        Song s(automator);
        auto track = appendTrack<SoundLane>(s);
        track->addRegion(region);
        s.setMarkerRight(768);
        s.setMarkerLeft(192);
        s.setLooping(true);
        s.setCursor(700);
        // This has to come before setUp: the idle case leaves the shared engine idle for the next
        // round, and its own change must not be undone before the call under test.
        Sonnery::sharedInstance().setIdle(false);
        c.setUp(s, *track);
        s.precacheSoundsForNextLoop();
        EXPECT_TRUE(region->cachedFrames.empty()) << c.what;
    }
}

} // namespace
} // namespace tonaro
