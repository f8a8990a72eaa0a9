// The popup board's layout with a long message, and the popup controller's per-frame work
// when no list popup is queued.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "Pixwell/Rendering/PWThread.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "View/Common/GuiConstants.h"
#include "View/Popup/PopupController.h"
#include "View/Popup/PopupView.h"

namespace {

constexpr size_t kLongMessageCharacters = 2000;

void BM_PopupAutoLayoutLongMessage(benchmark::State& state) {
    tonaro::PWThread thread;
    tonaro::Pixwell pixwell(thread);
    tonaro::GuiConstants::sharedInstance().loadConstantsForScreen(0, &pixwell.textureManager());
    tonaro::PopupView popup(pixwell);
    std::string message;
    while (message.size() < kLongMessageCharacters) message += "The file could not be read. ";
    message.resize(kLongMessageCharacters);
    popup.setIcon("popup_icon_error");
    popup.setTitle("Error");
    popup.setText(message);
    for (auto _ : state)
        popup.autoLayout();
    tonaro::GuiConstants::sharedInstance().loadConstantsForScreen(0);
}
BENCHMARK(BM_PopupAutoLayoutLongMessage)->Unit(benchmark::kMicrosecond);

void BM_PopupControllerPreRenderWithoutListPopup(benchmark::State& state) {
    tonaro::PWThread thread;
    tonaro::Pixwell pixwell(thread);
    tonaro::PopupController popups;
    popups.showPopup(std::make_shared<tonaro::PopupView>(pixwell), false);
    popups.showPopup(std::make_shared<tonaro::PopupView>(pixwell), false);
    for (auto _ : state)
        popups.preRender();
    popups.closeAllPopups();
}
BENCHMARK(BM_PopupControllerPreRenderWithoutListPopup);

} // namespace
