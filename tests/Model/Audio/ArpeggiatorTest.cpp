/*
 * Checks how held keys become repeated notes, either on the grid ticks of a running song or by the
 * arpeggiator's own timer while the transport stands. The fixture takes over the track's event
 * routing and collects what arrives in routed, from which struck picks the key-downs. The own
 * timer's steps come due only through advance, so a test can place a key at an exact distance from
 * a step. Clock, event handler and song are shared by the process, so SetUp sets them before each
 * test.
 */
#include "Model/Audio/Arpeggiator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "Model/Project/MidiEvent.h"
#include "Model/Project/MidiTrack.h"
#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "Model/Project/TrackMediator.h"
#include "platform/HostTime.h"
#include "platform/RunLoop.h"

namespace tonaro {
namespace {

using namespace std::chrono_literals;

/** A note the arpeggiator routed to the track. */
struct Routed {
    int32_t type;
    uint8_t key;
    int32_t source;
};

std::shared_ptr<MidiEvent> key(int32_t type, uint8_t number, uint16_t velocity = 100) {
    auto e = std::make_shared<MidiEvent>();
    e->setType(type);
    e->setKey(number);
    e->setValue(velocity);
    return e;
}

/** A track's arpeggiator on the manual clock, with the routed notes recorded. At the new
    song's tempo 120 and 48 ticks per beat, grid 48 is a step of 0.5 s. */
class ArpeggiatorTest : public ::testing::Test {
protected:
    static constexpr uint64_t kNanosPerSecond = 1'000'000'000;

    void SetUp() override {
        platform::setClockForTesting(&clock);
        Project::sharedInstance().song().setTempo(120);
        TrackMediator::setEventHandlerForTesting(
            [this](MidiTrack&, const std::shared_ptr<MidiEvent>& event, int32_t source) {
                // Key-ups can arrive while the test thread sits in a wait, so the list is guarded
                // and each arrival wakes the waiter.
                std::lock_guard lock(mutex);
                routed.push_back({event->type(), event->key(), source});
                changed.notify_all();
            });
        arp = std::make_unique<Arpeggiator>(track);
        arp->setEnabled(true);
    }
    void TearDown() override {
        // The arpeggiator goes first, while the handler and the clock it was built with are still
        // in place; both refer to members of this fixture.
        arp.reset();
        TrackMediator::setEventHandlerForTesting(nullptr);
        platform::setClockForTesting(nullptr);
    }
    /** Keys struck so far, in order (key-ups left out). */
    std::vector<uint8_t> struck() {
        std::lock_guard lock(mutex);
        std::vector<uint8_t> keys;
        for (const Routed& r : routed)
            if (r.type == MidiEvent::kNoteOn) keys.push_back(r.key);
        return keys;
    }
    // Moves the clock in one jump and then drains the main run loop, which is where a timer step
    // that has come due is carried out. Without the drain the strike would not be in routed yet.
    void advance(double seconds) {
        clock.advanceNanos(uint64_t(seconds * double(kNanosPerSecond)));
        platform::RunLoop::main().drain();
    }

    platform::ManualClock clock;
    MidiTrack track;
    std::unique_ptr<Arpeggiator> arp;
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<Routed> routed; // guarded by mutex
};

struct GridCase {
    uint16_t grid;
    uint8_t tuplet;
    uint8_t storedTuplet;
    uint32_t stepTicks;
    int32_t noteTicks;
};

// A dotted step is 3/2 of the grid and a triplet step 2/3 of it: 48 gives 72 and 32 ticks. The
// note lasts three quarters of its step, so 72 becomes 54 and 8 becomes 6. The unknown tuplet 7 is
// stored as straight, and grid 0 gives zero for both lengths.
TEST_F(ArpeggiatorTest, StepAndNoteLengthFollowGridAndTuplet) {
    const Song& song = Project::sharedInstance().song();
    const std::vector<GridCase> cases = {
        {48, Arpeggiator::kStraight, 1, 48, 36}, {48, Arpeggiator::kDotted, 2, 72, 54},
        {48, Arpeggiator::kTriplet, 3, 32, 24},  {24, 7, 1, 24, 18},
        {12, Arpeggiator::kTriplet, 3, 8, 6},    {0, Arpeggiator::kStraight, 1, 0, 0},
    };
    for (const GridCase& c : cases) {
        arp->setGrid(c.grid);
        arp->setTuplet(c.tuplet);
        EXPECT_EQ(arp->tuplet(), c.storedTuplet) << c.grid << "/" << int(c.tuplet);
        EXPECT_EQ(arp->getGridTicks(), c.stepTicks) << c.grid << "/" << int(c.tuplet);
        EXPECT_DOUBLE_EQ(arp->getNoteLengthSeconds(), song.convertTicksToSeconds(c.noteTicks));
    }
}

TEST_F(ArpeggiatorTest, NewArpeggiatorIsOffWithAStraightQuarterGrid) {
    Arpeggiator fresh(track);
    EXPECT_FALSE(fresh.enabled());
    EXPECT_EQ(fresh.mode(), 0);
    EXPECT_EQ(fresh.grid(), 48);
    EXPECT_EQ(fresh.tuplet(), Arpeggiator::kStraight);
    EXPECT_FALSE(fresh.playbackRunning());
}

TEST_F(ArpeggiatorTest, WhilePlayingHeldKeysSoundOnGridTicksOnly) {
    // Set before the key comes in: with the transport standing, the key would strike at once and
    // start the own timer.
    arp->setPlaybackRunning(true);
    arp->triggerKey(key(MidiEvent::kNoteOn, 60));
    EXPECT_FALSE(arp->ownTimingRunning());
    std::vector<int32_t> strikeTicks;
    // The range starts below zero to show that negative ticks, as in a count-in, follow the same
    // grid: -48 is a multiple of 48 and strikes.
    for (int32_t t = -48; t <= 100; ++t) {
        const std::size_t before = struck().size();
        arp->triggerSongTick(t);
        if (struck().size() > before) strikeTicks.push_back(t);
    }
    EXPECT_EQ(strikeTicks, (std::vector<int32_t>{-48, 0, 48, 96}));
    std::lock_guard lock(mutex);
    EXPECT_EQ(routed.front().source, Arpeggiator::kRepeatSource);
}

// Ticks 0 and 48 both lie on the grid, so only the mode and then the enabled flag can keep them
// silent. The key stays held in the other mode.
TEST_F(ArpeggiatorTest, DisabledOrInAnotherModeNothingIsStruck) {
    arp->setPlaybackRunning(true);
    arp->triggerKey(key(MidiEvent::kNoteOn, 60));
    arp->setMode(1);
    arp->triggerSongTick(0);
    EXPECT_EQ(arp->heldKeyCount(), 1u);
    arp->setMode(0);
    arp->setEnabled(false);
    arp->triggerSongTick(48);
    EXPECT_TRUE(struck().empty());
}

TEST_F(ArpeggiatorTest, StandingTransportStrikesAtOnceThenEveryStep) {
    arp->triggerKey(key(MidiEvent::kNoteOn, 60));
    EXPECT_TRUE(arp->ownTimingRunning());
    EXPECT_EQ(struck(), (std::vector<uint8_t>{60}));
    advance(0.25);
    EXPECT_EQ(struck().size(), 1u);
    advance(0.25);
    advance(0.5);
    EXPECT_EQ(struck(), (std::vector<uint8_t>{60, 60, 60}));
}

// A late key sounds at once if it is close enough behind the last step: 5 ms is, 20 ms is not. The
// waits add up to 0.005 + 0.015 + 0.48 = 0.5 s, so the last one ends on the next step, where the
// three keys sound in the order they were pressed.
TEST_F(ArpeggiatorTest, AKeyJustAfterAStepJoinsItAndALaterOneWaits) {
    arp->triggerKey(key(MidiEvent::kNoteOn, 60));
    advance(0.005);
    arp->triggerKey(key(MidiEvent::kNoteOn, 64)); // 5 ms after the step
    EXPECT_EQ(struck(), (std::vector<uint8_t>{60, 64}));
    advance(0.015);
    arp->triggerKey(key(MidiEvent::kNoteOn, 67)); // 20 ms after it
    EXPECT_EQ(struck().size(), 2u);
    advance(0.48);
    EXPECT_EQ(struck(), (std::vector<uint8_t>{60, 64, 60, 64, 67}));
}

TEST_F(ArpeggiatorTest, ReleasingTheLastKeyStopsTheTimerAndANewKeyRestartsIt) {
    arp->triggerKey(key(MidiEvent::kNoteOn, 60));
    arp->triggerKey(key(MidiEvent::kNoteOn, 60)); // joins the step; both go with the note-off
    EXPECT_EQ(arp->heldKeyCount(), 2u);
    arp->triggerKey(key(MidiEvent::kNoteOff, 60));
    EXPECT_FALSE(arp->ownTimingRunning());
    EXPECT_EQ(arp->heldKeyCount(), 0u);
    advance(1.0);
    EXPECT_EQ(struck().size(), 2u);
    arp->triggerKey(key(MidiEvent::kNoteOn, 62));
    EXPECT_EQ(struck(), (std::vector<uint8_t>{60, 60, 62}));
    EXPECT_TRUE(arp->ownTimingRunning());
}

TEST_F(ArpeggiatorTest, TheFirstSongTickTakesOverFromTheOwnTimer) {
    arp->triggerKey(key(MidiEvent::kNoteOn, 60));
    // Tick 5 is off the grid, so it strikes nothing itself, yet it is enough to mark playback as
    // running and stop the own timer.
    arp->triggerSongTick(5);
    EXPECT_FALSE(arp->ownTimingRunning());
    EXPECT_TRUE(arp->playbackRunning());
    advance(1.0);
    EXPECT_EQ(struck().size(), 1u);
}

// Steps are counted from the last strike and not from the change: with strikes at 0 s and the
// change at 0.1 s, the next come at 0.25 s and 0.5 s.
TEST_F(ArpeggiatorTest, AGridChangeRealignsTheOwnTimer) {
    arp->triggerKey(key(MidiEvent::kNoteOn, 60));
    advance(0.1);
    arp->setGrid(24); // 0.25 s steps: the next one 0.15 s from now
    advance(0.14);
    EXPECT_EQ(struck().size(), 1u);
    advance(0.01);
    EXPECT_EQ(struck().size(), 2u);
    advance(0.25);
    EXPECT_EQ(struck().size(), 3u);
}

TEST_F(ArpeggiatorTest, EachStruckNoteGetsItsKeyUp) {
    Project::sharedInstance().song().setTempo(960); // notes of 46.875 ms
    arp->triggerKey(key(MidiEvent::kNoteOn, 60));
    // Taken only after triggerKey has returned, because the strike is routed within that call and
    // the handler needs the same mutex. The wait gives the mutex up, and the key-up comes without
    // the manual clock being moved.
    std::unique_lock lock(mutex);
    ASSERT_TRUE(changed.wait_for(lock, 10s, [&] {
        return std::any_of(routed.begin(), routed.end(), [](const Routed& r) {
            return r.type == MidiEvent::kNoteOff && r.key == 60 && r.source == Arpeggiator::kRepeatSource;
        });
    }));
}

TEST_F(ArpeggiatorTest, SwitchedOnWhileKeysArePressedItHoldsThem) {
    {
        std::lock_guard lock(track.pressedKeysLock());
        // Put straight into the track's list, so the arpeggiator learns of these keys only through
        // triggerAllPressedKeys.
        track.pressedKeys().push_back(key(MidiEvent::kNoteOn, 48));
        track.pressedKeys().push_back(key(MidiEvent::kNoteOn, 52));
    }
    arp->setPlaybackRunning(true);
    arp->triggerAllPressedKeys();
    EXPECT_EQ(arp->heldKeyCount(), 2u);
    arp->triggerSongTick(96);
    EXPECT_EQ(struck(), (std::vector<uint8_t>{48, 52}));
}

TEST_F(ArpeggiatorTest, ReleaseAllKeysForgetsThemAndSetsVelocityOnTheHeldOnes) {
    arp->setPlaybackRunning(true);
    auto held = key(MidiEvent::kNoteOn, 60, 100);
    arp->triggerKey(held);
    arp->setVelocityForPlayingKeys(30);
    // The arpeggiator holds the event it was handed, so the new velocity shows in the caller's own
    // object.
    EXPECT_EQ(held->value(), 30);
    arp->releaseAllKeys();
    arp->triggerSongTick(0);
    EXPECT_TRUE(struck().empty());
}

} // namespace
} // namespace tonaro
