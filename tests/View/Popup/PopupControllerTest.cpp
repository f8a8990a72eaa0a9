#include "View/Popup/PopupController.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "View/Common/GuiConstants.h"
#include "View/Popup/PopupProgressView.h"
#include "View/Popup/PopupView.h"
#include "platform/Dispatch.h"
#include "platform/NotificationCenter.h"
#include "platform/RunLoop.h"
#include "tests/support/LoadScale.h"
#include "tests/View/Popup/PopupTestSupport.h"

namespace tonaro {
namespace {

using test::PopupScene;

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
    const PopupPresenter::PopupPtr bar = popups.showProgress(
        progress, [] { return 0.25f; }, true);
    bar->setText("Saving 2 of 3");

    const auto views = popups.popups();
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
    view.okBlock()();
    EXPECT_EQ(oks, 1);

    popups.dismissProgressPopups();
    ASSERT_EQ(popups.popups().size(), 1u);
    popups.dismiss(shown);
    EXPECT_FALSE(popups.isPopupVisible());
    EXPECT_EQ(popups.getTopPopup(), nullptr);
}

TEST(PopupController, TheSharedControllerPresentsTheModelsPopups) {
    PopupController& shared = PopupController::sharedInstance();
    EXPECT_EQ(&PopupPresenter::shared(), &shared);
    PopupContent content;
    content.title = "Recording stopped";
    PopupPresenter::shared().showMessage(content, true);
    ASSERT_TRUE(shared.isPopupVisible());
    EXPECT_EQ(shared.getTopPopup()->title(), "Recording stopped");
}

/** Popups A, B and C on the scene, titled so. */
struct Queue {
    explicit Queue(PopupScene& scene) {
        for (auto* p : {&a, &b, &c}) *p = std::make_shared<PopupView>(scene.root());
        a->setTitle("A");
        b->setTitle("B");
        c->setTitle("C");
    }
    std::string shown() const {
        std::string s;
        for (const auto& p : {a, b, c})
            if (p->visible()) s += p->title();
        return s;
    }
    std::shared_ptr<PopupView> a, b, c;
};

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
    test::settle();
    EXPECT_EQ(notices.count("popupClosed"), 0u);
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
        if (c.expected) {
            ASSERT_TRUE(test::waitFor([&] { return notices.count("popupClosed") > 0; })) << c.what;
        }
        test::settle();
        EXPECT_EQ(notices.count("popupClosed"), c.expected) << c.what;
        EXPECT_TRUE(notices.allFromOtherThreads("popupClosed")) << c.what;
    }
    notices.clear();
    popups.closeAllPopups();
    ASSERT_TRUE(test::waitFor([&] { return notices.count("popupClosed") == 1; })) << "an empty queue still posts";
    EXPECT_TRUE(notices.allFromOtherThreads("popupClosed"));
    notices.clear();
    popups.closePopup(std::make_shared<PopupView>(scene.root()));
    ASSERT_TRUE(test::waitFor([&] { return notices.count("popupClosed") == 1; })) << "a popup never queued";
}

TEST(PopupController, AShowPostsItsNoticesInOrderAndAPopupClosesItselfByNotice) {
    PopupScene scene;
    PopupController popups;
    test::NoticeRecorder notices({"closeTimeStretch", "closeHelp", "hideAUViewAndRack"});
    auto popup = std::make_shared<PopupView>(scene.root());
    popups.showPopup(popup, false);
    EXPECT_EQ(notices.posted(), (std::vector<std::string>{"closeTimeStretch", "closeHelp", "hideAUViewAndRack"}));
    popups.showPopup(nullptr, false);
    EXPECT_EQ(notices.posted().size(), 3u) << "nothing for no popup";
    popup->okBtnTouched();
    EXPECT_FALSE(popups.isPopupVisible());
}

/** Asks the controller from inside its own show and hide, as callbacks may. */
class ReenteringPopup final : public PopupView {
public:
    ReenteringPopup(Pixwell& root, PopupController& popups) : PopupView(root), popups_(popups) {}
    void setVisible(bool visible) override {
        PopupView::setVisible(visible);
        seenInQueue = popups_.getTopPopup() != nullptr || popups_.isPopupVisible();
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
        if (!visible) hiddenOnMain = platform::isMainThread() ? 1 : 0;
    }
    std::atomic<int> hiddenOnMain{-1};
};

TEST(PopupController, APopupClosedByAJobOnAnotherThreadHidesOnTheMainThread) {
    PopupScene scene;
    PopupController popups;
    auto popup = std::make_shared<HideThreadPopup>(scene.root());
    popups.showPopup(popup, false);
    std::thread job([] { platform::NotificationCenter::defaultCenter().post("closePopupOnTop"); });
    job.join();
    ASSERT_TRUE(platform::MainLoop::runUntil([&] { return popup->hiddenOnMain.load() != -1; },
                                             testing::scaledSeconds(10)));
    EXPECT_EQ(popup->hiddenOnMain.load(), 1);
    EXPECT_FALSE(popups.isPopupVisible());
}

/** Waits for the main thread while it is shown, as a popup must never do. */
class MainWaitingPopup final : public PopupView {
public:
    using PopupView::PopupView;
    void setVisible(bool visible) override {
        PopupView::setVisible(visible);
        platform::runOnMainWithoutDeadlocking([] {});
    }
};

TEST(PopupControllerDeathTest, APopupThatWaitsForTheMainThreadUnderTheQueuesLockAbortsInDebugBuilds) {
#ifdef NDEBUG
    GTEST_SKIP() << "the check is in debug builds only";
#endif
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            PopupScene scene;
            PopupController popups;
            auto popup = std::make_shared<MainWaitingPopup>(scene.root());
            // From a background thread, as models show their popups; the main thread might be
            // waiting for the queue's lock meanwhile.
            std::thread([&] { popups.showPopup(popup, false); }).join();
        },
        "the popup queue waits for the main thread");
}

} // namespace
} // namespace tonaro
