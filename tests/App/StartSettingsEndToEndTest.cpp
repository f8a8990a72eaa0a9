// The headless app's start with something other than a settings file at the settings' place:
// the start neither blocks nor reads it, sets it aside under its name, starts with the defaults
// and goes on to its first picture; the user's project opens, no new empty one.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "App/AppDelegate.h"
#include "Model/Project/Project.h"
#include "Model/ViewModels/Settings.h"
#include "View/Popup/PopupController.h"
#include "View/Popup/PopupView.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"
#include "platform/PropertyList.h"
#include "platform/UserDefaults.h"
#include "tests/App/HeadlessAppScript.h"
#include "tests/support/TempHome.h"

namespace tonaro {
namespace {

namespace fs = std::filesystem;

constexpr double kStartSeconds = 60;

struct SettingsPlace {
    const char* what;
    std::function<void(const fs::path&)> place;
    std::function<bool(const fs::path&)> isWhatWasPlaced;
};

const SettingsPlace kPlaces[] = {
    {"a FIFO", [](const fs::path& p) { ::mkfifo(p.c_str(), 0644); },
     [](const fs::path& p) { return fs::is_fifo(fs::symlink_status(p)); }},
    {"a link to an endless device", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); },
     [](const fs::path& p) { return fs::is_symlink(fs::symlink_status(p)); }},
    {"a file of 300 MB",
     [](const fs::path& p) {
         platform::fs::writeFileAtomically(
             p, platform::PropertyList(platform::PropertyList::Dictionary{}).toXml());
         ::truncate(p.c_str(), 300 << 20);
     },
     [](const fs::path& p) { return platform::fs::fileSize(p) == int64_t(300) << 20; }},
    {"a folder", [](const fs::path& p) { platform::fs::createDirectories(p / "inside"); },
     [](const fs::path& p) { return fs::is_directory(fs::symlink_status(p / "inside")); }},
};

/** The app's start with `place` at its settings file: empty when it went as it should. */
std::string startWith(AppDelegate& delegate, const SettingsPlace& place, const fs::path& settings) {
    if (!test::waitUntil([&] { return test::loadedGui(delegate) != nullptr; }, kStartSeconds)) {
        ::close(::open(settings.c_str(), O_WRONLY | O_NONBLOCK)); // frees a start that blocks on a FIFO
        return "the app did not finish its start";
    }
    const fs::path aside = platform::UserDefaults::standard().damagedCopy();
    if (aside != fs::path(settings.string() + ".damaged")) return "set aside as \"" + aside.string() + "\"";
    if (!place.isWhatWasPlaced(aside)) return "what was set aside is not what lay there";
    return {};
}

TEST(StartSettingsEndToEnd, AnythingButASmallRegularFileAtTheSettingsIsSetAsideAndTheStartGoesOn) {
    GTEST_FLAG_SET(death_test_style,
                   "threadsafe"); // a process of its own: the settings are read once a process
    for (const SettingsPlace& place : kPlaces) {
        SCOPED_TRACE(place.what);
        testing::TempHome home;
        const fs::path settings = platform::preferencesFolder() / "tonaro.plist";
        ASSERT_TRUE(platform::fs::createDirectories(settings.parent_path()));
        place.place(settings);
        ASSERT_TRUE(fs::exists(fs::symlink_status(settings)));
        EXPECT_EXIT(
            test::runHeadlessApp("settings start script",
                                 [&](AppDelegate& delegate) { return startWith(delegate, place, settings); }),
            ::testing::ExitedWithCode(0), "");
    }
}

/** The projects of the home's projects folder. */
std::vector<std::string> projectsInTheHome() {
    return platform::fs::listDirectory(platform::documentsFolder() / "Projects");
}

/** The home of a test whose death-test children start the app one after another in it: made
    by the test's own process; a child, which runs the test again from its start, inherits it. */
class SharedHome {
public:
    static constexpr const char* kVariable = "TONARO_SHARED_TEST_HOME";

    SharedHome() {
        if (const char* inherited = std::getenv(kVariable)) {
            path_ = inherited;
            ::setenv("TONARO_HOME", inherited, 1);
            platform::resetAppHomeForTesting();
            return;
        }
        own_ = std::make_unique<testing::TempHome>();
        path_ = own_->path();
        ::setenv(kVariable, path_.c_str(), 1);
    }
    ~SharedHome() {
        if (own_) ::unsetenv(kVariable);
    }
    SharedHome(const SharedHome&) = delete;
    SharedHome& operator=(const SharedHome&) = delete;
    const fs::path& path() const { return path_; }

private:
    std::unique_ptr<testing::TempHome> own_;
    fs::path path_;
};

/** A first start, which makes a project and keeps its name in the settings: writes the name to `named`. */
std::string firstStart(AppDelegate& delegate, const fs::path& named) {
    if (!test::waitUntil([&] { return test::loadedGui(delegate) != nullptr; }, kStartSeconds))
        return "the first start did not finish";
    const std::string name = fs::path(Project::sharedInstance().projectFileName()).stem().string();
    test::onMain([] {
        Settings::sharedInstance().writeNow();
        return true;
    });
    if (name.empty() || platform::UserDefaults::standard().stringForKey("lastProject") != name)
        return "the first start kept no last project";
    return platform::fs::writeFileAtomically(named, name) ? "" : "the project's name could not be noted";
}

constexpr const char* kDamagedText = "could not be loaded, probably because it is damaged";

/** The start after the settings file was damaged: empty when it told of it once and opened
    `project` without making another. */
std::string startAfterTheDamage(AppDelegate& delegate, const std::atomic<int>& told,
                                const std::string& project, const std::vector<std::string>& projects) {
    if (!test::waitUntil([&] { return test::loadedGui(delegate) != nullptr && told > 0; }, kStartSeconds))
        return "the start did not finish, or did not tell of the settings";
    const std::string opened = fs::path(Project::sharedInstance().projectFileName()).stem().string();
    if (opened != project) return "opened \"" + opened + "\", not \"" + project + "\"";
    if (projectsInTheHome() != projects) return "the start made a project";
    if (told != 1) return "told " + std::to_string(told.load()) + " times";
    return {};
}

void PrintTo(const SettingsPlace& place, std::ostream* out) {
    *out << place.what;
}

class RefusedSettingsStart : public ::testing::TestWithParam<SettingsPlace> {};

TEST_P(RefusedSettingsStart, IsToldOnceAndOpensTheUsersProjectNoNewOne) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    SharedHome home;
    const fs::path named = home.path() / "first project";
    EXPECT_EXIT(test::runHeadlessApp("first start",
                                     [&](AppDelegate& delegate) { return firstStart(delegate, named); }),
                ::testing::ExitedWithCode(0), "");
    // Read only, here and in the second start's process, which runs the test again up to it.
    const std::string project = platform::fs::readTextFile(named).value_or("");
    ASSERT_FALSE(project.empty());
    const std::vector<std::string> projects = projectsInTheHome();

    EXPECT_EXIT(
        {
            const fs::path settings = platform::preferencesFolder() / "tonaro.plist";
            platform::fs::removeTree(settings);
            GetParam().place(settings);
            std::atomic<int> told{0};
            PopupController::sharedInstance().setShowHandlerForTesting(
                [&told](const std::shared_ptr<PopupView>& popup, bool) {
                    if (popup && popup->text().find(kDamagedText) != std::string::npos) ++told;
                });
            test::runHeadlessApp("start with refused settings", [&](AppDelegate& delegate) {
                return startAfterTheDamage(delegate, told, project, projects);
            });
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(projectsInTheHome(), projects);
}

INSTANTIATE_TEST_SUITE_P(
    StartSettingsEndToEnd, RefusedSettingsStart,
    ::testing::Values(
        SettingsPlace{"RandomBytes",
                      [](const fs::path& p) {
                          platform::fs::writeFileAtomically(p, std::string("\x93\x07\xfe\x00x", 5));
                      },
                      {}},
        SettingsPlace{"AnEmptyFile",
                      [](const fs::path& p) { platform::fs::writeFileAtomically(p, std::string()); },
                      {}},
        SettingsPlace{"AFifo", [](const fs::path& p) { ::mkfifo(p.c_str(), 0644); }, {}}),
    [](const ::testing::TestParamInfo<SettingsPlace>& info) { return std::string(info.param.what); });

} // namespace
} // namespace tonaro
