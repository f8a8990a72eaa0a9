/*
 * Checks what adding, moving and deleting tracks through the list does to the song behind it:
 * numbers, names, colours, buses, sends, selection, automation targets and notices. The fixture
 * builds a fresh song over a recording automator, and the results are read back from the song, the
 * returned tracks or the recorder. The router and the send buses belong to shared engine objects
 * that outlive a case, so bus totals are compared with a count noted beforehand. A send has to
 * exist before a track is added if the new track is to feed it from the start.
 */
#include "Model/Project/SongTrackList.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "Model/Audio/AudioController.h"
#include "Model/Effects/SNBrimvaleChannelStrip.h"
#include "Model/Effects/SNBrimvaleVeritone.h"
#include "Model/Instr/Instrument.h"
#include "Model/Project/MidiTrack.h"
#include "Model/Project/SoundLane.h"
#include "Sonnery/Buses/SNBus.h"
#include "Sonnery/Buses/SNBusFeed.h"
#include "Sonnery/Buses/SNRouter.h"
#include "Sonnery/Sonnery.h"
#include "tests/Model/Project/ModelTestSupport.h"
#include "tests/support/TempHome.h"

namespace tonaro {
namespace {

using testing::NoticeCounter;

/** Records the target swaps of track moves. */
class SwapRecorder : public Automator {
public:
    // Id pairs in the order of the calls; a track's id is its number times 100, so track 2 appears
    // as 200.
    std::vector<std::pair<int32_t, int32_t>> swaps;
    void swapTargetId(int32_t a, int32_t b) override { swaps.emplace_back(a, b); }
};

// The order of the members matters: the song works on the automator and the list on the song, so
// each is declared before its user and destroyed after it.
struct SongTrackListTest : ::testing::Test {
    testing::TempHome home; // the default inserts read the factory presets of the home
    SwapRecorder automator;
    Song song{automator};
    SongTrackList list{song};
};

// The index counts from 0, so 15 is the last colour of the palette and 16 wraps round to the
// first.
TEST_F(SongTrackListTest, ColoursRepeatEverySixteenTracks) {
    EXPECT_EQ(SongTrackList::getTrackColor(0), PWColor::colorWithHex(0x428EBD));
    EXPECT_EQ(SongTrackList::getTrackColor(16), PWColor::colorWithHex(0x428EBD));
    EXPECT_EQ(SongTrackList::getTrackColor(15), PWColor::colorWithHex(0x38A8AA));
}

TEST_F(SongTrackListTest, AddedAudioTrackIsNumberedColouredAndFeedsMainOutput) {
    NoticeCounter changed("trackListChanged");
    auto track = list.addSoundLaneWithEffects(false);
    ASSERT_TRUE(track);
    EXPECT_EQ(track->trackNumber(), 1);
    EXPECT_EQ(track->color(), PWColor::colorWithHex(0x428EBD));
    // The braces make a list with the single bus number 1, not a list of a given size.
    EXPECT_EQ(track->getOutputBusNumbers(), std::vector<uint8_t>{1});
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(SongTrackListTest, AddRefusedAtTrackLimit) {
    {
        platform::MonitorGuard lock(song.tracksLock());
        // The lanes go straight into the song, past the list, so the limit is reached without
        // making buses or sending notices.
        for (int i = 0; i < SongTrackList::kMaxTracks; ++i) song.tracks().push_back(std::make_shared<SoundLane>());
    }
    EXPECT_FALSE(list.addSoundLaneWithEffects(false));
    EXPECT_EQ(song.getTrackCount(), SongTrackList::kMaxTracks);
}

TEST_F(SongTrackListTest, MoveRenumbersAndSwapsAutomationTargets) {
    for (int i = 0; i < 5; ++i) list.addSoundLaneWithEffects(false);
    auto moved = song.getTrackNumber(2);
    // The second argument is an offset, not a target place: track 2 moved by 2 becomes track 4,
    // and the old tracks 3 and 4 slide down to 2 and 3.
    list.moveTrackNumber(2, 2);
    EXPECT_EQ(moved->trackNumber(), 4);
    EXPECT_EQ(song.getTrackNumber(4), moved);
    // The move goes one place at a time. Swapping 200 with 300 and then 300 with 400 carries the
    // moved track's automation to 400, and leaves that of the old track 3 at 200 and of the old
    // track 4 at 300.
    const std::vector<std::pair<int32_t, int32_t>> expected{{200, 300}, {300, 400}};
    EXPECT_EQ(automator.swaps, expected);
    for (uint16_t n = 1; n <= 5; ++n) EXPECT_EQ(song.getTrackNumber(n)->trackNumber(), n);
}

TEST_F(SongTrackListTest, MoveAtEndsStopsOrDoesNothing) {
    for (int i = 0; i < 5; ++i) list.addSoundLaneWithEffects(false);
    NoticeCounter changed("trackListChanged");
    // Track 5 is already the last, so nothing moves and no notice goes out.
    list.moveTrackNumber(5, 3);
    EXPECT_EQ(changed.count(), 0);
    auto fourth = song.getTrackNumber(4);
    // Only one of the three places asked for is left, so the track stops at 5 and the shortened
    // move is still announced once.
    list.moveTrackNumber(4, 3);
    EXPECT_EQ(fourth->trackNumber(), 5);
    EXPECT_EQ(changed.count(), 1);
}

} // namespace
} // namespace tonaro

namespace tonaro {
namespace {

TEST_F(SongTrackListTest, DeleteSelectsNeighbourAndRenumbers) {
    struct Case { uint16_t deleted; uint16_t selectedAfter; };
    // Deleting track 1 selects the old track 2, which then becomes number 1. Deleting track 3
    // selects track 2, whose number stays.
    for (const Case c : {Case{1, 1}, Case{3, 2}}) {
        Song s{automator};
        SongTrackList l{s};
        for (int i = 0; i < 3; ++i) l.addSoundLaneWithEffects(false);
        auto victim = s.getTrackNumber(c.deleted);
        // The neighbour is fetched before the deletion, because afterwards the same number can
        // mean another track.
        auto expected = s.getTrackNumber(c.deleted == 1 ? 2 : c.deleted - 1);
        s.setSelectedTrack(victim);
        l.deleteTrack(victim);
        EXPECT_EQ(s.getTrackCount(), 2);
        EXPECT_EQ(s.selectedTrack(), expected);
        EXPECT_EQ(s.selectedTrack()->trackNumber(), c.selectedAfter);
    }
}

} // namespace
} // namespace tonaro

namespace tonaro {
namespace {

TEST_F(SongTrackListTest, AddedMidiTrackIsNamedAfterItsInstrumentOrItsNumber) {
    NoticeCounter instrChanged("instrChanged");
    NoticeCounter listChanged("trackListChanged");
    auto plain = list.addMidiTrackWithInstr(nullptr, false);
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->name(), "MIDI Track 1");
    EXPECT_EQ(plain->color(), PWColor::colorWithHex(0x428EBD));
    EXPECT_EQ(plain->getOutputBusNumbers(), std::vector<uint8_t>{1});
    EXPECT_EQ(instrChanged.onTestThread(), 1);
    EXPECT_EQ(listChanged.onTestThread(), 1);

    auto piano = std::make_shared<Instrument>(Instrument::kSampler);
    piano->setName("Piano");
    // The track takes its attack and release from these defaults of the instrument when it is
    // added.
    piano->setDefaultAttack(0.5f);
    piano->setDefaultRelease(1.5f);
    auto named = list.addMidiTrackWithInstr(piano, false);
    EXPECT_EQ(named->trackNumber(), 2);
    EXPECT_EQ(named->name(), "Piano");
    EXPECT_EQ(named->instr(), piano);
    EXPECT_FLOAT_EQ(named->attackDuration(), 0.5f);
    EXPECT_FLOAT_EQ(named->releaseDuration(), 1.5f);
    EXPECT_EQ(song.getTrackNumber(2), named);
}

TEST_F(SongTrackListTest, NewTrackGetsAMeteredBusInTheRouterAndHalfLevelDisabledSends) {
    AudioController& controller = AudioController::sharedInstance();
    auto sendA = controller.addSendBus();
    auto sendB = controller.addSendBus();
    // Counted after the two sends were added, so that the difference at the end comes from the two
    // new tracks alone.
    const uint16_t busesBefore = Sonnery::sharedInstance().router().busCount();
    for (const auto& track : std::vector<std::shared_ptr<TrackTemplate>>{list.addSoundLaneWithEffects(false),
                                                                         list.addMidiTrackWithInstr(nullptr, false)}) {
        const auto& bus = track->bus();
        ASSERT_TRUE(bus);
        EXPECT_TRUE(bus->levelMetering());
        EXPECT_EQ(bus->renderOrder(), 0);
        for (const auto& send : {sendA, sendB}) {
            const SNBusFeed* feed = bus->getBusFeedOfOutput(send.get());
            ASSERT_TRUE(feed);
            // The level is already at half while the feed is off, so a new track has a feed for
            // each existing send without it being switched on.
            EXPECT_FLOAT_EQ(feed->level.load(), 0.5f);
            EXPECT_FALSE(feed->enabled.load());
        }
    }
    EXPECT_EQ(Sonnery::sharedInstance().router().busCount(), busesBefore + 2);
}

TEST_F(SongTrackListTest, ASendOnEveryTrackReusesExistingFeeds) {
    auto send = AudioController::sharedInstance().addSendBus();
    auto first = list.addSoundLaneWithEffects(false); // already feeds the send
    // This lane bypasses the list, so it has no bus until addInsertBusForTrack gives it one.
    auto later = std::make_shared<SoundLane>();
    testing::appendTrack(song, later);
    list.addInsertBusForTrack(later.get()); // no feed yet
    const uint16_t outputsBefore = first->bus()->getOutputCount();
    // One call meets both situations: the first track's feed is updated in place, which keeps its
    // output count, and the later track gets a new feed. Both end at level 0.8 and enabled.
    list.addSendBusForAllTracks(send, 0.8f, true);
    EXPECT_EQ(first->bus()->getOutputCount(), outputsBefore);
    for (const auto& track : {std::shared_ptr<TrackTemplate>(first), std::shared_ptr<TrackTemplate>(later)}) {
        const SNBusFeed* feed = track->bus()->getBusFeedOfOutput(send.get());
        ASSERT_TRUE(feed);
        EXPECT_FLOAT_EQ(feed->level.load(), 0.8f);
        EXPECT_TRUE(feed->enabled.load());
    }
    EXPECT_FALSE(list.addInsertBusForTrack(nullptr));
}

TEST_F(SongTrackListTest, DefaultInsertsAreADisabledChannelStripThenEqualiser) {
    auto bare = list.addSoundLaneWithEffects(false);
    EXPECT_EQ(bare->bus()->getEffectCount(), 0);
    for (const auto& track : std::vector<std::shared_ptr<TrackTemplate>>{list.addSoundLaneWithEffects(true),
                                                                         list.addMidiTrackWithInstr(nullptr, true)}) {
        const auto& bus = *track->bus();
        ASSERT_EQ(bus.getEffectCount(), 2);
        // Comparing type_info demands the exact class, and the position matters: the channel strip
        // comes before the equaliser.
        EXPECT_EQ(*bus.getEffectClassAtIndex(0), typeid(SNBrimvaleChannelStrip));
        EXPECT_EQ(*bus.getEffectClassAtIndex(1), typeid(SNBrimvaleVeritone));
        EXPECT_FALSE(bus.getEffectAtIndex(0)->enabled());
        EXPECT_FALSE(bus.getEffectAtIndex(1)->enabled());
    }
}

TEST_F(SongTrackListTest, AddingAMidiTrackIsRefusedAtTheTrackLimitToo) {
    {
        platform::MonitorGuard lock(song.tracksLock());
        for (int i = 0; i < SongTrackList::kMaxTracks; ++i) song.tracks().push_back(std::make_shared<SoundLane>());
    }
    NoticeCounter listChanged("trackListChanged");
    // Effects are asked for here, yet the refusal returns no track, leaves the count alone and
    // sends no notice.
    EXPECT_FALSE(list.addMidiTrackWithInstr(nullptr, true));
    EXPECT_EQ(song.getTrackCount(), SongTrackList::kMaxTracks);
    EXPECT_EQ(listChanged.count(), 0);
}

} // namespace
} // namespace tonaro

namespace tonaro {
namespace {

TEST(SongBuses, ASongThatGoesAwayReleasesItsTrackBusesFromTheEngine) {
    SNRouter& router = Sonnery::sharedInstance().router();
    auto send = AudioController::sharedInstance().addSendBus();
    const uint16_t busesBefore = router.busCount();
    // A weak pointer watches the bus without keeping it alive, which a shared one would do and so
    // defeat the last check.
    std::weak_ptr<SNBus> trackBus;
    {
        // The block ends the lives of list, song and automator, in that order, before the router
        // is counted again.
        Automator automator;
        Song song(automator);
        SongTrackList list(song);
        trackBus = list.addSoundLaneWithEffects(false)->bus();
        list.addMidiTrackWithInstr(nullptr, false);
        ASSERT_EQ(router.busCount(), busesBefore + 2);
        ASSERT_TRUE(trackBus.lock()->getBusFeedOfOutput(send.get()));
    }
    EXPECT_EQ(router.busCount(), busesBefore);
    EXPECT_TRUE(trackBus.expired());
}

TEST_F(SongTrackListTest, DeletingTheSelectedMidiTrackHandsLiveInputToAnotherMidiTrack) {
    auto firstMidi = list.addMidiTrackWithInstr(nullptr, false);
    auto audio = list.addSoundLaneWithEffects(false);
    // The order is MIDI, audio, MIDI, so the direct neighbour of the deleted track cannot take
    // over as the selected MIDI track.
    auto lastMidi = list.addMidiTrackWithInstr(nullptr, false);
    song.setSelectedTrack(firstMidi);
    ASSERT_EQ(song.selectedMidiTrack(), firstMidi);
    const uint16_t busesBefore = Sonnery::sharedInstance().router().busCount();

    list.deleteTrack(firstMidi);
    EXPECT_EQ(song.selectedTrack(), audio);
    EXPECT_EQ(song.selectedMidiTrack(), lastMidi);
    // The test still holds the deleted track, so its bus must be given up by the deletion itself
    // and not by the track's destructor.
    EXPECT_FALSE(firstMidi->bus());
    EXPECT_EQ(Sonnery::sharedInstance().router().busCount(), busesBefore - 1);
    EXPECT_EQ(audio->trackNumber(), 1);
    EXPECT_EQ(lastMidi->trackNumber(), 2);
    // Deleting a null track is accepted and changes nothing.
    list.deleteTrack(nullptr);
    EXPECT_EQ(song.getTrackCount(), 2);
}

} // namespace
} // namespace tonaro
