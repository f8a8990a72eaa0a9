// The headless app with the ten-band stereo equaliser behind a stand-in that takes the app down at
// a chosen call, started again after each crash in the same home: a crash on the first block with
// sound while playing, one in the create call while the start loads the project and one when the
// equaliser is chosen from the inspector's list each leave the next start naming the equaliser
// once, with the project loaded (its tracks and regions) and playing without it; so does a mark
// whose process id now belongs to another live process.

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <unistd.h>

#include "tests/App/PluginCrashScript.h"
#include "tests/support/TempHome.h"

namespace tonaro {
namespace {

namespace fs = std::filesystem;

using test::giveMarksTo;
using test::marksIn;
using test::PluginCrashScript;
using test::ShownPopups;
using test::startApp;

const auto kCrashed = ::testing::KilledBySignal(SIGABRT);

// Each start of the app runs in a fork that finds the home its parent prepared and the marks
// the starts before it left: GoogleTest's default death-test style, in a process of their own.
class PluginCrashEndToEnd : public ::testing::Test {
protected:
    PluginCrashEndToEnd() { GTEST_FLAG_SET(death_test_style, "fast"); }
};

TEST_F(PluginCrashEndToEnd, ACrashWhilePlayingNamesThePlugInAtTheNextStartWhichLeavesItOutAndPlays) {
    struct Case {
        const char* name;
        bool idOfALiveProcess;
    };
    for (const Case c :
         {Case{"the mark as left", false}, Case{"its process id now another live process's", true}}) {
        SCOPED_TRACE(c.name);
        testing::TempHome home;
        const fs::path dir = home.path();
        EXPECT_EXIT(startApp(dir, "sound",
                             [](PluginCrashScript& s, const ShownPopups&) { return s.crashWhilePlaying(); }),
                    kCrashed, "");
        ASSERT_FALSE(marksIn(dir).empty()) << "the crash left no mark";
        if (c.idOfALiveProcess) giveMarksTo(dir, ::getppid());
        EXPECT_EXIT(startApp(dir, "sound",
                             [](PluginCrashScript& s, const ShownPopups& popups) {
                                 return s.refusedAndPlaying(popups, true);
                             }),
                    ::testing::ExitedWithCode(0), "");
    }
}

TEST_F(PluginCrashEndToEnd, ACrashWhileTheStartLoadsTheProjectOpensThatProjectAtTheNextStartAndNamesThePlugIn) {
    testing::TempHome home;
    const fs::path dir = home.path();
    EXPECT_EXIT(
        startApp(dir, "", [](PluginCrashScript& s, const ShownPopups&) { return s.saveWithEqualiser(); }),
        ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(startApp(dir, "create",
                         [](PluginCrashScript& s, const ShownPopups&) { return s.crashWhileLoading(); }),
                kCrashed, "");
    EXPECT_EXIT(startApp(dir, "create",
                         [](PluginCrashScript& s, const ShownPopups& popups) {
                             return s.refusedAndPlaying(popups, true);
                         }),
                ::testing::ExitedWithCode(0), "");
}

TEST_F(PluginCrashEndToEnd, ACrashWhenChosenFromTheListNamesThePlugInOnceAtTheNextStart) {
    testing::TempHome home;
    const fs::path dir = home.path();
    EXPECT_EXIT(
        startApp(dir, "create", [](PluginCrashScript& s, const ShownPopups&) { return s.crashWhenChosen(); }),
        kCrashed, "");
    EXPECT_EXIT(startApp(dir, "create",
                         [](PluginCrashScript& s, const ShownPopups& popups) {
                             return s.refusedAndPlaying(popups, false);
                         }),
                ::testing::ExitedWithCode(0), "");
}

} // namespace
} // namespace tonaro
