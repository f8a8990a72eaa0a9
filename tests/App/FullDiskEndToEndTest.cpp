// The headless app with its home on a small file system that a filler file leaves without a
// free byte: a project save that fails tells why in a popup once, leaves the project file as it
// was and the project needing a save, and the next save after the space is freed writes it; a
// mixdown from the panel is refused with the panel's free-space popup; an audio file dropped
// into the song, copied or converted, and one picked for the media folders are refused with
// the reason.

#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <utility>
#include <variant>
#include <vector>

#include "Model/Audio/Mixdown.h"
#include "Model/File/FileManager.h"
#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "Pixwell/Nodes/PWButton.h"
#include "Pixwell/Nodes/PWList.h"
#include "Pixwell/Nodes/PWListRow.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "Sonnery/SNEngine.h"
#include "Sonnery/Sonnery.h"
#include "View/Controllers/GuiController.h"
#include "View/Controllers/ViewController.h"
#include "View/Popup/PopupController.h"
#include "View/Popup/PopupTempoView.h"
#include "View/Popup/PopupView.h"
#include "View/Trovary/ImportView.h"
#include "View/Trovary/MixdownView.h"
#include "View/Trovary/TrovaryView.h"
#include "platform/Dispatch.h"
#include "platform/SystemUI.h"
#include "tests/App/HeadlessAppScript.h"
#include "tests/App/TestWaveFiles.h"
#include "tests/App/TrovaryEndToEndSupport.h"
#include "tests/support/FileBytes.h"
#include "tests/support/SmallFileSystem.h"
#include "tests/support/TempHome.h"

namespace tonaro {
namespace {

namespace fs = std::filesystem;
using test::centreOfRect;

constexpr double kLoadSeconds = 60;
constexpr double kStepSeconds = 15;
/** Room for a fresh home with the default project. */
constexpr uint64_t kHomeMegabytes = 64;
constexpr const char* kNotSavedText =
    "The project could not be saved: not enough free disk space. Free up space by deleting e.g. large media "
    "files (video, audio) from your device.";
constexpr const char* kMixdownRefusedText =
    "Not enough free disk space (0MB). Free up space by deleting e.g. large media files (video, audio) from your "
    "device.";

/** Every popup the app shows while it lives. */
class ShownPopups {
public:
    ShownPopups() {
        PopupController::sharedInstance().setShowHandlerForTesting(
            [shown = shown_](const std::shared_ptr<PopupView>& popup, bool) {
                if (!popup) return;
                std::lock_guard guard(shown->lock);
                shown->popups.push_back(popup);
            });
    }
    ~ShownPopups() { PopupController::sharedInstance().setShowHandlerForTesting({}); }
    ShownPopups(const ShownPopups&) = delete;
    ShownPopups& operator=(const ShownPopups&) = delete;

    /** How many popups titled "Error" said `text`. */
    int errorsSaying(const std::string& text) const {
        return errorsWhere([&](const std::string& shown) { return shown == text; });
    }
    /** How many popups titled "Error" said a text that passes `matches`. */
    template <typename Matches> int errorsWhere(Matches matches) const {
        std::lock_guard guard(shown_->lock);
        return int(std::count_if(shown_->popups.begin(), shown_->popups.end(),
                                 [&](const auto& popup) { return popup->title() == "Error" && matches(popup->text()); }));
    }
    /** The newest popup with the title; nullptr for none. */
    std::shared_ptr<PopupView> lastTitled(const std::string& title) const {
        std::lock_guard guard(shown_->lock);
        for (auto it = shown_->popups.rbegin(); it != shown_->popups.rend(); ++it)
            if ((*it)->title() == title) return *it;
        return nullptr;
    }
    /** The texts of the popups titled "Error", one a line. */
    std::string errorTexts() const {
        std::lock_guard guard(shown_->lock);
        std::string texts;
        for (const auto& popup : shown_->popups)
            if (popup->title() == "Error") texts += "\n  \"" + popup->text() + "\"";
        return texts.empty() ? " none" : texts;
    }

private:
    struct Shown {
        std::mutex lock;
        std::vector<std::shared_ptr<PopupView>> popups; // guarded by lock
    };
    std::shared_ptr<Shown> shown_ = std::make_shared<Shown>();
};

/** What the scripts share: the started app, its browser and the full disk. */
class FullDiskScript {
public:
    FullDiskScript(AppDelegate& delegate, const testing::SmallFileSystem& disk) : disk_(disk), delegate_(delegate) {}

protected:
    /** The media browser once the app has loaded its project; nullptr after the deadline. */
    TrovaryView* loadedBrowser() const {
        TrovaryView* found = nullptr;
        test::waitUntil([&] { return (found = browser()) != nullptr; }, kLoadSeconds);
        return found && test::waitUntil([&] { return found->visible() && !found->rootGroup()->areAnimationsActive(); },
                                        kStepSeconds)
                   ? found
                   : nullptr;
    }
    std::string fill() const {
        return disk_.fill() ? std::string() : "the filler left " + std::to_string(disk_.freeBytes()) + " bytes free";
    }

    const testing::SmallFileSystem& disk_;
    ShownPopups shown_;
    test::SceneFinger finger_{5};

private:
    TrovaryView* browser() const {
        ViewController* controller = delegate_.viewController();
        if (!controller || !controller->initialized() || !Pixwell::sharedInstance().running()) return nullptr;
        GuiController* gui = controller->guiController();
        if (!gui || !gui->trackListView() || Project::sharedInstance().loading()) return nullptr;
        for (ViewTemplate* view : gui->touchableViews())
            if (auto* trovary = dynamic_cast<TrovaryView*>(view)) return trovary;
        return nullptr;
    }

    AppDelegate& delegate_;
};

class ProjectSaveScript : public FullDiskScript {
public:
    using FullDiskScript::FullDiskScript;

    std::string run() {
        if (!loadedBrowser()) return "the app did not finish loading";
        Project& project = Project::sharedInstance();
        Song& song = project.song();
        const fs::path file = FileManager::sharedInstance().getProjectFilePath(project.projectFileName());
        song.setTempo(97);
        save();
        if (project.hasUnsavedChanges() || shown_.errorsSaying(kNotSavedText) != 0)
            return "a save with room failed";
        const std::vector<uint8_t> saved = testing::readAll(file);

        if (std::string failure = fill(); !failure.empty()) return failure;
        song.setTempo(131);
        for (int attempt = 1; attempt <= 3; ++attempt) {
            save();
            if (shown_.errorsSaying(kNotSavedText) != 1)
                return "full disk, save " + std::to_string(attempt) + ": the popups shown:" + shown_.errorTexts();
            if (testing::readAll(file) != saved) return "the failed save changed the project file";
            if (!project.hasUnsavedChanges()) return "the failed save left the project marked as saved";
        }

        disk_.empty();
        save();
        if (project.hasUnsavedChanges()) return "the save after the space was freed left the project unsaved";
        if (testing::readAll(file) == saved) return "the save after the space was freed did not write the file";
        if (!project.load(file.string())) return "the saved project does not load";
        if (std::fabs(project.song().tempo() - 131) > 0.01)
            return "the saved project's tempo is " + std::to_string(project.song().tempo());

        // A new failure after a success is told again.
        if (std::string failure = fill(); !failure.empty()) return failure;
        project.song().setTempo(140);
        save();
        if (shown_.errorsSaying(kNotSavedText) != 2)
            return "the failure after a success: the popups shown:" + shown_.errorTexts();
        disk_.empty();
        return {};
    }

private:
    /** A tempo change's save as the tempo popup makes it, in the background, and its end. */
    static void save() {
        Project& project = Project::sharedInstance();
        project.saveInBackgroundWithUndoType(PopupTempoView::kUndoTypeTempo, 0);
        project.waitForBackgroundSaves();
    }
};

class BrowserScript : public FullDiskScript {
public:
    BrowserScript(AppDelegate& delegate, const testing::SmallFileSystem& disk, fs::path elsewhere)
        : FullDiskScript(delegate, disk), elsewhere_(std::move(elsewhere)) {
        platform::DocumentPicker::install(&picker_);
    }
    ~BrowserScript() { platform::DocumentPicker::install(nullptr); }

    std::string run() {
        TrovaryView* found = loadedBrowser();
        if (!found) return "the app did not finish loading";
        TrovaryView& trovary = *found;
        Project& project = Project::sharedInstance();
        const auto rate = uint32_t(Sonnery::sharedInstance().engine().sampleRate());
        if (!project.addAudioFile(test::writeTone(elsewhere_ / "Tone.wav", rate).string(), 0, 0, false, false))
            return "the tone did not go onto a track";
        project.save();

        if (std::string failure = fill(); !failure.empty()) return failure;
        if (std::string failure = mixdownIsRefused(trovary); !failure.empty()) return failure;
        if (std::string failure = importIsRefused(trovary, rate); !failure.empty()) return failure;
        if (std::string failure = pickIsRefused(trovary, rate); !failure.empty()) return failure;
        disk_.empty();
        return {};
    }

private:
    /** "Create Mixdown" in the Mixdown folder, WAV, Start: the free-space popup, no render. */
    std::string mixdownIsRefused(TrovaryView& trovary) {
        if (std::string failure = test::openMixdownPanel(finger_, trovary, kStepSeconds); !failure.empty())
            return failure;
        MixdownView& panel = trovary.mixdownPopup();
        finger_.tap(centreOfRect(panel.btnWav()->getAbsoluteFrame()));
        finger_.tap(centreOfRect(panel.btnStart()->getAbsoluteFrame()));
        if (!test::waitUntil([&] { return shown_.errorsSaying(kMixdownRefusedText) > 0; }, kStepSeconds))
            return "Start on a full disk: the popups shown:" + shown_.errorTexts();
        if (Mixdown::sharedInstance().running()) return "the mixdown started on a full disk";
        if (!fs::is_empty(FileManager::sharedInstance().mixdownDir())) return "the refused mixdown left a file";
        if (auto popup = shown_.lastTitled("Error")) popup->okBtnTouched();
        panel.setVisible(false);
        return {};
    }

    /** A WAV at the song's rate is copied into the project, one at another rate converted on
        the user's YES: each is refused with why, and no region plays either. */
    std::string importIsRefused(TrovaryView& trovary, uint32_t rate) {
        const auto trackCount = [] {
            return test::onMain([] { return Project::sharedInstance().song().getTrackCount(); });
        };
        const uint16_t tracks = trackCount();
        const fs::path copied = test::writeTone(elsewhere_ / "Copied.wav", rate);
        platform::DispatchQueue::main().sync([&] { trovary.loadAudioFile(copied.string(), 0, 0); });
        const std::string copyRefused =
            "Copied.wav could not be imported: not enough free disk space. Free up space by deleting e.g. large "
            "media files (video, audio) from your device.";
        if (!test::waitUntil([&] { return shown_.errorsSaying(copyRefused) == 1; }, kStepSeconds))
            return "the copy into the project: the popups shown:" + shown_.errorTexts();

        const fs::path converted = test::writeTone(elsewhere_ / "Converted.wav", rate == 44100 ? 48000 : 44100);
        platform::DispatchQueue::main().sync([&] { trovary.loadAudioFile(converted.string(), 0, 0); });
        std::shared_ptr<PopupView> question;
        if (!test::waitUntil([&] { return (question = shown_.lastTitled("Convert audio file?")) != nullptr; },
                             kStepSeconds))
            return "a WAV at another rate brought no question to convert it";
        platform::DispatchQueue::main().sync([&] { question->okBtnTouched(); });
        const auto conversionRefused = [](const std::string& text) {
            return text.find("Not enough disk space (required: ") != std::string::npos &&
                   text.ends_with("MB, available: 0MB)");
        };
        if (!test::waitUntil([&] { return shown_.errorsWhere(conversionRefused) == 1; }, kStepSeconds))
            return "the conversion into the project: the popups shown:" + shown_.errorTexts();
        if (Project::sharedInstance().song().getAudioRegionCount() != 1) return "a refused import left a region";
        if (trackCount() != tracks) return "a refused import added a track";
        return {};
    }

    /** The import panel's Files: a picked file that cannot be copied into the media folders
        is refused with why. */
    std::string pickIsRefused(TrovaryView& trovary, uint32_t rate) {
        const fs::path picked = test::writeTone(elsewhere_ / "Picked.wav", rate);
        platform::DispatchQueue::main().sync([&] { trovary.importPopup().filesBtnTouched(); });
        if (!test::waitUntil([&] { return picker_.requests().size() == 1; }, kStepSeconds))
            return "the Files button did not open the document picker";
        picker_.pick({picked});
        std::shared_ptr<PopupView> refused;
        if (!test::waitUntil([&] { return (refused = shown_.lastTitled("Import failed")) != nullptr; }, kStepSeconds))
            return "the picked file that could not be copied in was not refused";
        if (refused->text() != "Picked.wav could not be imported: not enough free disk space. Free up space by "
                               "deleting e.g. large media files (video, audio) from your device.")
            return "the refused pick said \"" + refused->text() + "\"";
        return {};
    }

    fs::path elsewhere_;
    platform::RecordingDocumentPicker picker_;
};

/** A folder of its own under the system's temporary folder, removed with its content. */
struct TempFolder {
    TempFolder() {
        std::string pattern = (fs::temp_directory_path() / "tonaro-elsewhere-XXXXXX").string();
        if (::mkdtemp(pattern.data())) path = pattern;
    }
    ~TempFolder() {
        std::error_code ec;
        if (!path.empty()) fs::remove_all(path, ec);
    }
    fs::path path;
};

/** Runs the script in the headless app with its home on a small file system; skipped where
    none can be mounted. The script writes the files it brings in to a folder elsewhere. */
void expectScriptPasses(
    const char* what,
    const std::function<std::string(AppDelegate&, const testing::SmallFileSystem&, const fs::path&)>& run) {
    const TempFolder elsewhere;
    ASSERT_FALSE(elsewhere.path.empty());
    testing::TempHome home;
    const testing::SmallFileSystem disk(home.path(), kHomeMegabytes);
    if (!disk.mounted()) GTEST_SKIP() << disk.whyNot();
    EXPECT_EXIT(test::runHeadlessApp(what, [&](AppDelegate& delegate) { return run(delegate, disk, elsewhere.path); }),
                ::testing::ExitedWithCode(0), "");
}

// A forked process of its own each: the app's shared services start once per process.
TEST(FullDiskEndToEnd, AFailedProjectSaveIsToldOnceKeepsTheFileAndTheNextSaveWithRoomWritesIt) {
    expectScriptPasses("full disk project save script",
                       [](AppDelegate& delegate, const testing::SmallFileSystem& disk, const fs::path&) {
                           return ProjectSaveScript(delegate, disk).run();
                       });
}

TEST(FullDiskEndToEnd, AMixdownFromThePanelIsRefusedWithItsFreeSpacePopupAndAnImportIsToldWhy) {
    expectScriptPasses("full disk browser script",
                       [](AppDelegate& delegate, const testing::SmallFileSystem& disk, const fs::path& elsewhere) {
                           return BrowserScript(delegate, disk, elsewhere).run();
                       });
}

} // namespace
} // namespace tonaro
