/*
 * Drives the view's draw loop by hand and reads the pixels back. Each drawView call clears to
 * opaque red and then lets the client, if one is set, draw over it; a counting client shows how
 * often it is called. Tests end as skipped where no OpenGL context can be made, since there is
 * then nothing to read.
 */
#include "brimvale/effects/beatloom/TavoEAGLView.h"

#include <GLES/gl.h>
#include <gtest/gtest.h>

#include <array>

#include "brimvale/effects/beatloom/OpenGLView.h"
#include "platform/RunLoop.h"

namespace {

using Brimvale::Beatloom::OpenGLView;
using Brimvale::Beatloom::TavoEAGLView;

/** Counts its calls; draws a green square into the lower left quarter. */
class ClientDouble final : public OpenGLView {
public:
    void draw() override {
        ++draws;
        glEnable(GL_SCISSOR_TEST);
        // glClear is limited by the scissor box, which makes it draw a 16 by 16 square.
        glScissor(0, 0, 16, 16);
        glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        // The scissor test is context state. Left on, it would confine the view's next red clear
        // to the same square.
        glDisable(GL_SCISSOR_TEST);
    }
    void setup() override { ++setups; }
    int draws = 0;
    int setups = 0;
};

std::array<int, 4> pixel(const platform::Image& image, int x, int y) {
    const uint8_t* p = image.at(x, y);
    return {p[0], p[1], p[2], p[3]};
}

TEST(TavoEAGLView, WithoutClientEveryRefreshIsOpaqueRed) {
    TavoEAGLView view(32, 32);
    if (view.context() == nullptr) {
        GTEST_SKIP() << "no OpenGL ES 2 context on this machine";
    }
    EXPECT_EQ(view.backingWidth(), 32);
    EXPECT_EQ(view.backingHeight(), 32);
    EXPECT_TRUE(view.isAnimating());
    view.drawView();
    EXPECT_TRUE(view.initialized());
    // Reads from the current context, so it has to follow the drawView call of the view under
    // test.
    const platform::Image image = platform::GLContext::readPixels(0, 0, 32, 32);
    for (auto [x, y] : {std::pair{0, 0}, std::pair{31, 31}, std::pair{5, 20}}) {
        EXPECT_EQ(pixel(image, x, y), (std::array<int, 4>{255, 0, 0, 255}));
    }
    // One present for one direct call shows that no other refresh ran in between.
    EXPECT_EQ(view.drawable().presentCount(), 1u);
    view.stopAnimation();
    EXPECT_FALSE(view.isAnimating());
}

TEST(TavoEAGLView, ClientIsSetUpOnceFromTheDrawLoopAndDrawsEveryRefresh) {
    TavoEAGLView view(32, 32);
    if (view.context() == nullptr) {
        GTEST_SKIP() << "no OpenGL ES 2 context on this machine";
    }
    ClientDouble client;
    view.setClient(&client);
    view.drawView();
    view.drawView();
    EXPECT_EQ(client.setups, 1);
    EXPECT_EQ(client.draws, 2);
    const platform::Image image = platform::GLContext::readPixels(0, 0, 32, 32);
    // OpenGL counts rows from the bottom: image row 29 of 32 is row 2 there, inside the green
    // square, while image row 2 is row 29, outside it.
    EXPECT_EQ(pixel(image, 2, 29), (std::array<int, 4>{0, 255, 0, 255})); // rows run top to bottom
    EXPECT_EQ(pixel(image, 30, 2), (std::array<int, 4>{255, 0, 0, 255}));
    view.setClient(nullptr);
    // Once the client is removed, a further refresh must not reach it, so its count stays at 2.
    view.drawView();
    EXPECT_EQ(client.draws, 2);
}

TEST(TavoEAGLView, ResizingRebuildsTheFramebuffer) {
    TavoEAGLView view(32, 32);
    if (view.context() == nullptr) {
        GTEST_SKIP() << "no OpenGL ES 2 context on this machine";
    }
    // Setting the size the view already has must leave the backing size as it is.
    view.setSize(32, 32);
    EXPECT_EQ(view.backingWidth(), 32);
    EXPECT_EQ(view.backingHeight(), 32);
    view.setSize(48, 20);
    EXPECT_EQ(view.backingWidth(), 48);
    EXPECT_EQ(view.backingHeight(), 20);
    view.drawView();
    const platform::Image image = platform::GLContext::readPixels(0, 0, 48, 20);
    // Column 47 lies beyond the old width of 32, so red there shows that drawing reaches the
    // enlarged area.
    EXPECT_EQ(pixel(image, 47, 19), (std::array<int, 4>{255, 0, 0, 255}));
}

} // namespace
