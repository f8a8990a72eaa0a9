// The popup board's layout with a long message, and the popup controller's per-frame work on
// the main thread when no list popup is queued.

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "Pixwell/Nodes/PWLabel.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Rendering/PWThread.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "Pixwell/Texturing/PWFont.h"
#include "View/Common/GuiConstants.h"
#include "View/Controllers/ViewTemplate.h"
#include "View/Popup/PopupController.h"
#include "View/Popup/PopupView.h"

namespace {

// Times two popup paths, each with a PWThread and a Pixwell that live for one call. Both
// benchmarks end in the same order: the popups are let go, the thread sleeps past the deferred
// removal, and only then do the locals go. The layout benchmark also loads the shared GuiConstants
// with its own texture manager, so it loads them again before it returns.
constexpr size_t kLongMessageCharacters = 2000;

/** Popups released leave their root a moment later: the root must outlive that. */
void popupBenchLetRootsGo() {
    std::this_thread::sleep_for(std::chrono::duration<double>(tonaro::ViewTemplate::kDeferredRemovalSeconds + 0.1));
}

void BM_PopupAutoLayoutLongMessage(benchmark::State& state) {
    tonaro::PWThread thread;
    tonaro::Pixwell pixwell(thread);
    tonaro::GuiConstants::sharedInstance().loadConstantsForScreen(0, &pixwell.textureManager());
    auto owner = std::make_shared<tonaro::PopupView>(pixwell);
    tonaro::PopupView& popup = *owner;
    std::string message;
    while (message.size() < kLongMessageCharacters) message += "The file could not be read. ";
    // The sentence has 28 characters, so the loop stops at 72 copies, 2016 characters, and this
    // cuts them to 2000.
    message.resize(kLongMessageCharacters);
    popup.setIcon("popup_icon_error");
    popup.setTitle("Error");
    popup.setText(message);
    const tonaro::PWLabel& text = *popup.textLabel();
    // Without a font, or with a text lower than ten font sizes, the loop would time a nearly empty
    // board, so the run is skipped instead.
    if (!text.font() || text.textHeight() < 10 * text.font()->size()) {
        state.SkipWithError("the message was not laid out in lines (fonts missing? set TONARO_RESOURCES)");
    } else {
        for (auto _ : state)
            popup.autoLayout();
        state.counters["boardHeight"] = popup.groupPopup()->size().height;
    }
    owner.reset();
    popupBenchLetRootsGo();
    // No texture manager is passed this time: the shared constants live on, while pixwell goes at
    // the end of this function.
    tonaro::GuiConstants::sharedInstance().loadConstantsForScreen(0);
}
BENCHMARK(BM_PopupAutoLayoutLongMessage)->Unit(benchmark::kMicrosecond);

void BM_PopupControllerFollowScrollingWithoutListPopup(benchmark::State& state) {
    tonaro::PWThread thread;
    tonaro::Pixwell pixwell(thread);
    tonaro::PopupController popups;
    popups.showPopup(std::make_shared<tonaro::PopupView>(pixwell), false);
    popups.showPopup(std::make_shared<tonaro::PopupView>(pixwell), false);
    for (auto _ : state)
        popups.followScrolling();
    popups.closeAllPopups();
    popupBenchLetRootsGo();
}
BENCHMARK(BM_PopupControllerFollowScrollingWithoutListPopup);

} // namespace
