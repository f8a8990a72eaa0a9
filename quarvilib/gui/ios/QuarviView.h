#pragma once
// The native plug-in view: a platform view that turns the platform's touches into touch
// records and hands them, its redraws and its size changes to the host's callbacks.
#include <cstdint>
#include <thread>
#include <vector>

#include "platform/View.h"
#include "quarvilib/foundation/utils/ZCPoint2D.h"
#include "quarvilib/foundation/utils/ZCStMemObj.h"
#include "quarvilib/foundation/utils/ZCTouchEvent.h"
#include "quarvilib/gui/ZSPluginView.h"

namespace platform {
class Window;
}

namespace qrQuarviV12_6_0_140::PluginViewManager {

/** Event types as the host's event callback dispatches them. */
enum ZEEventTypes : int32_t {
    eEventMouseDown = 0,
    eEventMouseUp = 1,
    eEventMouseMove = 2,
    eEventMouseWheel = 3,
    eEventKeyDown = 4,
    eEventDraw = 9,
    eEventTouch = 14,
    eEventViewSizeChanged = 15,
    eEventResizeFromWindow = 16,
    eEventDPIScaling = 17,
    eEventFileDrop = 18,
};

/** The object a parent handle stands for: a window (its root view), a view, or something else. */
struct ZCNativeParent {
    enum class Kind { kNone, kWindow, kView, kForeign };
    Kind kind = Kind::kNone;
    void* object = nullptr; // platform::Window* or platform::View*; not owned

    static ZCNativeParent Window(platform::Window* window) { return {Kind::kWindow, window}; }
    static ZCNativeParent View(platform::View* view) { return {Kind::kView, view}; }
};

using ZTEventCallback = bool (*)(ZSPluginView* view, int32_t type, void* eventData, void* userData);
using ZTDrawCallback = void (*)(void* userData, double x, double y, double width, double height);

struct ZCPluginViewCreateOptions {
    static constexpr uint32_t kCenterHorizontally = 0x1;
    static constexpr uint32_t kCenterVertically = 0x2;
    static constexpr uint32_t kHidden = 0x8;

    uint32_t flags = 0;
    ZCNativeParent parent;
    ZCPoint2D<short> origin;
    /** The plug-in GUI's design width (h) and height (v). */
    ZCPoint2D<short> size;
    ZCPoint2D<short> unusedPoint1;
    ZCPoint2D<short> unusedPoint2;
    ZTEventCallback eventCallback = nullptr;
    ZTDrawCallback drawCallback = nullptr;
    void* unusedCallback = nullptr;
    void* userData = nullptr;
    int32_t unusedValue = 0;
    bool unusedFlag1 = false;
    bool unusedFlag2 = false;
};

/** The handle of a plug-in view is this object. Main thread, except the size hop. */
class QuarviView final : public ZSPluginView, public platform::View {
public:
    /** The view placed in its parent, or null with the error in `error` (the view-parent or
        view-init error). */
    static QuarviView* initWithCreationOptions(const ZCPluginViewCreateOptions& options, int& error);
    ~QuarviView() override;

    void setOwnerDrawCallback(ZTDrawCallback draw, ZTEventCallback event, void* data);
    /** The parent view; null once detached. Not owned. */
    platform::View* superview() const { return superview_; }
    void removeFromSuperview() { superview_ = nullptr; }

    double pluginScale() const { return pluginScale_; }
    void setPluginScale(double scale) { pluginScale_ = scale; }
    std::thread::id threadWhenViewCreated() const { return threadWhenViewCreated_; }
    bool privateLockFocus() const { return privateLockFocus_; }

    void drawRect(const platform::CGRect& rect);
    void updateLayer();
    /** The rectangles marked as needing display since the last take, in view points. */
    void setNeedsDisplayInRect(const platform::CGRect& rect) { dirtyRects_.push_back(rect); }
    void setNeedsDisplay() { setNeedsDisplayInRect(bounds()); }
    std::vector<platform::CGRect> takeDirtyRects();

    void touchesBegan(const Touches& touches) override;
    void touchesMoved(const Touches& touches) override;
    void touchesEnded(const Touches& touches) override;
    void touchesCancelled(const Touches& touches) override;
    /** The touch records of this view's touches to the event callback; its answer (false when
        there is none of this view). */
    bool setupAndSendQuarviTouchEvent(const Touches& touches);
    /** The size-changed event to the event callback (main thread). */
    void callResizeViewFromMainThread();

    /** The touch-phase flag of a record. */
    static uint32_t FlagsOfPhase(platform::TouchPhase phase);

private:
    QuarviView() = default;
    static bool ignoreEvent(ZSPluginView*, int32_t, void*, void*) { return false; }

    ZCTouchEvent touchEvent_;
    ZTEventCallback eventCallback_ = ignoreEvent;
    ZTDrawCallback drawCallback_ = nullptr;
    void* ownerData_ = nullptr;
    bool privateLockFocus_ = false;
    double pluginScale_ = 1.0;
    std::thread::id threadWhenViewCreated_;
    platform::View* superview_ = nullptr;
    std::vector<platform::CGRect> dirtyRects_;
    Utils::ZCStMemObj records_;
};

/** Where the popups and text boxes of a plug-in view open: over `hostView` (null for a view a host
    shows itself, whose place is in window points), a plug-in point p at origin + scale x p. */
struct ZCPopupPlace {
    const platform::View* hostView = nullptr;
    platform::CGPoint origin;
    double scale = 1.0;

    platform::CGPoint PointOf(double h, double v) const { return {origin.x + scale * h, origin.y + scale * v}; }
};

/** A QuarviView's own place; a hosted view's from its host; the identity place for none. */
ZCPopupPlace PopupPlaceOf(const ZSPluginView* view);

} // namespace qrQuarviV12_6_0_140::PluginViewManager
