/*
 * Drives undo and redo on a project in a temporary home and checks the song shown, the project
 * file and the history's cursor. The usual path is that saveAs writes a starting state, an edit
 * followed by saveWithUndoType keeps the state before it as a step, and undo or redo brings a kept
 * state back. Settings changed after that save are live but in no file, which shows whether a
 * reload takes a value from the file or carries it over from the song. The later tests make file
 * moves fail or damage step files, and check that the shown song and the remaining steps survive.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "Model/Audio/Arpeggiator.h"
#include "Model/Project/AudioRegion.h"
#include "Model/Project/Project.h"
#include "Model/ViewModels/Keyboard.h"
#include "Sonnery/Buses/SNBus.h"
#include "Sonnery/Sound/SNSound.h"
#include "tests/Model/File/ProjectFileTestSupport.h"
#include "tests/Model/Project/ProjectTestSupport.h"
#include "tests/support/PopupRecorder.h"

namespace tonaro {
namespace {

// The helpers look the track up in the song by its number, counted from 1, at each call. They
// therefore stay usable after an undo or redo has reloaded the song, where a track pointer taken
// earlier may belong to the song before it.
class ProjectUndoRedoTest : public ::testing::Test, public testing::ProjectFixture {
public:
    std::shared_ptr<TrackTemplate> track(uint16_t number) { return song().getTrackNumber(number); }
    float pan(uint16_t number) { return track(number)->bus()->pan(); }
    float volume(uint16_t number) { return track(number)->bus()->gain(); }
    // The song needs a track for each value, since the result of track() is dereferenced
    // unchecked. The value at index 0 goes to track 1; tracks beyond the list keep their pan.
    void setPans(const std::vector<float>& pans) {
        for (size_t i = 0; i < pans.size(); ++i)
            track(uint16_t(i + 1))->setPan(pans[i]);
    }
    /** In hundredths, the resolution of a pan. */
    std::vector<int> pans() {
        // Rounding removes the float error, so a pan of -0.5f reads as -50 and whole lists can be
        // compared exactly.
        std::vector<int> all;
        for (uint16_t n = 1; n <= song().getTrackCount(); ++n)
            all.push_back(int(std::lround(pan(n) * 100)));
        return all;
    }
    /** The project with one track as its undo step and two tracks as its file; answers the file. */
    Path saveOneThenTwoTracks(const std::string& name = "Song.tqp") {
        addMidiTrack();
        const Path file = saveAs(name);
        undo.updateCursor(); // a new project's history, as its load finds it
        addMidiTrack();
        // Leaves the cursor at 1. An undo from here shows one track, and a redo after it shows two
        // again.
        project.saveWithUndoType(1, 2);
        return file;
    }
    /** Fails the next move into `target`. */
    void failNextMoveTo(const Path& target) {
        // Shared by the copies of the function, which also outlives this method. The first move
        // into the target sets it and answers false without moving anything; later moves into the
        // target go through, so the project can still put its file back.
        auto failed = std::make_shared<bool>(false);
        undo.setMovePathForTesting([target, failed](const Path& from, const Path& to) {
            if (to == target && !*failed) return !(*failed = true);
            return FileManager::movePath(from, to, true);
        });
    }
};

TEST_F(ProjectUndoRedoTest, UndoOfALevelChangeRestoresOnlyThatTrack) {
    struct Case {
        int32_t type;
        void (TrackTemplate::*set)(float);
        float (ProjectUndoRedoTest::*get)(uint16_t);
    };
    const Case cases[] = {{6, &TrackTemplate::setVolume, &ProjectUndoRedoTest::volume},
                          {7, &TrackTemplate::setPan, &ProjectUndoRedoTest::pan}};
    for (const Case& c : cases) {
        project.clear();
        for (int i = 0; i < 3; ++i)
            addMidiTrack();
        saveAs("Level " + std::to_string(c.type) + ".tqp");
        ((*track(3)).*c.set)(0.5f);
        project.saveWithUndoType(c.type, 3);
        ((*track(1)).*c.set)(0.25f); // not saved: kept across the reload

        ASSERT_TRUE(project.undo()) << c.type;
        EXPECT_FLOAT_EQ((this->*c.get)(1), 0.25f) << c.type;
        EXPECT_FLOAT_EQ((this->*c.get)(3), c.type == 6 ? 1.0f : 0.0f) << c.type;
        EXPECT_FALSE(project.loading());
    }
}

// Live settings have to follow their tracks when the numbers change. Undo removes track 2, so the
// pans of tracks 3 and 4 move down to 2 and 3. Redo moves them up again and opens a gap at 2,
// whose pan comes from the file: the 0.2 was set after the save, and the undo dropped it.
TEST_F(ProjectUndoRedoTest, UndoAndRedoOfAnAddedTrackShiftTheKeptSettings) {
    for (int i = 0; i < 3; ++i)
        addMidiTrack();
    saveAs("Song.tqp");
    addMidiTrack();
    SongTrackList(song()).moveTrackNumber(4, -2); // the new track becomes track 2
    project.saveWithUndoType(1, 2);
    setPans({0.1f, 0.2f, 0.3f, 0.4f});

    ASSERT_TRUE(project.undo());
    EXPECT_EQ(pans(), (std::vector<int>{10, 30, 40}));

    ASSERT_TRUE(project.redo());
    EXPECT_EQ(pans(), (std::vector<int>{10, 0, 30, 40})); // track 2 as saved
}

TEST_F(ProjectUndoRedoTest, UndoAndRedoOfAnAudioImportShiftTheKeptSettingsOnlyWhenItMadeATrack) {
    struct Case {
        uint16_t onto; // tracks 1 and 3 are MIDI (a new track after them), track 2 an audio lane
        std::vector<float> pansAfterImport;
        std::vector<int> afterUndo, afterRedo;
    };
    const Case cases[] = {{1, {0.1f, 0.5f, 0.2f, 0.3f}, {10, 20, 30}, {10, 0, 20, 30}},
                          {3, {0.1f, 0.2f, 0.3f, 0.5f}, {10, 20, 30}, {10, 20, 30, 0}},
                          {2, {0.1f, 0.2f, 0.3f}, {10, 20, 30}, {10, 20, 30}}};
    for (const Case& c : cases) {
        project.clear();
        addMidiTrack();
        addAudioTrack();
        addMidiTrack();
        saveAs("Import onto " + std::to_string(c.onto) + ".tqp");
        const Path wav = files.audioDir() / "Loop.wav";
        testing::writeSilentWav(wav, 44100);
        const auto lane = project.addAudioFile(wav.string(), 0, c.onto, c.onto == 2, false);
        ASSERT_TRUE(lane) << c.onto;
        project.saveWithUndoType(36, lane->trackNumber());
        setPans(c.pansAfterImport);

        ASSERT_TRUE(project.undo()) << c.onto;
        EXPECT_EQ(pans(), c.afterUndo) << c.onto;
        ASSERT_TRUE(project.redo()) << c.onto;
        EXPECT_EQ(pans(), c.afterRedo) << c.onto; // a new track as saved
    }
}

// The deleted track exists only in the step, so its pan of -50 comes from there. The two live
// tracks keep their pans of 10 and 20, the second now as track 3.
TEST_F(ProjectUndoRedoTest, UndoOfADeletedTrackKeepsItsSettingsFromTheFile) {
    addMidiTrack();
    addAudioTrack()->setPan(-0.5f);
    addMidiTrack();
    saveAs("Song.tqp");
    SongTrackList(song()).deleteTrack(track(2));
    project.saveWithUndoType(4, 2);
    setPans({0.1f, 0.2f});
    // This was track 3 before the deletion and is track 3 again after the undo. Its channel and
    // release time are set after the save, so they show that more than the pan follows a track to
    // its new number.
    auto midi = std::dynamic_pointer_cast<MidiTrack>(track(2));
    midi->setMidiInChannel(5);
    midi->setReleaseDuration(2.0f);

    ASSERT_TRUE(project.undo());
    ASSERT_EQ(song().getTrackCount(), 3);
    EXPECT_EQ(pans(), (std::vector<int>{10, -50, 20}));
    auto reloaded = std::dynamic_pointer_cast<MidiTrack>(track(3));
    ASSERT_TRUE(reloaded);
    EXPECT_EQ(reloaded->midiInChannel(), 5);
    EXPECT_FLOAT_EQ(reloaded->releaseDuration(), 2.0f);
}

// Both tracks differ from the file when the step is saved, but the step belongs to track 1. That
// one goes back to a release of 0.2 and no attack, while track 2 keeps its live 2.0 although the
// file undone to holds 0.3.
TEST_F(ProjectUndoRedoTest, UndoOfAnInstrumentStepRestoresThatTracksEnvelopeOnly) {
    auto first = std::dynamic_pointer_cast<MidiTrack>(addMidiTrack());
    auto second = std::dynamic_pointer_cast<MidiTrack>(addMidiTrack());
    first->setReleaseDuration(0.2f);
    second->setReleaseDuration(0.3f);
    saveAs("Song.tqp");
    first->setReleaseDuration(4.0f);
    first->setAttackDuration(1.0f);
    second->setReleaseDuration(2.0f);
    project.saveWithUndoType(8, 1);

    ASSERT_TRUE(project.undo());
    auto undone = std::dynamic_pointer_cast<MidiTrack>(track(1));
    auto other = std::dynamic_pointer_cast<MidiTrack>(track(2));
    ASSERT_TRUE(undone && other);
    EXPECT_FLOAT_EQ(undone->releaseDuration(), 0.2f);
    EXPECT_FLOAT_EQ(undone->attackDuration(), 0.0f);
    EXPECT_FLOAT_EQ(other->releaseDuration(), 2.0f) << "the other tracks keep their live envelope";
}

// Unlike the steps that add or delete a track, a move does not carry the live pans over: both are
// -0.9 before the undo, and the result is the saved 0.5 and 0.
TEST_F(ProjectUndoRedoTest, UndoOfAMoveKeepsTheSettingsOfTheFile) {
    addMidiTrack()->setPan(0.5f);
    addMidiTrack();
    saveAs("Song.tqp");
    SongTrackList(song()).moveTrackNumber(1, 1);
    project.saveWithUndoType(5, 1);
    setPans({-0.9f, -0.9f});

    ASSERT_TRUE(project.undo());
    EXPECT_EQ(pans(), (std::vector<int>{50, 0}));
}

TEST_F(ProjectUndoRedoTest, MidiAndAudioTrackSettingsSurviveTheReload) {
    auto midi = addMidiTrack();
    auto audio = addAudioTrack();
    saveAs("Song.tqp");
    song().setTempo(song().tempo() + 1); // the step's own edit
    project.saveWithUndoType(23, 0);
    midi->setAttackDuration(0.5f);
    midi->setMidiOutPort(2);
    midi->setMidiOutChannel(4);
    midi->setMidiThru(true);
    midi->setDrumPadsFromArray({36, 38, 42});
    midi->addArpeggiator();
    midi->arpeggiator()->setEnabled(true);
    midi->arpeggiator()->setGrid(12);
    midi->arpeggiator()->setTuplet(3);
    midi->setColor(PWColor::colorWithHex(0x123456));
    midi->setTextNotes("verse");
    audio->setInputType(0, 2, true, true, false);
    audio->setMonitoring(true, false);
    audio->setMute(true);
    // Read back from the lane rather than taken from the arguments above, so the test compares the
    // state before and after the undo, whatever the setters make of their input.
    const uint32_t inputId = audio->inputId();
    const bool stereo = audio->stereo();
    const bool monitoring = audio->isMonitoring();

    ASSERT_TRUE(project.undo());
    // Fetched again because the reload may have built new tracks. The old pointers would keep the
    // old objects alive, and checks on them would pass whatever the reload had lost.
    midi = std::dynamic_pointer_cast<MidiTrack>(track(1));
    audio = std::dynamic_pointer_cast<SoundLane>(track(2));
    ASSERT_TRUE(midi && audio);
    EXPECT_FLOAT_EQ(midi->attackDuration(), 0.5f);
    EXPECT_EQ(midi->midiOutPort(), 2);
    EXPECT_EQ(midi->midiOutChannel(), 4);
    EXPECT_TRUE(midi->midiThru());
    EXPECT_EQ(midi->drumPads().copy(), (std::vector<uint8_t>{36, 38, 42}));
    ASSERT_TRUE(midi->arpeggiator());
    EXPECT_TRUE(midi->arpeggiator()->enabled());
    EXPECT_EQ(midi->arpeggiator()->grid(), 12);
    EXPECT_EQ(midi->arpeggiator()->tuplet(), 3);
    EXPECT_TRUE(midi->color() == PWColor::colorWithHex(0x123456));
    EXPECT_EQ(midi->textNotes(), "verse");
    EXPECT_EQ(audio->inputId(), inputId);
    EXPECT_EQ(audio->stereo(), stereo);
    EXPECT_EQ(audio->isMonitoring(), monitoring);
    EXPECT_TRUE(audio->mute());
}

// A take's tempo is written into its audio file as it is set, outside the history.
TEST_F(ProjectUndoRedoTest, UndoAndRedoOfATakesTempoMoveItAlsoAfterTheProjectIsOpenedAnew) {
    constexpr int32_t kEditedUndoType = 46;
    files.createProjectFolderStructure("Song.tqp");
    const Path take = files.getProjectAudioPath("Song.tqp") / "take.wav";
    testing::writeSilentWav(take, 44100);
    auto region = std::make_shared<AudioRegion>();
    region->setLength(96);
    auto lane = addAudioTrack();
    ASSERT_TRUE(lane->setRegion(*region, take.string(), song().tempo()));
    lane->addRegion(region);
    region->sound()->setTempo(120);
    saveAs("Song.tqp");
    // This reaches the audio file before the step is saved, so going back to the old project file
    // alone would leave the take at 140.
    region->sound()->setTempo(140);
    project.saveWithUndoType(kEditedUndoType, 1);

    const auto takeTempo = [&] {
        const auto track = song().getTrackNumber(1);
        // A missing track, region or sound gives -1, so the comparison fails instead of the test
        // crashing.
        const auto first = track && !track->regions().empty()
                               ? std::dynamic_pointer_cast<AudioRegion>(track->regions().front())
                               : nullptr;
        return first && first->sound() ? first->sound()->tempo() : -1.0f;
    };
    const auto openedAnew = [&] {
        // Empties the song but keeps the history, then loads from disk. An undo that had changed
        // only the sound in memory would show 140 here, as the redo left it.
        project.clearAllButUndos();
        EXPECT_TRUE(project.load(projectFile().string()));
        return takeTempo();
    };
    ASSERT_TRUE(project.undo());
    EXPECT_EQ(takeTempo(), 120);
    ASSERT_TRUE(project.redo());
    EXPECT_EQ(takeTempo(), 140);
    ASSERT_TRUE(project.undo());
    EXPECT_EQ(openedAnew(), 120);
}

TEST_F(ProjectUndoRedoTest, PositionLocatorsGridAndKeyboardSurviveUndoAndRedo) {
    addMidiTrack();
    saveAs("Song.tqp");
    song().setTempo(song().tempo() + 1); // the step's own edit
    project.saveWithUndoType(23, 0);
    // Everything from here on is changed after the step was saved, so neither the project file nor
    // the step holds it, and both directions must carry it over.
    song().setMarkerRight(960);
    song().setMarkerLeft(192);
    song().setCursor(384);
    song().setLooping(true);
    project.setSnapTicks(12);
    QuantParams q = project.quantization();
    q.grid = 8;
    q.swing = 0.5f;
    project.setQuantization(q);
    Keyboard& keyboard = Keyboard::sharedInstance();
    keyboard.setLowerRowLeftKey(36);
    keyboard.setLowerRowRightKey(60);
    keyboard.setVelocityEnabled(false);

    // The undo has to come first, as it creates the step that the redo needs. Nothing is set again
    // in between, so the redo also shows that the undo lost nothing.
    for (const bool undoing : {true, false}) {
        ASSERT_TRUE(undoing ? project.undo() : project.redo());
        EXPECT_EQ(song().markerLeft(), 192u);
        EXPECT_EQ(song().markerRight(), 960u);
        EXPECT_EQ(song().cursor(), 384);
        EXPECT_TRUE(song().looping());
        EXPECT_EQ(project.snapTicks(), 12);
        EXPECT_EQ(project.quantization().grid, 8);
        EXPECT_FLOAT_EQ(project.quantization().swing, 0.5f);
        EXPECT_EQ(keyboard.lowerRowLeftKey(), 36);
        EXPECT_EQ(keyboard.lowerRowRightKey(), 60);
        EXPECT_FALSE(keyboard.velocityEnabled());
    }
}

TEST_F(ProjectUndoRedoTest, TheMutesAndSolosAnUndoKeepsAreInTheFileAtOnceWithoutAStep) {
    constexpr int32_t kTempoUndoType = 34;
    addMidiTrack();
    addMidiTrack();
    song().setTempo(100);
    const Path file = saveAs("Song.tqp");
    song().setTempo(110);
    project.saveWithUndoType(kTempoUndoType, 0);
    song().setTrackMute(track(1), true);
    song().setTrackSolo(track(2), true);
    project.save(); // a mute and a solo keep no step

    // The step was kept before the mute and the solo, so the file brought back lacks them. The
    // undo has to write them into it, and this write must neither move the cursor from 0 nor drop
    // the redo step.
    ASSERT_TRUE(project.undo());
    EXPECT_TRUE(track(1)->mute());
    EXPECT_TRUE(track(2)->solo());
    EXPECT_EQ(undo.cursor(), 0u) << "the write kept a step";
    EXPECT_TRUE(undo.hasRedo()) << "the write cost the redo";

    // What a start after a kill opens.
    ASSERT_TRUE(project.load(file.string()));
    EXPECT_EQ(song().tempo(), 100);
    ASSERT_TRUE(track(1) && track(2));
    EXPECT_TRUE(track(1)->mute()) << "the mute shown after the undo is not in the file";
    EXPECT_TRUE(track(2)->solo()) << "the solo shown after the undo is not in the file";
}

// While the project is marked as loading, undo and redo answer false and leave the cursor at 1,
// although a step is there to undo.
TEST_F(ProjectUndoRedoTest, UndoDuringALoadDoesNothing) {
    addMidiTrack();
    saveAs("Song.tqp");
    song().setTempo(song().tempo() + 1); // the step's own edit
    project.saveWithUndoType(23, 0);
    project.setLoading(true);
    EXPECT_FALSE(project.undo());
    EXPECT_FALSE(project.redo());
    EXPECT_EQ(undo.cursor(), 1u);
    project.setLoading(false);
}

TEST_F(ProjectUndoRedoTest, FailedUndoExchangeKeepsTheShownState) {
    const Path file = saveOneThenTwoTracks();
    const std::string shown = contentOf(file);
    // Set after the helper's own saves, so the move that fails belongs to the undo.
    failNextMoveTo(file);

    // The state shown before is loaded again; the undo failed and nothing is rescued: no file is damaged.
    EXPECT_FALSE(project.undo());
    EXPECT_TRUE(project.rescuedProjects.empty());
    EXPECT_TRUE(undo.lastChangeFailed()) << "the history told the user why";
    EXPECT_EQ(song().getTrackCount(), 2);
    EXPECT_EQ(undo.cursor(), 1u);
    EXPECT_EQ(contentOf(file), shown);
    EXPECT_TRUE(undo.hasUndo());
}

TEST_F(ProjectUndoRedoTest, FailedRedoExchangeLeavesTheSong) {
    const Path file = saveOneThenTwoTracks();
    ASSERT_TRUE(project.undo());
    // Set only after the undo has succeeded, so the failure hits the redo. The song stays at one
    // track and the cursor at 0, with the redo still on offer.
    failNextMoveTo(file);

    EXPECT_FALSE(project.redo());
    EXPECT_EQ(song().getTrackCount(), 1);
    EXPECT_EQ(undo.cursor(), 0u);
    EXPECT_TRUE(undo.hasRedo());
}

TEST_F(ProjectUndoRedoTest, AStepThatCannotBeLoadedLeavesTheShownSongInPlace) {
    struct Case {
        const char* what;
        bool undoFirst; // the damaged step is then the redo step
        int tracks;     // as shown
        uint32_t cursor;
    } cases[] = {{"undo", false, 2, 0}, {"redo", true, 1, 0}};
    // Both cases damage the step file of cursor 1, which holds the undo state before an undo and
    // the redo state after it. A failed undo lowers the cursor from 1 to 0, while a failed redo
    // leaves it at 0.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        project.clear();
        const Path file = saveOneThenTwoTracks(std::string(c.what) + ".tqp");
        if (c.undoFirst) ASSERT_TRUE(project.undo());
        // With the cursor position below, this tells an untouched song from one loaded again from
        // its file, which has neither value.
        track(1)->setPan(-0.5f); // not saved: shown all the same
        song().setCursor(96);
        const std::string shown = contentOf(file);
        const Path step = undo.getFilePathForCursor(1);
        ASSERT_TRUE(platform::fs::writeFileAtomically(step, "damaged"));

        EXPECT_FALSE(c.undoFirst ? project.redo() : project.undo());
        EXPECT_EQ(song().getTrackCount(), c.tracks);
        ASSERT_TRUE(track(1) && track(1)->bus()) << "the shown song lost its first track";
        EXPECT_FLOAT_EQ(pan(1), -0.5f);
        EXPECT_EQ(song().cursor(), 96);
        EXPECT_EQ(undo.cursor(), c.cursor) << "an undo's cursor goes below the step set aside";
        EXPECT_EQ(contentOf(file), shown);
        EXPECT_FALSE(platform::fs::exists(step));
        EXPECT_EQ(contentOf(step.string() + ".damaged"), "damaged") << "the step is set aside as it was";
        EXPECT_TRUE(project.rescuedProjects.empty()) << "the shown project lost nothing";
        EXPECT_TRUE(undo.lastChangeFailed()) << "the history told what is wrong with the step";
        EXPECT_FALSE(project.loading());
    }
}

// Ways a step file goes bad on disk: each is set aside and told with what is wrong, and the steps
// below it stay usable.
struct StepDamage {
    const char* what;
    std::function<void(const std::filesystem::path&)> damage;
    const char* toldCause; // a part of the cause the message names
};

std::string bytesOf(const std::filesystem::path& path) {
    return platform::fs::readTextFile(path).value_or("");
}

const StepDamage kStepDamages[] = {
    {"truncated",
     [](const std::filesystem::path& step) {
         const std::string bytes = bytesOf(step);
         // Half the file is gone, so a chunk announces more bytes than are left. The expected
         // cause names TINF, so it depends on where the cut falls: a change to the song the test
         // saves can move it into another chunk.
         ASSERT_TRUE(platform::fs::writeFileAtomically(step, bytes.substr(0, bytes.size() / 2)));
     },
     "TINF chunk size"},
    {"wrong magic number",
     [](const std::filesystem::path& step) {
         std::string bytes = bytesOf(step);
         // Four bytes replace four, so the rest of the file keeps its place and only the check of
         // the magic number can fail.
         bytes.replace(0, 4, "RIFX");
         ASSERT_TRUE(platform::fs::writeFileAtomically(step, bytes));
     },
     "Wrong magic number"},
    {"removed", [](const std::filesystem::path& step) { ASSERT_TRUE(platform::fs::removeTree(step)); },
     "its file is missing"},
    {"garbage chunk",
     [](const std::filesystem::path& step) {
         std::string bytes = bytesOf(step);
         const size_t track = bytes.find("TINF");
         ASSERT_NE(track, std::string::npos);
         // The tag itself stays, so the chunk is still recognised. Its size becomes 0xA5A5A5A5,
         // which is 2779096485 in either byte order because the four bytes are equal.
         bytes.replace(track + 4, 8, std::string(8, '\xa5')); // the size and what follows it
         ASSERT_TRUE(platform::fs::writeFileAtomically(step, bytes));
     },
     "TINF chunk size 2779096485"}, // the garbage read as its size
};

// With tempo 100 saved first, steps 1 to 3 hold 100, 110 and 120, and the song shows 130. Damaging
// step 3 loses the 120: the first undo fails and lowers the cursor to 2, and the next goes from
// 130 straight to 110.
TEST_F(ProjectUndoRedoTest, ADamagedStepIsSetAsideAndToldWithItsCauseAndTheStepsBelowItStayUsable) {
    constexpr int32_t kTempoUndoType = 34;
    testing::PopupRecorder popups;
    popups.install();
    int number = 0;
    for (const StepDamage& kind : kStepDamages) {
        SCOPED_TRACE(kind.what);
        project.clear();
        addMidiTrack();
        song().setTempo(100);
        saveAs("Damage " + std::to_string(++number) + ".tqp");
        undo.updateCursor();
        for (const double tempo : {110.0, 120.0, 130.0}) {
            song().setTempo(tempo);
            project.saveWithUndoType(kTempoUndoType, 0);
        }
        ASSERT_EQ(undo.cursor(), 3u);
        const Path step = undo.getFilePathForCursor(3);
        // A failed ASSERT inside the damage function only leaves that function; without this
        // wrapper the test would go on with an undamaged step.
        ASSERT_NO_FATAL_FAILURE(kind.damage(step));
        ASSERT_TRUE(undo.hasUndo()) << "steps are left below the damaged one";
        // The recorder collects over all kinds of damage, so only the growth by one shows that
        // this undo told something, and told it once.
        const size_t toldBefore = popups.shownTexts().size();

        EXPECT_FALSE(project.undo());
        EXPECT_EQ(song().tempo(), 130) << "the shown song stays";
        const std::vector<std::string> told = popups.shownTexts();
        ASSERT_EQ(told.size(), toldBefore + 1) << "the damaged step was not told";
        EXPECT_NE(told.back().find("Tempo / signature changed\" was damaged"), std::string::npos) << told.back();
        EXPECT_NE(told.back().find(kind.toldCause), std::string::npos) << told.back();
        EXPECT_TRUE(undo.lastChangeFailed()) << "told by the history: no other failure is told";
        EXPECT_FALSE(platform::fs::exists(step));
        EXPECT_EQ(undo.cursor(), 2u);

        ASSERT_TRUE(undo.hasUndo());
        ASSERT_TRUE(project.undo()) << "the step below the damaged one is out of reach";
        EXPECT_EQ(song().tempo(), 110) << "the damaged step's edit goes back with the one before it";
        ASSERT_TRUE(project.undo());
        EXPECT_EQ(song().tempo(), 100);
        EXPECT_FALSE(undo.hasUndo()) << "none is left";
        // Each undo left the state it replaced as the redo step, so the two redos go from 100 to
        // 110 and then to 130. The lost 120 does not come back.
        ASSERT_TRUE(project.redo());
        ASSERT_TRUE(project.redo());
        EXPECT_EQ(song().tempo(), 130);
        EXPECT_FALSE(undo.hasRedo());
    }
}

} // namespace
} // namespace tonaro
