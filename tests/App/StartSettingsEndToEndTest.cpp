// The headless app's start with something other than a settings file at the settings' place:
// the start neither blocks nor reads it, sets it aside under its name, starts with the defaults
// and goes on to its first picture.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "App/AppDelegate.h"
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

} // namespace
} // namespace tonaro
