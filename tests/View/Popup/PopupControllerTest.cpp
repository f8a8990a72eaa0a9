/*
 * Drives a PopupController with real popup views on a PopupScene and checks which popup shows,
 * what the queue holds and which notices go out. The queue, as popups() returns it, starts with
 * the popup in front; the ones behind it wait hidden. Small PopupView subclasses override
 * setVisible to see when, in what order and on which thread the controller shows and hides them. A
 * show asked from another thread reaches the queue only when the main thread runs its queued work,
 * so the job cases check the state before that delivery and again after it.
 */
#include "View/Popup/PopupController.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "View/Common/GuiConstants.h"
#include "View/Popup/PopupProgressView.h"
#include "View/Popup/PopupView.h"
#include "platform/Dispatch.h"
#include "platform/NotificationCenter.h"
#include "platform/RunLoop.h"
#include "tests/support/LoadScale.h"
#include "tests/support/PopupsKept.h"
#include "tests/support/QueuedWork.h"
#include "tests/support/Watchdog.h"
#include "tests/View/Popup/PopupTestSupport.h"

namespace tonaro {
namespace {

using test::PopupScene;

// Goes through the presenter's calls, which take plain content and hand back a handle, and then
// reads the views the controller built from them.
TEST(PopupController, PresentsTheModelsPopupsAsPopupViews) {
    PopupController popups;
    PopupContent message;
    message.title = "Error";
    message.text = "Gone";
    message.icon = "popup_icon_error";
    message.hasOkBtn = true;
    message.okButtonText = "Use default";
    message.wideButtons = true;
    int oks = 0;
    message.okBlock = [&] { ++oks; };
    const PopupPresenter::PopupPtr shown = popups.showMessage(message, false);

    PopupContent progress;
    progress.title = "Saving";
    // The last argument puts this popup in front of the message, so it is views[0] below and the
    // message is views[1].
    const PopupPresenter::PopupPtr bar = popups.showProgress(
        progress, [] { return 0.25f; }, true);
    // The handle stays tied to the view: this text, not one from the content, is what text()
    // returns below.
    bar->setText("Saving 2 of 3");

    const auto views = popups.popups();
    // An ASSERT, because the next lines index both entries and would read past the end of a
    // shorter list.
    ASSERT_EQ(views.size(), 2u);
    auto* progressView = dynamic_cast<PopupProgressView*>(views[0].get());
    ASSERT_NE(progressView, nullptr) << "a progress popup on top";
    EXPECT_EQ(progressView->text(), "Saving 2 of 3");
    EXPECT_FLOAT_EQ(progressView->progressBlock()(), 0.25f);
    const PopupView& view = *views[1];
    EXPECT_EQ(view.title(), "Error");
    EXPECT_EQ(view.text(), "Gone");
    EXPECT_EQ(view.icon(), "popup_icon_error");
    EXPECT_TRUE(view.hasOkBtn());
    EXPECT_FALSE(view.hasCancelBtn());
    EXPECT_EQ(view.okButtonText(), "Use default");
    EXPECT_EQ(view.btnStyle(), GuiConstants::sharedInstance().btnStylePopupWide());
    // Runs the block as a touch on OK would find it; the count shows that the model's okBlock
    // arrived in the view.
    view.okBlock()();
    EXPECT_EQ(oks, 1);

    // Takes the progress popup away and leaves the message, which then goes through the handle
    // that showMessage returned.
    popups.dismissProgressPopups();
    ASSERT_EQ(popups.popups().size(), 1u);
    popups.dismiss(shown);
    EXPECT_FALSE(popups.isPopupVisible());
    EXPECT_EQ(popups.getTopPopup(), nullptr);
}

TEST(PopupController, TheSharedControllerPresentsTheModelsPopups) {
    const testing::PopupsKept popupsKept; // the message shown goes with the case
    PopupController& shared = PopupController::sharedInstance();
    // The controller's address is converted to the presenter type for the comparison, so this
    // checks for one object behind both accessors.
    EXPECT_EQ(&PopupPresenter::shared(), &shared);
    PopupContent content;
    content.title = "Recording stopped";
    PopupPresenter::shared().showMessage(content, true);
    // Must hold before the next line, since getTopPopup() is null when nothing is queued.
    ASSERT_TRUE(shared.isPopupVisible());
    EXPECT_EQ(shared.getTopPopup()->title(), "Recording stopped");
}

/** Popups A, B and C on the scene, titled so. */
struct Queue {
    explicit Queue(PopupScene& scene) {
        // Loops over pointers to the members. A list of the shared_ptrs themselves would hold
        // copies, and the assignment would leave a, b and c null.
        for (auto* p : {&a, &b, &c}) *p = std::make_shared<PopupView>(scene.root());
        a->setTitle("A");
        b->setTitle("B");
        c->setTitle("C");
    }
    // Joins the titles of the visible popups, so "B" also proves that A and C are hidden; two
    // visible at once would read "AB". The order is that of the members, not of the queue.
    std::string shown() const {
        std::string s;
        for (const auto& p : {a, b, c})
            if (p->visible()) s += p->title();
        return s;
    }
    // These references keep a closed popup alive, so shown() can still ask for its visibility.
    std::shared_ptr<PopupView> a, b, c;
};

// Walks one queue through its states: A with B waiting, B alone, C in front of B, B again, B with
// A waiting, and last C alone.
TEST(PopupController, OnePopupIsShownAndTheOthersWait) {
    PopupScene scene;
    PopupController popups;
    Queue q(scene);
    popups.showPopup(q.a, false);
    popups.showPopup(q.b, false);
    EXPECT_EQ(q.shown(), "A");
    popups.closePopupOnTop();
    EXPECT_EQ(q.shown(), "B");
    EXPECT_EQ(popups.getTopPopup(), q.b);

    // On top: the front one waits behind and returns.
    popups.showPopup(q.c, true);
    // B was showing and is hidden now, but it keeps its place right behind C and so comes back
    // when C closes.
    EXPECT_EQ(q.shown(), "C");
    ASSERT_EQ(popups.popups().size(), 2u);
    EXPECT_EQ(popups.popups()[1], q.b);
    EXPECT_EQ(popups.getPopupWithTitle("B"), q.b);
    popups.closePopup(q.c);
    EXPECT_EQ(q.shown(), "B");

    // Closing a waiting one changes nothing shown and posts nothing.
    popups.showPopup(q.a, false);
    test::NoticeRecorder notices({"popupClosed"});
    popups.closePopup(q.a);
    EXPECT_EQ(q.shown(), "B");
    // popupClosed is posted later from another thread, so a count of 0 read at once would prove
    // nothing; this gives a late notice time to arrive.
    test::settle();
    EXPECT_EQ(notices.count("popupClosed"), 0u);
    // The silent close still took A out of the queue.
    EXPECT_EQ(popups.getPopupWithTitle("A"), nullptr);

    // On top of an empty queue: a plain show.
    popups.closeAllPopups();
    popups.showPopup(q.c, true);
    EXPECT_EQ(q.shown(), "C");
    EXPECT_EQ(popups.popups().size(), 1u);
}

/** A progress popup of a class of its own. */
class ImportProgress final : public PopupProgressView {
public:
    using PopupProgressView::PopupProgressView;
};

// The queue is progress, error, import when the close comes. Only the popup whose class is exactly
// PopupProgressView leaves, so error moves to the front and the derived ImportProgress keeps
// waiting behind it.
TEST(PopupController, ProgressPopupsCloseByTheirExactClass) {
    PopupScene scene;
    PopupController popups;
    auto progress = std::make_shared<PopupProgressView>(scene.root());
    auto error = std::make_shared<PopupView>(scene.root());
    auto import = std::make_shared<ImportProgress>(scene.root());
    popups.showPopup(error, false);
    popups.showPopup(import, false);
    popups.showPopup(progress, true);
    EXPECT_TRUE(progress->visible());
    popups.closeProgressPopups();
    EXPECT_FALSE(progress->visible());
    EXPECT_TRUE(error->visible()) << "the error behind the progress popup shows";
    ASSERT_EQ(popups.popups().size(), 2u);
    EXPECT_EQ(popups.popups()[1], import) << "a subclass is no progress popup here";
}

TEST(PopupController, PopupClosedComesLaterFromABackgroundQueueUnlessSuppressed) {
    PopupScene scene;
    PopupController popups;
    test::NoticeRecorder notices({"popupClosed"});
    // A popup that reopens the closed views posts one popupClosed when it closes; one that keeps
    // them hidden posts none.
    const struct {
        const char* what;
        bool reopen;
        size_t expected;
    } cases[] = {{"reopening", true, 1}, {"keeping the views hidden", false, 0}};
    for (const auto& c : cases) {
        notices.clear();
        auto popup = std::make_shared<PopupView>(scene.root());
        popup->setReopenClosedViews(c.reopen);
        popups.showPopup(popup, false);
        popups.closePopupOnTop();
        // Waits only where a notice is due. In the other case there is nothing to wait for, and
        // the settle below has to show that none comes.
        if (c.expected) {
            ASSERT_TRUE(test::waitFor([&] { return notices.count("popupClosed") > 0; })) << c.what;
        }
        // Also lets a surplus notice arrive, so the exact count catches a close that posts twice.
        test::settle();
        EXPECT_EQ(notices.count("popupClosed"), c.expected) << c.what;
        EXPECT_TRUE(notices.allFromOtherThreads("popupClosed")) << c.what;
    }
    notices.clear();
    popups.closeAllPopups();
    ASSERT_TRUE(test::waitFor([&] { return notices.count("popupClosed") == 1; })) << "an empty queue still posts";
    EXPECT_TRUE(notices.allFromOtherThreads("popupClosed"));
    notices.clear();
    // This popup was never shown, yet its close posts, unlike the close of a popup that waits in
    // the queue behind another.
    popups.closePopup(std::make_shared<PopupView>(scene.root()));
    ASSERT_TRUE(test::waitFor([&] { return notices.count("popupClosed") == 1; })) << "a popup never queued";
}

TEST(PopupController, AShowPostsItsNoticesInOrderAndAPopupClosesItselfByNotice) {
    PopupScene scene;
    PopupController popups;
    test::NoticeRecorder notices({"closeTimeStretch", "closeHelp", "hideAUViewAndRack"});
    auto popup = std::make_shared<PopupView>(scene.root());
    popups.showPopup(popup, false);
    // Read without any waiting, so the three notices must be posted before showPopup returns, and
    // in this order.
    EXPECT_EQ(notices.posted(), (std::vector<std::string>{"closeTimeStretch", "closeHelp", "hideAUViewAndRack"}));
    // A null popup is ignored before any notice goes out, so the count stays at the 3 of the first
    // show.
    popups.showPopup(nullptr, false);
    EXPECT_EQ(notices.posted().size(), 3u) << "nothing for no popup";
    // The popup holds no reference to this controller; its OK reaches it by notice and has closed
    // it by the time the call returns.
    popup->okBtnTouched();
    EXPECT_FALSE(popups.isPopupVisible());
}

/** Asks the controller from inside its own show and hide, as callbacks may. */
class ReenteringPopup final : public PopupView {
public:
    // Keeps a plain reference, so the controller must outlive the popup's last show or hide.
    ReenteringPopup(Pixwell& root, PopupController& popups) : PopupView(root), popups_(popups) {}
    // The base class runs first, so the controller is asked when the visibility has already
    // changed. A controller that held a plain mutex around this call would hang here.
    void setVisible(bool visible) override {
        PopupView::setVisible(visible);
        seenInQueue = popups_.getTopPopup() != nullptr || popups_.isPopupVisible();
        // This popup is not a PopupProgressView, so the nested close does not find it and the hide
        // does not recurse.
        if (!visible) popups_.closeProgressPopups();
    }
    bool seenInQueue = false;

private:
    PopupController& popups_;
};

TEST(PopupController, APopupMayCallTheControllerFromItsOwnShowAndHide) {
    PopupScene scene;
    PopupController popups;
    auto popup = std::make_shared<ReenteringPopup>(scene.root(), popups);
    popups.showPopup(popup, false);
    // Read before the close, because the hide writes seenInQueue again.
    EXPECT_TRUE(popup->seenInQueue);
    popups.closePopupOnTop();
    EXPECT_FALSE(popups.isPopupVisible());
}

/** Records whether it was hidden on the main thread. */
class HideThreadPopup final : public PopupView {
public:
    using PopupView::PopupView;
    void setVisible(bool visible) override {
        PopupView::setVisible(visible);
        // -1 means not hidden yet, 1 hidden on the main thread, 0 hidden on another one.
        if (!visible) hiddenOnMain = platform::isMainThread() ? 1 : 0;
    }
    // Atomic, because the hide may run on another thread than the one that reads the result.
    std::atomic<int> hiddenOnMain{-1};
};

TEST(PopupController, APopupClosedByAJobOnAnotherThreadHidesOnTheMainThread) {
    PopupScene scene;
    PopupController popups;
    auto popup = std::make_shared<HideThreadPopup>(scene.root());
    popups.showPopup(popup, false);
    std::thread job([] { platform::NotificationCenter::defaultCenter().post("closePopupOnTop"); });
    // The main thread is blocked until the job ends, so the job's close must not wait for it; the
    // hide has to be queued.
    job.join();
    // Runs the main loop, which carries out the queued hide, until the popup has recorded one or
    // the scaled ten seconds are over.
    ASSERT_TRUE(platform::MainLoop::runUntil([&] { return popup->hiddenOnMain.load() != -1; },
                                             testing::scaledSeconds(10)));
    EXPECT_EQ(popup->hiddenOnMain.load(), 1);
    EXPECT_FALSE(popups.isPopupVisible());
}

/** Waits for the main thread while it is shown, as a popup must never do from another thread. */
class MainWaitingPopup final : public PopupView {
public:
    using PopupView::PopupView;
    void setVisible(bool visible) override {
        PopupView::setVisible(visible);
        // Needs the main thread to be free. Called from a job while the main thread joins that
        // job, it would never return.
        platform::runOnMainWithoutDeadlocking([] {});
    }
};

/** A job shows a popup that waits for the main thread in its show while the main thread waits
    for the job. Answers the exit code: 0, or what went wrong. */
int showFromAJobWhileTheMainThreadWaitsForIt() {
    // Declared first and so destroyed last: it still guards while the popup, the controller and
    // the scene are torn down.
    const testing::Watchdog watchdog(30, "the popup's show waits for the main thread");
    PopupScene scene;
    PopupController popups;
    auto popup = std::make_shared<MainWaitingPopup>(scene.root());
    // The join blocks the main thread for the whole show request. If showPopup called setVisible
    // on the job's thread, both threads would wait for each other.
    std::thread([&] { popups.showPopup(popup, false); }).join();
    // The comma operator prints the message and then yields 2, the value returned. The distinct
    // codes tell a queue that did not settle from a popup that did not show.
    if (!testing::deliverQueuedWork()) return std::fputs("the main queue did not settle\n", stderr), 2;
    if (!popup->visible()) return std::fputs("the popup did not show\n", stderr), 3;
    return 0;
}

// Runs in a child process, so a hang or an abort there fails this one case and does not take the
// other tests down.
TEST(PopupControllerDeathTest, APopupThatWaitsForTheMainThreadInItsShowShowsThereWhenAJobAsksForIt) {
    // Debug builds abort a thread that waits for the main thread under the queue's lock.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // _exit ends the child at once with the function's result, without exit handlers or the
    // destructors of statics.
    EXPECT_EXIT(_exit(showFromAJobWhileTheMainThreadWaitsForIt()), ::testing::ExitedWithCode(0), "");
}

/** Logs each change of its visibility, marking one made off the main thread. */
class VisibilityLoggingPopup final : public PopupView {
public:
    VisibilityLoggingPopup(Pixwell& root, std::string title) : PopupView(root) { setTitle(std::move(title)); }
    void setVisible(bool visible) override {
        // Compared before the base class changes the state, so a repeated show or hide adds no
        // entry and each one stands for a real change.
        if (visible != this->visible()) {
            // The guard ends with this block, so the base class's setVisible runs without the
            // lock.
            std::lock_guard guard(lock_);
            // The suffix makes a change off the main thread fail the comparisons with plain
            // "shown" and "hidden".
            log_.push_back(std::string(visible ? "shown" : "hidden") + (platform::isMainThread() ? "" : " elsewhere"));
        }
        PopupView::setVisible(visible);
    }
    // Returns a copy made under the lock, so the caller never reads the vector while another
    // thread appends to it.
    std::vector<std::string> log() const {
        std::lock_guard guard(lock_);
        return log_;
    }

private:
    mutable std::mutex lock_;
    std::vector<std::string> log_;
};

using Log = std::vector<std::string>;

// Spells the queue from front to back, so "BA" means B shows and A waits.
std::string titlesOf(const std::vector<std::shared_ptr<PopupView>>& popups) {
    std::string titles;
    for (const auto& popup : popups) titles += popup->title();
    return titles;
}

/** Runs `ask` on a job's thread and waits for the job's end, not for the main thread. */
void fromAJob(const std::function<void()>& ask) {
    // Main-queue work left by the job stays undelivered after this returns, which lets a case look
    // at the state in between.
    std::thread(ask).join();
}

// The job asks for A, then for B. With B queued, A shows and B never does; with B on top, A shows
// first and is hidden when B goes in front, which leaves "BA".
TEST(PopupControllerFromAnotherThread, ShowsJoinTheQueueOnlyOnTheMainThreadInTheOrderAsked) {
    const struct {
        bool secondOnTop;
        const char* queue;
        const char* front;
    } cases[] = {{false, "AB", "A"}, {true, "BA", "B"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.secondOnTop ? "the second on top" : "the second queued");
        PopupScene scene;
        PopupController popups;
        auto a = std::make_shared<VisibilityLoggingPopup>(scene.root(), "A");
        auto b = std::make_shared<VisibilityLoggingPopup>(scene.root(), "B");
        // Runs what is already queued, so the next delivery is about the job's shows.
        ASSERT_TRUE(testing::deliverQueuedWork());
        fromAJob([&] {
            popups.showPopup(a, false);
            popups.showPopup(b, c.secondOnTop);
        });
        EXPECT_EQ(titlesOf(popups.popups()), "") << "the job's thread changed the queue";
        EXPECT_FALSE(a->rootGroup()->visible() || b->rootGroup()->visible()) << "the job's thread changed the scene";
        // isShown also counts a show that is still pending, while popups() lists what has really
        // joined the queue.
        EXPECT_TRUE(popups.isShown(a) && popups.isShown(b)) << "waiting to be shown counts as shown";

        ASSERT_TRUE(testing::deliverQueuedWork());
        EXPECT_EQ(titlesOf(popups.popups()), c.queue);
        EXPECT_EQ(popups.getTopPopup()->title(), c.front);
        const auto& front = c.secondOnTop ? b : a;
        EXPECT_TRUE(front->visible() && front->rootGroup()->visible());
        EXPECT_EQ(a->log(), c.secondOnTop ? (Log{"shown", "hidden"}) : (Log{"shown"}));
        EXPECT_EQ(b->log(), c.secondOnTop ? (Log{"shown"}) : (Log{}));
        popups.closeAllPopups();
    }
}

// The job asks for a show and the close comes before the main thread has made it. Whatever the
// kind of close, the popup must end hidden and out of the queue once the work is delivered.
TEST(PopupControllerFromAnotherThread, ACloseAskedRightAfterAJobsShowLeavesThePopupClosed) {
    using Close = std::function<void(PopupController&, const std::shared_ptr<PopupView>&)>;
    // The four closes share one signature so that the table can hold them; those that name no
    // popup ignore the second argument.
    const Close closePopup = [](PopupController& c, const std::shared_ptr<PopupView>& p) { c.closePopup(p); };
    const Close closeOnTop = [](PopupController& c, const std::shared_ptr<PopupView>&) { c.closePopupOnTop(); };
    const Close closeAll = [](PopupController& c, const std::shared_ptr<PopupView>&) { c.closeAllPopups(); };
    const Close dismiss = [](PopupController& c, const std::shared_ptr<PopupView>& p) { c.dismiss(p); };
    // A close that covers the popup withdraws its pending show, so the log stays empty.
    // closePopupOnTop means whatever is in front when its turn comes: from the job it follows the
    // show, so the popup is shown and then hidden.
    const struct {
        const char* what;
        bool fromTheJob;
        Close close;
        Log log; // a show not made before the close is not made at all
    } cases[] = {
        {"closePopup from the job", true, closePopup, {}},
        {"closePopupOnTop from the job", true, closeOnTop, {"shown", "hidden"}},
        {"closeAllPopups from the job", true, closeAll, {}},
        {"the model's dismiss from the job", true, dismiss, {}},
        {"closePopup on the main thread", false, closePopup, {}},
        {"closeAllPopups on the main thread", false, closeAll, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PopupScene scene;
        PopupController popups;
        auto popup = std::make_shared<VisibilityLoggingPopup>(scene.root(), "A");
        ASSERT_TRUE(testing::deliverQueuedWork());
        fromAJob([&] {
            popups.showPopup(popup, false);
            if (c.fromTheJob) c.close(popups, popup);
        });
        // The job has ended but its show is still pending, so this close meets a popup that is not
        // in the queue yet.
        if (!c.fromTheJob) c.close(popups, popup);
        ASSERT_TRUE(testing::deliverQueuedWork());
        EXPECT_EQ(popup->log(), c.log);
        EXPECT_FALSE(popup->visible());
        EXPECT_FALSE(popups.isShown(popup));
        EXPECT_TRUE(popups.popups().empty());
    }
}

TEST(PopupControllerFromAnotherThread, AProgressPopupClosedBeforeItsShowWasMadeNeverAsksForItsProgress) {
    PopupScene scene;
    PopupController popups;
    auto progress = std::make_shared<PopupProgressView>(scene.root());
    std::atomic<int> asked{0};
    // Counts each call of the block; even a single one would show that the popup was made visible
    // or polled.
    progress->setProgressBlock([&asked] {
        ++asked;
        return 0.5f;
    });
    ASSERT_TRUE(testing::deliverQueuedWork());
    fromAJob([&] {
        popups.showPopup(progress, true);
        popups.closeProgressPopups(); // the job ended: what the block reads may be gone
    });
    ASSERT_TRUE(testing::deliverQueuedWork());
    EXPECT_EQ(asked.load(), 0);
    EXPECT_FALSE(progress->visible());
    EXPECT_FALSE(popups.isShown(progress));
}

// Traces F, A and B. The job's A is pending when the main thread closes F and shows B, so the
// queue reads "B"; the delivery then puts A on top and gives "AB".
TEST(PopupControllerFromAnotherThread, AMainThreadCallActsAtOnceOnWhatShowsThereAndTheJobsShowsFollow) {
    PopupScene scene;
    PopupController popups;
    auto front = std::make_shared<VisibilityLoggingPopup>(scene.root(), "F");
    auto a = std::make_shared<VisibilityLoggingPopup>(scene.root(), "A");
    auto b = std::make_shared<VisibilityLoggingPopup>(scene.root(), "B");
    popups.showPopup(front, false);
    ASSERT_TRUE(testing::deliverQueuedWork());
    fromAJob([&] { popups.showPopup(a, true); });
    // Acts on F, which is in front now, and not on A, although A was asked for earlier and is to
    // go on top.
    popups.closePopupOnTop(); // the OK of the popup the user sees
    EXPECT_EQ(front->log(), (Log{"shown", "hidden"}));
    popups.showPopup(b, false);
    EXPECT_EQ(titlesOf(popups.popups()), "B") << "at once";

    ASSERT_TRUE(testing::deliverQueuedWork());
    EXPECT_EQ(titlesOf(popups.popups()), "AB");
    EXPECT_EQ(a->log(), Log{"shown"});
    // B was showing when A went in front of it, hence the second entry.
    EXPECT_EQ(b->log(), (Log{"shown", "hidden"}));
    EXPECT_EQ(front->log(), (Log{"shown", "hidden"}));
    popups.closeAllPopups();
}

} // namespace
} // namespace tonaro
