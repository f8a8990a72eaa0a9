// Presents to a real window (a virtual X server) as the scene renderer makes them: a scene
// framebuffer whose changed rectangles are named, and the overlay views drawn over it. A present
// of what changed must leave the window as a whole present does, and a present when nothing
// changed shows nothing new.

#include <GLES/gl.h>
#include <GLES/glext.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/Application.h"
#include "platform/GLContext.h"
#include "platform/GLExtensions.h"
#include "platform/OverlayHost.h"
#include "platform/Window.h"
#include "tests/support/VirtualDisplay.h"

namespace {

using platform::GLContext;

constexpr int kWidth = 640, kHeight = 480;

/** A picture of `w` × `h` whose pixels follow (x, y) and `seed`. */
std::shared_ptr<platform::Image> pattern(int w, int h, int seed) {
    auto image = std::make_shared<platform::Image>(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = image->at(x, y);
            p[0] = uint8_t(x * 3 + seed), p[1] = uint8_t(y * 2 + seed), p[2] = uint8_t((x ^ y) + seed),
            p[3] = 255;
        }
    return image;
}

/** The scene: a framebuffer of the window's size, as the scene renderer keeps between frames. */
struct Scene {
    GLuint framebuffer = 0, renderbuffer = 0;

    bool make(GLContext& context, platform::Drawable& drawable) {
        const auto& gl = platform::GLExtensions::get();
        if (!gl.glGenFramebuffersOES || !gl.glGenRenderbuffersOES) return false;
        gl.glGenFramebuffersOES(1, &framebuffer);
        gl.glBindFramebufferOES(GL_FRAMEBUFFER_OES, framebuffer);
        gl.glGenRenderbuffersOES(1, &renderbuffer);
        gl.glBindRenderbufferOES(GL_RENDERBUFFER_OES, renderbuffer);
        if (!context.renderbufferStorage(drawable)) return false;
        gl.glFramebufferRenderbufferOES(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES, GL_RENDERBUFFER_OES,
                                        renderbuffer);
        return gl.glCheckFramebufferStatusOES(GL_FRAMEBUFFER_OES) == GL_FRAMEBUFFER_COMPLETE_OES;
    }

    /** Fills the rectangle (origin bottom-left) with a colour, as a frame drawing only it. */
    void fill(const GLContext::PixelRect& r, float red, float green, float blue) {
        platform::GLExtensions::get().glBindFramebufferOES(GL_FRAMEBUFFER_OES, framebuffer);
        glViewport(0, 0, kWidth, kHeight);
        glEnable(GL_SCISSOR_TEST);
        glScissor(r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0);
        glClearColor(red, green, blue, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);
    }
};

/** What went wrong, empty when nothing did. */
std::string presentChangesToAWindow() {
    tonaro::testing::VirtualDisplay display("800x600x24", 780);
    if (!display.start()) return "Xvfb did not start";
    setenv("TONARO_SCREEN", "640x480", 1);
    if (!platform::Application::shared().openWindow("partial present test")) return "no window opened";
    platform::Window* window = platform::Window::main();
    if (!window || window->pixelWidth() != kWidth) return "the window is not 640 pixels wide";
    auto context = GLContext::create(GLContext::Api::ES1);
    if (!context || !GLContext::makeCurrent(context.get())) return "no window context";
    platform::Drawable drawable(*window);
    drawable.setCapturesPresentedFrames(true);
    Scene scene;
    if (!scene.make(*context, drawable)) return "no scene framebuffer";

    platform::OverlayHost& host = platform::OverlayHost::shared();
    auto unit = std::make_shared<platform::OverlayView>("unit view");
    unit->setFrame({{100, 60}, {300, 200}});
    unit->setPicture(pattern(300, 200, 0));
    auto button = std::make_shared<platform::OverlayView>("button");
    button->setFrame({{450, 300}, {120, 40}});
    button->setBackgroundColor(0xD0D0D0FF);
    button->setTitle("Bypass");
    host.addSubview(unit);
    host.addSubview(button);

    scene.fill({0, 0, kWidth, kHeight}, 0.1f, 0.2f, 0.5f);
    if (!context->present(drawable)) return "the whole present failed";
    const uint64_t presents = drawable.presentCount();
    if (context->presentChanged(drawable, {})) return "a present with nothing changed answered true";
    if (drawable.presentCount() != presents) return "a present with nothing changed showed a frame";

    // A frame that drew one rectangle of the scene, and a picture of the editor changed in part:
    // one under the overlay, one beside it.
    const GLContext::PixelRect changed[] = {{120, 300, 220, 380}, {500, 20, 600, 90}};
    for (const auto& r : changed)
        scene.fill(r, 0.8f, 0.3f, 0.1f);
    auto picture = std::make_shared<platform::Image>(*unit->picture());
    const auto fresh = pattern(300, 200, 77);
    for (int y = 50; y < 70; ++y)
        for (int x = 40; x < 90; ++x)
            std::copy_n(fresh->at(x, y), 4, picture->at(x, y));
    unit->setPicture(picture, {{40, 50}, {50, 20}});
    if (!context->presentChanged(drawable, changed)) return "a present of changes answered false";
    if (drawable.presentCount() != presents + 1) return "a present of changes showed no frame";
    const platform::Image partial = drawable.lastPresentedFrame();
    // The overlay alone changed: presented although the scene drew nothing.
    button->setTitle("Bypassed");
    if (!context->presentChanged(drawable, {})) return "an overlay change was not presented";
    button->setTitle("Bypass");
    if (!context->presentChanged(drawable, {})) return "an overlay change back was not presented";
    const platform::Image overlayOnly = drawable.lastPresentedFrame();

    if (!context->present(drawable)) return "the whole present failed";
    const platform::Image whole = drawable.lastPresentedFrame();
    host.removeSubview(unit.get());
    host.removeSubview(button.get());
    GLContext::makeCurrent(nullptr);
    if (whole.width != kWidth || whole.height != kHeight) return "no whole frame captured";
    if (partial.pixels != whole.pixels) return "the present of changes differs from a whole present";
    if (overlayOnly.pixels != whole.pixels)
        return "the present of overlay changes differs from a whole present";
    return {};
}

TEST(GLContextPartialPresentDeathTest, APresentOfChangesEqualsAWholeOneAndNoChangePresentsNothing) {
    if (tonaro::testing::VirtualDisplay::serverPath().empty())
        GTEST_SKIP() << "Xvfb is not installed (package xvfb): the window is not checked";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // In a process of its own that ends without the leak check: SDL and the X libraries keep
    // blocks for the life of the process.
    EXPECT_EXIT(
        {
            const std::string problem = presentChangesToAWindow();
            std::fprintf(stderr, "%s\n", problem.c_str());
            std::_Exit(problem.empty() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
