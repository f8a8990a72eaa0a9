#include "Model/Project/SongTrackList.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "Model/Project/SoundLane.h"
#include "tests/Model/Project/ModelTestSupport.h"

namespace tonaro {
namespace {

using testing::NoticeCounter;

/** Records the target swaps of track moves. */
class SwapRecorder : public Automator {
public:
    std::vector<std::pair<int32_t, int32_t>> swaps;
    void swapTargetId(int32_t a, int32_t b) override { swaps.emplace_back(a, b); }
};

struct SongTrackListTest : ::testing::Test {
    SwapRecorder automator;
    Song song{automator};
    SongTrackList list{song};
};

TEST_F(SongTrackListTest, ColoursRepeatEverySixteenTracks) {
    EXPECT_EQ(SongTrackList::getTrackColor(0), PWColor::colorWithHex(0x428EBD));
    EXPECT_EQ(SongTrackList::getTrackColor(16), PWColor::colorWithHex(0x428EBD));
    EXPECT_EQ(SongTrackList::getTrackColor(15), PWColor::colorWithHex(0x38A8AA));
}

TEST_F(SongTrackListTest, AddedAudioTrackIsNumberedColouredAndFeedsMainOutput) {
    NoticeCounter changed("trackListChanged");
    auto track = list.addSoundLane();
    ASSERT_TRUE(track);
    EXPECT_EQ(track->trackNumber(), 1);
    EXPECT_EQ(track->color(), PWColor::colorWithHex(0x428EBD));
    EXPECT_EQ(track->getOutputBusNumbers(), std::vector<uint8_t>{1});
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(SongTrackListTest, AddRefusedAtTrackLimit) {
    {
        platform::MonitorGuard lock(song.tracksLock());
        for (int i = 0; i < SongTrackList::kMaxTracks; ++i) song.tracks().push_back(std::make_shared<SoundLane>());
    }
    EXPECT_FALSE(list.addSoundLane());
    EXPECT_EQ(song.getTrackCount(), SongTrackList::kMaxTracks);
}

TEST_F(SongTrackListTest, MoveRenumbersAndSwapsAutomationTargets) {
    for (int i = 0; i < 5; ++i) list.addSoundLane();
    auto moved = song.getTrackNumber(2);
    list.moveTrackNumber(2, 2);
    EXPECT_EQ(moved->trackNumber(), 4);
    EXPECT_EQ(song.getTrackNumber(4), moved);
    const std::vector<std::pair<int32_t, int32_t>> expected{{200, 300}, {300, 400}};
    EXPECT_EQ(automator.swaps, expected);
    for (uint16_t n = 1; n <= 5; ++n) EXPECT_EQ(song.getTrackNumber(n)->trackNumber(), n);
}

TEST_F(SongTrackListTest, MoveAtEndsStopsOrDoesNothing) {
    for (int i = 0; i < 5; ++i) list.addSoundLane();
    NoticeCounter changed("trackListChanged");
    list.moveTrackNumber(5, 3);
    EXPECT_EQ(changed.count(), 0);
    auto fourth = song.getTrackNumber(4);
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
    for (const Case c : {Case{1, 1}, Case{3, 2}}) {
        Song s{automator};
        SongTrackList l{s};
        for (int i = 0; i < 3; ++i) l.addSoundLane();
        auto victim = s.getTrackNumber(c.deleted);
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
