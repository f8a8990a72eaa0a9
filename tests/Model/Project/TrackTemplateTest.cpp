/*
 * Exercises a track through its public calls: ids, pan and volume, names, regions, the event
 * cursor, output buses and freezing. Pan, volume and mute are read back from the track's bus, so
 * the cases that check them start from a track that has one. Volume and pan notices are queued for
 * the main thread, which means a case has to deliver the queued work before it counts them. Track
 * ids and the output bus count belong to the whole process, so cases either read such values at
 * run time or set them up first.
 */
#include "Model/Project/TrackTemplate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <thread>
#include <vector>

#include "Model/Audio/AudioController.h"
#include "Model/Project/MidiEvent.h"
#include "Model/Project/RegionTemplate.h"
#include "Sonnery/Buses/SNBus.h"
#include "Sonnery/Buses/SNRouter.h"
#include "Sonnery/Sonnery.h"
#include "platform/Dispatch.h"
#include "platform/NotificationCenter.h"
#include "tests/Model/Project/ModelTestSupport.h"
#include "tests/support/FreshProcess.h"
#include "tests/support/QueuedWork.h"
#include "tests/support/TwoThreadsAtOnce.h"

namespace tonaro {
namespace {

using testing::makeRegion;
using testing::NoticeCounter;

// A new track's bus is null, and the cases using this helper dereference bus() without a check.
std::shared_ptr<TrackTemplate> trackWithBus() {
    auto track = std::make_shared<TrackTemplate>();
    track->setBus(std::make_shared<SNBus>());
    return track;
}

// In a fresh process: the tracks of earlier cases took the ids before it.
TEST(TrackTemplate, NewTrackIsUnnumberedWithInvalidCursorAndNoBus) {
    testing::inAFreshProcess([] {
        TrackTemplate track;
        EXPECT_EQ(track.trackId(), 1u); // the first track of the process run
        EXPECT_EQ(track.trackNumber(), 65535);
        EXPECT_TRUE(track.eventCursorInvalid());
        EXPECT_EQ(track.textNotes(), "");
        EXPECT_EQ(track.bus(), nullptr);
        EXPECT_TRUE(track.color().isWhite());
        TrackTemplate next;
        EXPECT_EQ(next.trackId(), 2u);
    });
}

TEST(TrackTemplate, IdsStayUniqueWhenTracksAreMadeOnManyThreads) {
    // The outer vector gets its full size before any thread starts, and each thread appends only
    // to its own inner list. The lists therefore need no lock, and the id counter is the only
    // thing the threads contend for.
    constexpr int kThreads = 8;
    constexpr int kPerThread = 500;
    std::vector<std::vector<uint32_t>> ids(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&ids, t] {
            for (int i = 0; i < kPerThread; ++i)
                ids[t].push_back(TrackTemplate().trackId());
        });
    for (auto& thread : threads)
        thread.join();
    // The set drops duplicates, so a size of 8 * 500 = 4000 means that no id was handed out twice.
    // The span is measured from the smallest id found, not from 1, because tracks made earlier in
    // the process have used ids too.
    std::set<uint32_t> all;
    for (const auto& list : ids)
        all.insert(list.begin(), list.end());
    EXPECT_EQ(all.size(), size_t(kThreads * kPerThread));
    EXPECT_EQ(*all.rbegin() - *all.begin() + 1, uint32_t(kThreads * kPerThread)); // none skipped
}

TEST(TrackTemplate, PanIsClampedAndRoundedToHundredths) {
    struct Case {
        float pan;
        float stored;
    };
    // Rounding goes to the nearest hundredth, also below zero: -0.256 is -25.6 hundredths and
    // becomes -0.26, where cutting off the decimals would give -0.25. Values outside -1 to 1 end
    // at the nearer limit.
    for (const Case c : {Case{0.333f, 0.33f}, Case{-1.5f, -1.0f}, Case{2.0f, 1.0f}, Case{-0.256f, -0.26f},
                         Case{0.004f, 0.0f}}) {
        auto track = trackWithBus();
        track->setPan(c.pan);
        EXPECT_FLOAT_EQ(track->bus()->pan(), c.stored) << c.pan;
    }
}

/** The senders of the "trackVolumePanChanged" notices delivered, in order, and whether every
    one arrived on the main thread. */
struct VolumePanNotices {
    // Addresses kept for comparison only; they are not dereferenced here.
    std::vector<const void*> senders;
    bool allOnMain = true;
    // The null sender lets notices from different tracks through. The callback captures this, so
    // the object must stay where it was built, and the token comes after the two members the
    // callback writes so that they are initialised before it can run.
    platform::ObserverToken token = platform::NotificationCenter::defaultCenter().observe(
        "trackVolumePanChanged", nullptr, [this](const platform::Notification& n) {
            allOnMain = allOnMain && platform::isMainThread();
            senders.push_back(n.object);
        });
};

TEST(TrackTemplate, AVolumeOrPanChangePostsOneNoticeAtTheMainTurnAndTheSameValueNone) {
    auto track = trackWithBus();
    // Delivers whatever the setup queued, so that the observer made next sees only the changes
    // under test.
    ASSERT_TRUE(testing::deliverQueuedWork());
    VolumePanNotices notices;
    track->setPan(0.5f);
    track->setPan(0.5f);
    EXPECT_TRUE(notices.senders.empty()) << "posted inside the setter";
    ASSERT_TRUE(testing::deliverQueuedWork());
    EXPECT_EQ(notices.senders, (std::vector<const void*>{track.get()}));
    track->setVolume(0.25f);
    track->setVolume(0.25f);
    ASSERT_TRUE(testing::deliverQueuedWork());
    // Both values are already in place, so the count stays at two: one notice from the pan change
    // and one from the volume change.
    track->setPan(0.5f);
    track->setVolume(0.25f);
    ASSERT_TRUE(testing::deliverQueuedWork());
    EXPECT_EQ(notices.senders.size(), 2u) << "a value set again changed nothing";
    EXPECT_TRUE(notices.allOnMain);
    EXPECT_FLOAT_EQ(track->bus()->gain(), 0.25f);
}

// The playback's automation sets many values a tick; the mixer shows each track's latest.
TEST(TrackTemplate, ChangesMeanwhileReachTheMainThreadAsOneNoticePerTrack) {
    auto first = trackWithBus(), second = trackWithBus();
    ASSERT_TRUE(testing::deliverQueuedWork());
    VolumePanNotices notices;
    // The main thread waits in join while this runs, so no queued turn is served between the
    // steps. The 50 steps make 100 changes and both tracks end at 50 / 100 = 0.5.
    std::thread playback([&] {
        for (int step = 1; step <= 50; ++step) {
            second->setVolume(float(step) / 100);
            first->setPan(float(step) / 100);
        }
    });
    playback.join();
    ASSERT_TRUE(testing::deliverQueuedWork());
    const std::vector<const void*>& senders = notices.senders;
    // Comparing as sets leaves the order and repeats of the notices open and requires only that
    // both tracks were announced.
    EXPECT_EQ(std::set<const void*>(senders.begin(), senders.end()),
              (std::set<const void*>{first.get(), second.get()}));
    // One turn for all (the main queue is served only by the delivery), and one more for a
    // track whose last change came while its turn was under way.
    EXPECT_LE(senders.size(), 4u) << "of 100 changes";
    EXPECT_TRUE(notices.allOnMain);
    EXPECT_FLOAT_EQ(second->bus()->gain(), 0.5f);
    EXPECT_FLOAT_EQ(first->bus()->pan(), 0.5f);
}

TEST(TrackTemplate, VolumeAndPanTexts) {
    struct VolumeCase {
        float gain;
        const char* text;
    };
    // The text is 20 * log10(gain): 0.5 gives -6.02 and 2 gives 6.02. At -120 one decimal is shown
    // instead of two, and a gain of zero, which has no finite logarithm, gets the infinity sign.
    for (const VolumeCase c : {VolumeCase{1.0f, "0.00"}, VolumeCase{0.5f, "-6.02"}, VolumeCase{1e-6f, "-120.0"},
                               VolumeCase{0.0f, "-∞"}, VolumeCase{2.0f, "6.02"}})
        EXPECT_EQ(TrackTemplate::getStringForVolume(c.gain), c.text) << c.gain;
    struct PanCase {
        float pan;
        const char* text;
    };
    // The percentage is cut, not rounded, so 0.999 reads 99R and the bare letter is left for the
    // full 1.0. As a float 0.29 lies slightly below 0.29, and the text must still read 29R, not
    // 28R.
    for (const PanCase c : {PanCase{-0.25f, "25L"}, PanCase{0.999f, "99R"}, PanCase{1.0f, "R"}, PanCase{-1.0f, "L"},
                            PanCase{0.0f, "C"}, PanCase{0.29f, "29R"}})
        EXPECT_EQ(TrackTemplate::getStringForPan(c.pan), c.text) << c.pan;
}

TEST(TrackTemplate, NameIsStoredFileSafeAndChangesAreAnnounced) {
    NoticeCounter notices("trackNameChanged");
    TrackTemplate track;
    // The outer spaces, the colon, the slash and the final dot go, while the space inside the name
    // stays. Storing the cleaned name again below changes nothing and adds no notice.
    track.setName(" Lead: Vox/2. ");
    EXPECT_EQ(track.name(), "Lead Vox2");
    track.setName(track.name());
    EXPECT_EQ(notices.settle(1), 1);
    track.setName(std::nullopt);
    EXPECT_FALSE(track.name().has_value());
}

TEST(TrackTemplate, ASaveReadsAWholeNameWhileTheMainThreadRenames) {
    TrackTemplate track;
    // Longer than the short-string buffer, so that each rename frees the old text.
    const std::string names[] = {std::string(40, 'a'), std::string(64, 'b')};
    // The names alternate by round, so each rename replaces a text of another length. The reader
    // may run before the first rename, which is why a missing name also passes; a mix of both
    // texts would equal neither.
    test::runOnTwoThreadsAtOnce(4000, [&](int thread, int round) {
        if (thread == 0) {
            track.setName(names[round % 2]);
            return;
        }
        const std::optional<std::string> read = track.name();
        ASSERT_TRUE(!read || *read == names[0] || *read == names[1]) << *read;
    });
}

TEST(TrackTemplate, RegionsStaySortedLongestFirstAtOnePosition) {
    TrackTemplate track;
    auto shortAtZero = makeRegion<RegionTemplate>(0, 10);
    auto longAtZero = makeRegion<RegionTemplate>(0, 20);
    auto atFive = makeRegion<RegionTemplate>(5, 1);
    // Added in the wrong order on purpose: both regions start at 0, and the one of length 20 must
    // move ahead of the one of length 10. The null region is ignored and does not appear in the
    // list.
    track.addRegion(shortAtZero);
    track.addRegion(longAtZero);
    track.addRegion(atFive);
    track.addRegion(nullptr);
    EXPECT_EQ(track.regions(), (TrackTemplate::RegionList{longAtZero, shortAtZero, atFive}));
    track.deleteRegions({shortAtZero, atFive});
    EXPECT_EQ(track.regions(), (TrackTemplate::RegionList{longAtZero}));
    EXPECT_EQ(track.getRealLength(), 20u);
}

TEST(TrackTemplate, SelectedRegionQueries) {
    TrackTemplate track;
    auto a = makeRegion<RegionTemplate>(10, 100, true); // ends at 110
    // Shares its start with the longer region, which sorts first and is therefore the first
    // selected one.
    auto b = makeRegion<RegionTemplate>(10, 50, true);  // same start, shorter
    auto c = makeRegion<RegionTemplate>(40, 70, true);  // also ends at 110
    auto unselected = makeRegion<RegionTemplate>(0, 500);
    for (const auto& r : {a, b, c, unselected})
        track.addRegion(r);
    EXPECT_EQ(track.getNumSelectedRegions(), 3u);
    EXPECT_EQ(track.getFirstSelectedRegion(), a);
    EXPECT_EQ(track.getLastSelectedRegion(), a); // the first of equal ends
    EXPECT_EQ(track.getSelectedRegions(), (TrackTemplate::RegionList{a, b, c}));
    track.deselectAllRegions();
    EXPECT_EQ(track.getFirstSelectedRegion(), nullptr);
    EXPECT_EQ(track.getLastSelectedRegion(), nullptr);
    // The region from 0 with length 500 is the only one reaching tick 500, since the others end at
    // 110 or earlier. One tick further there is nothing to select.
    EXPECT_TRUE(track.selectRegionAtTick(500)); // end included
    EXPECT_TRUE(unselected->selected());
    EXPECT_FALSE(track.selectRegionAtTick(501));
}

TEST(TrackTemplate, FadeDragsClampToTheRegion) {
    struct Case {
        uint32_t length, attack, release;
        int32_t attackDelta, releaseDelta;
        uint32_t attackAfter, releaseAfter;
    };
    // Each case drags one fade and leaves the other delta at zero, which must report 0 changed
    // regions. In the second case the fade-out would grow to 50, but the fade-in leaves it 100 -
    // 90 = 10. In the third the fade-in would reach 210 and stops at 100 - 20 = 80.
    const Case cases[] = {
        {100, 0, 4, 0, 10, 0, 0},      // a drag towards the end shortens the fade-out
        {100, 90, 0, 0, -50, 90, 10},  // the fade-out stops at the fade-in
        {100, 10, 20, 200, 0, 80, 20}, // the fade-in stops at the fade-out
        {100, 10, 20, -50, 0, 0, 20},
    };
    for (const Case& c : cases) {
        TrackTemplate track;
        auto r = makeRegion<RegionTemplate>(0, c.length, true);
        r->setAttackTicks(c.attack);
        r->setReleaseTicks(c.release);
        track.addRegion(r);
        EXPECT_EQ(track.changeSelectedRegionAttackBy(c.attackDelta), c.attackDelta ? 1 : 0);
        EXPECT_EQ(track.changeSelectedRegionReleaseBy(c.releaseDelta), c.releaseDelta ? 1 : 0);
        EXPECT_EQ(r->attackTicks(), c.attackAfter);
        EXPECT_EQ(r->releaseTicks(), c.releaseAfter);
    }
}

TEST(TrackTemplate, GainAndMoveEditsOnlyTouchSelectedRegions) {
    TrackTemplate track;
    auto selected = makeRegion<RegionTemplate>(30, 10, true);
    auto other = makeRegion<RegionTemplate>(60, 10);
    track.addRegion(selected);
    track.addRegion(other);
    EXPECT_EQ(track.changeSelectedRegionGainBy(0.7f), 1);
    EXPECT_FLOAT_EQ(selected->gain(), 1.0f);
    // 1.0 - 1.5 would be -0.5; the gain stops at zero.
    EXPECT_EQ(track.changeSelectedRegionGainBy(-1.5f), 1);
    EXPECT_FLOAT_EQ(selected->gain(), 0.0f);
    EXPECT_EQ(track.moveSelectedRegionsByTicks(0), 0);
    // A new track starts with an invalid cursor, so the flag is cleared here; otherwise the last
    // check would hold even if the move left the cursor alone.
    track.setEventCursorInvalid(false);
    // 30 - 100 lies before the start of the song. Positions are unsigned, so the result must be
    // held at 0 and not wrap to a huge tick.
    EXPECT_EQ(track.moveSelectedRegionsByTicks(-100), 1);
    EXPECT_EQ(selected->pos(), 0u);
    EXPECT_EQ(other->pos(), 60u);
    EXPECT_TRUE(track.eventCursorInvalid());
}

TEST(TrackTemplate, EventCursorFindsTheFirstEventAtOrAfterTheTick) {
    TrackTemplate track;
    // Appended straight to the list in ascending order, which the search relies on. The indices
    // are 0 to 3, with two events sharing tick 48.
    for (uint32_t pos : {0u, 48u, 48u, 96u}) {
        auto e = std::make_shared<MidiEvent>();
        e->setPos(pos);
        track.events().push_back(e);
    }
    struct Case {
        uint32_t tick, cursor;
    };
    // Tick 48 finds index 1, the first of the equal pair, and 49 skips both to index 3. Tick 97
    // lies after the last event and gives 4, the size of the list, so a cursor may point one past
    // the end.
    for (const Case c : {Case{0, 0}, Case{1, 1}, Case{48, 1}, Case{49, 3}, Case{96, 3}, Case{97, 4}}) {
        // Set before each search, so that the check at the end shows the search itself made the
        // cursor valid.
        track.setEventCursorInvalid(true);
        track.setEventCursorToPos(c.tick);
        EXPECT_EQ(track.eventCursor(), c.cursor) << c.tick;
        EXPECT_FALSE(track.eventCursorInvalid());
    }
}

TEST(TrackTemplate, OutputBusNumbersAreKeptOnceAndConnectedOnce) {
    // Creates output buses 1 and 2 on the shared engine, which leaves 7 as a number without a bus.
    Sonnery::sharedInstance().router().setOutputBusCount(2);
    auto track = trackWithBus();
    const auto master = AudioController::sharedInstance().getOutputBusNumber(1);
    const auto second = AudioController::sharedInstance().getOutputBusNumber(2);
    ASSERT_TRUE(master && second);
    NoticeCounter notices("trackIOChanged");
    track->addOutputBusNumber(1);
    track->addOutputBusNumber(1);
    track->addOutputBusNumber(7); // no such output bus yet: kept, not connected
    EXPECT_EQ(track->getOutputBusNumbers(), (std::vector<uint8_t>{1, 7}));
    EXPECT_EQ(track->bus()->getOutputCount(), 1);
    EXPECT_TRUE(track->bus()->hasOutputBus(master.get(), false));

    track->addOutputBusNumber(2);
    auto replacement = std::make_shared<SNBus>();
    track->setBus(replacement); // a new bus is connected to every listed output
    EXPECT_TRUE(replacement->hasOutputBus(master.get(), false));
    EXPECT_TRUE(replacement->hasOutputBus(second.get(), false));

    // Removing a number also disconnects its bus. The list was 1, 7, 2 in the order of adding, and
    // the rest keeps that order without being sorted.
    track->removeOutputBusNumber(1);
    EXPECT_FALSE(replacement->hasOutputBus(master.get(), false));
    EXPECT_EQ(track->getOutputBusNumbers(), (std::vector<uint8_t>{7, 2}));
    EXPECT_EQ(notices.settle(5), 5);
}

TEST(TrackTemplate, FrozenTrackStaysMutedWhateverTheUserMute) {
    auto track = trackWithBus();
    auto freezer = std::make_shared<TrackTemplate>();
    track->setFrozenByTrack(freezer);
    EXPECT_TRUE(track->bus()->mute());
    // The bus is muted while either the user's mute or the freeze asks for it, so clearing the
    // user's mute has no audible effect yet. It is remembered, and the bus opens once the freeze
    // ends.
    track->setMute(false);
    EXPECT_TRUE(track->bus()->mute());
    track->setFrozenByTrack(nullptr);
    EXPECT_FALSE(track->bus()->mute());
    // The opposite order: a mute set by the user before the freeze must outlast it.
    track->setMute(true);
    track->setFrozenByTrack(freezer);
    track->setFrozenByTrack(nullptr);
    EXPECT_TRUE(track->bus()->mute());
}

TEST(TrackTemplate, DescriptionNamesTheTrack) {
    TrackTemplate track;
    track.setTrackNumber(3);
    track.setName("Bass");
    track.addRegion(makeRegion<RegionTemplate>(0, 1));
    // The id is read from the track because it depends on how many tracks the process made before.
    EXPECT_EQ(track.description(), "<TrackTemplate #3 | ID = " + std::to_string(track.trackId()) +
                                        " | Name = Bass | 1 regions | 0 events | eventCursor=0>");
}

} // namespace
} // namespace tonaro
