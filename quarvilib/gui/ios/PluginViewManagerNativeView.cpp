// The plug-in view manager's functions on the native view.
#include <mutex>
#include <set>

#include "platform/Dispatch.h"
#include "quarvilib/foundation/errors/ConvertErrorPOSIX.h"
#include "quarvilib/foundation/errors/ErrorCodes.h"
#include "quarvilib/gui/PluginViewManager.h"
#include "quarvilib/gui/ios/QuarviView.h"

namespace qrQuarviV12_6_0_140::PluginViewManager {
namespace {

constexpr int kRuntimeEnviron = 2;

/** The views alive, so that a size hop never reaches a disposed one. */
class LiveViews {
public:
    void Add(const ZSPluginView* view) {
        std::lock_guard guard(lock_);
        views_.insert(view);
    }
    void Remove(const ZSPluginView* view) {
        std::lock_guard guard(lock_);
        views_.erase(view);
    }
    // The lock covers only the lookup; the answer stays true afterwards only while no other thread
    // disposes the view.
    bool Contains(const ZSPluginView* view) {
        std::lock_guard guard(lock_);
        return views_.count(view) != 0;
    }

private:
    std::mutex lock_;
    std::set<const ZSPluginView*> views_; // guarded by lock_
};

LiveViews& liveViews() {
    // Allocated once and never deleted, so a block still queued while static objects are destroyed
    // can use the lock and the set.
    static LiveViews* views = new LiveViews();
    return *views;
}

// An unchecked downcast: the handle must point to a QuarviView, as those from CreatePluginView do.
QuarviView* native(ZSPluginView* view) { return static_cast<QuarviView*>(view); }

} // namespace

int CreatePluginView(const ZCPluginViewCreateOptions& options, ZSPluginView*& view) {
    view = nullptr;
    int error = eUninitalized;
    QuarviView* created = QuarviView::initWithCreationOptions(options, error);
    // The handle is already null at this point, so a failed creation leaves the caller nothing to
    // dispose.
    if (created == nullptr) return error != eNoErr ? ConvertErrorIOS(error) : eUninitalized;
    const platform::CGRect parent = created->superview()->bounds();
    const double originX = options.origin.h;
    const double originY = options.origin.v;
    const double availableWidth = parent.size.width - originX;
    const double availableHeight = parent.size.height - originY;
    // Fits the design size into the space right of and below the origin, keeping its proportions,
    // and replaces the frame set during initialisation. For a size of 800 x 400 at origin 0, 0 in
    // a parent of 1000 x 1000, the aspect 2 exceeds 1, so the frame becomes 1000 x 500 and the
    // scale 1.25.
    const double aspect = double(options.size.h) / double(options.size.v);
    if (aspect > availableWidth / availableHeight)
        created->setFrame(platform::CGRectMake(originX, originY, availableWidth, availableWidth / aspect));
    else
        created->setFrame(platform::CGRectMake(originX, originY, availableHeight * aspect, availableHeight));
    created->setPluginScale(created->frame().size.width / options.size.h);
    liveViews().Add(created);
    view = created;
    return eNoErr;
}

int DisposePluginView(ZSPluginView*& view) {
    if (view == nullptr) return eNoErr;
    // Taken off the live set before the delete, so that a size hop still in the queue finds the
    // view gone and does not touch freed memory. Clearing the caller's handle makes a second call
    // with it a no-op.
    liveViews().Remove(view);
    native(view)->removeFromSuperview();
    delete native(view);
    view = nullptr;
    return eNoErr;
}

int ShowPluginView(ZSPluginView* view) {
    native(view)->setHidden(false);
    return eNoErr;
}

int HidePluginView(ZSPluginView* view) {
    native(view)->setHidden(true);
    return eNoErr;
}

int DetachView(ZSPluginView* view) {
    // Only the parent link is cut; the view stays allocated and in the live set until
    // DisposePluginView. Until then ResizeView answers eFMWrongParameters, because it needs a
    // parent.
    native(view)->removeFromSuperview();
    return eNoErr;
}

int GetNativeParentView(ZSPluginView* view, platform::View*& parent) {
    parent = native(view)->superview();
    return eNoErr;
}

int GetParentViewFromNativeView(ZSPluginView* view, platform::View*& parent) { return GetNativeParentView(view, parent); }

int GetViewBounds(ZSPluginView* view, ZURect<int>& bounds) {
    const platform::CGRect frame = native(view)->frame();
    bounds.top = int(frame.origin.y);
    bounds.left = int(frame.origin.x);
    // Origin and size are truncated separately before they are added: y 10.6 with height 20.6
    // gives top 10 and bottom 30, not 31.
    bounds.bottom = int(frame.size.height) + int(frame.origin.y);
    bounds.right = int(frame.size.width) + int(frame.origin.x);
    return eNoErr;
}

float GetRetinaScaleFactor(ZSPluginView* view) { return native(view)->contentScaleFactor(); }

float GetDPIScaleFactor(ZSPluginView*) { return 1.0f; }

int GetRuntimeEnviron() { return kRuntimeEnviron; }

std::thread::id GetThreadWhereViewWasCreated(ZSPluginView* view) { return native(view)->threadWhenViewCreated(); }

void ThrowIfNotInCorrectThread(ZSPluginView* view) {
    // Throws a plain int, so a handler has to catch int to receive the code.
    if (std::this_thread::get_id() != native(view)->threadWhenViewCreated()) throw int(eGMWrongThread);
}

int InvalidateRect(ZSPluginView* view, const ZURect<int>& rect) {
    QuarviView* v = native(view);
    // Mirrors the rectangle vertically within the view: at a frame height of 100, top 10 and
    // bottom 30 become y 70 with height 20.
    v->setNeedsDisplayInRect(platform::CGRectMake(rect.left, v->frame().size.height - rect.bottom,
                                                  rect.right - rect.left, rect.bottom - rect.top));
    return eNoErr;
}

int RenderNow(ZSPluginView* view) {
    // Marks the whole bounds as dirty and returns; no drawing happens in this call.
    native(view)->setNeedsDisplay();
    return eNoErr;
}

int RepositionView(ZSPluginView* view, ZCPoint2D<short> point, bool centerH, bool centerV, bool redraw) {
    QuarviView* v = native(view);
    const platform::CGRect frame = v->frame();
    double x = point.h;
    double y = point.v;
    // Centring needs a parent and replaces the given coordinate on that axis: a view 600 wide in a
    // parent 1000 wide lands at x 200. A detached view takes the point as it is.
    if (const platform::View* parent = v->superview()) {
        if (centerH) x = (parent->frame().size.width - frame.size.width) * 0.5;
        if (centerV) y = (parent->frame().size.height - frame.size.height) * 0.5;
    }
    v->setFrame(platform::CGRectMake(x, y, frame.size.width, frame.size.height));
    if (redraw) v->setNeedsDisplay();
    return eNoErr;
}

int ResizeView(ZSPluginView* view, short width, short height, bool redraw) {
    QuarviView* v = native(view);
    const platform::View* parent = v->superview();
    // Rejecting sizes of zero or less also keeps the divisions below from dividing by zero.
    if (parent == nullptr || width <= 0 || height <= 0) return eFMWrongParameters;
    const double parentWidth = parent->frame().size.width;
    const double parentHeight = parent->frame().size.height;
    // Takes the largest frame of these proportions and centres it along the axis with room left.
    // For 400 x 200 in a parent of 1000 x 800, the aspect 2 exceeds 1.25, so the frame is 1000 x
    // 500 at y 150 and the scale 2.5.
    const double aspect = double(width) / double(height);
    if (aspect <= parentWidth / parentHeight)
        v->setFrame(platform::CGRectMake((parentWidth - aspect * parentHeight) * 0.5, 0, aspect * parentHeight, parentHeight));
    else
        v->setFrame(platform::CGRectMake(0, (parentHeight - parentWidth / aspect) * 0.5, parentWidth, parentWidth / aspect));
    v->setPluginScale(v->frame().size.width / width);
    v->setNeedsLayout();
    if (redraw) v->setNeedsDisplay();
    return eNoErr;
}

int SendMessageToMainThreadViewSizeChanged(ZSPluginView* view) {
    // Returns before the event is delivered. The liveness check sits in the inner block, right
    // before the call on the main queue, because the view may be disposed while either block
    // waits.
    platform::DispatchQueue::global(platform::QueuePriority::High).async([view] {
        platform::DispatchQueue::main().async([view] {
            if (liveViews().Contains(view)) native(view)->callResizeViewFromMainThread();
        });
    });
    return eNoErr;
}

int IsViewInFullScreenWindow(ZSPluginView*, bool& fullScreen) {
    fullScreen = false;
    return eNoErr;
}

// The output flag is left untouched, so callers must look at the returned code before reading it.
int IsViewHiddenOrHasHiddenAncestor(ZSPluginView*, bool&) { return eNotImplemented; }

int PVMSetCapture(ZSPluginView*) { return eNoErr; }

int PVMReleaseCapture(ZSPluginView*) { return eNoErr; }

} // namespace qrQuarviV12_6_0_140::PluginViewManager
