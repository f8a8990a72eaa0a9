#pragma once
// A headless app script run with the app's window on a virtual X server, where input goes
// through the window's own event queue.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "App/AppDelegate.h"
#include "tests/App/HeadlessAppScript.h"
#include "tests/support/TempHome.h"
#include "tests/support/VirtualDisplay.h"

namespace tonaro::test {

/** Runs the app in a child process with `Script(delegate)` made before it starts and its `run()`
    as the script, in a window of a virtual X server (the first free display from
    `firstDisplay`); expects the script to answer no failure. Skips without Xvfb. */
template <typename Script> void expectWindowedScriptPasses(const char* what, int firstDisplay) {
    if (testing::VirtualDisplay::serverPath().empty())
        GTEST_SKIP() << "Xvfb is not installed (package xvfb): the windowed run is not checked";
    testing::TempHome home;
    testing::VirtualDisplay display("1280x1024x24", firstDisplay);
    ASSERT_TRUE(display.start()) << "Xvfb did not start";
    std::unique_ptr<Script> script;
    EXPECT_EXIT(runHeadlessApp(
                    what, [&](AppDelegate&) { return script->run(); }, 30,
                    [&](AppDelegate& delegate) {
                        setenv("TONARO_VIDEO", "window", 1); // read when the app runs
                        script = std::make_unique<Script>(delegate);
                    }),
                ::testing::ExitedWithCode(0), "");
}

} // namespace tonaro::test
