/*
 * Checks that FolderWatch turns changes of a folder's entries into callbacks on the main loop,
 * that a destroyed watch stays silent and that a missing folder gives no watch. The tests run the
 * loop themselves through MainLoop::runUntil while they wait for callbacks.
 */
#include "platform/FolderWatch.h"

#include <atomic>
#include <fstream>

#include <gtest/gtest.h>

#include "platform/RunLoop.h"
#include "tests/support/TempHome.h"

namespace platform {
namespace {

TEST(FolderWatchTests, EntryChangesRunTheCallbackOnTheLoop) {
    tonaro::testing::TempHome home;
    std::atomic<int> calls{0};
    std::atomic<bool> onMain{true};
    auto watch = FolderWatch::start(home.path(), RunLoop::main(), [&] {
        ++calls;
        if (!isMainThread()) onMain = false;
    });
    ASSERT_NE(watch, nullptr);
    std::ofstream(home.path() / "a.txt") << "x";
    EXPECT_TRUE(MainLoop::runUntil([&] { return calls.load() > 0; }, Seconds(5)));
    EXPECT_TRUE(onMain.load());
    // One change may be reported more than once, so the next wait is for a rise above this count
    // and not for an exact number.
    const int before = calls.load();
    std::filesystem::remove(home.path() / "a.txt");
    EXPECT_TRUE(MainLoop::runUntil([&] { return calls.load() > before; }, Seconds(5)));
}

TEST(FolderWatchTests, StoppedWatchRunsNothing) {
    tonaro::testing::TempHome home;
    std::atomic<int> calls{0};
    auto watch = FolderWatch::start(home.path(), RunLoop::main(), [&] { ++calls; });
    ASSERT_NE(watch, nullptr);
    watch.reset();
    std::ofstream(home.path() / "a.txt") << "x";
    // The condition never holds, so the loop runs for the full 0.1 seconds and a stray callback
    // would have time to arrive.
    MainLoop::runUntil([] { return false; }, Seconds(0.1));
    EXPECT_EQ(calls.load(), 0);
}

TEST(FolderWatchTests, RefusesMissingFolder) {
    tonaro::testing::TempHome home;
    EXPECT_EQ(FolderWatch::start(home.path() / "none", RunLoop::main(), [] {}), nullptr);
}

} // namespace
} // namespace platform
