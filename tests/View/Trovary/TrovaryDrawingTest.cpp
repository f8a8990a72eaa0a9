// What the media browser looks like on the Audio folder with a few files, one selected, and
// with the mixdown panel over its Mixdown folder, compared with small stored images.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <thread>
#include <vector>

#include "Model/File/FileManager.h"
#include "Model/Project/Project.h"
#include "Model/ViewModels/Settings.h"
#include "Pixwell/Nodes/PWList.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "View/Common/GuiConstants.h"
#include "View/Popup/PopupController.h"
#include "View/Trovary/MixdownView.h"
#include "View/Trovary/TrovaryView.h"
#include "platform/Image.h"
#include "platform/RunLoop.h"
#include "tests/Model/File/ProjectFileTestSupport.h"
#include "tests/Pixwell/Rendering/GoldenImage.h"
#include "tests/Pixwell/Rendering/SceneTestSupport.h"
#include "tests/support/TempHome.h"

namespace tonaro {
namespace {

namespace fs = std::filesystem;

constexpr int kTrovaryGoldenTolerance = 12;

/** The browser at 800 x 300 on a 400 x 150 point screen, prepared by `arrange`, drawn once. */
void drawBrowser(const std::function<void(FileManager&)>& files_,
                 const std::function<void(TrovaryView&, FileManager&)>& arrange, const char* golden) {
    setenv("TZ", "UTC", 1); // the dates shown
    // The folders drawn closed, as in a new home: the settings keep the folders an earlier case
    // opened, by their place in the documents folder of any home.
    Settings& settings = Settings::sharedInstance();
    const auto openedBefore = settings.openedTrovaryFolders();
    settings.setOpenedTrovaryFolders({});
    testing::TempHome home;
    FileManager files;
    FileManager::setSharedInstanceForTesting(&files);
    {
        test::SceneRig rig({400, 150, 2.0f, 60});
        ASSERT_TRUE(rig.attachLayer());
        GuiConstants::sharedInstance().loadConstantsForScreen(0, &rig.root.textureManager());
        Project::sharedInstance().setProjectFileName("Song.tqp");
        files_(files);
        {
            PopupController popups;
            TrovaryView trovary(rig.root, popups);
            trovary.setFrame({{0, 0}, {800, 300}});
            arrange(trovary, files);
            trovary.setVisible(true);
            trovary.rootGroup()->finishAnimations();
            rig.root.setRunning(true);
            // Labels draw their text on the main queue, so the main run loop turns while waiting.
            const auto runUntil = [](const std::function<bool()>& done, double seconds) {
                return platform::RunLoop::main().runUntil(done, platform::Seconds(seconds));
            };
            EXPECT_TRUE(runUntil([&] { return rig.drawable.presentCount() >= 1; }, 10));
            runUntil([] { return false; }, 0.5);
            const platform::Image frame = rig.readFrame();
            rig.root.setRunning(false);
            EXPECT_TRUE(test::matchesGolden(frame, golden, kTrovaryGoldenTolerance));
        }
        GuiConstants::sharedInstance().loadConstantsForScreen(0);
        std::this_thread::sleep_for(std::chrono::duration<double>(ViewTemplate::kDeferredRemovalSeconds + 0.1));
    }
    FileManager::setSharedInstanceForTesting(nullptr);
    settings.setOpenedTrovaryFolders(openedBefore);
}

void writeFilesOfTheDay(const std::vector<fs::path>& paths) {
    using namespace std::chrono_literals;
    const auto fixed = std::chrono::file_clock::from_sys(
        std::chrono::sys_seconds{std::chrono::sys_days{std::chrono::year{2025} / 11 / 13} + 6h + 12min});
    for (const fs::path& path : paths) {
        testing::writeSilentWav(path, 44100);
        fs::last_write_time(path, fixed);
    }
}

TEST(TrovaryDrawing, TheAudioFolderWithAFewFilesOneSelected) {
    drawBrowser(
        [](FileManager& files) {
            writeFilesOfTheDay({files.audioDir() / "Bass Line.wav", files.audioDir() / "Chords.wav",
                                files.audioDir() / "Pad.ogg"});
        },
        [](TrovaryView& trovary, FileManager& files) {
            trovary.selectFolder(TrovaryView::kAudioFolder);
            trovary.fileListRowTapped(trovary.fileList().getRowWithId((files.audioDir() / "Chords.wav").string()));
        },
        "trovary_audio.png");
}

TEST(TrovaryDrawing, TheMixdownPanelOverTheMixdownFolder) {
    drawBrowser([](FileManager& files) { writeFilesOfTheDay({files.mixdownDir() / "Song.wav"}); },
                [](TrovaryView& trovary, FileManager&) {
                    trovary.selectFolder(TrovaryView::kMixdownFolder);
                    trovary.mixdownPopup().setVisible(true);
                    trovary.mixdownPopup().rootGroup()->finishAnimations();
                },
                "trovary_mixdown.png");
}

} // namespace
} // namespace tonaro
