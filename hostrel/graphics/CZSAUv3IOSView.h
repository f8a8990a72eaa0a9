#pragma once
// The audio unit view controller's view: it holds the plug-in's view, activated while the view is
// in a window.
// Main thread; it may be destroyed on any thread (its end runs on the main thread, waited for).

#include <cstdint>
#include <memory>
#include <string>

#include "hostrel/host/HostrelExport.h"

namespace tonaro {
class QuarviAudioUnit;
}
namespace platform {
class OverlayView;
}

class HOSTREL_API CZSAUv3IOSView {
public:
    CZSAUv3IOSView() = default;
    /** The view over `layer` (the view controller's view): the plug-in view is made inside it, and
        the layer going into and out of the window moves this view into and out of one. */
    explicit CZSAUv3IOSView(std::shared_ptr<platform::OverlayView> layer);
    /** Any thread. Lets go of the audio unit, which removes the plug-in view, on the main thread. */
    ~CZSAUv3IOSView();
    CZSAUv3IOSView(const CZSAUv3IOSView&) = delete;
    CZSAUv3IOSView& operator=(const CZSAUv3IOSView&) = delete;

    std::string description() const { return "Hostrel-AUv3: iOS View for AudioUnit"; }
    bool acceptsFirstResponder() const { return true; }
    bool becomeFirstResponder() { return true; }
    bool isOpaque() const { return true; }

    /** Nothing for the current unit; else the old unit's plug-in view goes and the new one's is
        made (inactive). The unit is not retained. */
    void setAudioUnit(tonaro::QuarviAudioUnit* unit);
    tonaro::QuarviAudioUnit* audioUnit() const { return audioUnit_; }
    void createUI();
    void removeUI();
    /** Null when the view leaves its window. */
    void willMoveToWindow(const void* window) { viewToBeActivated_ = window != nullptr; }
    /** Activates the plug-in view in a window, deactivates it out of one. */
    void didMoveToWindow();
    /** The code of the last plug-in view operation. */
    int32_t ztError() const { return ztError_; }
    /** The layer plug-in views are made in; null for none. */
    const std::shared_ptr<platform::OverlayView>& layer() const { return layer_; }

private:
    std::shared_ptr<platform::OverlayView> layer_;
    tonaro::QuarviAudioUnit* audioUnit_ = nullptr;
    bool viewToBeActivated_ = false;
    int32_t ztError_ = 0;
};
