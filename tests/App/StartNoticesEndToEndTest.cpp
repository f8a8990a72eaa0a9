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
#include "Pixwell/Nodes/PWLabel.h"
#include "Pixwell/Nodes/PWNode.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "View/Popup/PopupController.h"
#include "View/Popup/PopupView.h"
#include "platform/Dispatch.h"
#include "platform/Paths.h"
#include "tests/App/HeadlessAppScript.h"
#include "tests/support/TempHome.h"

namespace tonaro {
namespace {

namespace fs = std::filesystem;

constexpr double kLoadSeconds = 60;
constexpr double kNoticeSeconds = 30;

/** The popups the app shows, from before its start. */
class ShownPopups {
public:
    ShownPopups() {
        PopupController::sharedInstance().setShowHandlerForTesting(
            [this](const std::shared_ptr<PopupView>& popup, bool) {
                if (!popup) return;
                std::lock_guard guard(lock_);
                popups_.push_back(popup);
            });
    }
    /** The first popup whose text holds `part`; null when none does. */
    std::shared_ptr<PopupView> holding(const std::string& part) const {
        std::lock_guard guard(lock_);
        for (const auto& popup : popups_)
            if (popup->text().find(part) != std::string::npos) return popup;
        return nullptr;
    }
    std::string list() const {
        std::lock_guard guard(lock_);
        std::string all;
        for (const auto& popup : popups_)
            all += " [" + popup->text() + "]";
        return all.empty() ? " none" : all;
    }

private:
    mutable std::mutex lock_;
    std::vector<std::shared_ptr<PopupView>> popups_; // guarded by lock_
};

/** Waits for a popup holding `told` and for the app to load, then for the popup laid out on its
    board, its text within it; none may hold `untold`. */
std::string expectTold(AppDelegate& delegate, const ShownPopups& shown, const std::string& told,
                       const std::string& untold = {}) {
    // The popup first: the app's controller is read once its load has told something.
    std::shared_ptr<PopupView> popup;
    if (!test::waitUntil([&] { return (popup = shown.holding(told)) != nullptr; }, kLoadSeconds + kNoticeSeconds))
        return "no popup told \"" + told + "\"; shown:" + shown.list();
    if (!test::waitUntil([&] { return test::loadedGui(delegate) != nullptr; }, kLoadSeconds))
        return "the app did not finish loading";
    bool onBoard = false;
    const auto laidOut = [&] {
        platform::DispatchQueue::main().sync([&] {
            const double board = popup->bg()->size().width, text = popup->textLabel()->size().width;
            onBoard = text > 0 && text < board;
        });
        return onBoard;
    };
    if (!test::waitUntil(laidOut, kNoticeSeconds))
        return "the popup \"" + told + "\" has no board to stand on";
    if (!untold.empty() && shown.holding(untold))
        return "a popup told \"" + untold + "\"; shown:" + shown.list();
    return {};
}

TEST(StartNoticesEndToEnd, AFirstStartShortOfSpaceInstallsNoFactoryContentAndSaysSoNamingTheFreeSpace) {
    // A fork: its start finds the free space faked on the file manager; the start of a fresh
    // process of the program installed the factory content and told nothing.
    GTEST_FLAG_SET(death_test_style, "fast");
    testing::TempHome home;
    EXPECT_EXIT(
        {
            ShownPopups shown;
            test::runHeadlessApp(
                "short of space",
                [&](AppDelegate& delegate) {
                    return expectTold(
                        delegate, shown,
                        "The templates, demo songs and presets were not installed: only 16 MB of disk "
                        "space is free.");
                },
                30,
                [](AppDelegate&) {
                    FileManager::sharedInstance().setAvailableDiskMbForTesting([] { return 16.0f; });
                });
        },
        ::testing::ExitedWithCode(0),
        "factory content not installed: [0-9]+ archives need more than the 16 MB free");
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
            ShownPopups shown;
            test::runHeadlessApp("read-only home", [&](AppDelegate& delegate) {
                return expectTold(delegate, shown,
                                  "Tonaro cannot write to its folder\n" + home.string() + "\n",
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
            ShownPopups shown;
            test::runHeadlessApp("a text file on the command line",
                                 [&](AppDelegate& delegate) {
                                     return expectTold(
                                         delegate, shown,
                                         "Notes.txt was not imported: Tonaro imports projects, audio files");
                                 },
                                 30, {}, {notes.string()});
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
} // namespace tonaro
