/*
 * Runs SongRegionEditor against a real Song whose tracks and regions each test builds by hand,
 * then checks the returned count or flag and the state of the regions. The move, split, glue, trim
 * and stretch calls take no region list: they work on what is marked selected, which is the third
 * argument of makeRegion. A selection moves as one, so a limit met by one region binds the others.
 * One test adds a second thread to check what a query holds while it waits.
 */
#include "Model/Project/SongRegionEditor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "Model/Project/AudioRegion.h"
#include "Model/Project/MidiNote.h"
#include "Model/Project/MidiRegion.h"
#include "Model/Project/MidiTrack.h"
#include "Model/Project/SoundLane.h"
#include "Sonnery/Sound/SNSound.h"
#include "tests/Model/Project/ModelTestSupport.h"
#include "tests/support/LoadScale.h"

namespace tonaro {
namespace {

using testing::appendTrack;
using testing::FakeAutomator;
using testing::makeRegion;

// Limit for the waits of the threaded test, so that a condition that never comes true does not
// keep its loop spinning forever.
constexpr double kSafetySeconds = 10;

// Declaration order matters: the song takes the automator and the editor takes the song, so each
// must exist before the next.
struct SongRegionEditorTest : ::testing::Test {
    FakeAutomator automator;
    Song song{automator};
    SongRegionEditor editor{song};
};

TEST_F(SongRegionEditorTest, MoveIsClampedAtZeroForTheWholeSelection) {
    auto track = appendTrack<MidiTrack>(song);
    auto a = makeRegion<MidiRegion>(10, 20, true);
    auto b = makeRegion<MidiRegion>(100, 20, true);
    track->addRegion(a);
    track->addRegion(b);
    // a can go back 10 ticks at most, so -50 becomes -10 for both regions and their distance of 90
    // ticks is kept.
    EXPECT_EQ(editor.moveSelectedRegionsByTicks(-50, 0, 0), 2);
    EXPECT_EQ(a->pos(), 0u);
    EXPECT_EQ(b->pos(), 90u);
    EXPECT_EQ(editor.moveSelectedRegionsByTicks(0, 0, 0), 0);
}

TEST_F(SongRegionEditorTest, MoveSnapsFirstRegionToGrid) {
    auto track = appendTrack<MidiTrack>(song);
    auto a = makeRegion<MidiRegion>(100, 20, true);
    track->addRegion(a);
    editor.moveSelectedRegionsByTicks(30, 48, 0);
    EXPECT_EQ(a->pos() % 48, 0u);
}

TEST_F(SongRegionEditorTest, MoveToOtherTrackRefusals) {
    auto midi1 = appendTrack<MidiTrack>(song);
    auto midi2 = appendTrack<MidiTrack>(song);
    auto audio = appendTrack<SoundLane>(song);
    auto r = makeRegion<MidiRegion>(0, 10, true);
    midi1->addRegion(r);
    EXPECT_FALSE(editor.moveSelectedRegionsByTracks(-1)); // above the first track
    EXPECT_FALSE(editor.moveSelectedRegionsByTracks(2));  // other kind
    midi2->setFrozenByTrack(audio);
    EXPECT_FALSE(editor.moveSelectedRegionsByTracks(1)); // frozen
    EXPECT_EQ(midi1->regions().size(), 1u);
    midi2->setFrozenByTrack(nullptr);
    EXPECT_TRUE(editor.moveSelectedRegionsByTracks(1));
    EXPECT_TRUE(midi1->regions().empty());
    ASSERT_EQ(midi2->regions().size(), 1u);
    EXPECT_FALSE(editor.moveSelectedRegionsByTracks(1)); // selection on the last MIDI track
}

TEST_F(SongRegionEditorTest, SplitAudioRegionKeepsMaterialInPlace) {
    auto lane = appendTrack<SoundLane>(song);
    auto s = std::make_shared<SNSound>();
    s->setSampleRate(44100.0f);
    s->setBufferLength(441000);
    auto r = makeRegion<AudioRegion>(96, 192, true);
    r->setSound(s);
    r->setLengthExact(192);
    r->setInPoint(1000);
    lane->addRegion(r);
    // A cut here would leave a left part of zero ticks, so nothing is split.
    EXPECT_EQ(editor.splitSelectedRegionsAt(96), 0u); // on the first tick
    EXPECT_EQ(editor.splitSelectedRegionsAt(192), 1u);
    ASSERT_EQ(lane->regions().size(), 2u);
    auto right = std::static_pointer_cast<AudioRegion>(lane->regions()[1]);
    EXPECT_EQ(right->pos(), 192u);
    EXPECT_EQ(right->length(), 96u);
    // The cut lies 96 ticks into the region, which is 44,100 frames at 120 BPM and 44,100 Hz. The
    // right part starts that much later in the sound, so the audio keeps its place in the song.
    EXPECT_EQ(right->inPoint(), 1000u + 44100u);
    EXPECT_TRUE(right->selected());
    EXPECT_EQ(r->length(), 96u);
    EXPECT_FALSE(r->selected());
}

TEST_F(SongRegionEditorTest, DeleteRefusesRecordingRegionsAndMuteCounts) {
    auto track = appendTrack<MidiTrack>(song);
    auto a = makeRegion<MidiRegion>(0, 10, true);
    auto b = makeRegion<MidiRegion>(20, 10, true);
    track->addRegion(a);
    track->addRegion(b);
    EXPECT_EQ(editor.setSelectedRegionsMute(true), 2);
    EXPECT_TRUE(a->mute());
    b->setRecording(true);
    // b is recording, and that blocks the whole call: a stays as well.
    editor.deleteRegions({a, b});
    EXPECT_EQ(track->regions().size(), 2u);
    b->setRecording(false);
    editor.deleteRegions({a});
    ASSERT_EQ(track->regions().size(), 1u);
    EXPECT_EQ(track->regions()[0], b);
}

} // namespace
} // namespace tonaro

namespace tonaro {
namespace {

// Note positions count from the start of the song, not of the region: after the split at 96 below,
// the right part's note still reads 100.
std::shared_ptr<MidiNote> note(uint32_t pos, uint32_t length) {
    auto n = std::make_shared<MidiNote>();
    n->setPos(pos);
    n->setLength(length);
    return n;
}

TEST_F(SongRegionEditorTest, GlueJoinsSelectedMidiRegionsWithTheirNotes) {
    auto track = appendTrack<MidiTrack>(song);
    auto a = makeRegion<MidiRegion>(0, 96, true);
    auto b = makeRegion<MidiRegion>(192, 96, true);
    a->addNotes({note(10, 20)});
    b->addNotes({note(200, 20)});
    track->addRegion(a);
    track->addRegion(b);
    EXPECT_EQ(editor.glueSelectedMidiRegions(), 2u);
    ASSERT_EQ(track->regions().size(), 1u);
    auto glued = std::static_pointer_cast<MidiRegion>(track->regions()[0]);
    EXPECT_EQ(glued->pos(), 0u);
    // The glued region runs from the first start to the last end, 192 + 96 = 288, so the gap from
    // 96 to 192 becomes part of it.
    EXPECT_EQ(glued->length(), 288u);
    EXPECT_EQ(glued->notes().size(), 2u);
}

TEST_F(SongRegionEditorTest, SplitMidiRegionDividesItsNotes) {
    auto track = appendTrack<MidiTrack>(song);
    auto r = makeRegion<MidiRegion>(0, 192, true);
    r->addNotes({note(10, 20), note(100, 20)});
    track->addRegion(r);
    EXPECT_EQ(editor.splitSelectedRegionsAt(96), 1u);
    ASSERT_EQ(track->regions().size(), 2u);
    auto right = std::static_pointer_cast<MidiRegion>(track->regions()[1]);
    ASSERT_EQ(r->notes().size(), 1u);
    EXPECT_EQ(r->notes()[0]->pos(), 10u);
    ASSERT_EQ(right->notes().size(), 1u);
    EXPECT_EQ(right->notes()[0]->pos(), 100u);
}

} // namespace
} // namespace tonaro

namespace tonaro {
namespace {

using testing::NoticeCounter;

// A sound of 44100 frames lasts one second, which is 96 ticks at 120 BPM. The default path lets
// separate sound objects share one file name.
std::shared_ptr<SNSound> soundOf(uint64_t frames, const std::string& path = "Audio/take.wav") {
    auto s = std::make_shared<SNSound>();
    s->setSampleRate(44100.0f);
    s->setBufferLength(frames);
    s->setPath(path);
    return s;
}

TEST_F(SongRegionEditorTest, SelectionQueriesLookAtEveryTrack) {
    auto midi = appendTrack<MidiTrack>(song);
    auto lane = appendTrack<SoundLane>(song);
    auto a = makeRegion<MidiRegion>(0, 96, true);
    auto b = makeRegion<MidiRegion>(300, 96, true);
    auto c = makeRegion<MidiRegion>(600, 96, false);
    auto d = makeRegion<AudioRegion>(50, 100, true);
    a->setMute(true);
    d->setMute(true);
    for (const auto& r : {a, b, c}) midi->addRegion(r);
    lane->addRegion(d);

    EXPECT_TRUE(editor.areRegionsSelected());
    EXPECT_TRUE(editor.areMidiRegionsSelected());
    EXPECT_TRUE(editor.areAudioRegionsSelected());
    // Being neighbours on the track is enough: a ends at 96 and b starts at 300, and the empty
    // ticks between them do not count.
    EXPECT_TRUE(editor.areAdjacentMidiRegionsSelected());
    EXPECT_FALSE(editor.areAllRegionsSelectedAudio());
    EXPECT_FALSE(editor.areSelectedRegionsMute()); // b is not muted
    // Results go track by track, so d at 50 follows b at 300.
    EXPECT_EQ(editor.getSelectedRegions(), (Song::RegionList{a, b, d}));
    EXPECT_EQ(editor.getSelectedMidiRegions(), (Song::RegionList{a, b}));
    EXPECT_EQ(editor.getFirstSelectedRegion(), a);
    // The region that ends last wins: b at 396, against d at 150.
    EXPECT_EQ(editor.getLastSelectedRegion(), b);
    EXPECT_EQ(editor.getTopLeftSelectedAudioRegion(), d);

    b->setSelected(false);
    EXPECT_FALSE(editor.areAdjacentMidiRegionsSelected());
    EXPECT_TRUE(editor.areSelectedRegionsMute());
    a->setSelected(false);
    EXPECT_FALSE(editor.areMidiRegionsSelected());
    EXPECT_TRUE(editor.areAllRegionsSelectedAudio());
    EXPECT_EQ(editor.getLastSelectedRegion(), d);

    editor.deselectAllRegions();
    EXPECT_FALSE(editor.areRegionsSelected());
    EXPECT_FALSE(editor.areSelectedRegionsMute());
    // On an empty selection the two checks differ: "all audio" is true while "all mute" is false,
    // so a caller that needs a region has to ask areRegionsSelected() as well.
    EXPECT_TRUE(editor.areAllRegionsSelectedAudio());
    EXPECT_TRUE(editor.getSelectedRegions().empty());
    EXPECT_FALSE(editor.getFirstSelectedRegion());
    EXPECT_FALSE(editor.getLastSelectedRegion());
    EXPECT_FALSE(editor.getTopLeftSelectedAudioRegion());
}

TEST_F(SongRegionEditorTest, TiesGoToTheFirstTrackAndTopLeftPrefersTheUpperTrack) {
    auto upper = appendTrack<SoundLane>(song);
    auto lower = appendTrack<SoundLane>(song);
    auto lowerEarly = makeRegion<AudioRegion>(0, 100, true);
    auto upperLate = makeRegion<AudioRegion>(50, 50, true);
    auto upperEarly = makeRegion<AudioRegion>(20, 30, true);
    lower->addRegion(lowerEarly);
    upper->addRegion(upperLate);
    upper->addRegion(upperEarly);
    EXPECT_EQ(editor.getLastSelectedRegion(), upperLate); // ends at 100 like lowerEarly
    EXPECT_EQ(editor.getFirstSelectedRegion(), lowerEarly);
    // The track outranks the position here: lowerEarly starts at 0 but lies on the second track,
    // so upperEarly at 20 wins.
    EXPECT_EQ(editor.getTopLeftSelectedAudioRegion(), upperEarly);
}

TEST_F(SongRegionEditorTest, RegionsLinkedToAFileIgnoreCaseAndIncludeTheTrackRecordingIntoIt) {
    auto playing = appendTrack<SoundLane>(song);
    auto recording = appendTrack<SoundLane>(song);
    auto other = appendTrack<SoundLane>(song);
    auto linked = makeRegion<AudioRegion>(0, 10);
    linked->setSound(soundOf(44100, "Audio/Take.wav"));
    playing->addRegion(linked);
    auto unrelated = makeRegion<AudioRegion>(20, 10);
    unrelated->setSound(soundOf(44100, "Audio/other.wav"));
    playing->addRegion(unrelated);
    auto take = makeRegion<AudioRegion>(0, 10);
    recording->addRegion(take);
    // take has no sound of its own; the path its lane records to is what links it.
    recording->setAudioRecPath("Audio/take.wav");
    auto elsewhere = makeRegion<AudioRegion>(0, 10);
    elsewhere->setSound(soundOf(44100, "Audio/other.wav"));
    other->addRegion(elsewhere);

    auto idle = appendTrack<SoundLane>(song);
    idle->setAudioRecPath("Audio/idle.wav"); // no region records into it

    const auto found = editor.getAudioRegionsLinkedToFile("Audio/take.wav");
    EXPECT_EQ(found, (Song::RegionList{linked, take}));
    EXPECT_TRUE(editor.getAudioRegionsLinkedToFile("Audio/none.wav").empty());
    // The files in use, gathered at once, are those that some region is linked to.
    const SongRegionEditor::AudioFilesInUse used = editor.getAudioFilesInUse();
    for (const char* path : {"Audio/take.wav", "Audio/Take.wav", "AUDIO/OTHER.WAV", "Audio/none.wav",
                             "Audio/idle.wav", "Audio/take"}) {
        SCOPED_TRACE(path);
        // The two queries must agree on each path, be it another spelling, a lane with no region
        // or a mere prefix such as "Audio/take".
        EXPECT_EQ(used.contains(path), !editor.getAudioRegionsLinkedToFile(path).empty());
    }
}

TEST_F(SongRegionEditorTest, WhileAnAudioFileQueryWaitsForOneTrackThePlaybackThreadStillGetsTheTrackList) {
    struct Case {
        const char* what;
        std::function<void(const SongRegionEditor&)> query;
    } cases[] = {
        {"the regions of a file", [](const SongRegionEditor& e) { e.getAudioRegionsLinkedToFile("Audio/take.wav"); }},
        {"the files in use", [](const SongRegionEditor& e) { e.getAudioFilesInUse(); }},
    };
    auto first = appendTrack<SoundLane>(song);
    auto second = appendTrack<SoundLane>(song);
    for (const auto& lane : {first, second}) {
        auto region = makeRegion<AudioRegion>(0, 10);
        region->setSound(soundOf(44100));
        lane->addRegion(region);
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A query that takes its own hold of the tracks raises this count, which shows the test
        // from outside how far it has come. It is read before the thread starts, as the baseline
        // for that rise.
        const long heldBySong = first.use_count();
        std::atomic<bool> answered{false};
        std::thread query;
        {
            // An editor holds the second track's regions: the query waits there.
            platform::MonitorGuard editing(second->regionsLock());
            // Started while this thread holds the second lane's regions, so the query cannot
            // finish before the checks below.
            query = std::thread([&] {
                c.query(editor);
                answered = true;
            });
            const auto deadline = testing::deadlineIn(kSafetySeconds);
            // The query walks its own hold of the tracks once it has them.
            while (first.use_count() == heldBySong && std::chrono::steady_clock::now() < deadline)
                std::this_thread::yield();
            // EXPECT and not ASSERT: returning early would destroy a thread that has not been
            // joined, which terminates the program.
            EXPECT_NE(first.use_count(), heldBySong) << "the query never took the tracks";
            // A query has to let go of the list before it waits for a single track, or playback
            // would wait along with it.
            EXPECT_TRUE(testing::tickTakesTheTrackList(song, deadline)) << "the query held the track list while it waited for a track";
            EXPECT_FALSE(answered.load()) << "the query did not wait for the track the editor held";
        }
        // Joined outside the scope above: the query can end once the guard has released the
        // regions, and joining under it would deadlock.
        query.join();
    }
}

TEST_F(SongRegionEditorTest, RegionsFollowTheirSoundWhenItBecomesShorter) {
    // 120 BPM at 44,100 Hz: 459.375 frames per tick; the sound is now 96 ticks long.
    auto edited = soundOf(44100);
    auto lane = appendTrack<SoundLane>(song);
    auto cut = makeRegion<AudioRegion>(0, 192);
    cut->setSound(edited);
    cut->setLengthExact(192);
    cut->setInPoint(1000);
    cut->setAttackTicks(150);
    cut->setReleaseTicks(100);
    auto late = makeRegion<AudioRegion>(300, 48);
    late->setSound(edited);
    late->setLengthExact(48);
    // Past the last of the 44,100 frames, although 48 ticks (22,050 frames) would fit the sound;
    // the start goes back to 0 and the length stays.
    late->setInPoint(50000);
    auto stretched = makeRegion<AudioRegion>(400, 150);
    stretched->setSound(edited);
    stretched->setLengthExact(150);
    ASSERT_TRUE(stretched->setStretch(2.0f, 0)); // 150 ticks of output need 75 of the sound
    auto untouched = makeRegion<AudioRegion>(600, 192);
    // Another object with the same path and frame count. It stays at 192 ticks, so regions are
    // matched by the sound object and not by its file.
    untouched->setSound(soundOf(44100));
    untouched->setLengthExact(192);
    for (const auto& r : {cut, late, stretched, untouched}) lane->addRegion(r);
    NoticeCounter changed("trackContentChanged");

    editor.updateAudioRegionsWithSound(edited.get());
    EXPECT_EQ(cut->length(), 96u);
    EXPECT_DOUBLE_EQ(cut->lengthExact(), 96.0);
    // 96 ticks take up the whole sound, which leaves no room for an offset of 1000 frames.
    EXPECT_EQ(cut->inPoint(), 0u);
    // The fades follow the new length: the release is cut from 100 to 96, which leaves 96 - 96 = 0
    // for the attack.
    EXPECT_EQ(cut->releaseTicks(), 96u);
    EXPECT_EQ(cut->attackTicks(), 0u);
    EXPECT_EQ(late->length(), 48u);
    EXPECT_EQ(late->inPoint(), 0u);
    EXPECT_EQ(stretched->length(), 150u);
    EXPECT_EQ(untouched->length(), 192u);
    EXPECT_EQ(changed.onTestThread(), 1);
    editor.updateAudioRegionsWithSound(nullptr);
    EXPECT_EQ(changed.onTestThread(), 1);
}

TEST_F(SongRegionEditorTest, EverySelectedRegionMovesByTheSnappedDeltaOfTheFirst) {
    auto track = appendTrack<MidiTrack>(song);
    auto a = makeRegion<MidiRegion>(100, 20, true);
    auto b = makeRegion<MidiRegion>(300, 20, true);
    track->addRegion(a);
    track->addRegion(b);
    // The expected position comes from the same grid settings that the editor is given: 100 + 30 =
    // 130, snapped with 48.
    const uint32_t snapped = MidiNote::quantizeTick(130, song.getSnapQuantParamsForTicks(48, 0));
    EXPECT_EQ(editor.moveSelectedRegionsByTicks(30, 48, 0), 2);
    EXPECT_EQ(a->pos(), snapped);
    // b gets a's delta and is not snapped itself: if 130 snaps to 144, both move by 44 and b lands
    // on 344, off the 48-tick grid.
    EXPECT_EQ(b->pos(), 300 + snapped - 100);
}

TEST_F(SongRegionEditorTest, MovingDownFromTheLastTrackIsRefusedForTheWholeSelection) {
    auto first = appendTrack<MidiTrack>(song);
    auto last = appendTrack<MidiTrack>(song);
    auto upper = makeRegion<MidiRegion>(0, 10, true);
    auto lower = makeRegion<MidiRegion>(0, 10, true);
    first->addRegion(upper);
    last->addRegion(lower);
    // upper could move down to last, but lower cannot follow, so neither moves and the selection
    // keeps its shape.
    EXPECT_FALSE(editor.moveSelectedRegionsByTracks(1));
    EXPECT_EQ(first->regions(), (Song::RegionList{upper}));
    EXPECT_EQ(last->regions(), (Song::RegionList{lower}));
    EXPECT_FALSE(editor.moveSelectedRegionsByTracks(0));
}

TEST_F(SongRegionEditorTest, TrimmingTheStartIsClampedAtZeroAndTheEndGrowsTheSong) {
    auto track = appendTrack<MidiTrack>(song);
    auto a = makeRegion<MidiRegion>(10, 50, true);
    auto b = makeRegion<MidiRegion>(100, 50, true);
    track->addRegion(a);
    track->addRegion(b);
    // Trimming moves the start and keeps the end. The shared delta stops at -10 because of a, so a
    // goes from 10..60 to 0..60 and b from 100..150 to 90..150.
    EXPECT_EQ(editor.changeSelectedRegionOffsetBy(-50, 0, 0), 2);
    EXPECT_EQ(a->pos(), 0u);
    EXPECT_EQ(a->length(), 60u);
    EXPECT_EQ(b->pos(), 90u);
    EXPECT_EQ(b->length(), 60u);
    EXPECT_EQ(editor.changeSelectedRegionOffsetBy(0, 0, 0), 0);

    EXPECT_EQ(editor.changeSelectedRegionLengthBy(1000, 0, 0), 2);
    EXPECT_EQ(b->length(), 1060u);
    // b now ends at 1150, and the song must be long enough to contain it.
    EXPECT_GE(song.length(), 90u + 1060u);
}

TEST_F(SongRegionEditorTest, StretchingDragsOnlyAudioRegionsAndStopsTheStartAtZero) {
    auto midi = appendTrack<MidiTrack>(song);
    auto lane = appendTrack<SoundLane>(song);
    auto notes = makeRegion<MidiRegion>(100, 10, true); // the first selected region is the audio one
    midi->addRegion(notes);
    auto audio = makeRegion<AudioRegion>(10, 10, true);
    audio->setSound(soundOf(441000, "")); // no file: the cache stays empty
    audio->setLengthExact(10);
    lane->addRegion(audio);
    // The start is dragged and the end stays at 20. Of the wanted -50 only -10 is possible, so 10
    // ticks become 20 and the stretch factor is 20 / 10 = 2. The returned count leaves out the
    // MIDI region.
    EXPECT_EQ(editor.stretchSelectedRegionsBy(-50, true, 0, 0), 1);
    EXPECT_EQ(audio->pos(), 0u);
    EXPECT_EQ(audio->length(), 20u);
    EXPECT_FLOAT_EQ(audio->elastiqueParams().stretch, 2.0f);
    EXPECT_EQ(notes->pos(), 100u);
    EXPECT_EQ(notes->length(), 10u);
}

} // namespace
} // namespace tonaro
