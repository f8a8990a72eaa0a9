#pragma once
// The platform layer of the plug-in GUI: creating, placing, sizing and redrawing the native
// plug-in view, and what only the platform can do for the GUI. Main thread unless said.

#include <cstdint>
#include <thread>

#include "quarvilib/foundation/utils/ZCPoint2D.h"
#include "quarvilib/foundation/utils/ZTNativeDLLRefType.h"
#include "quarvilib/foundation/utils/ZURect.h"

namespace platform {
class View;
}

namespace qrQuarviV12_6_0_140::PluginViewManager {

struct ZSPluginView;
struct ZCPluginViewCreateOptions;

/** Nothing to start on this platform; 0. */
int Init(ZTNativeDLLRefType* library, uint64_t flags);
/** Nothing to stop; 0. */
int Dispose();
/** The platform view behind a plug-in view; 0, or -1 (null) when there is none. */
int GetNativeView(ZSPluginView* view, void*& native);
/** For tests: starts minus stops so far. */
int GetRunningCountForTesting();

// The native view.
/** A view fitted into the parent at the design aspect; the converted creation error (-1 for an
    unusable parent) and a null view otherwise. */
int CreatePluginView(const ZCPluginViewCreateOptions& options, ZSPluginView*& view);
/** Takes the view out of its parent and destroys it; the handle becomes null. */
int DisposePluginView(ZSPluginView*& view);
int ShowPluginView(ZSPluginView* view);
int HidePluginView(ZSPluginView* view);
/** Takes the view out of its parent; it lives on. */
int DetachView(ZSPluginView* view);
int GetNativeParentView(ZSPluginView* view, platform::View*& parent);
int GetParentViewFromNativeView(ZSPluginView* view, platform::View*& parent);
/** The frame as top, left, bottom, right, each part truncated. */
int GetViewBounds(ZSPluginView* view, ZURect<int>& bounds);
float GetRetinaScaleFactor(ZSPluginView* view);
float GetDPIScaleFactor(ZSPluginView* view);
/** The value that identifies this platform. */
int GetRuntimeEnviron();
std::thread::id GetThreadWhereViewWasCreated(ZSPluginView* view);
/** Throws eGMWrongThread on a thread other than the view's creation thread. */
void ThrowIfNotInCorrectThread(ZSPluginView* view);
/** Marks the rectangle, given with y counted from the bottom, as needing display. */
int InvalidateRect(ZSPluginView* view, const ZURect<int>& rect);
int RenderNow(ZSPluginView* view);
/** Moves the view to the point, or centres it in its parent on the asked axes. */
int RepositionView(ZSPluginView* view, ZCPoint2D<short> point, bool centerH, bool centerV, bool redraw);
/** Fits the view, centred, into its parent at the aspect width / height; the scale follows. */
int ResizeView(ZSPluginView* view, short width, short height, bool redraw);
/** Any thread: the size-changed event reaches the view's event callback on the main thread
    (through a high-priority global queue); nothing reaches a view disposed in between. */
int SendMessageToMainThreadViewSizeChanged(ZSPluginView* view);
int IsViewInFullScreenWindow(ZSPluginView* view, bool& fullScreen);
/** Not known here: eNotImplemented, the answer untouched. */
int IsViewHiddenOrHasHiddenAncestor(ZSPluginView* view, bool& hidden);
/** The mouse belongs to the platform's pointer here: nothing to capture; 0. */
int PVMSetCapture(ZSPluginView* view);
int PVMReleaseCapture(ZSPluginView* view);

} // namespace qrQuarviV12_6_0_140::PluginViewManager
