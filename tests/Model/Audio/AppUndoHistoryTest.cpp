// The undo history of the app's own project around the user's other steps: a new start of the
// app, an edit saved in the background, and a recording stopped with or without anything played,
// each followed at once by Undo and Redo.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Model/Audio/Metronome.h"
#include "Model/Audio/Sequencer.h"
#include "Model/File/FileManager.h"
#include "Model/Instr/InstrLibrary.h"
#include "Model/Project/MidiEvent.h"
#include "Model/Project/MidiEventRouter.h"
#include "Model/Project/MidiRegion.h"
#include "Model/Project/MidiTrack.h"
#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "Model/Project/SongTrackList.h"
#include "Model/Project/TrackMediator.h"
#include "Model/Project/UndoManager.h"
#include "tests/Model/Audio/AppMixdownTestSupport.h"
#include "tests/Model/Project/ModelTestSupport.h"

namespace tonaro {
namespace {

using namespace std::chrono_literals;

/** "Tempo / signature changed", as the tempo panel saves it. */
constexpr int32_t kTempoUndoType = 34;
/** Ticks a played note is held. */
constexpr int32_t kNoteTicks = 12;
constexpr int kWaitMs = 10000;

/** The app's shared project, undo history and transport in a temporary home. */
class AppUndoHistoryTest : public testing::AppMixdownTest {
protected:
    AppUndoHistoryTest() : AppMixdownTest("Undo History.tqp") {}
    ~AppUndoHistoryTest() override {
        Sequencer::sharedInstance().setPlaying(false);
        project.waitForBackgroundSaves();
        metronome().setCountInEnabled(countInBefore_);
    }

    UndoManager& history() { return project.undoManager(); }
    static Metronome& metronome() { return InstrLibrary::sharedInstance().metronome(); }
    std::shared_ptr<MidiTrack> firstTrack() {
        return std::dynamic_pointer_cast<MidiTrack>(song().getTrackNumber(1));
    }
    size_t regionCountOfFirstTrack() {
        const std::shared_ptr<MidiTrack> track = firstTrack();
        if (!track) return 0;
        platform::MonitorGuard lock(track->regionsLock());
        return track->regions().size();
    }

    /** A song of one MIDI track at `tempo`, saved as the project `name` and opened as the app
        opens a project, so that it is the one the next start opens. */
    void openSong(const std::string& name, float tempo) {
        FileManager& files = FileManager::sharedInstance();
        project.clearAllButUndos();
        files.createProjectFolderStructure(name);
        project.setProjectFileName(name);
        SongTrackList(song()).addMidiTrackWithInstr(nullptr, false);
        song().setTempo(tempo);
        project.save();
        ASSERT_TRUE(project.load(files.getProjectFilePath(name).string())) << name;
        ASSERT_EQ(song().tempo(), tempo) << name;
    }
    /** A tempo change kept as its undo step, as the tempo panel keeps it. */
    void changeTempo(float tempo) {
        song().setTempo(tempo);
        project.saveWithUndoType(kTempoUndoType, 0);
    }
    /** The app's start: no project is open, then the last project loads. */
    void startAgain() {
        project.clearAllButUndos();
        project.setProjectFileName("");
        ASSERT_TRUE(project.loadLastProject());
    }

    /** Starts recording on the armed first track and waits until the playhead moves. */
    void startRecording() {
        firstTrack()->setArmed(true);
        Sequencer& sequencer = Sequencer::sharedInstance();
        sequencer.setRecording(true);
        const int32_t from = song().cursor();
        ASSERT_TRUE(testing::waitFor([&] { return song().cursor() > from; }, kWaitMs))
            << "the playhead stands";
    }
    /** Waits until the playhead is at least `ticks` further than now. */
    void waitForPlayhead(int32_t ticks) {
        const int32_t from = song().cursor();
        ASSERT_TRUE(testing::waitFor([&] { return song().cursor() >= from + ticks; }, kWaitMs))
            << "the playhead stands at " << song().cursor();
    }
    /** Plays `count` notes one after another on the first track, as the on-screen keyboard does. */
    void playNotes(int count) {
        const std::shared_ptr<MidiTrack> track = firstTrack();
        for (int i = 0; i < count; ++i) {
            const uint8_t key = uint8_t(60 + 4 * i);
            press(*track, key, true);
            ASSERT_NO_FATAL_FAILURE(waitForPlayhead(kNoteTicks));
            press(*track, key, false);
            ASSERT_NO_FATAL_FAILURE(waitForPlayhead(kNoteTicks));
        }
        ASSERT_EQ(track->getNumRecordedEvents(), uint32_t(2 * count));
    }
    static void press(MidiTrack& track, uint8_t key, bool down) {
        auto event = std::make_shared<MidiEvent>();
        event->setType(down ? MidiEvent::kNoteOn : MidiEvent::kNoteOff);
        event->setKey(key);
        event->setValue(down ? 100 : 0);
        TrackMediator::triggerMidiTrack(&track, event, MidiEventRouter::kOnScreen);
    }

private:
    const bool countInBefore_ = metronome().countInEnabled();
};

TEST_F(AppUndoHistoryTest, AfterANewStartTheHistoryGoesOnWhereItWasLeft) {
    struct Move {
        bool undo;
        bool offered; // the tool bar's button is lit
        float tempo;
    };
    struct Case {
        const char* what;
        int undosBeforeTheStart;
        float tempoAtTheStart;
        std::vector<Move> moves;
    } cases[] = {
        {"one of two edits undone, then undo", 1, 110, {{true, true, 100}, {true, false, 100}}},
        {"one of two edits undone, then redo and two undos",
         1,
         110,
         {{false, true, 120}, {true, true, 110}, {true, true, 100}}},
        {"both edits undone, then undo and redo", 2, 100, {{true, false, 100}, {false, true, 110}}},
    };
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(openSong("Restart " + std::to_string(++number) + ".tqp", 100));
        changeTempo(110); // A
        changeTempo(120); // B
        for (int i = 0; i < c.undosBeforeTheStart; ++i)
            ASSERT_TRUE(project.undo());

        ASSERT_NO_FATAL_FAILURE(startAgain());
        EXPECT_EQ(song().tempo(), c.tempoAtTheStart);
        EXPECT_TRUE(history().hasRedo());
        for (const Move& move : c.moves) {
            const char* name = move.undo ? "undo" : "redo";
            ASSERT_EQ(move.undo ? history().hasUndo() : history().hasRedo(), move.offered) << name;
            if (move.offered) ASSERT_TRUE(move.undo ? project.undo() : project.redo()) << name;
            EXPECT_EQ(song().tempo(), move.tempo) << "after the " << name;
        }
    }
}

TEST_F(AppUndoHistoryTest, AnUndoJustAfterAnEditSavedInTheBackgroundTakesItBackAndRedoBringsItBack) {
    int number = 0;
    for (const auto pause : {0ms, 20ms}) {
        SCOPED_TRACE(std::to_string(pause.count()) + " ms between the edit and the undo");
        ASSERT_NO_FATAL_FAILURE(openSong("Background " + std::to_string(++number) + ".tqp", 90));
        changeTempo(100); // the edit before
        song().setTempo(110);
        project.saveInBackgroundWithUndoType(kTempoUndoType, 0);
        std::this_thread::sleep_for(pause); // the user's pause, not a wait for the save

        ASSERT_TRUE(project.undo());
        EXPECT_EQ(song().tempo(), 100) << "the undo took back another edit than the last";
        EXPECT_TRUE(history().hasRedo());
        ASSERT_TRUE(project.redo());
        EXPECT_EQ(song().tempo(), 110);
        EXPECT_FALSE(history().hasRedo());
        ASSERT_TRUE(project.undo());
        ASSERT_TRUE(project.undo());
        EXPECT_EQ(song().tempo(), 90);
    }
}

TEST_F(AppUndoHistoryTest, ATakeWithNothingPlayedIsNoStepAndTheNextUndoTakesBackTheEditBefore) {
    struct Case {
        const char* what;
        bool countIn;
    } cases[] = {{"stopped in the count-in", true}, {"stopped after the count-in", false}};
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(openSong("Empty Take " + std::to_string(++number) + ".tqp", 100));
        changeTempo(110); // A
        changeTempo(120); // B
        ASSERT_TRUE(project.undo());
        metronome().setCountInEnabled(c.countIn);

        ASSERT_NO_FATAL_FAILURE(startRecording());
        if (!c.countIn) ASSERT_NO_FATAL_FAILURE(waitForPlayhead(kNoteTicks));
        EXPECT_EQ(Sequencer::sharedInstance().precounting(), c.countIn);
        Sequencer::sharedInstance().setPlaying(false); // the stop, as the tool bar's undo makes it

        ASSERT_TRUE(project.undo());
        EXPECT_EQ(song().tempo(), 100) << "the undo took back the take instead of A";
        EXPECT_EQ(regionCountOfFirstTrack(), 0u);
        ASSERT_TRUE(project.redo());
        EXPECT_EQ(song().tempo(), 110);
        ASSERT_TRUE(project.redo()) << "the take dropped the redo step of B";
        EXPECT_EQ(song().tempo(), 120);
    }
}

TEST_F(AppUndoHistoryTest, AnUndoAtOnceAfterTheStopTakesBackTheTakeAndRedoBringsItBack) {
    constexpr int kRounds = 3;
    metronome().setCountInEnabled(false);
    for (int round = 1; round <= kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        ASSERT_NO_FATAL_FAILURE(openSong("Take " + std::to_string(round) + ".tqp", 100));
        ASSERT_NO_FATAL_FAILURE(startRecording());
        ASSERT_NO_FATAL_FAILURE(playNotes(3));
        Sequencer::sharedInstance().setPlaying(false);

        ASSERT_TRUE(project.undo()) << "nothing to undo: the take's step was not there yet";
        EXPECT_EQ(regionCountOfFirstTrack(), 0u) << "the take stayed";
        EXPECT_EQ(history().getDescriptionForNextRedo(), "Recording");
        ASSERT_TRUE(project.redo());
        ASSERT_EQ(regionCountOfFirstTrack(), 1u) << "the take did not come back";
        const std::shared_ptr<MidiTrack> track = firstTrack();
        std::shared_ptr<MidiRegion> take;
        {
            platform::MonitorGuard lock(track->regionsLock());
            take = std::dynamic_pointer_cast<MidiRegion>(track->regions().front());
        }
        ASSERT_TRUE(take);
        platform::SemaphoreGuard notes(take->notesLock());
        EXPECT_EQ(take->notes().size(), 3u);
    }
}

} // namespace
} // namespace tonaro
