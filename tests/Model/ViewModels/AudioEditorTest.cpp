/*
 * Runs an AudioEditor on real 16-bit WAV files in a project folder and checks the bytes left on
 * disk, the cursor and the callbacks the editor makes. A case normally starts with edit(), which
 * writes a signal, opens it and hands the sound to the editor; it then plays, edits, undoes or
 * renames. The editor works through the shared Project and the shared file manager, so the fixture
 * installs both before building the editor and puts them back afterwards. Playback cases run on
 * the real clock and poll for the expected state instead of sleeping for a fixed time.
 */
#include "Model/ViewModels/AudioEditor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

#include "Model/Audio/TriggerSoundParams.h"
#include "Model/File/FileManager.h"
#include "Model/Project/AudioRegion.h"
#include "Model/Project/AudioUndoManager.h"
#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "Model/Project/SoundLane.h"
#include "Model/Project/UndoManager.h"
#include "platform/NamedException.h"
#include "tests/Model/ViewModels/AudioEditorTestSupport.h"
#include "tests/support/FileBytes.h"
#include "tests/support/LoadScale.h"
#include "tests/support/TempHome.h"

namespace tonaro {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

/** A model on a project of its own, its preview and song stop recorded instead of played. */
class AudioEditorModel : public ::testing::Test {
protected:
    // The project name is read back from the returned path, not assumed to be "Song.tqp": the home
    // outlives a case and the destructor leaves the folder there, so the name may already be
    // taken.
    AudioEditorModel() {
        FileManager::setSharedInstanceForTesting(&files);
        project = files.createProjectFolderStructure("Song.tqp").filename().string();
        Project::sharedInstance().setProjectFileName(project);
        editor = std::make_unique<AudioEditor>(services());
    }
    // The editor goes first, while the project, the file manager and the members its callbacks
    // write to still exist. The disk space hook must be removed because the file manager is
    // static: a hook left in place would decide the free space of the next case too.
    ~AudioEditorModel() override {
        editor.reset();
        Project::sharedInstance().song().clear();
        Project::sharedInstance().setProjectFileName("");
        files.setAvailableDiskMbForTesting(nullptr);
        FileManager::setSharedInstanceForTesting(nullptr);
    }
    // The callbacks capture this fixture, so an editor built from them must not outlive it.
    // Parameters are copied into `started` under the lock, because the looping case reads the list
    // while a preview is still starting new passes.
    AudioEditor::Services services() {
        AudioEditor::Services s;
        s.playSound = [this](TriggerSoundParams& p) {
            std::lock_guard guard(lock);
            started.push_back(p);
        };
        s.stopPreview = [this](int32_t, int) { ++stops; };
        s.changePreviewGain = [this](float g) { gainChanges.push_back(g); };
        s.stopSong = [this] { ++songStops; };
        return s;
    }
    fs::path audioPath(const std::string& name) const { return files.getProjectAudioPath(project) / name; }
    /** A file in the project's audio folder, given to the editor. */
    std::shared_ptr<SNSound> edit(const std::string& name, double seconds, const test::EditorSignal& signal = test::drumLoop,
                                  uint16_t channels = 2) {
        // The frame count is truncated: 2 s at 44100 Hz gives 88200 frames, 0.5 s gives 22050.
        const auto sound =
            test::openSound(test::writeSignal(audioPath(name), uint32_t(seconds * test::kEditorRate), channels, signal));
        editor->setSound(sound);
        return sound;
    }
    /** Polls `done` for up to three seconds of an idle machine, stretched by the load. */
    bool waitUntil(const std::function<bool()>& done) {
        // The condition is tested before the deadline, so it gets at least one try, and success is
        // reported even when it comes late.
        const auto until = testing::deadlineIn(3);
        while (!done()) {
            if (std::chrono::steady_clock::now() > until) return false;
            std::this_thread::sleep_for(5ms);
        }
        return true;
    }
    // Runs a real fade-in and turns its outcome into one string, so a case can compare the
    // exception's name and reason together. "accepted" means that the file has been edited.
    // Exceptions of other types pass through and fail the case.
    std::string refusal(float start, float end) {
        try {
            editor->performAction(AudioEditor::kFadeIn, start, end, 1);
        } catch (const platform::NamedException& e) {
            return e.name() + ": " + e.reason();
        }
        return "accepted";
    }

    FileManager& files = test::editorFiles();
    std::string project;
    // Guards `started`; the stop counters are atomic instead.
    std::mutex lock;
    std::vector<TriggerSoundParams> started;
    std::atomic<int> stops{0}, songStops{0};
    std::vector<float> gainChanges;
    std::unique_ptr<AudioEditor> editor;
};

TEST_F(AudioEditorModel, PlayHandsThePreviewRecordToTheTrigger) {
    const auto sound = edit("loop.wav", 2);
    editor->setGain(0.5f);
    editor->setMarkerRight(2);
    // Two starts, one inside the sound and one at frame 0, give two records that should differ in
    // cursor and attack. The right marker at 2 s lies behind both, and the pause ends each preview
    // before the next begins.
    for (const float from : {1.0f, 0.0f}) {
        editor->setCursor(from);
        editor->play();
        editor->pause();
    }
    ASSERT_EQ(started.size(), 2u);
    const TriggerSoundParams& p = started[0];
    EXPECT_EQ(p.sound, sound);
    EXPECT_EQ(p.trackId, AudioEditor::kPreviewId);
    EXPECT_EQ(p.noteId, AudioEditor::kPreviewId);
    EXPECT_EQ(p.instrId, 0u);
    EXPECT_FLOAT_EQ(p.maxGain, 0.5f);
    EXPECT_FLOAT_EQ(p.eventGain, 0.5f);
    EXPECT_FLOAT_EQ(p.trackGain, 1);
    // 1.0 s times 44100 frames per second.
    EXPECT_EQ(p.cursor, 44100u);
    EXPECT_FLOAT_EQ(p.attackDuration, 0.001f) << "a start inside the sound fades in";
    EXPECT_FLOAT_EQ(started[1].attackDuration, 0) << "from frame 0 it does not";
    EXPECT_EQ(p.priority, 2);
    EXPECT_TRUE(p.addNow);
    EXPECT_EQ(p.bus, editor->bus());
    // The earlier setGain(0.5f) came while nothing played and reached no preview, so the list is
    // expected to hold just the 0.25 set during this run.
    editor->play();
    editor->setGain(0.25f);
    EXPECT_EQ(gainChanges, (std::vector<float>{0.25f})) << "the running preview follows";
    editor->stopNow();
    EXPECT_FLOAT_EQ(editor->cursor(), 0);
}

TEST_F(AudioEditorModel, TheCursorRunsWithTheClockWhilePlaying) {
    edit("loop.wav", 2);
    editor->setMarkerRight(2);
    editor->setCursor(0.5f);
    // Taken before play(), and the cursor is read before the second clock reading, so the measured
    // time can't be shorter than the time the cursor ran. With 0.20 s measured, the cursor may
    // show at most 0.5 + 0.20 + 0.05 = 0.75 s.
    const auto begun = std::chrono::steady_clock::now();
    editor->play();
    ASSERT_TRUE(waitUntil([&] { return editor->cursor() >= 0.69f; })) << "the cursor stayed near 0.5 s";
    const float now = editor->cursor();
    const std::chrono::duration<double> played = std::chrono::steady_clock::now() - begun;
    EXPECT_LE(now, 0.5 + played.count() + 0.05) << "the cursor ran ahead of the clock";
    // The cursor may advance between the last reading and the pause, hence "at least" and not
    // "equal". A jump back to the start would fail.
    editor->pause();
    EXPECT_GE(editor->cursor(), now) << "pause keeps the position";
    EXPECT_FALSE(editor->playing());
}

TEST_F(AudioEditorModel, ThePreviewStopsAtTheRightMarkerOrLoopsToTheLeft) {
    edit("loop.wav", 2);
    editor->setMarkerLeft(0.2f);
    editor->setMarkerRight(0.3f);
    editor->setCursor(0.2f);
    editor->play();
    // The stop pauses at the marker, then puts the cursor back: the state after both.
    ASSERT_TRUE(waitUntil([&] { return !editor->playing() && std::abs(editor->cursor() - 0.2f) < 1e-6f; }))
        << "not back at the left marker: playing " << editor->playing() << ", cursor " << editor->cursor();

    editor->setLooping(true);
    editor->setMarkerLeft(0.1f);
    editor->setMarkerRight(0.2f);
    editor->setCursor(0.1f);
    // The first half of the case has already recorded a start. Three more are awaited: the one
    // from play() itself and two repeats, which shows that looping goes on after the first return.
    const size_t before = started.size();
    editor->play();
    ASSERT_TRUE(waitUntil([&] {
        std::lock_guard guard(lock);
        return started.size() >= before + 3;
    }));
    EXPECT_TRUE(editor->playing());
    {
        std::lock_guard guard(lock);
        // 0.1 s is frame 4410. The expected value uses the same float product and truncation, so
        // rounding can't make the two differ.
        EXPECT_EQ(started.back().cursor, uint64_t(0.1f * 44100)) << "each pass restarts at the left marker";
    }
    editor->pause();
}

// The cursor starts at 0.3 s, already past the right marker at 0.1 s, so the marker must not end
// the preview. It plays the 0.2 s left of the 0.5 s sound and then returns to the left marker at
// 0. The 150 ms bound leaves some slack, yet catches a preview that stops at once.
TEST_F(AudioEditorModel, BehindTheRightMarkerThePreviewRunsToTheEnd) {
    edit("short.wav", 0.5);
    editor->setMarkerLeft(0);
    editor->setMarkerRight(0.1f);
    editor->setCursor(0.3f);
    const auto begun = std::chrono::steady_clock::now();
    editor->play();
    ASSERT_TRUE(waitUntil([&] { return !editor->playing() && editor->cursor() == 0; }))
        << "not back at the start: playing " << editor->playing() << ", cursor " << editor->cursor();
    EXPECT_GE(std::chrono::steady_clock::now() - begun, 150ms) << "0.2 s to the sound's end";

    // The cursor stands exactly on the sound's length, so no time is left to wait for and no timer
    // is started.
    editor->setCursor(0.5f);
    EXPECT_FALSE(editor->startTimerMarkerRight()) << "at the end: stopped at once";
    EXPECT_FALSE(editor->playing());
}

TEST_F(AudioEditorModel, BadSelectionsAndAFullDiskAreRefusedBeforeAnythingChanges) {
    const auto sound = edit("loop.wav", 2);
    const std::vector<uint8_t> original = testing::readAll(sound->path());
    struct Case {
        float start, end;
        const char* why;
    };
    const Case cases[] = {{0.5f, 0.5f, "empty"}, {-0.1f, 1, "before the start"}, {0, 2.1f, "beyond the end"}};
    for (const Case& c : cases) {
        char want[128];
        // Three decimals hide the float error of values such as -0.1f, which prints as -0.100.
        std::snprintf(want, sizeof want, "NSRangeException: Selection (%.3fs-%.3fs) out of range (0s-2.000s)",
                      double(c.start), double(c.end));
        EXPECT_EQ(refusal(c.start, c.end), want) << c.why;
    }
    // The range 0 to 1 s is valid here, so the disk check alone can refuse it.
    files.setAvailableDiskMbForTesting([] { return 5.0f; });
    EXPECT_EQ(refusal(0, 1), "NSDestinationInvalidException: Not enough disk space (required: 10MB, available: 5MB)");
    EXPECT_EQ(testing::readAll(sound->path()), original);
    EXPECT_FALSE(editor->undoManager().hasUndo()) << "no undo copy";
    EXPECT_EQ(songStops.load(), 0) << "playback left alone";
    // Without a sound the length counts as 0, so even 0 to 1 s is out of range. The disk hook
    // still reports 5 MB, yet the range error is the one expected.
    editor->setSound(nullptr);
    EXPECT_EQ(refusal(0, 1), "NSRangeException: Selection (0.000s-1.000s) out of range (0s-0.000s)");
}

TEST_F(AudioEditorModel, AnEditWithoutRoomForItsUndoCopyIsRefused) {
    const auto sound = edit("loop.wav", 2);
    const std::vector<uint8_t> original = testing::readAll(sound->path());
    files.setAvailableDiskMbForTesting([] { return 15.0f; }); // the edit fits, its copy too, not both
    // Position 0 makes rfind a prefix test: the exception's name is fixed, its reason is left
    // open.
    EXPECT_EQ(refusal(0, 1).rfind("AudioEditorUndoException", 0), 0u);
    EXPECT_EQ(testing::readAll(sound->path()), original);
    // Unknown free space: the copy is tried, and made.
    files.setAvailableDiskMbForTesting([] { return 0.0f; });
    EXPECT_EQ(refusal(0, 1), "accepted");
    EXPECT_TRUE(editor->undoManager().hasUndo());
}

// A gain of 0 silences what the edit reaches, so the samples left at their old value show where
// the range ended. In 1 s of mono sound that is frame 44099, while frame 44098 becomes 0. The old
// value is 0.5 * 32767 = 16383.5, rounded to 16384.
TEST_F(AudioEditorModel, AnEndAtTheSoundsLengthEditsUpToTheLastFrame) {
    const auto sound = edit("ones.wav", 1, [](uint32_t, uint16_t) { return 0.5; }, 1);
    editor->performAction(AudioEditor::kGain, 0, 1, 0);
    const std::vector<uint8_t> bytes = testing::readAll(sound->path());
    // The samples are 16-bit, mono and little-endian, so the last frame is the file's last two
    // bytes, low byte first.
    const size_t last = bytes.size() - 2;
    EXPECT_EQ(int16_t(bytes[last] | bytes[last + 1] << 8), 16384) << "frame n - 1 is past the range";
    EXPECT_EQ(int16_t(bytes[last - 2] | bytes[last - 1] << 8), 0);
    EXPECT_GE(songStops.load(), 1) << "song playback stops for an edit";
}

TEST_F(AudioEditorModel, NormalizingSilenceLeavesItAlone) {
    // Frames below 22050 are silent, so the selection from 0.1 s to 0.4 s has a peak of 0 and
    // gives no usable factor. The louder half behind it would show a gain that reached past the
    // selection.
    const auto sound = edit("silence.wav", 1, [](uint32_t i, uint16_t) { return i < 22050 ? 0.0 : 0.25; }, 1);
    const std::vector<uint8_t> original = testing::readAll(sound->path());
    editor->performAction(AudioEditor::kNormalize, 0.1f, 0.4f, 1);
    EXPECT_EQ(testing::readAll(sound->path()), original);
}

TEST_F(AudioEditorModel, UndoAndRedoRestoreTheFileAndReloadTheSound) {
    // A tempo chosen for this case, so that the check after undo can tell the song's value from
    // one the sound had by itself.
    Project::sharedInstance().song().setTempo(100);
    const auto sound = edit("loop.wav", 2);
    const std::vector<uint8_t> original = testing::readAll(sound->path());
    editor->performAction(AudioEditor::kFadeIn, 0, 1, 1);
    const std::vector<uint8_t> faded = testing::readAll(sound->path());
    // Had the fade changed nothing, the undo comparison below would pass without proving anything.
    ASSERT_NE(faded, original);
    ASSERT_TRUE(editor->undo());
    EXPECT_EQ(testing::readAll(sound->path()), original);
    EXPECT_EQ(sound->bufferLength(), 88200u);
    EXPECT_FLOAT_EQ(sound->tempo(), 100) << "a file without a tempo takes the song's";
    ASSERT_TRUE(editor->redo());
    EXPECT_EQ(testing::readAll(sound->path()), faded);
}

TEST_F(AudioEditorModel, UndoAndRedoWaitForNoEditAndAreRefusedWhileOneRuns) {
    const auto sound = edit("loop.wav", 2);
    // Puts one edit into the history, so that a refused undo can be told from an empty history.
    editor->performAction(AudioEditor::kReverse, 0, 1, 0);
    std::atomic<bool> held{false}, release{false};
    std::thread editing([&] {
        // The returned lock lives until the lambda ends, so the edit counts as running until
        // `release` is set. Waiting for `held` makes sure the attempts below come after it was
        // taken.
        const auto edit = editor->tryLockEdits();
        held = true;
        while (!release) std::this_thread::sleep_for(1ms);
    });
    while (!held) std::this_thread::sleep_for(1ms);
    EXPECT_FALSE(editor->undo());
    EXPECT_FALSE(editor->redo());
    EXPECT_TRUE(editor->undoManager().hasUndo()) << "nothing taken back";
    release = true;
    // The join also ensures that the lock object is destroyed before undo is tried again.
    editing.join();
    EXPECT_TRUE(editor->undo());
}

TEST_F(AudioEditorModel, RenamingOntoATakenNameChangesNothing) {
    const auto sound = edit("Kick.wav", 1);
    // The target differs from Kick.wav in length, channels and signal, so being overwritten would
    // show in its bytes.
    test::writeSignal(audioPath("Snare.wav"), 100, 1, [](uint32_t, uint16_t) { return 0.1; });
    const std::vector<uint8_t> snare = testing::readAll(audioPath("Snare.wav"));
    EXPECT_FALSE(editor->renameSound(audioPath("Snare.wav").string()));
    EXPECT_EQ(sound->path(), audioPath("Kick.wav").string());
    EXPECT_TRUE(fs::exists(audioPath("Kick.wav")));
    EXPECT_EQ(testing::readAll(audioPath("Snare.wav")), snare) << "the other file is not replaced";
    EXPECT_TRUE(Project::sharedInstance().undoManager().readRenamedAudioFileTable().empty());
}

TEST_F(AudioEditorModel, RenamingMovesTheFileAndRepointsEverySoundOfIt) {
    const auto sound = edit("Kick.wav", 1);
    // A second sound object on the same file. The editor was given just the first; the other
    // belongs to a region of the song's lane, and the rename has to reach it there.
    const auto twin = test::openSound(audioPath("Kick.wav"));
    auto lane = std::make_shared<SoundLane>();
    for (const auto& s : {sound, twin}) {
        auto region = std::make_shared<AudioRegion>();
        region->setSound(s);
        lane->addRegion(region);
    }
    Song& song = Project::sharedInstance().song();
    {
        // The track list is replaced with its lock held, as the song is shared.
        platform::MonitorGuard guard(song.tracksLock());
        song.tracks() = {lane};
        lane->setTrackNumber(1);
    }
    ASSERT_TRUE(editor->renameSound(audioPath("Big Kick.wav").string()));
    EXPECT_FALSE(fs::exists(audioPath("Kick.wav")));
    EXPECT_TRUE(fs::exists(audioPath("Big Kick.wav")));
    EXPECT_EQ(twin->path(), audioPath("Big Kick.wav").string()) << "the other sound follows, not renamed again";
    // Region names take the new file name without its extension. A missing name becomes "" and
    // fails the comparison.
    for (const auto& region : lane->regions()) EXPECT_EQ(region->name().value_or(""), "Big Kick");
    // Two sounds but one file moved, so one entry.
    EXPECT_EQ(Project::sharedInstance().undoManager().readRenamedAudioFileTable().size(), 1u);
}

} // namespace
} // namespace tonaro
