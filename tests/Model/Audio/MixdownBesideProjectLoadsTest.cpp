// A mixdown started next to an undo or a project load, each from a global queue as the tool bar
// and the media browser run them, a moment apart in either order: every mixdown ends, and it
// either writes the file of the song as it stood before the step or after it, as a mixdown at
// rest writes it, or it is refused, or it is cancelled with the user told. A mixdown after it
// works.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Model/Audio/Mixdown.h"
#include "Model/Audio/Sequencer.h"
#include "Model/Project/MidiNote.h"
#include "Model/Project/MidiRegion.h"
#include "Model/Project/MidiTrack.h"
#include "Model/Project/TrackMediator.h"
#include "Model/ViewModels/Settings.h"
#include "Sonnery/SNEngine.h"
#include "Sonnery/Sonnery.h"
#include "platform/Dispatch.h"
#include "platform/RunLoop.h"
#include "tests/Model/Audio/AppMixdownTestSupport.h"
#include "tests/Model/File/AudioFixtures.h"
#include "tests/Model/Project/ModelTestSupport.h"
#include "tests/support/LoadScale.h"
#include "tests/support/PopupRecorder.h"

namespace tonaro {
namespace {

namespace fs = std::filesystem;

constexpr const char* kProjectName = "Beside loads.tqp";
constexpr uint32_t kBar = 192;
constexpr uint32_t kSongTicks = 2 * kBar;
constexpr uint32_t kRate = 44100;
constexpr uint32_t kBassInstr = 9401, kLeadInstr = 9402;
constexpr int32_t kUndoTypeMidiTrackDeleted = 3;
/** Seconds of an idle machine in which the step and the mixdown beside it have ended. */
constexpr double kEndSeconds = 30;
constexpr const char* kStoppedTitle = "Mixdown Stopped";

std::vector<uint8_t> bytesOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

enum class Step { Undo, Load };
enum class Order { StepThenStart, StartThenStep };

struct Case {
    Step step;
    Order order;
    int gapMs;
};

std::string nameOf(const Case& c) {
    const char* step = c.step == Step::Undo ? "an undo" : "a project load";
    return (c.order == Order::StepThenStart ? std::string(step) + ", then the start"
                                            : std::string("the start, then ") + step) +
           " " + std::to_string(c.gapMs) + " ms later";
}

/** The two sampler tracks of a song; the second one deleted (and the deletion undone, or the
    project loaded again) while a mixdown starts. */
class MixdownBesideProjectLoadsTest : public testing::AppMixdownTest {
protected:
    MixdownBesideProjectLoadsTest() : AppMixdownTest(kProjectName) { popups_.install(); }
    ~MixdownBesideProjectLoadsTest() override {
        Settings::sharedInstance().setObject(std::string(), Mixdown::kUnfinishedMixdownKey);
    }

    std::shared_ptr<MidiTrack> addSamplerTrack(uint32_t instrId, uint8_t key) {
        const fs::path file = home.path() / ("Sample" + std::to_string(instrId) + ".wav");
        testing::writeFixtureWav(file, kRate, 1, kRate / 2);
        auto track = addSamplerTrackPlaying(instrId, file);
        auto region = testing::makeRegion<MidiRegion>(0, kSongTicks);
        for (uint32_t tick = 0; tick < kSongTicks; tick += kBar / 4) {
            auto note = std::make_shared<MidiNote>();
            note->setPos(tick);
            note->setLength(kBar / 8);
            note->setKey(key);
            note->setVelocity(100);
            region->addNote(note);
        }
        track->addRegion(region);
        return track;
    }

    /** Two tracks saved; the rest mixdowns of the song with both and with the first alone. */
    void buildSong() {
        addSamplerTrack(kBassInstr, 48);
        addSamplerTrack(kLeadInstr, 67);
        song().setLength(kSongTicks);
        song().setBitRate(24);
        song().calculateEventsAndNotify(true);
        project.save();
        twoTracks_ = bytesOf(mixdownFile("Two tracks.wav", false));
        deleteSecondTrack();
        oneTrack_ = bytesOf(mixdownFile("One track.wav", false));
        ASSERT_GT(oneTrack_.size(), 1000u);
        ASSERT_FALSE(oneTrack_ == twoTracks_);
    }

    /** As the track list deletes a track; with `save` as an undo step. */
    void deleteSecondTrack(bool save = false) {
        ASSERT_EQ(song().getTrackCount(), 2);
        ASSERT_TRUE(TrackMediator::deleteTrack(song().getTrackNumber(2)));
        if (save) project.saveWithUndoType(kUndoTypeMidiTrackDeleted, 2);
    }

    /** Runs `task` on a global queue; `done` is set once it returned. */
    static void runOnGlobalQueue(std::function<void()> task, std::atomic<bool>& done) {
        platform::DispatchQueue::global(platform::QueuePriority::Default).async([task = std::move(task), &done] {
            task();
            done = true;
        });
    }

    /** The song with its first track alone, the step and the mixdown started beside it; waits
        until both have ended and checks what the mixdown did. */
    void runBeside(const Case& c) {
        SCOPED_TRACE(nameOf(c));
        deleteSecondTrack(c.step == Step::Undo);
        if (HasFatalFailure()) return;
        Mixdown& mixdown = Mixdown::sharedInstance();
        const fs::path path = home.path() / "Beside.wav";
        fs::remove(path);
        std::atomic<bool> finished{false}, cancelled{false}, stepDone{false}, startDone{false};
        std::atomic<Mixdown::StartOutcome> outcome{Mixdown::StartOutcome::NotStarted};
        mixdown.setFinishBlock([&] { finished = true; });
        mixdown.setCancelBlock([&] { cancelled = true; });
        mixdown.setPath(path.string());
        mixdown.setRangeEnabled(false);
        mixdown.setTailEnabled(false);
        const std::string file = projectFile();
        const std::function<void()> step = [&] {
            c.step == Step::Undo ? (void)project.undo() : (void)project.load(file);
        };
        const std::function<void()> start = [&] { outcome = mixdown.start(); };
        const size_t toldBefore = told();

        runOnGlobalQueue(c.order == Order::StepThenStart ? step : start,
                         c.order == Order::StepThenStart ? stepDone : startDone);
        std::this_thread::sleep_for(std::chrono::milliseconds(c.gapMs)); // stages the scenario
        runOnGlobalQueue(c.order == Order::StepThenStart ? start : step,
                         c.order == Order::StepThenStart ? startDone : stepDone);
        const bool ended = platform::MainLoop::runUntil(
            [&] {
                return stepDone && startDone && !mixdown.running() &&
                       (outcome != Mixdown::StartOutcome::Started || finished || cancelled);
            },
            testing::scaledSeconds(kEndSeconds));
        ASSERT_TRUE(ended) << "step " << stepDone << ", start " << startDone << ", running "
                           << mixdown.running();
        EXPECT_EQ(song().getTrackCount(), 2) << "the step was taken";
        EXPECT_TRUE(Sonnery::sharedInstance().engine().enabled()) << "the engine is given back";

        switch (outcome.load()) {
        case Mixdown::StartOutcome::ProjectLoading:
            EXPECT_FALSE(finished || cancelled);
            EXPECT_FALSE(fs::exists(path));
            break;
        case Mixdown::StartOutcome::Started:
            if (finished) {
                const std::vector<uint8_t> written = bytesOf(path);
                EXPECT_TRUE(written == oneTrack_ || written == twoTracks_)
                    << written.size() << " bytes, neither the song before the step nor after it";
            } else {
                EXPECT_FALSE(fs::exists(path));
                // The user is told, once.
                EXPECT_TRUE(platform::MainLoop::runUntil([&] { return told() == toldBefore + 1; },
                                                         testing::scaledSeconds(kEndSeconds)));
            }
            break;
        case Mixdown::StartOutcome::NotStarted:
            ADD_FAILURE() << "the mixdown did not start for want of a file";
            break;
        }
        // A mixdown after it works, as one at rest.
        EXPECT_TRUE(bytesOf(mixdownFile("After.wav", false)) == twoTracks_);
    }

    static std::string projectFile() { return FileManager::sharedInstance().getProjectFilePath(kProjectName).string(); }

    size_t told() const {
        const std::vector<std::string> titles = popups_.shownTitles();
        return size_t(std::count(titles.begin(), titles.end(), kStoppedTitle));
    }

    void runCases(Step step) {
        buildSong();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(project.load(projectFile())); // both tracks again
        for (const Order order : {Order::StepThenStart, Order::StartThenStep})
            for (const int gapMs : {0, 20, 100}) {
                runBeside({step, order, gapMs});
                if (HasFatalFailure()) return;
            }
    }

    testing::PopupRecorder popups_;
    std::vector<uint8_t> oneTrack_, twoTracks_;
};

TEST_F(MixdownBesideProjectLoadsTest, AnUndoBesideAMixdownLeavesAWholeFileOrARefusalOrACancelThatIsTold) {
    runCases(Step::Undo);
}

TEST_F(MixdownBesideProjectLoadsTest, AProjectLoadBesideAMixdownLeavesAWholeFileOrARefusalOrACancelThatIsTold) {
    runCases(Step::Load);
}

} // namespace
} // namespace tonaro
