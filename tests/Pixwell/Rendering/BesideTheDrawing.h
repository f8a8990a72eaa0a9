#pragma once
// The drawing's hold of the GL lock, played by a thread of the test: a main-thread path that
// waits for the GL lock while it holds a lock of a node that the drawing takes next never ends.

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>

#include "Pixwell/Rendering/PWThread.h"
#include "platform/MainThreadBlocking.h"
#include "tests/Pixwell/Rendering/SceneTestSupport.h"
#include "tests/support/Watchdog.h"

namespace tonaro::test {

/** What the drawing thread does under the GL lock: `before` the path starts, and `drawing` once
    the main thread blocks (in the GL lock, when the path needs it) or the path has returned. */
struct DrawingUnderTheGlLock {
    std::function<void()> before;
    std::function<void()> drawing;
};

/** Main thread. Runs `path` while another thread holds `thread`'s GL lock as the drawing does and
    then draws. A path that holds a lock the drawing takes while it waits for the GL lock never
    returns: the watchdog ends the process with `what`. */
inline void runBesideTheDrawing(PWThread& thread, const DrawingUnderTheGlLock& drawer,
                                const std::function<void()>& path, const std::string& what) {
    const testing::Watchdog watchdog(30, what);
    std::atomic<bool> pathStarts{false}, pathReturned{false};
    std::thread drawing([&] {
        thread.runBlock([&] {
            if (drawer.before) drawer.before();
            pathStarts.store(true);
            // Bounded: without the main thread's blocking marks (release builds) the drawing
            // goes on after the wait's bound.
            waitFor([&] { return pathReturned.load() || platform::MainThreadBlocking::current() != nullptr; });
            drawer.drawing();
        });
    });
    const bool started = waitFor([&] { return pathStarts.load(); });
    EXPECT_TRUE(started) << "the drawing thread never held the GL lock";
    if (started) path();
    pathReturned.store(true);
    drawing.join();
}

} // namespace tonaro::test
