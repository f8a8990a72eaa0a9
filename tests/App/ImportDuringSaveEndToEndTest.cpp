// The headless app imports an audio file from the media browser onto a new track while a tempo
// change's background save is under way: the save, held once its step is kept, is let go when the
// import announces its new track, after the file's copy into the project and before its region.
// The save's trash of the files no region uses must leave the import's file whole, played by its
// region.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "Model/File/FileManager.h"
#include "Model/Project/AudioRegion.h"
#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "Model/Project/TrackTemplate.h"
#include "Sonnery/SNEngine.h"
#include "Sonnery/Sonnery.h"
#include "Sonnery/Sound/SNSound.h"
#include "View/Controllers/GuiController.h"
#include "View/Popup/PopupTempoView.h"
#include "View/Trovary/TrovaryView.h"
#include "platform/Dispatch.h"
#include "platform/NotificationCenter.h"
#include "tests/App/HeadlessAppScript.h"
#include "tests/App/SaveHold.h"
#include "tests/App/TestWaveFiles.h"
#include "tests/support/TempHome.h"

namespace tonaro {
namespace {

namespace fs = std::filesystem;

constexpr double kLoadSeconds = 60;
constexpr double kStepSeconds = 15;
/** How long the import's new track waits for the released save's trash, which must wait for it. */
constexpr double kTrashSeconds = 2;

/** The file the region of the track plays; empty without one. */
fs::path fileOfTrack(const TrackTemplate& track) {
    platform::MonitorGuard lock(track.regionsLock());
    for (const auto& region : track.regions())
        if (auto* audio = dynamic_cast<AudioRegion*>(region.get()); audio && audio->sound())
            return audio->sound()->path();
    return {};
}

class ImportDuringSaveScript {
public:
    ImportDuringSaveScript(AppDelegate& delegate, fs::path elsewhere)
        : delegate_(delegate), elsewhere_(std::move(elsewhere)) {}

    std::string run() {
        TrovaryView* trovary = loadedBrowser();
        if (!trovary) return "the app did not finish loading";
        Project& project = Project::sharedInstance();
        const auto rate = uint32_t(Sonnery::sharedInstance().engine().sampleRate());
        const fs::path tone = test::writeTone(elsewhere_ / "Beside.wav", rate);
        const uint16_t tracks = test::onMain([&] {
            project.save();
            return project.song().getTrackCount();
        });

        test::SaveHold hold;
        test::onMain([&] {
            project.song().setTempo(project.song().tempo() + 7);
            project.saveInBackgroundWithUndoType(PopupTempoView::kUndoTypeTempo, 0);
            return true;
        });
        if (!test::waitUntil([&] { return hold.reached(); }, kStepSeconds))
            return "the tempo change kept no step";

        std::atomic<bool> trashed{false};
        std::atomic<bool> released{false};
        auto& center = platform::NotificationCenter::defaultCenter();
        const platform::ObserverToken trash = center.observe(
            "trashFolderChanged", nullptr, [&](const platform::Notification&) { trashed = true; });
        const platform::ObserverToken newTrack =
            center.observe("trackListChanged", nullptr, [&](const platform::Notification&) {
                if (!platform::isMainThread() || released.exchange(true)) return;
                hold.release();
                test::waitUntil([&] { return trashed.load(); }, kTrashSeconds);
            });
        platform::DispatchQueue::main().sync([&] { trovary->loadAudioFile(tone.string(), 0, 0); });
        if (!test::waitUntil([&] { return released.load(); }, kStepSeconds))
            return "the import made no track";
        hold.release();
        if (!test::waitForTheHistory(kStepSeconds)) return "the saves did not end";

        const fs::path file = test::onMain([&] {
            const std::shared_ptr<TrackTemplate> track = project.song().getTrackNumber(tracks + 1);
            return track ? fileOfTrack(*track) : fs::path();
        });
        if (file.empty()) return "the imported track plays no file";
        std::error_code ec;
        const uintmax_t size = fs::file_size(file, ec);
        if (ec) return file.string() + ": the file of the import is gone from the project";
        if (size < fs::file_size(tone))
            return file.string() + ": the file of the import holds " + std::to_string(size) + " bytes of " +
                   std::to_string(fs::file_size(tone));
        return {};
    }

private:
    TrovaryView* loadedBrowser() const {
        TrovaryView* found = nullptr;
        test::waitUntil([&] { return (found = browser()) != nullptr; }, kLoadSeconds);
        return found;
    }
    TrovaryView* browser() const {
        GuiController* gui = test::loadedGui(delegate_);
        if (!gui || !gui->trackListView() || Project::sharedInstance().loading()) return nullptr;
        for (ViewTemplate* view : gui->touchableViews())
            if (auto* trovary = dynamic_cast<TrovaryView*>(view)) return trovary;
        return nullptr;
    }

    AppDelegate& delegate_;
    fs::path elsewhere_;
};

TEST(ImportDuringSaveEndToEnd, AFileImportedWhileASaveTrashesUnusedFilesStaysWholeInTheProject) {
    testing::TempHome home;
    const fs::path elsewhere = home.path() / "Elsewhere";
    fs::create_directories(elsewhere);
    EXPECT_EXIT(test::runHeadlessApp(
                    "import during a save script",
                    [&](AppDelegate& delegate) { return ImportDuringSaveScript(delegate, elsewhere).run(); }),
                ::testing::ExitedWithCode(0), "");
}

} // namespace
} // namespace tonaro
