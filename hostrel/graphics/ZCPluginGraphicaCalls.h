#pragma once
// What the plug-in graphics view asks of the plug-in and of the view manager, as two faces, so
// that the view works over a loaded plug-in and the platform's views, or over doubles.
// Main thread, as the graphics view that calls them.

#include <cstdint>

#include "hostrel/host/HostrelExport.h"
#include "platform/Gpu.h"
#include "quarvilib/foundation/strings/ZCFixedString.h"
#include "quarvilib/foundation/utils/ZCPoint2D.h"
#include "quarvilib/foundation/utils/ZCStMemObj.h"
#include "quarvilib/foundation/utils/ZURect.h"
#include "quarvilib/gui/ZSPluginView.h"
#include "quarvilib/gui/ios/ZCEventData.h"

namespace qrQuarviV12_6_0_140 {

/** The plug-in's GUI calls, each answering the plug-in's code. */
class HOSTREL_API ZCGraphicaPluginCalls {
public:
    virtual ~ZCGraphicaPluginCalls() = default;
    virtual bool IsValid() const = 0;
    virtual int32_t GetViewRectForGui(const char* gui, ZURect<short>& rect) = 0;
    virtual double GetPluginValue_double(const char* key, double fallback) = 0;
    virtual int32_t SetPluginValue_double(const char* key, double value) = 0;
    virtual int32_t SetPluginValue_uint32_t(const char* key, uint32_t value) = 0;
    virtual int32_t GetDrawInstructionsForGui(const char* gui, Utils::ZCStMemObj& stream) = 0;
    virtual int32_t MetersReadFromDSP() = 0;
    virtual int32_t DoIdleAlg() = 0;
    virtual int32_t ActivateWindowForGui(const char* gui, void* view) = 0;
    virtual int32_t DeactivateWindowForGui(const char* gui) = 0;
    virtual int32_t DoMouseDownForGui(const char* gui, PluginViewManager::ZCEventData& event) = 0;
    virtual int32_t DoMouseUpForGui(const char* gui, PluginViewManager::ZCEventData& event) = 0;
    virtual int32_t DoMouseMoveForGui(const char* gui, PluginViewManager::ZCEventData& event) = 0;
    virtual int32_t DoMouseWheelForGui(const char* gui, PluginViewManager::ZCEventData& event) = 0;
    virtual int32_t DoKeyDownForGui(const char* gui, PluginViewManager::ZCEventData& event, bool& handled) = 0;
    virtual int32_t DoTouchForGui(const char* gui, Utils::ZCStMemObj& touches, bool& handled) = 0;
    virtual int32_t DropFile(PluginViewManager::ZCEventData& event, const char* gui) = 0;
    virtual int32_t GetPluginInfo(uint32_t selector, uint32_t& value) = 0;
    virtual int32_t GetPluginInfo(uint32_t selector, bool& value) = 0;
    virtual int32_t GetPluginInfo(uint32_t selector, ZCFixedStringBase& value) = 0;
};

/** What view creation is given. */
struct ZCPluginViewCreateOptions {
    using EventCallback = bool (*)(PluginViewManager::ZSPluginView* view, int eventType, void* eventData, void* owner);
    using DrawCallback = int (*)(void* owner);
    uint32_t flags = 0;
    void* parent = nullptr;
    ZCPoint2D<short> position;
    short width = 0, height = 0;
    EventCallback eventCallback = nullptr;
    DrawCallback drawCallback = nullptr;
    void* ownerData = nullptr;
};

/** The view manager's operations on one plug-in view. */
class HOSTREL_API ZCGraphicaViewCalls {
public:
    virtual ~ZCGraphicaViewCalls() = default;
    virtual int32_t CreatePluginView(const ZCPluginViewCreateOptions& options, PluginViewManager::ZSPluginView*& view) = 0;
    /** Removed from its parent and released. */
    virtual int32_t DisposePluginView(PluginViewManager::ZSPluginView* view) = 0;
    virtual void RemoveFromParent(PluginViewManager::ZSPluginView* view) = 0;
    virtual void UnregisterDragAndDrop(PluginViewManager::ZSPluginView* view) = 0;
    virtual void ShowView(PluginViewManager::ZSPluginView* view, bool show) = 0;
    virtual int32_t GetViewBounds(PluginViewManager::ZSPluginView* view, ZURect<int>& bounds) = 0;
    virtual double GetRetinaScaleFactor(PluginViewManager::ZSPluginView* view) = 0;
    /** Fits the view into its parent at width : height. */
    virtual int32_t ResizeView(PluginViewManager::ZSPluginView* view, int width, int height, bool redraw) = 0;
    virtual void MoveView(PluginViewManager::ZSPluginView* view, ZCPoint2D<short> position) = 0;
    virtual void InvalidateRect(PluginViewManager::ZSPluginView* view, const ZURect<int>& rect, bool now) = 0;
    virtual int32_t IsViewHiddenOrHasHiddenAncestor(PluginViewManager::ZSPluginView* view, bool& hidden) = 0;
    /** The calling thread is the one that created the view. */
    virtual bool IsOnCreatingThread(PluginViewManager::ZSPluginView* view) = 0;
    /** Event 15 later on the main thread. */
    virtual void SendMessageToMainThreadViewSizeChanged(PluginViewManager::ZSPluginView* view) = 0;
    virtual void SetCapture(PluginViewManager::ZSPluginView* view) = 0;
    /** The GPU view behind the plug-in view, or null. */
    virtual platform::gpu::View* GetNativeView(PluginViewManager::ZSPluginView* view) = 0;
    /** The view's points per plug-in point, which the plug-in's popups are placed by. */
    virtual void SetPluginScale(PluginViewManager::ZSPluginView*, double) {}
};

} // namespace qrQuarviV12_6_0_140
