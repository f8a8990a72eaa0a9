// The app's undo history around the song's rebuilds and quick edits: edits saved in the
// background one right after another, a MIDI import asked during an undo's reload and an edit
// saved just before an import. Each step must hold its own edit: one Undo takes back exactly one.

#include <gtest/gtest.h>

#include <algorithm>
#include <future>
#include <string>

#include "Model/Audio/Mixdown.h"
#include "Model/Project/MidiNote.h"
#include "Model/Project/MidiRegion.h"
#include "Model/Project/MidiTrack.h"
#include "Model/File/FileManager.h"
#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "Model/Project/SongTrackList.h"
#include "Model/Project/UndoManager.h"
#include "platform/FileSystem.h"
#include "tests/Model/Audio/AppMixdownTestSupport.h"
#include "tests/Model/File/AudioFixtures.h"
#include "tests/Model/Project/ModelTestSupport.h"

namespace tonaro {
namespace {

/** "Tempo / signature changed", as the tempo panel saves it. */
constexpr int32_t kTempoUndoType = 34;
/** "MIDI file imported", as the media browser saves an import. */
constexpr int32_t kMidiImportedUndoType = 35;
constexpr int kWaitMs = 20000;

class AppHistoryRebuildTest : public testing::AppMixdownTest {
protected:
    AppHistoryRebuildTest() : AppMixdownTest("History Rebuilds.tqp") {}
    ~AppHistoryRebuildTest() override { project.waitForBackgroundSaves(); }

    UndoManager& history() { return project.undoManager(); }

    /** A song of `tracks` MIDI tracks at 100 BPM, opened as the app opens a project. */
    void openSong(const std::string& name, int tracks) {
        FileManager& files = FileManager::sharedInstance();
        project.clearAllButUndos();
        files.createProjectFolderStructure(name);
        project.setProjectFileName(name);
        for (int i = 0; i < tracks; ++i) SongTrackList(song()).addMidiTrackWithInstr(nullptr, false);
        song().setTempo(100);
        project.save();
        ASSERT_TRUE(project.load(files.getProjectFilePath(name).string())) << name;
    }
    /** A format-0 MIDI file with one note, as the media browser lists it. */
    std::string writeMidiFile() {
        const std::filesystem::path path = FileManager::sharedInstance().midiDir() / "Tune.mid";
        EXPECT_TRUE(testing::writeOneNoteMidiFile(path));
        return path.string();
    }
    /** The import as the media browser makes it: the tracks appended, then saved as a step. */
    bool importMidi(const std::string& path) {
        if (!project.append(path, 0, 0, false)) return false;
        project.saveInBackgroundWithUndoType(kMidiImportedUndoType, 0);
        return true;
    }
    /** Starts an undo as the tool bar does, off the main thread, and waits until its rebuild runs. */
    std::future<bool> undoUnderWay() {
        bool rebuilding = false;
        std::future<bool> undone = testing::undoUnderWay(project, rebuilding);
        EXPECT_TRUE(rebuilding) << "the undo never rebuilt the song";
        return undone;
    }
};

TEST_F(AppHistoryRebuildTest, EditsSavedInTheBackgroundAtOnceAreEachTakenBackByOneUndo) {
    constexpr int kEdits = 20;
    ASSERT_NO_FATAL_FAILURE(openSong("Quick Edits.tqp", 1));
    for (int k = 1; k <= kEdits; ++k) {
        song().setTempo(float(100 + k));
        project.saveInBackgroundWithUndoType(kTempoUndoType, 0);
    }
    for (int k = kEdits - 1; k >= 0; --k) {
        ASSERT_TRUE(project.undo()) << "undo to edit " << k;
        ASSERT_EQ(song().tempo(), float(100 + k)) << "the undo to edit " << k << " took back another edit";
    }
    EXPECT_FALSE(history().hasUndo());
    for (int k = 1; k <= kEdits; ++k) {
        ASSERT_TRUE(project.redo()) << "redo of edit " << k;
        ASSERT_EQ(song().tempo(), float(100 + k));
    }
}

TEST_F(AppHistoryRebuildTest, NoteEditsAndRegionMovesSavedInTheBackgroundAtOnceAreEachTakenBackByOneUndo) {
    constexpr int kEdits = 20;
    constexpr uint32_t kBar = 192;
    ASSERT_NO_FATAL_FAILURE(openSong("Quick Note Edits.tqp", 2));
    for (const uint16_t number : {1, 2}) {
        auto region = std::make_shared<MidiRegion>();
        region->setLength(kBar);
        for (int n = 0; n < 4; ++n) {
            auto note = std::make_shared<MidiNote>();
            note->setPos(uint32_t(n) * 48);
            note->setLength(24);
            note->setKey(60);
            region->addNote(note);
        }
        song().getTrackNumber(number)->addRegion(region);
    }
    project.saveWithUndoType(kTempoUndoType, 0);
    const auto regionOf = [&](uint16_t number) {
        auto track = song().getTrackNumber(number);
        platform::MonitorGuard lock(track->regionsLock());
        return std::dynamic_pointer_cast<MidiRegion>(track->regions().front());
    };
    // Even edits change a note of the first track, odd ones move the second track's region.
    const auto keyAfter = [](int edit) { return uint8_t(60 + edit / 2 * 2); };
    const auto posAfter = [&](int edit) { return uint32_t(edit % 2 == 1 ? edit : std::max(edit - 1, 0)) * kBar; };
    for (int k = 1; k <= kEdits; ++k) {
        if (k % 2 == 0)
            regionOf(1)->notes()[2]->setKey(keyAfter(k));
        else
            regionOf(2)->setPos(posAfter(k));
        project.saveInBackgroundWithUndoType(kTempoUndoType, 0);
    }
    for (int k = kEdits - 1; k >= 0; --k) {
        ASSERT_TRUE(project.undo()) << "undo to edit " << k;
        ASSERT_EQ(regionOf(1)->notes()[2]->key(), keyAfter(k)) << "the undo to edit " << k << " took back another edit";
        ASSERT_EQ(regionOf(2)->pos(), posAfter(k)) << "the undo to edit " << k << " took back another edit";
    }
    for (int k = 1; k <= kEdits; ++k) {
        ASSERT_TRUE(project.redo()) << "redo of edit " << k;
        ASSERT_EQ(regionOf(1)->notes()[2]->key(), keyAfter(k));
        ASSERT_EQ(regionOf(2)->pos(), posAfter(k));
    }
}

TEST_F(AppHistoryRebuildTest, AMidiImportAskedDuringAnUndosReloadLandsAfterIt) {
    ASSERT_NO_FATAL_FAILURE(openSong("Import During Undo.tqp", 3));
    SongTrackList(song()).addMidiTrackWithInstr(nullptr, false);
    project.saveWithUndoType(2, 4); // the edit the undo takes back: a fourth track
    const std::string file = writeMidiFile();

    std::future<bool> undone = undoUnderWay();
    EXPECT_TRUE(importMidi(file));
    // The import's rebuild came after the undo's: the undo is over, its mark gone with it.
    ASSERT_TRUE(undone.get());
    EXPECT_FALSE(project.loading());
    EXPECT_EQ(song().getTrackCount(), 4) << "the three tracks the undo left and the imported one";
    project.waitForBackgroundSaves();

    ASSERT_TRUE(project.undo()) << "the import is a step of its own";
    EXPECT_EQ(song().getTrackCount(), 3);
    ASSERT_TRUE(project.redo());
    EXPECT_EQ(song().getTrackCount(), 4);
}

TEST_F(AppHistoryRebuildTest, AMixdownStartedWhileARebuildWaitsBehindAnUndoIsRefused) {
    ASSERT_NO_FATAL_FAILURE(openSong("Mixdown During Rebuilds.tqp", 2));
    song().setTempo(110);
    project.saveWithUndoType(kTempoUndoType, 0);

    std::future<bool> undone = undoUnderWay();
    // A second rebuild, asked from another thread, waits for the undo and keeps the mark once
    // its turn comes: the end of one rebuild never clears another's.
    auto mixdownDuringTheSecond = std::async(std::launch::async, [&] {
        Project::Rebuild rebuild(project);
        if (!rebuild.began()) return Mixdown::StartOutcome::Started;
        Mixdown& mixdown = Mixdown::sharedInstance();
        mixdown.setPath((FileManager::sharedInstance().tempDir() / "refused.wav").string());
        return mixdown.start();
    });
    ASSERT_TRUE(undone.get());
    EXPECT_EQ(mixdownDuringTheSecond.get(), Mixdown::StartOutcome::ProjectLoading);
    EXPECT_FALSE(project.loading());
}

TEST_F(AppHistoryRebuildTest, AnEditSavedInTheBackgroundJustBeforeAnImportKeepsItsOwnStep) {
    ASSERT_NO_FATAL_FAILURE(openSong("Edit Before Import.tqp", 2));
    song().setTempo(120);
    project.saveInBackgroundWithUndoType(kTempoUndoType, 0);
    ASSERT_TRUE(importMidi(writeMidiFile()));
    ASSERT_EQ(song().getTrackCount(), 3);

    ASSERT_TRUE(project.undo());
    EXPECT_EQ(song().getTrackCount(), 2) << "the first undo takes back the import";
    EXPECT_EQ(song().tempo(), 120) << "and only the import";
    ASSERT_TRUE(project.undo());
    EXPECT_EQ(song().tempo(), 100) << "the second takes back the edit";
    EXPECT_EQ(song().getTrackCount(), 2);
}

/** A process of its own: the mixdown's freeze begins only once the engine and the loaders of
    the cases before have settled. */
class AppFreezeHistoryTest : public AppHistoryRebuildTest {};

TEST_F(AppFreezeHistoryTest, ATrackFrozenThroughTheMixdownIsOneStepThatUndoTakesBack) {
    ASSERT_NO_FATAL_FAILURE(openSong("Freeze.tqp", 0));
    const std::filesystem::path tone = home.path() / "Tone.wav";
    testing::writeFixtureWav(tone, 44100, 1, 44100 / 4);
    const std::shared_ptr<MidiTrack> track = addSamplerTrackPlaying(9601, tone);
    auto region = testing::makeRegion<MidiRegion>(0, 4 * 192);
    auto note = std::make_shared<MidiNote>();
    note->setLength(96);
    note->setKey(60);
    note->setVelocity(100);
    region->addNote(note);
    track->addRegion(region);
    song().setLength(4 * 192);
    song().calculateEventsAndNotify(true);
    project.save();
    const uint32_t before = history().cursor();

    // The render's end comes on the playback thread; the freeze track joins the song in its own turn.
    project.freezeTrack(track);
    ASSERT_TRUE(testing::waitFor([&] { return history().cursor() == before + 1; }, kWaitMs))
        << "the freeze kept no step";
    EXPECT_NE(track->frozenByTrack(), nullptr);
    EXPECT_EQ(song().getTrackCount(), 2);

    ASSERT_TRUE(project.undo());
    EXPECT_EQ(song().getTrackCount(), 1) << "the undo took back the freeze";
}

} // namespace
} // namespace tonaro
