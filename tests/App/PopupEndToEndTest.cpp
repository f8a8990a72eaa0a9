// The headless app with a model's questions over the arrange view, answered by injected
// touches, and a tool popup of the tool bar closed by a touch outside it.

#include <GLES/gl.h>
#include <GLES/glext.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <utility>

#include "App/AppDelegate.h"
#include "App/DemoRun.h"
#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "Model/ViewModels/PopupPresenter.h"
#include "Pixwell/Nodes/PWAnimation.h"
#include "Pixwell/Nodes/PWButton.h"
#include "Pixwell/Nodes/PWNode.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Rendering/PWThread.h"
#include "Pixwell/Rendering/PWView.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "View/Controllers/GuiController.h"
#include "View/Controllers/ViewController.h"
#include "View/MenuBars/ToolBarView.h"
#include "View/Popup/PopupController.h"
#include "View/Popup/PopupQuantizeView.h"
#include "View/Popup/PopupView.h"
#include "View/TrackList/TrackListView.h"
#include "platform/Application.h"
#include "platform/Dispatch.h"
#include "platform/GLContext.h"
#include "platform/GLExtensions.h"
#include "platform/Image.h"
#include "tests/App/HeadlessAppScript.h"
#include "tests/support/TempHome.h"
#include "tests/support/TestOutputs.h"

namespace tonaro {
namespace {

using platform::CGPoint;
using platform::CGRect;
using Clock = std::chrono::steady_clock;

// The longer limit covers only the app's start; the other waits take the default of waitUntil
// below unless they pass their own.
constexpr double kLoadSeconds = 60;
constexpr double kStepSeconds = 10;
constexpr auto kTouchPause = test::SceneFinger::kStepPause;
/** How long a frame stays the same, the list unmoving, before it counts as at rest. */
constexpr double kRowStillSeconds = 0.25;
// Split into channels this is red 38, green 49, blue 58. With the tolerance of 24, red may run
// from 14 to 62, green from 25 to 73 and blue from 34 to 82.
constexpr uint32_t kBoardColor = 0x26313A;
constexpr int kBoardColorTolerance = 24;

// Supplies the step limit as the default. False means the time ran out, so a caller that ignores
// the result merely waits and leaves the verdict to its next check.
template <typename Done> bool waitUntil(Done done, double seconds = kStepSeconds) {
    return test::waitUntil(done, seconds);
}

CGPoint middle(const CGRect& r) {
    return {r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2};
}

/** A finger down and up at a scene point, as the window would deliver it. */
void tapScene(CGPoint scene) {
    // Scene points are in pixels counted up from the bottom, window points are unscaled and
    // counted down from the top. With bounds of 1024 by 768 and a scale of 2 the scene is 1536
    // high, so scene (200, 1436) becomes window (100, 50). The shorter side serves as the height,
    // whichever way round the bounds are given.
    const PWView& view = PWView::sharedInstance();
    const double scale = view.contentScaleFactor();
    const CGRect b = view.bounds();
    const double sceneHeight = std::min(b.size.width, b.size.height) * scale;
    const CGPoint window{scene.x / scale, (sceneHeight - scene.y) / scale};
    // Both phases carry the same touch id and point, so they make one tap without movement. Each
    // is injected on the main queue and waited for, then the pause is slept on the calling thread,
    // which leaves the main queue free to handle the touch.
    for (platform::TouchPhase phase : {platform::TouchPhase::Began, platform::TouchPhase::Ended}) {
        platform::DispatchQueue::main().sync([&] { platform::Application::shared().injectTouch(7, phase, window); });
        std::this_thread::sleep_for(kTouchPause);
    }
}

platform::Image screenshot() { return DemoRun::captureFrame(); }

// Answers false for an empty capture. The point is not clamped, so it must lie inside the image.
bool looksLikeBoard(const platform::Image& image, CGPoint scene) {
    if (image.width == 0) return false;
    // Image rows count from the top and scene y from the bottom: in an image 768 high, scene y 100
    // is row 667.
    const uint8_t* p = image.at(int(scene.x), image.height - 1 - int(scene.y));
    const int rgb[3] = {int(kBoardColor >> 16), int((kBoardColor >> 8) & 0xFF), int(kBoardColor & 0xFF)};
    for (int c = 0; c < 3; ++c)
        if (std::abs(int(p[c]) - rgb[c]) > kBoardColorTolerance) return false;
    return true;
}

/** Drives the running app; answers what failed, empty when all held. */
class PopupScript {
public:
    explicit PopupScript(AppDelegate& delegate) : delegate_(delegate) {}

    // The stages build on each other: each popup must be gone before the next step touches the
    // arrange view or opens another. The first failure ends the run with its message.
    std::string run() {
        // Must come first, since loaded() tests the pointers that the next lines dereference.
        if (!waitUntil([this] { return loaded(); }, kLoadSeconds)) return "the app did not finish loading";
        GuiController& gui = *delegate_.viewController()->guiController();
        TrackListView& list = *gui.trackListView();
        // The cast to a reference throws std::bad_cast if the tool bar is of another type.
        auto& toolBar = dynamic_cast<ToolBarView&>(*gui.toolBarView());
        PopupController& popups = PopupController::sharedInstance();
        Song& song = Project::sharedInstance().song();

        const std::shared_ptr<PopupView> first = ask();
        if (!waitUntil([&] { return shownFully(*first); })) return "the question was not shown";
        // Taken only after the fade has ended; a board still partly transparent would mix with the
        // view behind it and miss the expected colour.
        const platform::Image shot = screenshot();
        shot.writePng(tonaro::testing::outputPath("popup_over_arrange.png"));
        const CGRect board = first->bg()->getAbsoluteFrame();
        // Samples the board at half its width and 60% of its height from the bottom. A board at
        // (300, 200) sized 400 by 300 is read at (500, 380).
        if (!looksLikeBoard(shot, {board.origin.x + board.size.width / 2, board.origin.y + board.size.height * 0.6}))
            return "the screenshot does not show the question's board (alpha " +
                   std::to_string(first->rootGroup()->getAlpha()) + ", board " + std::to_string(board.origin.x) +
                   ", " + std::to_string(board.origin.y) + ", textures " +
                   std::to_string(first->bg()->getTextureCount()) + ")";
        tapScene(middle(first->btnOk()->getAbsoluteFrame()));
        // Both parts are needed: the block must have run once and the popup must have gone from
        // the controller.
        if (!waitUntil([&] { return oks_ == 1 && !popups.isPopupVisible(); })) return "OK did not run its block";
        // The popup can leave the controller before its nodes are hidden, so this waits for them
        // too. It also gives a wrongly run cancel block time to be counted before the next check.
        waitUntil([&] { return !first->rootGroup()->visible(); });
        if (cancels_ != 0) return "OK ran the cancel block too";
        // Adding a track by touch shows that the arrange view receives touches again once the
        // question is closed.
        if (!addTrackByTouch(list, song)) return "after OK the add-track button added no track";

        const std::shared_ptr<PopupView> second = ask();
        if (!waitUntil([&] { return shownFully(*second); })) return "the second question was not shown";
        tapScene(middle(second->btnCancel()->getAbsoluteFrame()));
        // The counters run on across both questions, so here one cancel is expected while the OK
        // count must still be 1 from the first.
        if (!waitUntil([&] { return cancels_ == 1 && !popups.isPopupVisible(); }))
            return "Cancel did not run its block";
        waitUntil([&] { return !second->rootGroup()->visible(); });
        if (oks_ != 1) return "Cancel ran the OK block";
        if (!addTrackByTouch(list, song)) return "after Cancel the add-track button added no track";

        const std::shared_ptr<PopupQuantizeView>& tool = toolBar.quantizePopup();
        // Checked before showing, because the last step relies on them: with neither button
        // present, the popup is to be closed by the touch outside.
        if (tool->dimScreen() || tool->animateScaling() || !tool->closesOnOutsideTouch() || tool->hasOkBtn() ||
            tool->hasCancelBtn())
            return "the quantize popup lacks the tool bar's settings";
        popups.showPopup(tool, false);
        if (!waitUntil([&] { return shownFully(*tool); })) return "the quantize popup was not shown";
        // A point near the bottom left corner of the scene, away from the popup.
        tapScene({5, 5});
        if (!waitUntil([&] { return !popups.isPopupVisible(); })) return "a touch outside left the tool popup open";
        return {};
    }

private:
    /** Visible and faded in (frames are slow in the sanitizer build, so is the fade). */
    static bool shownFully(PopupView& popup) {
        // Full alpha alone is not enough: while the group still scales, the button frames read for
        // the taps would not be the final ones.
        return popup.visible() && popup.rootGroup()->getAlpha() >= 1.0f &&
               !popup.groupPopup()->isAnimationTypeActive(PWAnimation::kScale);
    }

    bool loaded() const {
        ViewController* controller = delegate_.viewController();
        // The order matters, as each pointer is tested before anything is called through it.
        if (!controller || !controller->initialized() || !Pixwell::sharedInstance().running()) return false;
        GuiController* gui = controller->guiController();
        return gui && gui->trackListView() && gui->toolBarView();
    }

    /** A question as the model asks one, from a background queue. */
    std::shared_ptr<PopupView> ask() {
        PopupContent content;
        content.title = "File not added";
        content.text = "The file is too long for this song. Add it anyway?";
        content.icon = "popup_icon_warning";
        content.hasOkBtn = true;
        content.hasCancelBtn = true;
        // The blocks capture this script, so it has to outlive the popup that may call them.
        content.okBlock = [this] { ++oks_; };
        content.cancelBlock = [this] { ++cancels_; };
        std::shared_ptr<PopupView> shown;
        std::atomic<bool> done{false};
        // The flag is set after the pointer is stored, so once the waiting thread reads true it
        // also sees the finished pointer.
        platform::DispatchQueue::global().async([&] {
            shown = std::dynamic_pointer_cast<PopupView>(PopupPresenter::shared().showMessage(content, false));
            done = true;
        });
        waitUntil([&] { return done.load(); });
        return shown;
    }

    /** The add-track button's frame in scene pixels once it rests (the list may still
        scroll to the track added last). */
    static CGRect restingFrame(TrackListView& list, TrackListView::Node node) {
        // Starts as an empty frame, so the first real frame counts as a change and starts the
        // period of stillness anew.
        CGRect last{};
        auto lastChange = Clock::now();
        waitUntil([&] {
            // Frame and animation state are read in one visit to the main thread, so they belong
            // to the same moment.
            const auto [now, moving] = test::onMain([&] {
                const CGPoint root = list.rootGroup()->frame().origin;
                const CGPoint group = list.groupTrackBtns().frame().origin;
                CGRect frame = list.node(node).frame();
                // The node's frame is relative to its group, and the group's to the list's root.
                // With x origins of 20, 100 and 300 the result is 420.
                frame.origin = {frame.origin.x + root.x + group.x, frame.origin.y + root.y + group.y};
                return std::pair{frame, list.rootGroup()->areAnimationsActive()};
            });
            // Either a running animation or a moved frame restarts the period. Should the list
            // never rest, the wait times out and the last frame seen is returned.
            if (moving || !(now == last)) lastChange = Clock::now();
            last = now;
            return Clock::now() - lastChange > testing::scaledSeconds(kRowStillSeconds);
        });
        return last;
    }

    static bool addTrackByTouch(TrackListView& list, Song& song) {
        // Counted before any touch, so the final wait compares with the state this call found.
        const uint32_t before = song.getTrackCount();
        // The panel stays open after a track was added from it.
        if (list.node(TrackListView::Node::kBtnAddTrack).state() != 1)
            tapScene(middle(restingFrame(list, TrackListView::Node::kBtnAddTrack)));
        if (!waitUntil([&] { return list.node(TrackListView::Node::kBtnAddTrack).state() == 1; })) {
            std::fprintf(stderr, "popup script: the add-track panel did not open (state %d, %u tracks)\n",
                         int(list.node(TrackListView::Node::kBtnAddTrack).state()), song.getTrackCount());
            return false;
        }
        // Measured only once the button's state reports the panel open, and again at rest.
        const CGRect panel = restingFrame(list, TrackListView::Node::kAddTrackPanel);
        // Touches the right half of the panel: with its origin at x 100 and a width of 400, the
        // tap lands at x 400.
        tapScene({panel.origin.x + panel.size.width * 0.75, panel.origin.y + panel.size.height / 2});
        return waitUntil([&] { return song.getTrackCount() == before + 1; });
    }

    AppDelegate& delegate_;
    // Atomic because the script's thread polls them while the popup's blocks may count on another.
    std::atomic<int> oks_{0}, cancels_{0};
};

TEST(PopupEndToEnd, QuestionsOverTheArrangeViewAnswerByTouchAndLeaveTheViewWorking) {
    testing::TempHome home;
    // The app runs in a child process that must exit with code 0, so its threads and singletons
    // never enter the test process. The home declared above lasts until that child has ended.
    EXPECT_EXIT(test::runHeadlessAppScript<PopupScript>("popup script"), ::testing::ExitedWithCode(0), "");
}

} // namespace
} // namespace tonaro
