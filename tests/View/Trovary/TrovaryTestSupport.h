#pragma once
// A media browser on a 1024 x 768 root of its own, over a Documents folder of the test's,
// with its background actions run at once and the popups it shows recorded.

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Model/File/FileManager.h"
#include "Model/Project/Project.h"
#include "Pixwell/Nodes/PWList.h"
#include "Pixwell/Nodes/PWListRow.h"
#include "Pixwell/Rendering/PWThread.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "Pixwell/Touch/PWTouch.h"
#include "View/Common/GuiConstants.h"
#include "View/Popup/PopupController.h"
#include "View/Popup/PopupView.h"
#include "View/Trovary/TrovaryView.h"
#include "platform/RunLoop.h"
#include "platform/Screen.h"
#include "platform/View.h"
#include "tests/Model/File/ProjectFileTestSupport.h"
#include "tests/support/ProjectNameKept.h"
#include "tests/support/TempHome.h"

namespace tonaro::test {

/** The browser with its background actions run on the calling thread, or held back until
    they are let go. */
class InlineTrovary final : public TrovaryView {
public:
    InlineTrovary(Pixwell& pixwell, PopupController& popups) : TrovaryView(pixwell, popups) {}

    /** The actions asked for from now on wait for releaseHeldActions(). */
    void holdActions() { holding_ = true; }
    /** Runs the held actions at once, each on a thread of its own, the newest started first (as
        a busy machine's queue may run them); returns when all are done, serving the main loop
        meanwhile (the actions hand their view changes to it). Runs them at once again after. */
    void releaseHeldActions() {
        holding_ = false;
        std::atomic<size_t> done{0};
        std::vector<std::thread> threads;
        for (auto action = held_.rbegin(); action != held_.rend(); ++action)
            threads.emplace_back([&done, action = std::move(*action)] {
                action();
                ++done;
            });
        while (!platform::MainLoop::runUntil([&] { return done.load() == threads.size(); }, platform::Seconds(1))) {
        }
        for (std::thread& thread : threads)
            thread.join();
        held_.clear();
    }

protected:
    void runInBackground(std::function<void()> action) override {
        if (holding_)
            held_.push_back(std::move(action));
        else
            action();
    }

private:
    bool holding_ = false;                      // the test's thread
    std::vector<std::function<void()>> held_; // the test's thread
};

struct TrovaryScreen {
    TrovaryScreen() { platform::Screen::setMainForTesting(platform::ScreenInfo{512, 384, 2.0f, 60}); }
    ~TrovaryScreen() { platform::Screen::setMainForTesting(std::nullopt); }
};

struct TrovaryRig {
    TrovaryRig() {
        FileManager::setSharedInstanceForTesting(&files);
        GuiConstants::sharedInstance().loadConstantsForScreen(0);
        view.setFrame(platform::CGRectMake(0, 0, 512, 384));
        view.setContentScaleFactor(2.0f);
        popups.setShowHandlerForTesting([this](const std::shared_ptr<PopupView>& popup, bool) {
            std::lock_guard guard(shownLock);
            shown.push_back(popup);
        });
        Project::sharedInstance().setProjectFileName("Song.tqp");
        files.createProjectFolderStructure("Song.tqp");
    }
    ~TrovaryRig() {
        trovary.reset();
        popups.closeAllPopups();
        {
            std::lock_guard guard(shownLock);
            shown.clear();
        }
        Project::sharedInstance().waitForBackgroundSaves();
        // Groups released while they animate leave the root a moment later.
        std::this_thread::sleep_for(std::chrono::duration<double>(ViewTemplate::kDeferredRemovalSeconds + 0.1));
        FileManager::setSharedInstanceForTesting(nullptr);
    }

    /** Builds the browser once the files are in place. */
    InlineTrovary& browser() {
        if (!trovary) {
            trovary = std::make_unique<InlineTrovary>(pixwell, popups);
            trovary->setFrame({{0, 0}, {1024, 385}});
        }
        return *trovary;
    }
    void open(int32_t folder) {
        browser().selectFolder(folder);
        browser().rebuildFileList();
    }

    /** A file with `bytes` bytes; its folders are made. */
    std::filesystem::path write(const std::filesystem::path& path, size_t bytes = 16) {
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << std::string(bytes, 'x');
        return path;
    }
    std::filesystem::path writeWav(const std::filesystem::path& path) {
        testing::writeSilentWav(path, 441);
        return path;
    }
    /** A project folder "name.tqp" with its project file. */
    std::filesystem::path writeProject(const std::string& folderName) {
        if (!std::filesystem::exists(files.projectDir() / folderName)) files.createProjectFolderStructure(folderName);
        return write(files.getProjectFilePath(folderName));
    }

    std::shared_ptr<PWListRow> row(const std::filesystem::path& path) {
        return browser().fileList().getRowWithId(path.string());
    }
    /** Display names of the file rows (no folder rows), in list order. */
    std::vector<std::string> names() {
        std::vector<std::string> out;
        PWList& list = browser().fileList();
        for (uint32_t i = 0; i < list.getRowCount(); ++i) {
            if (list.getRowAtIndex(i)->folder()) continue;
            const auto& data = list.getRowAtIndex(i)->data();
            out.push_back(data.size() > 1 && std::holds_alternative<std::string>(data[1]) ? std::get<std::string>(data[1])
                                                                                          : "");
        }
        return out;
    }
    std::vector<std::string> shownTitles() {
        std::lock_guard guard(shownLock);
        std::vector<std::string> out;
        for (const auto& popup : shown)
            out.push_back(popup->title());
        return out;
    }
    std::shared_ptr<PopupView> lastShown() {
        std::lock_guard guard(shownLock);
        return shown.empty() ? nullptr : shown.back();
    }

    TrovaryScreen screen;
    testing::ProjectNameKept projectNameKept;
    testing::TempHome home;
    FileManager files;
    platform::View view;
    PWThread thread;
    Pixwell pixwell{thread};
    PopupController popups;
    std::mutex shownLock;
    std::vector<std::shared_ptr<PopupView>> shown; // guarded by shownLock
    std::unique_ptr<InlineTrovary> trovary;
};

/** A touch of one finger from `from` to `to`, in scene pixels, with its phase. */
inline PWTouch trovaryTouch(uint64_t finger, platform::CGPoint from, platform::CGPoint to, platform::TouchPhase phase,
                            platform::View& view) {
    platform::Touch t;
    t.hash = finger;
    t.phase = platform::TouchPhase::Began;
    const auto points = [](platform::CGPoint p) { return platform::CGPoint{p.x / 2, (768 - p.y) / 2}; };
    t.location = t.previousLocation = points(from);
    t.view = &view;
    PWTouch touch(t);
    if (phase != platform::TouchPhase::Began) {
        t.phase = phase;
        t.previousLocation = t.location;
        t.location = points(to);
        touch.updateFromUITouch(t);
    }
    return touch;
}

} // namespace tonaro::test
