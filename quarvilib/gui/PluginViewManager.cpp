/*
 * Keeps an atomic balance of Init and Dispose calls, with no floor at zero, and looks up native
 * views.
 */
#include "quarvilib/gui/PluginViewManager.h"

#include <atomic>

#include "quarvilib/gui/ZSPluginView.h"

namespace qrQuarviV12_6_0_140::PluginViewManager {
namespace {

std::atomic<int> gRunning{0};

} // namespace

int Init(ZTNativeDLLRefType*, uint64_t) {
    ++gRunning;
    return 0;
}

int Dispose() {
    --gRunning;
    return 0;
}

int GetNativeView(ZSPluginView* view, void*& native) {
    // Written on failure too, so the caller's old pointer never survives the call.
    native = view != nullptr ? view->nativeView : nullptr;
    return native != nullptr ? 0 : -1;
}

int GetRunningCountForTesting() {
    return gRunning.load();
}

} // namespace qrQuarviV12_6_0_140::PluginViewManager
