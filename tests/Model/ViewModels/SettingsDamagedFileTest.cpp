/*
 * Writes a truncated preferences file, loads settings from it and checks that the user gets
 * exactly one popup naming the file.
 */
#include "Model/ViewModels/Settings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "View/Popup/PopupController.h"
#include "View/Popup/PopupView.h"
#include "platform/FileSystem.h"
#include "platform/PropertyList.h"
#include "platform/UserDefaults.h"
#include "tests/support/TempHome.h"

namespace tonaro {
namespace {

TEST(Settings, ADamagedSettingsFileIsToldToTheUserWhenTheSettingsLoad) {
    testing::TempHome home;
    const auto file = home.path() / "prefs.plist";
    std::vector<uint8_t> bytes = platform::PropertyList(platform::PropertyList::Dictionary{{"bgColor", 2}}).toBinary();
    // A binary property list ends in a trailer that tells a reader where its objects are, so
    // losing the last three bytes makes the whole file unreadable.
    bytes.resize(bytes.size() - 3);
    ASSERT_TRUE(platform::fs::writeFileAtomically(file, bytes));
    platform::UserDefaults store{file};

    std::vector<std::string> shown;
    // The handler belongs to a process-wide controller and captures a local vector, so it is
    // removed before the assertions, which may leave the test early.
    PopupController::sharedInstance().setShowHandlerForTesting(
        [&](const std::shared_ptr<PopupView>& popup, bool) { shown.push_back(popup->text()); });
    Settings settings(store, Settings::Services{}, Settings::Device{"x86_64", "x86_64", 2048});
    settings.loadSettings();
    PopupController::sharedInstance().setShowHandlerForTesting({});

    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], "prefs.plist\ncould not be loaded, probably because it is damaged.");
}

} // namespace
} // namespace tonaro
