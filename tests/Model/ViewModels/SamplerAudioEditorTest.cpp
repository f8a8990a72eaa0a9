/*
 * Checks how the sampler's audio editor announces its playhead, keeps its gain, restarts a sustain
 * loop and guards its edits. The fixture installs a test file manager, creates a project and gives
 * the editor service callbacks that only count, record or do nothing. Each test first calls
 * edit(), which writes a signal to a file and opens it in the editor; outcome() then turns an edit
 * into a string, so that refusals can be compared as text. File manager, project name and
 * notification centre are shared by the whole process, so the destructor clears what the fixture
 * set there.
 */
#include "Model/ViewModels/SamplerAudioEditor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>
#include <vector>

#include "Model/Audio/TriggerSoundParams.h"
#include "Model/File/FileManager.h"
#include "Model/Project/AudioUndoManager.h"
#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "Sonnery/Sound/SNSound.h"
#include "platform/HostTime.h"
#include "platform/NamedException.h"
#include "platform/NotificationCenter.h"
#include "tests/Model/ViewModels/AudioEditorTestSupport.h"
#include "tests/support/FileBytes.h"

namespace tonaro {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

/** A sampler editor model on a project of its own; previews recorded, not played. */
class SamplerAudioEditorModel : public ::testing::Test {
protected:
    SamplerAudioEditorModel() {
        // The shared instance is replaced before the project name is set and the editor is built,
        // so that a lookup through the shared file manager finds the folder created here.
        FileManager::setSharedInstanceForTesting(&files);
        project = files.createProjectFolderStructure("Sampler.tqp").filename().string();
        Project::sharedInstance().setProjectFileName(project);
        AudioEditor::Services s;
        s.playSound = [this](TriggerSoundParams&) { ++plays; };
        s.stopPreview = [](int32_t, int) {};
        s.changePreviewGain = [this](float g) { gainChanges.push_back(g); };
        s.stopSong = [this] { ++songStops; };
        editor = std::make_unique<SamplerAudioEditor>(s);
        observers.push_back(platform::NotificationCenter::defaultCenter().observe(
            "samplerAudioEditorPlayheadChanged", nullptr, [this](const auto&) { ++samplerNotices; }));
        observers.push_back(platform::NotificationCenter::defaultCenter().observe(
            "audioEditorPlayheadChanged", nullptr, [this](const auto&) { ++baseNotices; }));
    }
    // Observers go first because their callbacks write to this object's counters. The editor goes
    // next, while the test file manager and the project name are still in place.
    ~SamplerAudioEditorModel() override {
        observers.clear();
        editor.reset();
        Project::sharedInstance().setProjectFileName("");
        files.setAvailableDiskMbForTesting(nullptr);
        FileManager::setSharedInstanceForTesting(nullptr);
    }
    std::shared_ptr<SNSound> edit(const std::string& name, uint32_t frames, const test::EditorSignal& signal,
                                  uint16_t channels = 1) {
        const fs::path path = files.getProjectAudioPath(project) / name;
        const auto sound = test::openSound(test::writeSignal(path, frames, channels, signal));
        editor->setSound(sound);
        return sound;
    }
    // A gain of 0 silences the selected frames, so an accepted edit shows up in the file's
    // samples. Only a NamedException becomes text; another exception type would leave the helper
    // and fail the test.
    std::string outcome(float start, float end) {
        try {
            editor->performAction(AudioEditor::kGain, start, end, 0);
        } catch (const platform::NamedException& e) {
            return e.name() + ": " + e.reason();
        }
        return "accepted";
    }

    FileManager& files = test::editorFiles();
    std::string project;
    std::atomic<int> plays{0}, songStops{0}, samplerNotices{0}, baseNotices{0};
    std::vector<float> gainChanges;
    std::unique_ptr<SamplerAudioEditor> editor;
    std::vector<platform::ObserverToken> observers;
};

const auto kHalf = [](uint32_t, uint16_t) { return 0.5; };

TEST_F(SamplerAudioEditorModel, ThePlayheadIsAnnouncedUnderItsOwnNameAlsoForAPauseWhileStopped) {
    edit("tone.wav", 44100, kHalf);
    samplerNotices = 0;
    editor->setCursor(0.25f);
    editor->setCursor(0.25f);
    EXPECT_EQ(samplerNotices.load(), 1) << "only a change";
    editor->pause();
    EXPECT_EQ(samplerNotices.load(), 2) << "pausing while nothing plays";
    // Setting the marker, playing and pausing bring the count from two to four, while the name
    // used by the base editor is not posted at all.
    editor->setMarkerRight(1);
    editor->play();
    editor->pause();
    EXPECT_EQ(samplerNotices.load(), 4);
    EXPECT_EQ(baseNotices.load(), 0);
}

TEST_F(SamplerAudioEditorModel, TheGainIsStoredButARunningPreviewKeepsItsVolume) {
    edit("tone.wav", 44100, kHalf);
    editor->setMarkerRight(1);
    editor->play();
    // A call of the changePreviewGain service would leave an entry in gainChanges, so an empty
    // list proves that the new value was stored without touching the preview.
    editor->setGain(0.3f);
    EXPECT_FLOAT_EQ(editor->gain(), 0.3f);
    EXPECT_TRUE(gainChanges.empty());
    editor->pause();
}

TEST_F(SamplerAudioEditorModel, TheSustainLoopRestartMovesTheRunningClockToTheLoopStart) {
    const auto sound = edit("tone.wav", 88200, kHalf);
    sound->setSustainEnabled(true);
    sound->setSustainInPoint(22050); // frames at 44.1 kHz: 0.5 s
    editor->setMarkerRight(2);
    // The cursor starts at 1.5 s, behind the loop start. A clock that merely ran on would read 1.5
    // s or more and miss the window of 0.5 s to 0.6 s checked below.
    editor->setCursor(1.5f);
    editor->play();
    // Cleared after play(), so that only a notice from the restart itself would count.
    samplerNotices = 0;
    editor->restartSustainLoop();
    EXPECT_EQ(samplerNotices.load(), 0) << "no notice";
    const float now = editor->cursor();
    EXPECT_GE(now, 0.5f);
    EXPECT_LT(now, 0.6f) << "the clock runs on from the loop start";
    editor->pause();
}

TEST_F(SamplerAudioEditorModel, TheEndIsCutToFourDecimalsBeforeTheRangeCheck) {
    // 1.00005 s: an end of 1.00008 s passes, and the edit reaches the last frame.
    const auto sound = edit("ones.wav", 44102, kHalf);
    // 44102 frames last about 1.000045 s. An end of 1.00008 s lies beyond that, but cut to 1.0000
    // s it is inside the sound.
    EXPECT_EQ(outcome(0, 1.00008f), "accepted");
    const std::vector<uint8_t> bytes = testing::readAll(sound->path());
    // A mono 16-bit frame takes two bytes, low byte first. The last pair is frame 44101, which
    // keeps 0.5 * 32768 = 16384; the pair before it is frame 44100, which the edit has silenced.
    const size_t last = bytes.size() - 2;
    EXPECT_EQ(int16_t(bytes[last] | bytes[last + 1] << 8), 16384) << "frame n - 1 stays out of the range";
    EXPECT_EQ(int16_t(bytes[last - 2] | bytes[last - 1] << 8), 0);
    EXPECT_GE(songStops.load(), 1);
}

TEST_F(SamplerAudioEditorModel, RefusalsComeBeforeAnyChange) {
    const auto sound = edit("ones.wav", 88200, kHalf);
    const std::vector<uint8_t> original = testing::readAll(sound->path());
    struct Case {
        float start, end;
        std::function<float()> free;
        const char* want;
    };
    // An end of 2.0002 s is still above 2 s after the cut to four decimals, although the message
    // prints it as 2.000s. Equal start and end are refused as well, so an empty selection is out
    // of range.
    const Case cases[] = {
        {0.5f, 0.5f, {}, "NSRangeException: Selection (0.500s-0.500s) out of range (0s-2.000s)"},
        {0, 2.0002f, {}, "NSRangeException: Selection (0.000s-2.000s) out of range (0s-2.000s)"},
        {-0.1f, 1, {}, "NSRangeException: Selection (-0.100s-1.000s) out of range (0s-2.000s)"},
        {0, 1, [] { return 5.0f; }, "NSDestinationInvalidException: Not enough disk space (required: 10MB, available: 5MB)"},
        {0, 1, [] { return 0.0f; }, "NSDestinationInvalidException: Not enough disk space (required: 10MB, available: 0MB)"},
    };
    for (const Case& c : cases) {
        files.setAvailableDiskMbForTesting(c.free);
        EXPECT_EQ(outcome(c.start, c.end), c.want);
    }
    EXPECT_EQ(testing::readAll(sound->path()), original);
    EXPECT_FALSE(editor->undoManager().hasUndo()) << "no undo copy";
    EXPECT_EQ(songStops.load(), 0);
    // A negative answer stands for unknown free space, whereas the 0 in the table is a real amount
    // and is refused.
    files.setAvailableDiskMbForTesting([] { return -1.0f; });
    EXPECT_EQ(outcome(0, 1), "accepted") << "unknown free space skips the check";
}

TEST_F(SamplerAudioEditorModel, ASampleIsNeverRenamed) {
    const auto sound = edit("keep.wav", 4410, kHalf);
    // Copied before the call, so that the comparison below is with the path from before the
    // attempt.
    const std::string path = sound->path();
    EXPECT_FALSE(editor->renameSound(fs::path(path).replace_filename("other.wav").string()));
    EXPECT_EQ(sound->path(), path);
    EXPECT_TRUE(fs::exists(path));
}

} // namespace
} // namespace tonaro
