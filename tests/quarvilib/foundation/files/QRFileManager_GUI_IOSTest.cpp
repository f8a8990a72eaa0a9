/*
 * Checks the object that holds the state of a save panel: the panel itself, a suggested name, the
 * parent view, a result and an error. It is created through initWithDialog, which gives no object
 * without a panel. The object shares ownership of panel and view, so the tests watch them through
 * weak pointers to see when they are released.
 */
#include "quarvilib/foundation/files/QRFileManager_GUI_IOS.h"

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "platform/View.h"
#include "quarvilib/foundation/errors/ErrorCodes.h"
#include "quarvilib/foundation/files/FileDialogs.h"

using namespace qrQuarviV12_6_0_140;

namespace {

TEST(QRFileManager_GUI_IOSTest, WithoutAPanelThereIsNoObjectAndTheWrongParametersCode) {
    FM::ZCDialogCreationOptions options;
    int32_t error = 0;
    // The error output is optional. With one the code is stored there, and with a null pointer the
    // null result is the sole sign of failure.
    EXPECT_EQ(QRFileManager_GUI_IOS::initWithDialog(nullptr, options, &error), nullptr);
    EXPECT_EQ(error, eFMWrongParameters);
    EXPECT_EQ(QRFileManager_GUI_IOS::initWithDialog(nullptr, options, nullptr), nullptr);
}

TEST(QRFileManager_GUI_IOSTest, HoldsThePanelTheNameAndTheViewUntilItGoes) {
    auto panel = std::make_shared<QRNSSavePanel>("/tmp/presets");
    auto view = std::make_shared<platform::View>();
    // Weak pointers do not keep the objects alive, so they show whether the state does.
    std::weak_ptr<QRNSSavePanel> panelLeft = panel;
    std::weak_ptr<platform::View> viewLeft = view;
    int32_t error = 0;
    auto state = QRFileManager_GUI_IOS::initWithDialog(panel, FM::ZCDialogCreationOptions{}, &error);
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(state->dialog(), panel);
    state->setSuggestedFileName("take1.xps");
    state->setAttachTo(view);
    state->setDialogResult(1);
    state->lastError = -1017;
    // A null receiver is accepted, and the values set above must survive the call.
    state->runModalSavingResultsTo(nullptr);
    EXPECT_EQ(state->suggestedFileName(), "take1.xps");
    EXPECT_EQ(state->attachTo(), view);
    EXPECT_EQ(state->dialogResult(), 1);

    const std::string text = state->description();
    // The view is printed as an address that changes from run to run, so the expected text ends at
    // its prefix.
    EXPECT_NE(text.find(" of class:QRNSSavePanel, start at:/tmp/presets file:take1.xps parent window:0x"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find(" result:1 error:-1017"), std::string::npos) << text;

    // From here on the state is the last owner of both objects. They must live until it goes and
    // no longer.
    panel.reset();
    view.reset();
    EXPECT_FALSE(panelLeft.expired());
    EXPECT_FALSE(viewLeft.expired());
    state.reset();
    EXPECT_TRUE(panelLeft.expired());
    EXPECT_TRUE(viewLeft.expired());
}

TEST(QRFileManager_GUI_IOSTest, ReplacingAReferenceReleasesTheOldOne) {
    auto first = std::make_shared<QRNSSavePanel>();
    std::weak_ptr<QRNSSavePanel> firstLeft = first;
    // Moving the pointer in makes the state the sole owner. With a copy left in the test, the old
    // panel would survive its replacement.
    auto state =
        QRFileManager_GUI_IOS::initWithDialog(std::move(first), FM::ZCDialogCreationOptions{}, nullptr);
    ASSERT_NE(state, nullptr);
    state->setDialog(std::make_shared<QRNSSavePanel>());
    EXPECT_TRUE(firstLeft.expired());
    // The new panel has no start folder, and values that were not set are printed as (null) or 0.
    EXPECT_NE(state->description().find("start at:(null) file:(null) parent window:(null) result:0 error:0"),
              std::string::npos)
        << state->description();
}

} // namespace
