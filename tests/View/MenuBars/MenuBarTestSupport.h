#pragma once
// A scene root for the bars' tests, touches in scene pixels and a log of posted notifications.

#include <algorithm>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "Model/File/FileManager.h"
#include "Model/Project/Project.h"
#include "Model/Project/UndoManager.h"
#include "Pixwell/Rendering/PWThread.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "Pixwell/Touch/PWTouch.h"
#include "View/Common/GuiConstants.h"
#include "platform/NotificationCenter.h"
#include "platform/Screen.h"
#include "platform/Touch.h"
#include "platform/View.h"
#include "tests/support/TempHome.h"

namespace tonaro::test {

/** Records the names of the notifications it is told to watch, in the order they are
    posted when it is registered before their observers (any thread). */
class PostedLog {
public:
    explicit PostedLog(std::set<std::string> names) : names_(std::move(names)) {
        platform::NotificationCenter::defaultCenter().addObserver(this, "", nullptr,
                                                                  [this](const platform::Notification& n) {
                                                                      if (!names_.count(n.name)) return;
                                                                      std::lock_guard guard(lock_);
                                                                      posted_.push_back(n.name);
                                                                  });
    }
    ~PostedLog() { platform::NotificationCenter::defaultCenter().removeObserver(this); }
    std::vector<std::string> take() {
        std::lock_guard guard(lock_);
        return std::exchange(posted_, {});
    }
    bool contains(const std::string& name) {
        std::lock_guard guard(lock_);
        return std::find(posted_.begin(), posted_.end(), name) != posted_.end();
    }

private:
    std::set<std::string> names_;
    std::mutex lock_;
    std::vector<std::string> posted_;
};

/** A 1024 x 768 scene root with its layout constants in a temporary home, and the shared
    project as a start finds it: an empty song and no project file, so no history. */
struct BarScene {
    BarScene() {
        FileManager::setSharedInstanceForTesting(&files);
        Project& project = Project::sharedInstance();
        project.clearAllButUndos();
        project.setProjectFileName("");
        project.undoManager().updateCursor();
        view.setFrame(platform::CGRectMake(0, 0, 512, 384));
        view.setContentScaleFactor(2.0f);
        GuiConstants::sharedInstance().loadConstantsForScreen(0);
    }
    /** A save that the bars' steps started ends before the home it writes to goes. */
    ~BarScene() {
        Project::sharedInstance().waitForBackgroundSaves();
        FileManager::setSharedInstanceForTesting(nullptr);
    }

    /** A touch at a scene point. */
    PWTouch touch(uint64_t id, platform::CGPoint scenePos,
                  platform::TouchPhase phase = platform::TouchPhase::Began) {
        platform::Touch t;
        t.hash = id;
        t.phase = phase;
        t.location = t.previousLocation = {scenePos.x / 2, (768 - scenePos.y) / 2};
        t.view = &view;
        return PWTouch(t);
    }

    /** Set before the root reads the screen. */
    struct MainScreen {
        MainScreen() { platform::Screen::setMainForTesting(platform::ScreenInfo{512, 384, 2.0f, 60}); }
        ~MainScreen() { platform::Screen::setMainForTesting(std::nullopt); }
    } screen;
    tonaro::testing::TempHome home;
    FileManager files; // the app's folders in this case's home
    platform::View view;
    PWThread thread;
    Pixwell pixwell{thread};
};

} // namespace tonaro::test
