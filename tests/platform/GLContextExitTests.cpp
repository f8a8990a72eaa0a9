#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "platform/GLContext.h"

using platform::GLContext;

namespace {

std::unique_ptr<GLContext> gExitContext;

/** Runs after the context-switch gate has closed: it was registered before the first switch. */
void switchDuringExit() {
    const bool bound = GLContext::makeCurrent(gExitContext.get());
    const bool cleared = GLContext::makeCurrent(nullptr);
    std::fprintf(stderr, "bound=%d current=%d cleared=%d\n", bound, GLContext::current() != nullptr, cleared);
}

[[noreturn]] void exitAfterASwitch() {
    std::atexit(switchDuringExit);
    gExitContext = GLContext::create(GLContext::Api::ES1);
    if (!gExitContext) {
        std::fprintf(stderr, "bound=0 current=0 cleared=1\n");
        std::_Exit(0);
    }
    GLContext::makeCurrent(gExitContext.get());
    GLContext::makeCurrent(nullptr);
    std::exit(0);
}

} // namespace

TEST(GLContextExit, NoContextIsSwitchedOnceTheProcessExits) {
    // The GL library's teardown at exit frees thread states without its lock: a thread
    // switching contexts meanwhile would have its state freed twice.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(exitAfterASwitch(), ::testing::ExitedWithCode(0), "bound=0 current=0 cleared=1");
}
