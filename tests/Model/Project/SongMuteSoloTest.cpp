// Mute, solo and monitoring of the song's tracks.

#include <gtest/gtest.h>

#include <string>

#include "Model/Project/MidiTrack.h"
#include "Model/Project/Song.h"
#include "Model/Project/SoundLane.h"
#include "Sonnery/Buses/SNBus.h"
#include "tests/Model/Project/ModelTestSupport.h"

namespace tonaro {
namespace {

using testing::appendTrack;
using testing::FakeAutomator;
using testing::NoticeCounter;

/** Three tracks A, B, C with buses; state() reads "m" muted, "s" soloed, "-" neither. */
struct MuteSolo : ::testing::Test {
    // Members are built in this order: the song takes the automator, and the tracks are appended
    // to the song.
    FakeAutomator automator;
    Song song{automator};
    std::shared_ptr<TrackTemplate> a = withBus(appendTrack<MidiTrack>(song));
    std::shared_ptr<TrackTemplate> b = withBus(appendTrack<SoundLane>(song));
    std::shared_ptr<TrackTemplate> c = withBus(appendTrack<MidiTrack>(song));

    static std::shared_ptr<TrackTemplate> withBus(std::shared_ptr<TrackTemplate> t) {
        t->setBus(std::make_shared<SNBus>());
        return t;
    }
    std::string state() const {
        std::string s;
        for (const auto& t : {a, b, c}) {
            // Every call also checks that the bus follows its track's mute. A track both soloed
            // and muted reads "!", which no expected string contains, so that mix fails the test.
            EXPECT_EQ(t->bus()->mute(), t->mute());
            s += t->solo() ? (t->mute() ? "!" : "s") : (t->mute() ? "m" : "-");
        }
        return s;
    }
};

TEST_F(MuteSolo, SoloMutesTheOthersAndReleasingRestoresTheUserMutes) {
    song.setTrackMute(a, true);
    // Soloing b mutes a and c, but a was muted by the user already; only that mute survives the
    // release, hence "m--" below.
    song.setTrackSolo(b, true);
    EXPECT_EQ(state(), "msm");
    song.setTrackSolo(b, false);
    EXPECT_EQ(state(), "m--");
}

TEST_F(MuteSolo, ASecondSoloJoinsAndReleasingTheFirstMutesIt) {
    song.setTrackMute(a, true);
    song.setTrackSolo(b, true);
    song.setTrackSolo(c, true);
    EXPECT_EQ(state(), "mss");
    // c is still soloed, so b does not stay audible but joins the muted tracks; the user's mutes
    // return with the last release.
    song.setTrackSolo(b, false);
    EXPECT_EQ(state(), "mms");
    song.setTrackSolo(c, false);
    EXPECT_EQ(state(), "m--");
}

TEST_F(MuteSolo, UnmutingDuringSoloAddsTheTrackToTheSolo) {
    song.setTrackSolo(b, true);
    // c is muted by b's solo here, not by the user. An audible track has to be part of the solo
    // while one is active, so unmuting c solos it too.
    song.setTrackMute(c, false);
    EXPECT_EQ(state(), "mss");
    song.setTrackSolo(b, false);
    song.setTrackSolo(c, false);
    EXPECT_EQ(state(), "---");
}

TEST_F(MuteSolo, MutingASoloedTrackTakesItOutAndRemembersItMuted) {
    song.setTrackSolo(b, true);
    song.setTrackSolo(c, true);
    // b leaves the solo and its mute counts as the user's own, so it outlasts the end of c's solo:
    // "-m-".
    song.setTrackMute(b, true);
    EXPECT_EQ(state(), "mms");
    song.setTrackSolo(c, false);
    EXPECT_EQ(state(), "-m-");
}

TEST_F(MuteSolo, SoloIsIgnoredWhileAnotherTrackIsBeingFrozen) {
    song.setFreezingTrack(a->trackId());
    song.setTrackSolo(b, true);
    EXPECT_EQ(state(), "---");
    // The track being frozen may still be soloed, and this mutes the others as usual.
    song.setTrackSolo(a, true);
    EXPECT_EQ(state(), "smm");
}

TEST_F(MuteSolo, AllTracksOperationsAndQueries) {
    song.setTrackMute(c, true);
    EXPECT_TRUE(song.isAnyTrackMute());
    EXPECT_FALSE(song.isAnyTrackSolo());
    NoticeCounter notices("trackMuteSoloChanged");
    song.soloAllTracks(true);
    EXPECT_EQ(state(), "sss");
    EXPECT_TRUE(song.isAnyTrackSolo());
    // The mute c had before the solo comes back, though soloing all tracks had cleared it.
    song.soloAllTracks(false);
    EXPECT_EQ(state(), "--m");
    song.muteAllTracks(true);
    EXPECT_EQ(state(), "mmm");
    song.muteAllTracks(false);
    EXPECT_EQ(state(), "---");
    // One notice for each of the four all-track calls, sent on the calling thread.
    EXPECT_EQ(notices.onTestThread(), 4);
}

TEST_F(MuteSolo, SingleTrackChangesAreAnnouncedFromABackgroundQueue) {
    NoticeCounter notices("trackMuteSoloChanged");
    song.setTrackMute(a, true);
    song.setTrackMute(a, true); // unchanged
    song.setTrackSolo(b, true);
    song.setTrackSolo(b, true);
    EXPECT_EQ(notices.onTestThread(), 1); // from muteAllTracks inside the first solo
    // The repeated calls add nothing to this total, which includes the notice already counted on
    // the test thread.
    EXPECT_EQ(notices.settle(3), 3);
}

TEST_F(MuteSolo, RecallSkipsDeletedTracks) {
    song.setTrackMute(c, true);
    song.rememberMutedTracks();
    {
        platform::MonitorGuard lock(song.tracksLock());
        song.tracks().pop_back();
    }
    // The fixture still holds c after its removal from the song. Unmuting it by hand makes a
    // recall that reached it show up as a mute.
    c->setMute(false);
    song.recallMutedTracks();
    EXPECT_FALSE(c->mute());
    EXPECT_FALSE(song.isAnyTrackMute());
}

/** Audio tracks with their monitoring state; frozen ones are left alone. */
struct Monitoring : ::testing::Test {
    FakeAutomator automator;
    Song song{automator};
    std::shared_ptr<SoundLane> on = appendTrack<SoundLane>(song);
    std::shared_ptr<SoundLane> off = appendTrack<SoundLane>(song);
    std::shared_ptr<SoundLane> frozen = appendTrack<SoundLane>(song);
    Monitoring() {
        // A MIDI track in the song must not keep areAllTracksMonitoring() from turning true.
        appendTrack<MidiTrack>(song);
        on->setMonitoring(true, false);
        frozen->setFrozenByTrack(std::make_shared<SoundLane>());
    }
};

TEST_F(Monitoring, RememberSwitchOffAndRecall) {
    EXPECT_FALSE(song.areAllTracksMonitoring());
    song.rememberMonitoredSoundLanes();
    NoticeCounter io("trackIOChanged");
    song.monitorAllSoundLanes(false, true);
    EXPECT_FALSE(on->isMonitoring());
    EXPECT_EQ(io.onTestThread(), 1);
    song.recallMonitoredSoundLanes();
    EXPECT_TRUE(on->isMonitoring());
    EXPECT_FALSE(off->isMonitoring());
    EXPECT_EQ(io.settle(2), 2);
    song.monitorAllSoundLanes(true, false);
    EXPECT_TRUE(song.areAllTracksMonitoring()); // the frozen one does not count
    EXPECT_FALSE(frozen->isMonitoring());
}

TEST_F(Monitoring, RecallAfterTheTrackWasDeletedStillAnnounces) {
    song.rememberMonitoredSoundLanes();
    on->setMonitoring(false, false);
    {
        platform::MonitorGuard lock(song.tracksLock());
        song.tracks().erase(song.tracks().begin());
    }
    // Created after setMonitoring so that it counts the recall's notice alone.
    NoticeCounter io("trackIOChanged");
    song.recallMonitoredSoundLanes();
    EXPECT_FALSE(on->isMonitoring());
    EXPECT_EQ(io.settle(1), 1);
}

TEST(SongMonitoring, ASongWithoutAudioTracksIsAllMonitoring) {
    testing::FakeAutomator automator;
    Song song(automator);
    appendTrack<MidiTrack>(song);
    // With no sound lane to say otherwise, the empty case answers true.
    EXPECT_TRUE(song.areAllTracksMonitoring());
}

} // namespace
} // namespace tonaro
