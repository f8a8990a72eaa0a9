#pragma once
// A scene root on a render thread of its own, drawing into an off-screen drawable.

#include <GLES/gl.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "Pixwell/Nodes/PWColor.h"
#include "Pixwell/Nodes/PWNode.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Rendering/PWDelegate.h"
#include "Pixwell/Rendering/PWRenderBatch.h"
#include "Pixwell/Rendering/PWThread.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "platform/Dispatch.h"
#include "platform/GLContext.h"
#include "platform/GLExtensions.h"
#include "platform/HostTime.h"
#include "platform/RunLoop.h"
#include "platform/Screen.h"
#include "tests/support/LoadScale.h"

namespace tonaro::test {

/** A host clock that moves only when told and may be read from any thread. */
class SteppedClock final : public platform::Clock {
public:
    explicit SteppedClock(uint64_t start = 5'000'000'000ull) : nanos_(start) {
        platform::setClockForTesting(this);
    }
    ~SteppedClock() override { platform::setClockForTesting(nullptr); }
    uint64_t monotonicNanos() override { return nanos_.load(); }
    uint64_t wallMicros() override { return nanos_.load() / 1000; }
    void advanceSeconds(double s) { nanos_.fetch_add(uint64_t(s * 1e9)); }

private:
    std::atomic<uint64_t> nanos_;
};

/** Sets the main screen for one test. */
class TestScreen {
public:
    explicit TestScreen(platform::ScreenInfo screen) { platform::Screen::setMainForTesting(screen); }
    ~TestScreen() { platform::Screen::setMainForTesting(std::nullopt); }
};

/** Seconds of an idle machine a scene test waits for a state before it gives up. */
constexpr double kSceneWaitSeconds = 10;

/** Waits (up to 10 s, stretched by the machine's load) until `done()`; answers it. On the main
    thread it serves the main loop meanwhile: the views take their notices there. */
inline bool waitFor(const std::function<bool()>& done) {
    if (platform::isMainThread())
        return platform::RunLoop::main().runUntil(done, testing::scaledSeconds(kSceneWaitSeconds));
    const auto deadline = testing::deadlineIn(kSceneWaitSeconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

/** Main thread. Turns the main run loop until the global queues are idle, then runs what they
    left on the main queue: work that views queued (a popup's texture being loaded) may use a
    scene's texture manager, and must end while the scene and its render thread live. */
inline void finishQueuedWork() {
    EXPECT_TRUE(platform::RunLoop::main().runUntil([] { return platform::globalQueuesIdleForTesting(); },
                                                   testing::scaledSeconds(kSceneWaitSeconds)))
        << "the global queues still ran work as the scene went";
    platform::RunLoop::main().drain();
}

/** A blank-textured rectangle of `group`: the node draws its vertex colour. */
inline PWNode* addRect(PWNodeGroup& group, uint16_t z, platform::CGRect rect, PWColor color) {
    PWNode* node = group.addNodeWithBlankTextureAtZ(z);
    node->setAlignment(0);
    node->setPosition(rect.origin);
    node->setSize(rect.size);
    node->setColor(color);
    return node;
}

/** An untextured rectangle in scene pixels, in its own colour. */
class QuadNode final : public PWNodeTemplate {
public:
    QuadNode(platform::CGRect rect, PWColor color) : rect_(rect) {
        setColor(color);
        setVisible(true);
    }
    void render() override {
        const auto x0 = GLfloat(rect_.origin.x), y0 = GLfloat(rect_.origin.y);
        const auto x1 = GLfloat(rect_.origin.x + rect_.size.width),
                   y1 = GLfloat(rect_.origin.y + rect_.size.height);
        const GLfloat vertices[] = {x0, y0, x1, y0, x0, y1, x1, y1};
        glDisable(GL_TEXTURE_2D);
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        color().glColor();
        glVertexPointer(2, GL_FLOAT, 0, vertices);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glEnable(GL_TEXTURE_2D);
        glColor4f(1, 1, 1, 1);
    }

private:
    platform::CGRect rect_;
};

/** Counts the root's frames (one preRender per display tick). */
class TickCounter final : public PWDelegate {
public:
    void preRender() override {
        renderThreadId.store(std::this_thread::get_id());
        if (onPreRender) onPreRender();
        ticks.fetch_add(1);
    }
    std::atomic<int> ticks{0};
    std::atomic<std::thread::id> renderThreadId{};
    std::function<void()> onPreRender;
};

/** A root of `screen` with its framebuffers made on an off-screen drawable. */
struct SceneRig {
    explicit SceneRig(platform::ScreenInfo info = {64, 32, 2.0f, 60})
        : screen(info), drawable(int(info.width * info.scale), int(info.height * info.scale)) {
        root.setDelegate(&ticks);
    }
    ~SceneRig() {
        root.setRunning(false);
        finishQueuedWork();
    }

    /** Hands the layer to the root and waits for its framebuffers. */
    bool attachLayer() {
        root.setViewLayer(&drawable);
        return waitFor(
            [this] { return root.frameBuffer() != 0 && root.screenSize().width == drawable.pixelWidth(); });
    }
    /** Waits for `n` more display ticks. */
    bool waitTicks(int n) {
        const int target = ticks.ticks.load() + n;
        return waitFor([&] { return ticks.ticks.load() >= target; });
    }
    /** Waits for `done` with the main run loop turning: labels draw their text on the main queue. */
    static bool runMainUntil(const std::function<bool()>& done) {
        return platform::RunLoop::main().runUntil(done, testing::scaledSeconds(kSceneWaitSeconds));
    }
    /** Waits for `n` more display ticks with the main run loop turning. */
    bool waitTicksOnMainLoop(int n) {
        const int target = ticks.ticks.load() + n;
        return runMainUntil([&] { return ticks.ticks.load() >= target; });
    }
    /** The last drawn frame, rows top first. */
    platform::Image readFrame() {
        platform::Image image;
        thread.runBlock([&] {
            platform::GLExtensions::get().glBindFramebufferOES(GL_FRAMEBUFFER_OES, root.frameBuffer());
            image = platform::GLContext::readPixels(0, 0, drawable.pixelWidth(), drawable.pixelHeight());
        });
        return image;
    }

    /** Draws one more frame, batched or each draw in turn, and reads it; the root runs. */
    platform::Image drawFrame(bool batched) {
        thread.runBlock([&] { thread.renderBatch().setEnabled(batched); });
        const uint64_t presented = drawable.presentCount();
        thread.setRequireRendering(true);
        waitFor([&] { return drawable.presentCount() > presented; });
        return readFrame();
    }
    /** What the last frame issued on GL. */
    PWRenderBatch::FrameStats lastFrameStats() {
        PWRenderBatch::FrameStats stats;
        thread.runBlock([&] { stats = thread.renderBatch().lastFrameStats(); });
        return stats;
    }

    TestScreen screen;
    platform::Drawable drawable;
    PWThread thread;
    Pixwell root{thread};
    TickCounter ticks;
};

} // namespace tonaro::test
