#pragma once
// Plug-in views as views of the window's overlay layer: each draws into an off-screen GPU view
// whose presented frames become the overlay view's picture, and the pointers that go down on
// it reach the plug-in view's event callback instead of the scene graph. A view made inside a
// host view (a CZSAUv3IOSView given as the parent) is a subview of the host view's layer, fitted
// into it at the plug-in's shape, so it moves, hides and goes with that layer.
// Main thread: views are made, shown and disposed there, and a display link on the main run loop
// draws their frames; a view whose frames show nothing new rests, drawn at a few frames a second,
// and after a few seconds more sleeps, drawn twice a second.

#include <map>
#include <memory>
#include <thread>

#include "hostrel/graphics/ZCPluginGraphicaCalls.h"
#include "platform/GpuGLES3.h"
#include "platform/OverlayHost.h"

namespace platform {
class DisplayLink;
}

namespace qrQuarviV12_6_0_140 {

class HOSTREL_API ZCGraphicaOverlayViews final : public ZCGraphicaViewCalls {
public:
    /** With `driveFrames` a display link on the main run loop draws each shown view. */
    ZCGraphicaOverlayViews(std::shared_ptr<platform::gpu::GLES3Device> device, platform::OverlayHost& host,
                           double screenScale = 1.0, bool driveFrames = true);
    ~ZCGraphicaOverlayViews() override;
    /** The app's: the system's GPU device and the window's overlay layer, frames on the main run loop.
        The device is made when first asked for, so units whose editor never opens load no GPU driver. */
    static ZCGraphicaOverlayViews& Shared();
    /** Null when no device can be made. Main thread. */
    const std::shared_ptr<platform::gpu::GLES3Device>& Device();

    int32_t CreatePluginView(const ZCPluginViewCreateOptions& options, PluginViewManager::ZSPluginView*& view) override;
    int32_t DisposePluginView(PluginViewManager::ZSPluginView* view) override;
    void RemoveFromParent(PluginViewManager::ZSPluginView* view) override;
    void UnregisterDragAndDrop(PluginViewManager::ZSPluginView*) override {}
    void ShowView(PluginViewManager::ZSPluginView* view, bool show) override;
    int32_t GetViewBounds(PluginViewManager::ZSPluginView* view, ZURect<int>& bounds) override;
    double GetRetinaScaleFactor(PluginViewManager::ZSPluginView*) override { return fScreenScale; }
    int32_t ResizeView(PluginViewManager::ZSPluginView* view, int width, int height, bool redraw) override;
    void MoveView(PluginViewManager::ZSPluginView* view, ZCPoint2D<short> position) override;
    void InvalidateRect(PluginViewManager::ZSPluginView* view, const ZURect<int>& rect, bool now) override;
    /** Hidden also while the view or a superview is hidden or out of the window. */
    int32_t IsViewHiddenOrHasHiddenAncestor(PluginViewManager::ZSPluginView* view, bool& hidden) override;
    bool IsOnCreatingThread(PluginViewManager::ZSPluginView* view) override;
    void SendMessageToMainThreadViewSizeChanged(PluginViewManager::ZSPluginView* view) override;
    void SetCapture(PluginViewManager::ZSPluginView*) override {}
    platform::gpu::View* GetNativeView(PluginViewManager::ZSPluginView* view) override;
    /** The view's popups then open at its frame in the window, a plug-in point p at scale x p. */
    void SetPluginScale(PluginViewManager::ZSPluginView* view, double scale) override;

    /** One frame: the view's draw callback, then its presented frame becomes the overlay's picture. */
    void DrawFrame(PluginViewManager::ZSPluginView* view);
    /** The display link's tick: a frame; a view whose last frames gave no new picture is then
        drawn at a few frames a second, later twice a second, until it changes again or a pointer
        goes down on it. */
    void LinkTick(PluginViewManager::ZSPluginView* view);
    std::shared_ptr<platform::OverlayView> GetOverlayView(PluginViewManager::ZSPluginView* view) const;

private:
    struct Entry;
    Entry* Find(PluginViewManager::ZSPluginView* view) const;
    /** A view inside a layer: fitted into it at width : height, centred. */
    void FitIntoParent(Entry& entry, int width, int height);
    /** Fitted again at the last shape when the layer has another size than at the last fit. */
    void RefitWhenParentChanged(Entry& entry);
    void Deliver(Entry& entry, const platform::OverlayPointerEvent& event);
    /** The GPU view's new frame as the overlay's picture, copying only what changed. */
    void ShowPresentedFrame(Entry& entry);
    /** The display link at every `interval`-th screen frame. */
    void Pace(Entry& entry, int interval);

    using DeviceMaker = std::shared_ptr<platform::gpu::GLES3Device> (*)();
    ZCGraphicaOverlayViews(DeviceMaker makeDevice, platform::OverlayHost& host);

    std::shared_ptr<platform::gpu::GLES3Device> fDevice;
    /** Makes the device at the first Device(); null once it was asked. */
    DeviceMaker fMakeDevice = nullptr;
    platform::OverlayHost& fHost;
    double fScreenScale;
    bool fDriveFrames;
    std::map<PluginViewManager::ZSPluginView*, std::unique_ptr<Entry>> fEntries;
};

} // namespace qrQuarviV12_6_0_140
