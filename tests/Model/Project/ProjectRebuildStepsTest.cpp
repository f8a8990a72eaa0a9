// The steps that meet a rebuild of the song: an undo asked while a MIDI import runs, a step
// asked on another thread while an undo reloads, an edit whose snapshot an undo made stale, and
// a project of the newer format that falls back to the template. Each step that is kept holds an
// edit of its own, and one Undo takes back exactly one.

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <string>

#include "Libraries/Synthelle/Synthelle.h"
#include "Model/File/ProjectFileIO.h"
#include "Model/Instr/InstrLibrary.h"
#include "Model/Instr/Instrument.h"
#include "Model/Project/MidiTrack.h"
#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "Model/Project/UndoManager.h"
#include "platform/Dispatch.h"
#include "platform/FileSystem.h"
#include "platform/NotificationCenter.h"
#include "tests/Model/Project/ModelTestSupport.h"
#include "tests/Model/Project/ProjectTestSupport.h"
#include "tests/support/PopupRecorder.h"

namespace tonaro {
namespace {

constexpr int32_t kTracksAddedUndoType = 2;
constexpr int32_t kVolumeUndoType = 6;
constexpr int32_t kTempoUndoType = 34;
constexpr int32_t kMidiImportedUndoType = 35;
constexpr int kWaitMs = 20000;

class ProjectRebuildStepsTest : public ::testing::Test, public testing::ProjectFixture {
protected:
    ~ProjectRebuildStepsTest() override { project.waitForBackgroundSaves(); }

    /** An undo on a thread of its own, returned once it has its place in the history's order. */
    std::future<bool> undoAskedNow() {
        const uint64_t before = project.historyTurnsTaken();
        std::future<bool> undone = std::async(std::launch::async, [this] { return project.undo(); });
        EXPECT_TRUE(testing::waitFor([&] { return project.historyTurnsTaken() > before; }, kWaitMs))
            << "the undo never asked for its turn";
        return undone;
    }
    /** Runs `probe` once, at the first notice `name` posted while the song is being rebuilt. */
    platform::ObserverToken onceWhileRebuilding(const std::string& name, std::function<void()> probe) {
        return platform::NotificationCenter::defaultCenter().observe(
            name, nullptr, [this, probe = std::move(probe), done = std::make_shared<bool>(false)](const auto&) {
                if (*done || !project.loading()) return;
                *done = true;
                probe();
            });
    }
    /** The song of `tracks` MIDI tracks at 100 BPM, saved as "Song.tqp", then the edit to 110 BPM
        as step 1. */
    void saveSongAndATempoEdit(int tracks) {
        for (int i = 0; i < tracks; ++i) addMidiTrack();
        song().setTempo(100);
        saveAs("Song.tqp");
        song().setTempo(110);
        project.saveWithUndoType(kTempoUndoType, 0);
        ASSERT_EQ(undo.cursor(), 1u);
    }
};

TEST_F(ProjectRebuildStepsTest, AnUndoAskedWhileAMidiImportRunsTakesBackTheImportAlone) {
    addMidiTrack();
    saveAs("Song.tqp");
    addMidiTrack();
    project.saveWithUndoType(kTracksAddedUndoType, 2); // the edit before the import
    const Path midi = files.midiDir() / "Tune.mid";
    ASSERT_TRUE(testing::writeOneNoteMidiFile(midi));

    std::future<bool> undone;
    const platform::ObserverToken probe =
        onceWhileRebuilding("trackListChanged", [&] { undone = undoAskedNow(); });
    ASSERT_TRUE(project.append(midi.string(), 0, 0, false, kMidiImportedUndoType, 0));
    ASSERT_TRUE(undone.valid()) << "the import never changed the track list";
    ASSERT_TRUE(undone.get());
    project.waitForBackgroundSaves();

    EXPECT_EQ(song().getTrackCount(), 2) << "the undo took back the edit before the import, or nothing";
    EXPECT_EQ(undo.cursor(), 1u);
    ASSERT_TRUE(project.redo()) << "the import is a step of its own";
    EXPECT_EQ(song().getTrackCount(), 3);
    ASSERT_TRUE(project.undo());
    ASSERT_TRUE(project.undo());
    EXPECT_EQ(song().getTrackCount(), 1);
}

TEST_F(ProjectRebuildStepsTest, AStepAskedDuringAnUndoWithoutAnEditOfItsOwnIsNotKept) {
    // A hosted unit's observer asks for a step from its own thread: while the undo reloads, as the
    // reload ends (the song announced, the undo's turn not yet over), or once the undo is done.
    enum class Moment { WhileReloading, AtTheEnd, After };
    const struct {
        const char* what;
        Moment moment;
    } moments[] = {{"while the undo reloads", Moment::WhileReloading},
                   {"as the reload ends", Moment::AtTheEnd},
                   {"after the undo", Moment::After}};
    const auto askFromAnotherThread = [this] {
        std::async(std::launch::async, [this] { project.saveInBackgroundWithUndoType(kVolumeUndoType, 1); }).get();
    };
    int number = 0;
    for (const auto& m : moments) {
        SCOPED_TRACE(m.what);
        project.clear();
        addMidiTrack();
        song().setTempo(100);
        saveAs("Song " + std::to_string(++number) + ".tqp");
        undo.updateCursor();
        song().setTempo(110);
        project.saveWithUndoType(kTempoUndoType, 0);
        ASSERT_EQ(undo.cursor(), 1u);
        song().setCursor(960); // the playhead moved: no edit, and the undo keeps it

        platform::ObserverToken probe;
        if (m.moment == Moment::WhileReloading)
            probe = onceWhileRebuilding("applyKeyboardViewParams", askFromAnotherThread);
        if (m.moment == Moment::AtTheEnd)
            probe = platform::NotificationCenter::defaultCenter().observe(
                "projectLoaded", nullptr, [&, done = std::make_shared<bool>(false)](const auto&) {
                    if (std::exchange(*done, true)) return;
                    EXPECT_FALSE(project.loading()) << "the hook does not meet the reload's end";
                    askFromAnotherThread();
                });
        ASSERT_TRUE(project.undo());
        probe.reset();
        if (m.moment == Moment::After) askFromAnotherThread();
        project.waitForBackgroundSaves();

        EXPECT_EQ(song().tempo(), 100);
        EXPECT_EQ(song().cursor(), 960);
        EXPECT_EQ(undo.cursor(), 0u) << "a step that changes nothing was kept";
        EXPECT_TRUE(undo.hasRedo()) << "the step took the redo's place";
        if (!undo.hasRedo()) continue;
        ASSERT_TRUE(project.redo());
        EXPECT_EQ(song().tempo(), 110);
    }
}

TEST_F(ProjectRebuildStepsTest, AnEditWhoseSnapshotAnUndoMadeStaleKeepsNoStepThatChangesNothing) {
    ASSERT_NO_FATAL_FAILURE(saveSongAndATempoEdit(1));
    std::shared_ptr<HistoryTurns::Turn> slowSave = project.takeHistoryTurn();
    std::future<bool> undone = undoAskedNow(); // waits behind the slow save
    song().setTempo(120);
    project.saveInBackgroundWithUndoType(kTempoUndoType, 0); // its snapshot precedes the undo
    slowSave.reset();
    ASSERT_TRUE(undone.get());
    project.waitForBackgroundSaves();

    EXPECT_EQ(song().tempo(), 100);
    EXPECT_EQ(undo.cursor(), 0u) << "the stale edit kept a step of the song the undo left";
    ASSERT_TRUE(undo.hasRedo());
    ASSERT_TRUE(project.redo());
    EXPECT_EQ(song().tempo(), 110);
}

TEST_F(ProjectRebuildStepsTest, UndoAndRedoOfAnInstrumentChosenOnASynthTrackEachMoveIt) {
    const auto synthNamed = [](const std::string& name) {
        std::shared_ptr<Instrument> instr = InstrLibrary::sharedInstance().createSynthelleInstr();
        static_cast<Synthelle&>(*instr->synth()).setPresetName(name);
        return instr;
    };
    auto track = addMidiTrack();
    track->setInstr(synthNamed("Warm Pad"), false);
    song().setSelectedTrack(track);
    saveAs("Song.tqp");

    project.selectInstr(synthNamed("Bright Lead"));
    project.waitForBackgroundSaves();
    ASSERT_EQ(undo.cursor(), 1u);
    const auto presetName = [this]() -> std::string {
        auto midi = std::dynamic_pointer_cast<MidiTrack>(song().getTrackNumber(1));
        auto* synth = midi && midi->instr() ? dynamic_cast<Synthelle*>(midi->instr()->synth().get()) : nullptr;
        return synth ? synth->presetName().value_or("<unnamed>") : "<no synth>";
    };
    ASSERT_TRUE(project.undo());
    EXPECT_EQ(presetName(), "Warm Pad");
    ASSERT_TRUE(project.redo());
    EXPECT_EQ(presetName(), "Bright Lead") << "the redo did not bring the chosen instrument back";
}

TEST_F(ProjectRebuildStepsTest, AnImportAskedWhileTheMainThreadWaitsForAnUndosTurnIsRefusedAndTold) {
    ASSERT_NO_FATAL_FAILURE(saveSongAndATempoEdit(1));
    const Path midi = files.midiDir() / "Tune.mid";
    ASSERT_TRUE(testing::writeOneNoteMidiFile(midi));
    testing::PopupRecorder popups;
    popups.install();

    // The main thread's undo waits behind a slow save and serves its queue meanwhile.
    std::shared_ptr<HistoryTurns::Turn> slowSave = project.takeHistoryTurn();
    std::atomic<int> appended{-1};
    platform::DispatchQueue::main().async([&] {
        appended = project.append(midi.string(), 0, 0, false, kMidiImportedUndoType, 0) ? 1 : 0;
    });
    auto release = std::async(std::launch::async, [&] {
        testing::waitFor([&] { return appended.load() >= 0; }, kWaitMs);
        slowSave.reset();
    });
    ASSERT_TRUE(project.undo());
    release.get();

    EXPECT_EQ(appended.load(), 0);
    EXPECT_EQ(song().getTrackCount(), 1);
    const std::vector<std::string> told = popups.shownTexts();
    ASSERT_EQ(told.size(), 1u) << "the refused import was not told";
    EXPECT_NE(told.front().find("The change was not made"), std::string::npos) << told.front();
}

TEST_F(ProjectRebuildStepsTest, AProjectOfTheNewerFormatAnnouncesOneLoadedSong) {
    const Path newer = projectFileOf("Newer.tqp");
    files.createProjectFolderStructure("Newer.tqp");
    const std::string signature(std::begin(ProjectFileIO::kNextGenerationSignature),
                                std::end(ProjectFileIO::kNextGenerationSignature));
    ASSERT_TRUE(platform::fs::writeFileAtomically(newer, signature));
    std::atomic<int> loaded{0}, loadedWhileMarked{0};
    const platform::ObserverToken counter =
        platform::NotificationCenter::defaultCenter().observe("projectLoaded", nullptr, [&](const auto&) {
            ++loaded;
            if (project.loading()) ++loadedWhileMarked;
        });

    ASSERT_TRUE(project.load(newer.string()));
    EXPECT_EQ(project.projectFileName().rfind("My Project", 0), 0u) << project.projectFileName();
    EXPECT_EQ(loaded.load(), 1) << "the empty song between the refused file and the template was announced";
    EXPECT_EQ(loadedWhileMarked.load(), 0);
    EXPECT_FALSE(project.loading());
}

} // namespace
} // namespace tonaro
