// The modal alert: its buttons and its answer for each.
#include "quarvilib/gui/PluginViewManagerAlertBox.h"

#include <gtest/gtest.h>

#include "platform/ScriptedDialogs.h"

namespace qr = qrQuarviV12_6_0_140;

namespace {

// The result isn't the button's index: OK is button 0 and gives 0, while Cancel is button 1 and
// gives -2.
TEST(PluginViewManagerAlertBoxTest, OKAnswersZeroAndCancelMinusTwo) {
    struct Case {
        bool showCancel;
        int pressed;
        std::vector<std::string> buttons;
        int result;
    } const cases[] = {
        {false, 0, {"Ok"}, 0},
        {true, 0, {"Ok", "Cancel"}, 0},
        {true, 1, {"Ok", "Cancel"}, -2},
    };
    for (const Case& c : cases) {
        platform::ScriptedDialogs dialogs;
        // The answer is set up beforehand, since AlertBox returns only with a result.
        dialogs.pressAlertButton(c.pressed);
        qr::PluginViewManager::ZCAlertBoxOptions options;
        options.title = "Alert";
        options.message = "Text";
        options.okCaption = "Ok";
        options.showCancel = c.showCancel;
        EXPECT_EQ(qr::PluginViewManager::AlertBox(options), c.result) << c.pressed;
        ASSERT_EQ(dialogs.alerts().size(), 1u);
        EXPECT_EQ(dialogs.alerts()[0].buttons, c.buttons);
        EXPECT_EQ(dialogs.alerts()[0].title, "Alert");
        EXPECT_EQ(dialogs.alerts()[0].message, "Text");
    }
}

// No button press is scripted here. The callback collects the report of the unanswered alert, so
// the test can check that there was exactly one, and the caller sees the same -2 as for Cancel.
TEST(PluginViewManagerAlertBoxTest, AnAlertNobodyAnsweredCountsAsCancelled) {
    std::vector<std::string> unexpected;
    platform::ScriptedDialogs dialogs([&](const std::string& what) { unexpected.push_back(what); });
    EXPECT_EQ(qr::PluginViewManager::AlertBox({}), -2);
    EXPECT_EQ(unexpected.size(), 1u);
}

} // namespace
