#include "View/Popup/PopupController.h"

#include <gtest/gtest.h>

#include "View/Common/GuiConstants.h"
#include "View/Popup/PopupProgressView.h"
#include "View/Popup/PopupView.h"

namespace tonaro {
namespace {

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

} // namespace
} // namespace tonaro
