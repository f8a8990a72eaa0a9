// A mixdown whose render the transport's stop cuts short, as the app's end stops it: the mixdown
// ends cancelled, its unfinished file is gone, the song stands where it stood before the mixdown
// (also in the project saved then), and the user is told, now and at each start until confirmed.

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Model/Audio/Mixdown.h"
#include "Model/Audio/Sequencer.h"
#include "Model/Project/MidiNote.h"
#include "Model/Project/MidiRegion.h"
#include "Model/Project/MidiTrack.h"
#include "Model/ViewModels/PopupPresenter.h"
#include "Model/ViewModels/Settings.h"
#include "platform/RunLoop.h"
#include "platform/UserDefaults.h"
#include "tests/Model/Audio/AppMixdownTestSupport.h"
#include "tests/Model/File/AudioFixtures.h"
#include "tests/Model/Project/ModelTestSupport.h"
#include "tests/support/LoadScale.h"

namespace tonaro {
namespace {

namespace fs = std::filesystem;

constexpr const char* kProjectName = "Cut short.tqp";
constexpr uint32_t kBar = 192;
constexpr uint32_t kSongTicks = 8 * kBar;
constexpr uint32_t kRate = 44100;
constexpr uint32_t kInstr = 9601;
/** Where the song stands when the mixdown starts. */
constexpr int32_t kCursorBefore = 5 * kBar + 17;
constexpr double kPopupSeconds = 10;

/** Keeps what it is asked to show; confirms the last popup as the user's OK does. */
class ConfirmingPresenter final : public PopupPresenter {
public:
    struct Shown final : Popup {
        void setText(std::string) override {}
        void offerCancel(std::string) override {}
    };
    PopupPtr showMessage(const PopupContent& content, bool) override {
        std::lock_guard guard(lock_);
        shown_.push_back(content);
        return std::make_shared<Shown>();
    }
    PopupPtr showProgress(const PopupContent& content, std::function<float()>, bool onTop) override {
        return showMessage(content, onTop);
    }
    void dismiss(const PopupPtr&) override {}
    bool isShown(const PopupPtr&) override { return false; }
    void dismissProgressPopups() override {}

    size_t count() const {
        std::lock_guard guard(lock_);
        return shown_.size();
    }
    PopupContent last() const {
        std::lock_guard guard(lock_);
        return shown_.empty() ? PopupContent{} : shown_.back();
    }
    void confirmLast() const {
        const PopupContent content = last();
        if (content.okBlock) content.okBlock();
    }

private:
    mutable std::mutex lock_;
    std::vector<PopupContent> shown_; // guarded by lock_
};

class MixdownCutShortTest : public testing::AppMixdownTest {
protected:
    MixdownCutShortTest() : AppMixdownTest(kProjectName) { PopupPresenter::install(&popups_); }
    ~MixdownCutShortTest() override {
        PopupPresenter::install(previousPopups_);
        Settings::sharedInstance().setObject(std::string(), Mixdown::kUnfinishedMixdownKey);
    }

    /** A long song of one sampler track. */
    void buildSong() {
        const fs::path tone = home.path() / "Tone.wav";
        testing::writeFixtureWav(tone, kRate, 1, kRate / 4);
        auto track = addSamplerTrackPlaying(kInstr, tone);
        ASSERT_TRUE(track);
        auto region = testing::makeRegion<MidiRegion>(0, kSongTicks);
        for (uint32_t tick = 0; tick < kSongTicks; tick += kBar / 2) {
            auto note = std::make_shared<MidiNote>();
            note->setPos(tick);
            note->setLength(kBar / 8);
            note->setKey(60);
            note->setVelocity(90);
            region->addNote(note);
        }
        track->addRegion(region);
        song().setLength(kSongTicks);
        song().calculateEventsAndNotify(true);
    }

    /** Runs the main queue, where the popups are asked for, until `count` have been. */
    bool toldTimes(size_t count) {
        return platform::MainLoop::runUntil([&] { return popups_.count() >= count; },
                                            testing::scaledSeconds(kPopupSeconds)) &&
               popups_.count() == count;
    }

    PopupPresenter* const previousPopups_ = &PopupPresenter::shared(); // put back at the end
    ConfirmingPresenter popups_;
};

TEST_F(MixdownCutShortTest, AStopBeforeTheRenderEndsCancelsItPutsTheSongBackAndTellsUntilConfirmed) {
    buildSong();
    if (HasFatalFailure()) return;
    song().setCursor(kCursorBefore);
    Mixdown& mixdown = Mixdown::sharedInstance();
    std::atomic<bool> finished{false}, cancelled{false};
    mixdown.setFinishBlock([&] { finished = true; });
    mixdown.setCancelBlock([&] { cancelled = true; });
    const fs::path path = home.path() / "Cut short.wav";
    mixdown.setPath(path.string());
    mixdown.setRangeEnabled(false);
    mixdown.setTailEnabled(true);
    // Started, the render runs until the stop below: the stop cancels it on the playback thread.
    ASSERT_EQ(mixdown.start(), Mixdown::StartOutcome::Started);
    const fs::path unfinished = mixdown.getTempPath();
    ASSERT_TRUE(fs::exists(unfinished));

    Sequencer::sharedInstance().setPlaying(false); // as the app's end stops the transport
    EXPECT_FALSE(mixdown.running());
    EXPECT_TRUE(cancelled);
    EXPECT_FALSE(finished);
    EXPECT_FALSE(fs::exists(unfinished));
    EXPECT_FALSE(fs::exists(path));
    EXPECT_EQ(song().cursor(), kCursorBefore);
    project.save(); // as the app's end saves it
    ASSERT_TRUE(project.load(FileManager::sharedInstance().getProjectFilePath(kProjectName).string()));
    EXPECT_EQ(song().cursor(), kCursorBefore) << "the saved position";

    ASSERT_TRUE(toldTimes(1));
    EXPECT_EQ(popups_.last().title, "Mixdown Stopped");
    EXPECT_NE(popups_.last().text.find("\"Cut short.wav\""), std::string::npos) << popups_.last().text;
    // Not confirmed: the next start tells it again; once confirmed, no more.
    mixdown.tellUnfinishedMixdown();
    ASSERT_TRUE(toldTimes(2));
    popups_.confirmLast();
    EXPECT_EQ(Settings::sharedInstance().getStringForKey(Mixdown::kUnfinishedMixdownKey), "");
    mixdown.tellUnfinishedMixdown();
    platform::MainLoop::drain();
    EXPECT_EQ(popups_.count(), 2u);

    // A mixdown after it renders.
    EXPECT_GT(fs::file_size(mixdownFile("After.wav", false)), 1000u);
}

TEST_F(MixdownCutShortTest, AKillWhileAWavRendersIsToldAtTheNextStartAndAWholeFileIsNot) {
    buildSong();
    if (HasFatalFailure()) return;
    Mixdown& mixdown = Mixdown::sharedInstance();
    const fs::path path = home.path() / "Killed.wav";
    mixdown.setPath(path.string());
    mixdown.setRangeEnabled(false);
    ASSERT_EQ(mixdown.start(), Mixdown::StartOutcome::Started);

    // A kill now leaves the settings on disk as they are: the next start reads them and tells.
    const platform::UserDefaults onDisk(platform::UserDefaults::standard().file());
    EXPECT_EQ(onDisk.stringForKey(Mixdown::kUnfinishedMixdownKey), path.string());
    mixdown.tellUnfinishedMixdown();
    ASSERT_TRUE(toldTimes(1));
    EXPECT_EQ(popups_.last().title, "Mixdown Stopped");
    EXPECT_NE(popups_.last().text.find("\"Killed.wav\""), std::string::npos) << popups_.last().text;

    mixdown.cancel(); // the user's own cancel is not kept for the next start
    EXPECT_EQ(platform::UserDefaults(platform::UserDefaults::standard().file())
                  .stringForKey(Mixdown::kUnfinishedMixdownKey),
              "");

    // A kill after the file took its place, before the note went, leaves a whole file: not told.
    const fs::path whole = mixdownFile("Whole.wav", false);
    ASSERT_TRUE(fs::exists(whole));
    Settings::sharedInstance().setObject(whole.string(), Mixdown::kUnfinishedMixdownKey);
    mixdown.tellUnfinishedMixdown();
    platform::MainLoop::drain();
    EXPECT_EQ(popups_.count(), 1u);
    EXPECT_EQ(Settings::sharedInstance().getStringForKey(Mixdown::kUnfinishedMixdownKey), "");
}

} // namespace
} // namespace tonaro
