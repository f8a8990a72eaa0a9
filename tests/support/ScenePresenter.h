#pragma once
// For tests of a real window: frames of one colour presented to the window as the scene renderer
// presents them (the window's overlay layer drawn over each), and a test body that runs a window
// check in a process of its own.
#include <GLES/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "platform/GLContext.h"
#include "platform/Window.h"
#include "tests/support/VirtualDisplay.h"
#include "tests/support/WindowEvents.h"

namespace tonaro::testing {

class ScenePresenter {
public:
    ScenePresenter(platform::Window& window, std::array<uint8_t, 3> colour)
        : context_(platform::GLContext::create(platform::GLContext::Api::ES1)), drawable_(window), colour_(colour) {
        drawable_.setCapturesPresentedFrames(true);
    }
    bool present() {
        if (!context_ || !platform::GLContext::makeCurrent(context_.get())) return false;
        glViewport(0, 0, drawable_.pixelWidth(), drawable_.pixelHeight());
        glClearColor(colour_[0] / 255.0f, colour_[1] / 255.0f, colour_[2] / 255.0f, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        const bool shown = context_->present(drawable_);
        platform::GLContext::makeCurrent(nullptr);
        return shown;
    }
    platform::Image lastFrame() const { return drawable_.lastPresentedFrame(); }

private:
    std::unique_ptr<platform::GLContext> context_;
    platform::Drawable drawable_;
    std::array<uint8_t, 3> colour_;
};

} // namespace tonaro::testing

/** In a test body: skipped without Xvfb or xdotool; else `check` (a call answering what went wrong,
    empty when nothing did) must succeed in a child process, which ends without the leak check:
    SDL and the X libraries keep blocks for the life of the process. */
#define TONARO_EXPECT_WINDOW_CHECK(check)                                                              \
    do {                                                                                               \
        if (::tonaro::testing::VirtualDisplay::serverPath().empty())                                   \
            GTEST_SKIP() << "Xvfb is not installed (package xvfb): the window is not checked";         \
        if (!::tonaro::testing::hasXdotool()) GTEST_SKIP() << "xdotool is not installed (package xdotool)"; \
        GTEST_FLAG_SET(death_test_style, "threadsafe");                                                \
        EXPECT_EXIT(                                                                                   \
            {                                                                                          \
                const std::string problem = check;                                                     \
                std::fprintf(stderr, "%s\n", problem.c_str());                                         \
                std::_Exit(problem.empty() ? 0 : 1);                                                   \
            },                                                                                         \
            ::testing::ExitedWithCode(0), "");                                                         \
    } while (false)
