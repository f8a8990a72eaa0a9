// The render thread's cost: an idle display tick, and a frame of many untextured quads.

#include <benchmark/benchmark.h>

#include <GLES/gl.h>

#include <chrono>
#include <memory>
#include <thread>

#include "Pixwell/Nodes/PWColor.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Rendering/PWThread.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "platform/GLContext.h"
#include "platform/Screen.h"

namespace {

using namespace tonaro;

constexpr platform::ScreenInfo kScreen{1280, 720, 1.0f, 60};
constexpr int kQuads = 1000;

/** A 24 x 24 pixel quad in its own colour. */
class Quad final : public PWNodeTemplate {
public:
    Quad(float x, float y, PWColor color) : x_(x), y_(y) {
        setColor(color);
        setVisible(true);
    }
    void render() override {
        constexpr float kSide = 24;
        const GLfloat v[] = {x_, y_, x_ + kSide, y_, x_, y_ + kSide, x_ + kSide, y_ + kSide};
        color().glColor();
        glVertexPointer(2, GL_FLOAT, 0, v);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    }

private:
    GLfloat x_, y_;
};

/** A root with its framebuffers, not running: the benchmark makes the ticks. */
struct Scene {
    Scene() : drawable(int(kScreen.width), int(kScreen.height)) {
        platform::Screen::setMainForTesting(kScreen);
        root = std::make_unique<Pixwell>(thread);
        root->setViewLayer(&drawable);
        while (root->frameBuffer() == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // Started and stopped, the thread keeps its target for render() on this thread.
        root->setRunning(true);
        root->setRunning(false);
    }
    ~Scene() {
        root.reset();
        platform::Screen::setMainForTesting(std::nullopt);
    }
    platform::Drawable drawable;
    PWThread thread;
    std::unique_ptr<Pixwell> root;
};

void BM_IdleDisplayTick(benchmark::State& state) {
    Scene scene;
    PWNodeGroup* group = scene.root->addGroupAtZ(1);
    group->setVisible(true);
    scene.thread.render(); // the start's frame
    for (auto _ : state)
        scene.thread.render(); // nothing asked for a frame
    state.counters["presented"] = double(scene.drawable.presentCount());
}
BENCHMARK(BM_IdleDisplayTick)->MeasureProcessCPUTime();

void BM_FrameOfUntexturedQuads(benchmark::State& state) {
    Scene scene;
    PWNodeGroup* group = scene.root->addGroupAtZ(1);
    group->setVisible(true);
    for (int i = 0; i < kQuads; ++i) {
        const float x = float((i * 37) % 1256), y = float((i * 53) % 696);
        group->addNode(std::make_shared<Quad>(
            x, y, PWColor::colorWithH(float(i) / kQuads, 1, 0.5f).colorWithAlpha(0.7f)));
    }
    for (auto _ : state) {
        scene.thread.setRequireRendering(true);
        scene.thread.render();
        scene.thread.runBlock([] { glFinish(); }); // the rasteriser's work belongs to the frame
    }
    state.counters["quads"] = kQuads;
}
BENCHMARK(BM_FrameOfUntexturedQuads)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
