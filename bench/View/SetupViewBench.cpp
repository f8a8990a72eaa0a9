// The setup view's page switch (rendering paused, eight tiles refreshed) and its refresh of
// every tile of the shown page on "settingChanged".

#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>

#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Rendering/PWThread.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "View/Common/GuiConstants.h"
#include "View/Controllers/ViewTemplate.h"
#include "View/Popup/PopupController.h"
#include "View/Setup/SetupView.h"
#include "platform/NotificationCenter.h"

namespace {

// Holds a setup view with the root and popup controller it needs, and times work on its pages. A
// benchmark creates the rig, calls make() once and then drives the returned view, which the rig
// owns. The destructor releases the view, waits out the deferred removal while pixwell still
// lives, and then reloads the shared constants without this rig's texture manager.
struct SetupBenchRig {
    SetupBenchRig() { tonaro::GuiConstants::sharedInstance().loadConstantsForScreen(0, &pixwell.textureManager()); }
    ~SetupBenchRig() {
        view.reset();
        std::this_thread::sleep_for(std::chrono::duration<double>(tonaro::ViewTemplate::kDeferredRemovalSeconds + 0.1));
        tonaro::GuiConstants::sharedInstance().loadConstantsForScreen(0);
    }
    tonaro::SetupView& make() {
        view = std::make_unique<tonaro::SetupView>(pixwell, tonaro::SetupView::Services{nullptr, &popups, nullptr});
        view->setVisible(true);
        // Ends the animations of showing the view at once, so that they don't run on into the
        // timed loop.
        view->rootGroup()->finishAnimations();
        return *view;
    }

    tonaro::PWThread thread;
    tonaro::Pixwell pixwell{thread};
    tonaro::PopupController popups;
    std::unique_ptr<tonaro::SetupView> view;
};

void BM_SetupPageSwitch(benchmark::State& state) {
    SetupBenchRig rig;
    tonaro::SetupView& view = rig.make();
    int page = 0;
    for (auto _ : state) {
        // Starting from 0, the pages run 6, 5, 6, 5, so each pass is a real change of page.
        page = page == 6 ? 5 : 6; // Mixdown / Share and Metronome: real tiles, pull-downs and sliders
        view.pageListTouched(page);
    }
}
BENCHMARK(BM_SetupPageSwitch)->Unit(benchmark::kMicrosecond);

void BM_SetupRefreshOnSettingChanged(benchmark::State& state) {
    SetupBenchRig rig;
    tonaro::SetupView& view = rig.make();
    // The notification is timed against page 6, chosen once before the loop.
    view.pageListTouched(6);
    for (auto _ : state)
        platform::post("settingChanged");
}
BENCHMARK(BM_SetupRefreshOnSettingChanged)->Unit(benchmark::kMicrosecond);

} // namespace
