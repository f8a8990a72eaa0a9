#pragma once
// A 1024 x 768 scene root with the layout of screen class 0, fingers for popups and a
// recorder of the popups' notices.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Touch/PWTouch.h"
#include "Pixwell/Touch/PWTouchHandler.h"
#include "View/Common/GuiConstants.h"
#include "View/Controllers/ViewTemplate.h"
#include "View/Popup/PopupController.h"
#include "View/Popup/PopupView.h"
#include "platform/Image.h"
#include "platform/NotificationCenter.h"
#include "platform/RunLoop.h"
#include "platform/View.h"
#include "tests/Pixwell/Rendering/SceneTestSupport.h"
#include "tests/support/TempHome.h"
#include "tests/support/TestOutputs.h"

namespace tonaro::test {

constexpr double kPopupSceneWidth = 1024;
constexpr double kPopupSceneHeight = 768;

/** The scene of the popup tests: a root of 1024 x 768 pixels at scale 1. */
struct PopupScene {
    PopupScene() {
        view.setFrame(platform::CGRectMake(0, 0, kPopupSceneWidth, kPopupSceneHeight));
        view.setContentScaleFactor(1.0f);
        GuiConstants::sharedInstance().loadConstantsForScreen(0, &rig.root.textureManager());
    }

    /** The shared layout lets go of this root's textures while the root still lives. */
    ~PopupScene() {
        GuiConstants::sharedInstance().loadConstantsForScreen(0);
        // Popups released while they fade leave the root a moment later.
        std::this_thread::sleep_for(std::chrono::duration<double>(ViewTemplate::kDeferredRemovalSeconds + 0.1));
    }

    Pixwell& root() { return rig.root; }

    /** A platform touch at a scene point. */
    platform::Touch platformTouch(uint64_t finger, platform::CGPoint scene, platform::TouchPhase phase) {
        platform::Touch t;
        t.hash = finger;
        t.phase = phase;
        t.location = t.previousLocation = {scene.x, kPopupSceneHeight - scene.y};
        t.view = &view;
        return t;
    }

    /** One finger from `from` to `to` (scene pixels) while `heldFingers` other fingers
        rest on the screen: began and ended delivered to the popup, as the GUI controller
        does, with the touch handler counting the fingers down. */
    void tap(PopupView& popup, platform::CGPoint from, platform::CGPoint to, int heldFingers = 0) {
        PWTouchHandler& handler = root().touchHandler();
        for (int i = 0; i < heldFingers; ++i)
            handler.createTouchForUITouch(platformTouch(100 + i, {1, 1}, platform::TouchPhase::Began));
        const std::shared_ptr<PWTouch> began =
            handler.createTouchForUITouch(platformTouch(1, from, platform::TouchPhase::Began));
        popup.touchBegan(*began);
        const std::shared_ptr<PWTouch> ended =
            handler.updateTouchWithUITouch(platformTouch(1, to, platform::TouchPhase::Ended));
        popup.touchEnded(*ended);
        handler.removeAllTouches();
    }

    /** The centre of a node's frame in scene pixels. */
    static platform::CGPoint centreOf(PWNodeTemplate* node) {
        const platform::CGRect f = node->getAbsoluteFrame();
        return {f.origin.x + f.size.width / 2, f.origin.y + f.size.height / 2};
    }

    tonaro::testing::TempHome home;
    SceneRig rig{{kPopupSceneWidth, kPopupSceneHeight, 1.0f, 60}};
    platform::View view;
};

/** Takes a test's popup off the shared controller, where a failed case may have left it: its
    nodes go with the test's scene, and the controller would show it once the popup in front
    of it closes. */
inline void takeOffSharedController(const std::shared_ptr<PopupView>& popup) {
    PopupController& shared = PopupController::sharedInstance();
    const std::vector<std::shared_ptr<PopupView>> shown = shared.popups();
    if (std::find(shown.begin(), shown.end(), popup) != shown.end()) shared.closePopup(popup);
}

/** Records the named notices in order, with whether each came on the recording thread. */
class NoticeRecorder {
public:
    explicit NoticeRecorder(std::vector<std::string> names) {
        for (const std::string& name : names)
            platform::NotificationCenter::defaultCenter().addObserver(
                this, name, nullptr, [this, name](const platform::Notification&) {
                    std::lock_guard guard(lock_);
                    posted_.push_back(name);
                    onOwnThread_.push_back(std::this_thread::get_id() == owner_);
                });
    }
    ~NoticeRecorder() { platform::NotificationCenter::defaultCenter().removeObserver(this); }

    std::vector<std::string> posted() const {
        std::lock_guard guard(lock_);
        return posted_;
    }
    size_t count(const std::string& name) const {
        std::lock_guard guard(lock_);
        return size_t(std::count(posted_.begin(), posted_.end(), name));
    }
    /** Whether every notice of that name came from another thread. */
    bool allFromOtherThreads(const std::string& name) const {
        std::lock_guard guard(lock_);
        for (size_t i = 0; i < posted_.size(); ++i)
            if (posted_[i] == name && onOwnThread_[i]) return false;
        return true;
    }
    void clear() {
        std::lock_guard guard(lock_);
        posted_.clear();
        onOwnThread_.clear();
    }

private:
    mutable std::mutex lock_;
    std::vector<std::string> posted_;
    std::vector<bool> onOwnThread_;
    const std::thread::id owner_ = std::this_thread::get_id();
};

/** The part of the frame under a rectangle of scene pixels (y from the bottom). */
inline platform::Image cropped(const platform::Image& frame, const platform::CGRect& r) {
    const int x0 = std::max(0, int(r.origin.x)), w = std::min(frame.width - x0, int(r.size.width));
    const int top = std::max(0, frame.height - int(r.origin.y + r.size.height));
    const int h = std::min(frame.height - top, int(r.size.height));
    platform::Image out(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            std::copy_n(frame.at(x0 + x, top + y), 4, out.at(x, y));
    return out;
}

/** Shows the popup at once, draws a few frames and answers the part under `area`. */
inline platform::Image drawn(PopupScene& scene, PopupView& popup, const platform::CGRect& area) {
    popup.setDimScreen(false);
    popup.setAnimateFadeIn(false);
    popup.setAnimateScaling(false);
    popup.setVisible(true);
    scene.root().setRunning(true);
    // Labels draw their text on the main queue, so the main run loop turns while waiting.
    const auto runUntil = [](const std::function<bool()>& done, double seconds = 10) {
        return platform::RunLoop::main().runUntil(done, platform::Seconds(seconds));
    };
    EXPECT_TRUE(runUntil([&] { return scene.rig.drawable.presentCount() >= 1; }));
    // The labels' textures are made by the first frames; then the scene rests.
    runUntil([] { return false; }, 0.5);
    const platform::Image frame = scene.rig.readFrame();
    frame.writePng(tonaro::testing::outputPath("popup_frame.png"));
    scene.root().setRunning(false);
    return cropped(frame, area);
}

inline platform::CGRect grown(platform::CGRect r, double by) {
    return {{r.origin.x - by, r.origin.y - by}, {r.size.width + 2 * by, r.size.height + 2 * by}};
}

/** Waits a moment for late deliveries that must not come. */
inline void settle() {
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
}

} // namespace tonaro::test
