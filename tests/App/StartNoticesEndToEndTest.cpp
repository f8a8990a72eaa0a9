// The headless app's first start told why it cannot do what the user expects: a disk short of
// space installs no factory content and names the free space, a home that cannot be written is
// named as the cause (and no previous project is said to be lost), and a file named on the
// command line that is not imported is named.

#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/mount.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "App/AppDelegate.h"
#include "Model/File/FileManager.h"
#include "View/Popup/PopupController.h"
#include "View/Popup/PopupView.h"
#include "platform/Paths.h"
#include "tests/App/HeadlessAppScript.h"
#include "tests/support/TempHome.h"

namespace tonaro {
namespace {

namespace fs = std::filesystem;

constexpr double kLoadSeconds = 60;
constexpr double kNoticeSeconds = 30;

/** The texts of the popups the app shows, from before its start. */
class ShownTexts {
public:
    ShownTexts() {
        PopupController::sharedInstance().setShowHandlerForTesting(
            [this](const std::shared_ptr<PopupView>& popup, bool) {
                if (!popup) return;
                std::lock_guard guard(lock_);
                texts_.push_back(popup->text());
            });
    }
    bool any(const std::string& part) const {
        std::lock_guard guard(lock_);
        for (const std::string& text : texts_)
            if (text.find(part) != std::string::npos) return true;
        return false;
    }
    std::string list() const {
        std::lock_guard guard(lock_);
        std::string all;
        for (const std::string& text : texts_) all += " [" + text + "]";
        return all.empty() ? " none" : all;
    }

private:
    mutable std::mutex lock_;
    std::vector<std::string> texts_; // guarded by lock_
};

/** Waits for the app to load and for a popup holding `told`; none may hold `untold`. */
std::string expectTold(AppDelegate& delegate, const ShownTexts& shown, const std::string& told,
                       const std::string& untold = {}) {
    if (!test::waitUntil([&] { return test::loadedGui(delegate) != nullptr; }, kLoadSeconds))
        return "the app did not finish loading";
    if (!test::waitUntil([&] { return shown.any(told); }, kNoticeSeconds))
        return "no popup told \"" + told + "\"; shown:" + shown.list();
    if (!untold.empty() && shown.any(untold)) return "a popup told \"" + untold + "\"; shown:" + shown.list();
    return {};
}

TEST(StartNoticesEndToEnd, AFirstStartShortOfSpaceInstallsNoFactoryContentAndSaysSoNamingTheFreeSpace) {
    testing::TempHome home;
    EXPECT_EXIT(
        {
            ShownTexts shown;
            test::runHeadlessApp(
                "short of space",
                [&](AppDelegate& delegate) {
                    return expectTold(delegate, shown,
                                      "The templates, demo songs and presets were not installed: only 16 MB of disk "
                                      "space is free.");
                },
                30, [](AppDelegate&) { FileManager::sharedInstance().setAvailableDiskMbForTesting([] { return 16.0f; }); });
        },
        ::testing::ExitedWithCode(0), "factory content not installed: [0-9]+ archives need more than the 16 MB free");
}

TEST(StartNoticesEndToEnd, AHomeThatCannotBeWrittenIsNamedAsTheCause) {
    testing::TempHome parent;
    const fs::path home = parent.path() / "read-only";
    fs::create_directories(home);
    if (::mount("tonaro-test", home.c_str(), "tmpfs", MS_RDONLY | MS_NOSUID | MS_NODEV, "size=1m") != 0)
        GTEST_SKIP() << "no read-only file system can be mounted: " << std::strerror(errno);
    EXPECT_EXIT(
        {
            setenv("TONARO_HOME", home.c_str(), 1);
            platform::resetAppHomeForTesting();
            ShownTexts shown;
            test::runHeadlessApp("read-only home", [&](AppDelegate& delegate) {
                return expectTold(delegate, shown, "Tonaro cannot write to its folder\n" + home.string() + "\n",
                                  "The previous project was not loaded");
            });
        },
        ::testing::ExitedWithCode(0), "");
    ::umount2(home.c_str(), MNT_DETACH);
}

TEST(StartNoticesEndToEnd, AFileOnTheCommandLineThatIsNotImportedIsNamed) {
    testing::TempHome home;
    const fs::path notes = home.path() / "Elsewhere" / "Notes.txt";
    fs::create_directories(notes.parent_path());
    std::FILE* file = std::fopen(notes.c_str(), "w");
    ASSERT_TRUE(file);
    std::fputs("not a song\n", file);
    std::fclose(file);
    EXPECT_EXIT(
        {
            ShownTexts shown;
            test::runHeadlessApp(
                "a text file on the command line",
                [&](AppDelegate& delegate) {
                    return expectTold(delegate, shown, "Notes.txt was not imported: Tonaro imports projects, audio files");
                },
                30, {}, {notes.string()});
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
} // namespace tonaro
