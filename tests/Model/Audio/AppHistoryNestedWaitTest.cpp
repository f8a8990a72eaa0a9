// A main-queue task that asks for a rebuild (a MIDI file dropped on the track list) while an undo
// on another thread rebuilds, and the undo, before its rebuild ends, waits for a task it queued on
// the main queue behind that one (as a hosted unit's teardown does). The first task serves the main
// loop while it waits for its turn: the task behind it must run there, or neither ever ends.

#include <gtest/gtest.h>

#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

#include "Model/File/FileManager.h"
#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "Model/Project/SongTrackList.h"
#include "Model/Project/UndoManager.h"
#include "platform/Dispatch.h"
#include "platform/NotificationCenter.h"
#include "platform/RunLoop.h"
#include "tests/Model/Audio/AppMixdownTestSupport.h"
#include "tests/Model/Project/ModelTestSupport.h"

namespace tonaro {
namespace {

/** "MIDI file imported", as the media browser saves an import. */
constexpr int32_t kMidiImportedUndoType = 35;
constexpr int kRounds = 200;
constexpr platform::Seconds kSafetyBound{120.0};

/** The steps of one round, each a state the other side waits for. */
struct RoundSteps {
    std::mutex mutex;
    std::condition_variable changed;
    std::thread::id undoThread;
    bool undoInsideRebuild = false;
    bool importQueued = false;
    bool taskBehindQueued = false;
    bool taskBehindRan = false;
    bool undoEnded = false;

    void set(bool RoundSteps::*step) {
        std::lock_guard lock(mutex);
        this->*step = true;
        changed.notify_all();
    }
    bool waitFor(bool RoundSteps::*step) {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, kSafetyBound, [&] { return this->*step; });
    }
    /** No bound: a task that never runs hangs the case, which the entry's time limit ends. */
    void waitWithoutBound(bool RoundSteps::*step) {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return this->*step; });
    }
};

class AppHistoryNestedWaitTest : public testing::AppMixdownTest {
protected:
    AppHistoryNestedWaitTest() : AppMixdownTest("Nested Waits.tqp") {}
    ~AppHistoryNestedWaitTest() override { project.waitForBackgroundSaves(); }

    void openSong(const std::string& name, int tracks) {
        FileManager& files = FileManager::sharedInstance();
        project.clearAllButUndos();
        files.createProjectFolderStructure(name);
        project.setProjectFileName(name);
        for (int i = 0; i < tracks; ++i) SongTrackList(song()).addMidiTrackWithInstr(nullptr, false);
        project.save();
        ASSERT_TRUE(project.load(files.getProjectFilePath(name).string())) << name;
    }
    /** The import as the media browser makes it: the tracks appended, then saved as a step. */
    bool importMidi(const std::string& path) {
        if (!project.append(path, 0, 0, false)) return false;
        project.saveInBackgroundWithUndoType(kMidiImportedUndoType, 0);
        return true;
    }
};

TEST_F(AppHistoryNestedWaitTest, AnUndoWaitingForTheMainQueueBehindATaskThatWaitsForItsRebuildEnds) {
    ASSERT_NO_FATAL_FAILURE(openSong("Nested Waits.tqp", 2));
    const std::filesystem::path file = FileManager::sharedInstance().midiDir() / "Dropped.mid";
    ASSERT_TRUE(testing::writeOneNoteMidiFile(file));
    ASSERT_TRUE(importMidi(file.string()));
    project.waitForBackgroundSaves();
    ASSERT_EQ(song().getTrackCount(), 3);

    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        RoundSteps steps;
        // Posted on the undo's thread near the end of its rebuild, once the song is reloaded.
        const platform::ObserverToken token = platform::NotificationCenter::defaultCenter().observe(
            "projectLoaded", nullptr, [&](const platform::Notification&) {
                if (std::this_thread::get_id() != steps.undoThread) return;
                steps.set(&RoundSteps::undoInsideRebuild);
                steps.waitWithoutBound(&RoundSteps::importQueued);
                platform::DispatchQueue::main().async([&] { steps.set(&RoundSteps::taskBehindRan); });
                steps.set(&RoundSteps::taskBehindQueued);
                steps.waitWithoutBound(&RoundSteps::taskBehindRan);
            });
        bool undone = false;
        std::thread undo([&] {
            {
                std::lock_guard lock(steps.mutex);
                steps.undoThread = std::this_thread::get_id();
            }
            undone = project.undo(); // takes back the last import
            steps.set(&RoundSteps::undoEnded);
        });
        ASSERT_TRUE(platform::MainLoop::runUntil(
            [&] {
                std::lock_guard lock(steps.mutex);
                return steps.undoInsideRebuild;
            },
            kSafetyBound));

        bool imported = false, importRan = false;
        platform::DispatchQueue::main().async([&] {
            imported = importMidi(file.string());
            importRan = true;
        });
        steps.set(&RoundSteps::importQueued);
        // The main loop does not turn before the task behind is queued: one turn finds both.
        ASSERT_TRUE(steps.waitFor(&RoundSteps::taskBehindQueued));
        const bool ended = platform::MainLoop::runUntil(
            [&] {
                std::lock_guard lock(steps.mutex);
                return importRan && steps.undoEnded;
            },
            kSafetyBound);
        undo.join();
        ASSERT_TRUE(ended);
        ASSERT_TRUE(undone);
        ASSERT_TRUE(imported) << "the import came after the undo";
        project.waitForBackgroundSaves();
        ASSERT_EQ(song().getTrackCount(), 3);
    }
}

} // namespace
} // namespace tonaro
