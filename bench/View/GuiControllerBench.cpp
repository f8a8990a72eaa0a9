// The GUI controller's per-frame work with nothing animating, and the layout table's reads.

#include <benchmark/benchmark.h>

#include <memory>

#include "Pixwell/Rendering/PWThread.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "View/Common/GuiConstants.h"
#include "View/Controllers/GuiController.h"
#include "View/MenuBars/MenuBarView.h"
#include "View/MenuBars/ToolBarView.h"
#include "View/Popup/PopupController.h"
#include "View/TrackList/TrackListView.h"

namespace {

using namespace tonaro;

void BM_PreRenderIdle(benchmark::State& state) {
    PWThread thread;
    Pixwell pixwell(thread);
    PopupController popups;
    GuiConstants constants;
    constants.loadConstantsForScreen(1);
    GuiController::Views views;
    views.menuBarView = std::make_shared<MenuBarView>(pixwell);
    views.toolBarView = std::make_shared<ToolBarView>(pixwell);
    views.trackListView = std::make_shared<TrackListView>(pixwell);
    GuiController controller(views, pixwell, popups, constants, nullptr);
    // Past the layout pass and the level cool-down of an idle engine.
    for (int i = 0; i < 64; ++i)
        controller.preRender();
    for (auto _ : state)
        controller.preRender();
}
BENCHMARK(BM_PreRenderIdle);

void BM_GetRect(benchmark::State& state) {
    GuiConstants constants;
    constants.loadConstantsForScreen(6);
    uint32_t index = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(constants.getRect(index));
        index = (index + 7) % 1200; // some out of range
    }
}
BENCHMARK(BM_GetRect);

} // namespace
