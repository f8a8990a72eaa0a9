#include "Model/Project/SongRegionEditor.h"

#include <gtest/gtest.h>

#include "Model/Project/AudioRegion.h"
#include "Model/Project/MidiNote.h"
#include "Model/Project/MidiRegion.h"
#include "Model/Project/MidiTrack.h"
#include "Model/Project/SoundLane.h"
#include "Sonnery/Sound/SNSound.h"
#include "tests/Model/Project/ModelTestSupport.h"

namespace tonaro {
namespace {

using testing::appendTrack;
using testing::FakeAutomator;
using testing::makeRegion;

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
    EXPECT_EQ(editor.splitSelectedRegionsAt(96), 0u); // on the first tick
    EXPECT_EQ(editor.splitSelectedRegionsAt(192), 1u);
    ASSERT_EQ(lane->regions().size(), 2u);
    auto right = std::static_pointer_cast<AudioRegion>(lane->regions()[1]);
    EXPECT_EQ(right->pos(), 192u);
    EXPECT_EQ(right->length(), 96u);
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
