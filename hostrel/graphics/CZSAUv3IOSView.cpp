/*
 * Ties a plug-in view to an audio unit and a window: setting a unit creates the view, entering a
 * window activates it, leaving deactivates it, and changing or clearing the unit disposes of it.
 * These calls go through the unit's wrapper, and without a unit or wrapper they do nothing.
 */
#include "hostrel/graphics/CZSAUv3IOSView.h"

#include "hostrel/audiounit/QuarviAudioUnit.h"
#include "hostrel/graphics/qrQuarviV12_6_0_140_ZCPluginGraphicaObjC.h"
#include "platform/Dispatch.h"
#include "platform/OverlayHost.h"

namespace {
qrQuarviV12_6_0_140_ZCPluginGraphicaObjC* WrapperOf(tonaro::QuarviAudioUnit* unit) {
    return unit ? unit->pluginGraphicaObjC() : nullptr;
}
} // namespace

CZSAUv3IOSView::CZSAUv3IOSView(std::shared_ptr<platform::OverlayView> layer) : layer_(std::move(layer)) {
    if (!layer_) return;
    // The target state is recorded before it is applied, because didMoveToWindow decides by the
    // flag that willMoveToWindow sets.
    layer_->setWindowHandler([this](bool inWindow) {
        willMoveToWindow(inWindow ? layer_->host() : nullptr);
        didMoveToWindow();
    });
}

CZSAUv3IOSView::~CZSAUv3IOSView() {
    // The window handler runs and the plug-in view lives on the main thread: both end there, even
    // when the last owner lets go elsewhere.
    platform::runOnMainWithoutDeadlocking([this] {
        // The handler captures `this`, so it is taken off before anything else ends.
        if (layer_) layer_->setWindowHandler(nullptr);
        if (audioUnit_) setAudioUnit(nullptr);
    });
}

void CZSAUv3IOSView::setAudioUnit(tonaro::QuarviAudioUnit* unit) {
    if (unit == audioUnit_) return;
    if (audioUnit_) {
        // Runs while `audioUnit_` still holds the old unit, as removeUI finds the wrapper through
        // it.
        removeUI();
        audioUnit_ = nullptr;
    }
    audioUnit_ = unit;
    if (unit) createUI();
}

void CZSAUv3IOSView::createUI() {
    ztError_ = 0;
    auto* wrapper = WrapperOf(audioUnit_);
    if (!wrapper) return;
    if (wrapper->isViewCreated()) removeUI();
    wrapper->setNumUpdatesPerSecond();
    const qrQuarviV12_6_0_140::ZCPoint2D<short> origin{0, 0};
    ztError_ = wrapper->createViewWhere(this, &origin);
}

void CZSAUv3IOSView::removeUI() {
    auto* wrapper = WrapperOf(audioUnit_);
    if (!wrapper || !wrapper->isViewCreated()) return;
    // An active view is deactivated before disposal; the code left in `ztError_` is that of the
    // disposal.
    if (wrapper->isViewActive()) ztError_ = wrapper->deactivateView();
    ztError_ = wrapper->disposeView();
}

void CZSAUv3IOSView::didMoveToWindow() {
    auto* wrapper = WrapperOf(audioUnit_);
    const bool created = wrapper && wrapper->isViewCreated();
    if (viewToBeActivated_ && created) {
        if (!wrapper->isViewActive()) ztError_ = wrapper->activateView();
    } else if (created) {
        ztError_ = wrapper->deactivateView();
    }
}
