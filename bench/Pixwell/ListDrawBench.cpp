// A list of 10,000 rows drawing a frame: only the rows in its window are drawn.

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

#include "Pixwell/Nodes/PWList.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Rendering/PWThread.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "platform/GLContext.h"
#include "platform/Screen.h"
#include "tests/Pixwell/Nodes/WidgetTestSupport.h"

namespace {

using namespace tonaro;

constexpr platform::ScreenInfo kScreen{1280, 720, 1.0f, 60};
// With rows 36 high the list is 360,000 high, while the 720 of the screen has room for 20 rows.
constexpr uint32_t kRows = 10000;
constexpr float kRowHeight = 36;

/** A root with its framebuffers, not running: the benchmark makes the ticks. */
struct Scene {
    Scene() : drawable(int(kScreen.width), int(kScreen.height)) {
        platform::Screen::setMainForTesting(kScreen);
        root = std::make_unique<Pixwell>(thread);
        root->setViewLayer(&drawable);
        // The framebuffer is not there as soon as the layer is set, so this polls until its name
        // is no longer 0. There is no time limit.
        while (root->frameBuffer() == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // Starting and stopping leaves the thread with its target, so that render() can then be
        // called from the benchmark's own thread.
        root->setRunning(true);
        root->setRunning(false);
    }
    ~Scene() {
        // The root goes first, while the thread and the drawable it was given still exist, and the
        // screen is restored only after that.
        root.reset();
        platform::Screen::setMainForTesting(std::nullopt);
    }
    // The order matters: members are destroyed in reverse, so the drawable outlives the thread.
    platform::Drawable drawable;
    PWThread thread;
    std::unique_ptr<Pixwell> root;
};

// Builds the list once and then times single frames of it, scrolled to the middle, where rows lie
// outside the window on both sides.
void BM_TenThousandRowListFrame(benchmark::State& state) {
    Scene scene;
    const std::filesystem::path dir = std::filesystem::temp_directory_path();
    auto font = test::glyphFont(dir, scene.thread);
    PWTextureManager& manager = scene.root->textureManager();
    PWNodeGroup* group = scene.root->addGroupAtZ(1);
    group->setRenderOffScreenNodes(true); // a list scrolled down has its frame above the screen
    PWList* list = group->addListAtZ(1);
    list->setSize({kScreen.width, kScreen.height});
    list->setRowHeight(kRowHeight);
    list->setRowBgVisible(true, nullptr, PWColor::colorWithHex(0x202830));
    list->setRowBgAltVisible(true, nullptr, PWColor::colorWithHex(0x303A44));
    auto icons = std::make_shared<PWListColumn>(&manager);
    icons->setWidth(40);
    icons->setIconSize({24, 24});
    list->addColumn(icons);
    // The two text columns and the icon column take 840 of the 1280 in width.
    for (int i = 0; i < 2; ++i) {
        auto text = std::make_shared<PWListColumn>(&manager);
        text->setType(PWListColumn::kText);
        text->setWidth(400);
        text->setFont(font);
        list->addColumn(text);
    }
    // One texture serves all the rows, so the icons add no texture loading.
    const auto icon = manager.blankTexture();
    for (uint32_t i = 0; i < kRows; ++i) {
        auto row = std::make_shared<PWListRow>();
        // One value per column, in the order in which the columns were added. Row 5000 reads "Row
        // 5000" and "Take 2".
        row->setData({icon, "Row " + std::to_string(i), "Take " + std::to_string(i % 7)});
        list->addRow(std::move(row));
    }
    list->setClampingEnabled(true);
    list->setClampingRect({{0, 0}, {kScreen.width, kScreen.height}});
    // 36 * 5000 moves the list by 180,000, so about 5,000 rows lie above the window and as many
    // below it.
    list->setPosition({0, kRowHeight * 5000}); // halfway down
    scene.thread.setRequireRendering(true);
    scene.thread.render(); // the first frame makes the column labels
    for (auto _ : state) {
        // The request is made anew for each tick, as a tick that nobody asked to draw would
        // measure only the idle path.
        scene.thread.setRequireRendering(true);
        scene.thread.render();
    }
    // Shown beside the total, this tells whether the frame's work followed the window or the
    // length of the list.
    state.counters["drawnRows"] = double(list->drawnRowCount());
    state.counters["rows"] = double(list->getRowCount());
}
// CPU time is taken over the whole process, so work done on other threads, such as the
// rasteriser's, is counted too.
BENCHMARK(BM_TenThousandRowListFrame)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

} // namespace
