/*
 * Runs a plug-in's GUI in a view made by the view manager. Input comes in through
 * PluginViewRefCallBack, is scaled to plug-in coordinates and goes on to the plug-in. Frames come
 * in through DrawCallback: meters and idle work first, then the plug-in's draw instructions are
 * fetched and played by the engine. The plug-in's rectangle times its GUI scale is the wanted
 * size; when it changes, the frame is dropped and the host is told. Init must come before
 * CreateView, which asks the plug-in for that size.
 */
#include "hostrel/graphics/ZCPluginGraphicaGS.h"

#include <chrono>
#include <cmath>
#include <cstring>
#include <functional>

#include "hostrel/graphics/ZCGraphicaOverlayViews.h"
#include "hostrel/graphics/ZCGraphicaProxyCalls.h"
#include "hostrel/graphics/ZCPluginGraphicaGSMetal.h"
#include "platform/Application.h"
#include "platform/Dispatch.h"
#include "quarvilib/foundation/utils/ZCTouchEvent.h"

namespace qrQuarviV12_6_0_140 {

using PluginViewManager::ZCEventData;

namespace {

double NowMicroseconds() {
    return double(std::chrono::duration_cast<std::chrono::microseconds>(
                      std::chrono::system_clock::now().time_since_epoch())
                      .count());
}

ZURect<short> Scaled(ZURect<short> rect, double scale) {
    rect.Scale(scale);
    return rect;
}

/** Clears a flag on every way out of a scope. */
struct ClearOnExit {
    std::atomic<bool>& flag;
    // The release store pairs with the acquire load in Draw.
    ~ClearOnExit() { flag.store(false, std::memory_order_release); }
};

} // namespace

// Start and Stop work as a pair and add up over the frames. There is one start time, so pairs must
// not overlap.
void UMicrosecondsAccumulator::Start() { fStart = NowMicroseconds(); }
void UMicrosecondsAccumulator::Stop() { fTotal += NowMicroseconds() - fStart; }

// The engine choice and the unnamed pointer are ignored. The caller owns the new object, and the
// view manager given here must outlive it, as the destructor still disposes the view through it.
ZCPluginGraphicaGS* ZCPluginGraphicaGS::CreateGraphicaGS(const char* gui, EGraphicEngines, void*,
                                                         ZCGraphicaViewCalls* views) {
    // The renderer takes its device (the overlay views' own for views of the window's layer) when
    // the view first activates.
    return new ZCPluginGraphicaGSMetal(gui, views);
}

// Answers 0 even when the frame failed, so a draw error does not reach the view manager.
int ZCPluginGraphicaGS::DrawCallback(void* owner) {
    if (owner) static_cast<ZCPluginGraphicaGS*>(owner)->SafeDraw();
    return 0;
}

// True means the event was taken. A result of 0 is enough for most types, but keys and touches
// must also be reported as handled by the plug-in. What eventData points to depends on the type: a
// memory block of touches for 14, a double for 17, a ZCEventData for mouse, key, window resize and
// file drop.
bool ZCPluginGraphicaGS::PluginViewRefCallBack(PluginViewManager::ZSPluginView*, int eventType, void* eventData,
                                               void* owner) {
    if (!owner) return false;
    auto& self = *static_cast<ZCPluginGraphicaGS*>(owner);
    auto& event = *static_cast<ZCEventData*>(eventData);
    bool handled = false;
    // Must come before any handling: the copy made there returns through this function later, and
    // an event handled now as well would reach the plug-in twice.
    if (self.DeferWhileWindowPumps(eventType, eventData)) return true;
    // A press or touch may open a menu: it shows where the view lies now.
    if (eventType == 0 || eventType == 14) self.FollowViewInWindow();
    switch (eventType) {
    case 0: return self.DoMouseDown(event) == 0;
    case 1: return self.DoMouseUp(event) == 0;
    case 2: return self.DoMouseMove(event) == 0;
    case 3: return self.DoMouseWheel(event) == 0;
    case 4: return self.DoKeyDown(event, handled) == 0 && handled;
    // Goes to Draw directly, without the test for a hidden view that SafeDraw makes.
    case 9: return self.Draw() == 0;
    case 14: return self.DoTouch(*static_cast<Utils::ZCStMemObj*>(eventData), handled) == 0 && handled;
    case 15: return self.ResizeViewPluginRectOptimalCallBack() == 0;
    case 16: return self.ResizeViewFromWindowAndUpdateSizeBack(event) == 0;
    case 17: self.ResizeForDPIScaling(*static_cast<double*>(eventData)); return true;
    case 18: return self.DoDropFile(event) == 0;
    default: return false;
    }
}

ZCPluginGraphicaGS::ZCPluginGraphicaGS(const char* gui, void* resContainer, ZCGraphicaViewCalls* views)
    : ZUValidatable(-9), fGUIName(gui ? gui : ""), fViews(views), fResContainer(resContainer) {}

ZCPluginGraphicaGS::~ZCPluginGraphicaGS() {
    // Marked dead before the view goes, so a size callback that arrives during disposal no longer
    // calls the host.
    fMagic = kDeadMagic;
    if (fView) ZCPluginGraphicaGS::DisposeView();
    fEngine.reset();
}

bool ZCPluginGraphicaGS::IsValidSelf() const { return fPlugin && fPlugin->IsValid(); }

// Wraps the proxy in an adapter owned by this object, since the other Init keeps only a plain
// pointer. A null proxy gives no adapter and ends in -4003.
int32_t ZCPluginGraphicaGS::Init(ZCPluginInstanceProxy* proxy, ZTGraphicaHostCallback callback, int64_t refCon,
                                 bool contextSharingAllowed) {
    fProxy = proxy;
    fOwnPlugin = proxy ? std::make_unique<ZCGraphicaProxyCalls>(*proxy) : nullptr;
    return Init(fOwnPlugin.get(), callback, refCon, contextSharingAllowed);
}

int32_t ZCPluginGraphicaGS::Init(ZCGraphicaPluginCalls* plugin, ZTGraphicaHostCallback callback, int64_t refCon,
                                 bool) {
    fPlugin = plugin;
    fHostCallback = callback;
    fHostRefCon = refCon;
    // A reference value of 0 counts as missing, just like a null plug-in or callback. The three
    // are stored even when this fails.
    SetErrorCode(plugin && callback && refCon ? 0 : -4003);
    if (plugin) plugin->GetPluginInfo(kInfoAlgName, fAlgName);
    return GetErrorCode();
}

// For the GUI "Primary" and the name "GUI_scaling_factor" the key is "Primary:GUI_scaling_factor".
ZCFixedString<127> ZCPluginGraphicaGS::ValueKey(const char* name) const {
    ZCFixedString<127> key(fGUIName);
    key << ":" << name;
    return key;
}

// View.

int32_t ZCPluginGraphicaGS::CreateView(void* parent, ZCPoint2D<short> position,
                                       ZCPluginViewCreateOptions::EventCallback callback) {
    ZCPluginViewCreateOptions options;
    options.flags = 12;
    options.parent = parent;
    options.position = position;
    // May be null: CreateViewInternal then puts PluginViewRefCallBack in its place.
    options.eventCallback = callback;
    options.drawCallback = DrawCallback;
    return CreateViewInternal(options);
}

int32_t ZCPluginGraphicaGS::CreateView(ZCPluginViewCreateOptions& options) {
    if (!options.drawCallback) options.drawCallback = DrawCallback;
    return CreateViewInternal(options);
}

// Fills in the caller's own options: the size, the owner and a missing event callback are still
// set there after the return.
int32_t ZCPluginGraphicaGS::CreateViewInternal(ZCPluginViewCreateOptions& options) {
    ZURect<short> rect;
    if (fPlugin) {
        fPlugin->GetViewRectForGui(fGUIName.c_str(), rect);
        fGUIScale = fPlugin->GetPluginValue_double(ValueKey("GUI_scaling_factor").c_str(), 1.0);
    }
    if (!options.eventCallback) options.eventCallback = PluginViewRefCallBack;
    // Truncated, not rounded: a width of 333 at scale 1.5 is 499.5 and becomes 499.
    options.width = short(std::trunc(fGUIScale * short(rect.right - rect.left)));
    options.height = short(std::trunc(fGUIScale * short(rect.bottom - rect.top)));
    // Replaces whatever owner the caller set, because the default callbacks cast this pointer back
    // to this class.
    options.ownerData = this;
    const int32_t result = fViews ? fViews->CreatePluginView(options, fView) : -4003;
    SetErrorCode(result);
    // Both steps need fView, which only a successful creation provides.
    if (result == 0) {
        NoteEventScale();
        ProvideDialogHost();
    }
    return result;
}

// Puts off pointer events that arrive while the application pumps events, and answers true for
// those it took. The event or touch block is copied, as the caller's data need not outlast the
// call. On delivery the copy passes through PluginViewRefCallBack again, so it is put off once
// more if events are being pumped then.
bool ZCPluginGraphicaGS::DeferWhileWindowPumps(int eventType, void* eventData) {
    const bool pointer = eventType == 0 || eventType == 1 || eventType == 2 || eventType == 3 || eventType == 14;
    if (!pointer || !eventData || !platform::Application::shared().pumpingEvents()) return false;
    std::function<void(PluginViewManager::ZSPluginView*)> deliver;
    if (eventType == 14) {
        auto touches = std::make_shared<Utils::ZCStMemObj>(*static_cast<Utils::ZCStMemObj*>(eventData));
        deliver = [this, touches](PluginViewManager::ZSPluginView* view) {
            PluginViewRefCallBack(view, 14, touches.get(), this);
        };
    } else {
        auto event = std::make_shared<ZCEventData>(*static_cast<ZCEventData*>(eventData));
        deliver = [this, eventType, event](PluginViewManager::ZSPluginView* view) {
            PluginViewRefCallBack(view, eventType, event.get(), this);
        };
    }
    // The weak pointer tells whether this object still exists when the block runs; deliver holds a
    // plain this and must not be called otherwise.
    platform::DispatchQueue::main().async([alive = std::weak_ptr<bool>(fAlive), view = fView, deliver] {
        if (alive.lock()) deliver(view);
    });
    return true;
}

// Applies only to views of the window's overlay layer, and leaves a dialog host that is already
// set in place.
void ZCPluginGraphicaGS::ProvideDialogHost() {
    if (!fView || fView->dialogHost || !dynamic_cast<ZCGraphicaOverlayViews*>(fViews)) return;
    fView->dialogHost = &fDialogHost;
    FollowViewInWindow();
}

// Copies the view's present window frame into the dialog host, as long as that host is this
// object's own. Called at creation and at each press or touch; in between the stored frame can lag
// behind a moved view.
void ZCPluginGraphicaGS::FollowViewInWindow() {
    auto* overlays = dynamic_cast<ZCGraphicaOverlayViews*>(fViews);
    if (!fView || fView->dialogHost != &fDialogHost || !overlays) return;
    if (const std::shared_ptr<platform::OverlayView> overlay = overlays->GetOverlayView(fView))
        fDialogHost.setFrame(overlay->frameInWindow());
}

int32_t ZCPluginGraphicaGS::DisposeView() {
    if (!fView) return 0;
    PluginViewManager::ZSPluginView* view = fView;
    // Cleared before the calls below, so whatever they call back finds no view, and a second
    // DisposeView answers 0.
    fView = nullptr;
    bool dragAndDrop = false;
    if (fPlugin && fPlugin->GetPluginInfo(kInfoDragAndDropEnabled, dragAndDrop) == 0 && dragAndDrop && fViews)
        fViews->UnregisterDragAndDrop(view);
    return fViews ? fViews->DisposePluginView(view) : 0;
}

// Keeps fView, so the view can still be disposed afterwards.
void ZCPluginGraphicaGS::DetachView() {
    if (fView && fViews) fViews->RemoveFromParent(fView);
}

// The plug-in hears of its window before the view is shown; DeactivateView goes the other way
// round and hides the view first.
int32_t ZCPluginGraphicaGS::ActivateView() {
    if (fPlugin) fPlugin->ActivateWindowForGui(fGUIName.c_str(), fView);
    if (fView && fViews) fViews->ShowView(fView, true);
    fViewBounds = {};
    // Forgetting the last size makes ResizePluginView see a change at the next frame, so the host
    // is told the size again after each activation.
    fScaledPluginRect = {};
    fViewActive = true;
    return 0;
}

int32_t ZCPluginGraphicaGS::DeactivateView() {
    if (fTimerID != 0) fTimerID = 0;
    if (fView && fViews) fViews->ShowView(fView, false);
    if (fPlugin) fPlugin->DeactivateWindowForGui(fGUIName.c_str());
    fViewActive = false;
    return 0;
}

void ZCPluginGraphicaGS::MoveView(ZCPoint2D<short> position) {
    if (fView && fViews) fViews->MoveView(fView, position);
}

// Only stores the offset and asks for no redraw. It takes effect when the next mouse event is
// shifted.
int32_t ZCPluginGraphicaGS::ScrollView(ZCPoint2D<short> offset) {
    if (!(offset == fScrollOffset)) fScrollOffset = offset;
    return 0;
}

int32_t ZCPluginGraphicaGS::SetViewNeedsRedraw(bool now) {
    if (!fView || !fViews) return 0;
    ZURect<int> bounds;
    const int32_t result = fViews->GetViewBounds(fView, bounds);
    if (result != 0) return result;
    // The view's size moved to the origin: bounds from 10 to 110 across give a right edge of 100.
    ZURect<int> whole;
    whole.bottom = bounds.bottom - bounds.top;
    whole.right = bounds.right - bounds.left;
    fViews->InvalidateRect(fView, whole, now);
    return 0;
}

// Turns a rate into whole milliseconds between meter reads, so 60 a second gives 16. A rate of -1
// asks the plug-in, whose answer of 0 means no wait at all, while a rate of 0 passed in means the
// default interval.
void ZCPluginGraphicaGS::SetNumUpdatesPerSecond(int rate) {
    if (rate == -1) {
        uint32_t value = 0;
        if (!fPlugin || fPlugin->GetPluginInfo(kInfoOptimalRefreshRate, value) != 0)
            fUpdateInterval = kDefaultUpdateInterval;
        else
            fUpdateInterval = value ? 1000u / value : 0;
    } else if (rate == 0) {
        fUpdateInterval = kDefaultUpdateInterval;
    } else {
        fUpdateInterval = uint32_t(1000 / rate);
    }
}

// Frames.

int32_t ZCPluginGraphicaGS::SafeDraw() {
    if (!fView) return 0;
    bool hidden = false;
    // A hidden view skips all of Draw, meter reads and idle work included. If the question itself
    // fails, the view counts as visible.
    if (fViews && fViews->IsViewHiddenOrHasHiddenAncestor(fView, hidden) == 0 && hidden) return 0;
    return Draw();
}

int32_t ZCPluginGraphicaGS::Draw() {
    // Runs before the lock is taken, since it can call out to the plug-in and the host. Of its
    // results only kFrameSkipped stops the frame; an error code does not.
    if (PerformPreDrawGraphicRelatedActions() == kFrameSkipped) return 0;
    std::lock_guard lock(fDrawLock);
    // Also gives up when another thread is in its pre-draw step. That is no error, so the answer
    // is 0.
    if (!fEngine || fPreDrawInProgress.load(std::memory_order_acquire) || !IsReadyToDraw()) return 0;
    // Each step runs only after a 0 from the one before, so AfterDraw is left out when the stream
    // failed. A skipped frame is reported as success.
    int32_t result = BeforeDraw();
    if (result == 0) result = ExecStream();
    if (result == 0) result = AfterDraw();
    return result == kFrameSkipped ? 0 : result;
}

int32_t ZCPluginGraphicaGS::PerformPreDrawGraphicRelatedActions() {
    fPreDrawInProgress.store(true, std::memory_order_release);
    ClearOnExit clear{fPreDrawInProgress};
    // Only the "Primary" GUI reads meters and does idle work. Other GUIs just check their size and
    // are ready to draw at once.
    if (std::strcmp(fGUIName.c_str(), "Primary") != 0) {
        fReadyToDraw.store(true, std::memory_order_release);
        return ResizePluginView();
    }
    if (!fPlugin) return 0;
    const double now = NowMicroseconds() / 1000.0;
    // In milliseconds: with an interval of 16, a read at 1000 makes a frame at 1008 pass without
    // one. When updates are not limited, each frame reads.
    if (now >= fNextMeterRead || !fLimitUpdates) {
        fPlugin->MetersReadFromDSP();
        fNextMeterRead = now + fUpdateInterval;
    }
    const int32_t idle = fPlugin->DoIdleAlg();
    // The size is checked even when the idle step asks to skip the frame, so a resize is not
    // missed. Any other idle code passes over the check, yet the view still becomes ready to draw.
    const int32_t result = idle == 0 || idle == kFrameSkipped ? ResizePluginView() : 0;
    if (idle == kFrameSkipped) return kFrameSkipped;
    fReadyToDraw.store(true, std::memory_order_release);
    return result;
}

int32_t ZCPluginGraphicaGS::ExecStream() {
    // A thread that finds the stream in use drops its instructions for this frame instead of
    // waiting.
    std::unique_lock lock(fStreamLock, std::try_to_lock);
    if (!lock.owns_lock() || !fPlugin) return 0;
    fFetchTiming.Start();
    // Emptied first, so the last frame's instructions cannot be played again.
    fDrawInstructions.ResizePtr(0);
    int32_t result = fPlugin->GetDrawInstructionsForGui(fGUIName.c_str(), fDrawInstructions);
    fFetchTiming.Stop();
    // An empty stream is not an error: the engine is left alone and the result stays 0.
    if (result == 0 && fDrawInstructions.GetPtrSize() > 0 && fEngine) {
        fExecuteTiming.Start();
        result = fEngine->ExecStream(static_cast<const char*>(fDrawInstructions.GetPtr()), fDrawInstructions.GetPtrSize());
        fExecuteTiming.Stop();
    }
    return result;
}

// Sizes.

int32_t ZCPluginGraphicaGS::ResizePluginView() {
    if (!fPlugin) return 0;
    ZURect<short> rect;
    const int32_t result = fPlugin->GetViewRectForGui(fGUIName.c_str(), rect);
    if (result != 0) return result;
    const double scale = fPlugin->GetPluginValue_double(ValueKey("GUI_scaling_factor").c_str(), 1.0);
    fAspectRatio = double(short(rect.right - rect.left)) / double(short(rect.bottom - rect.top));
    const ZURect<short> scaled = Scaled(rect, scale);
    if (scaled == fScaledPluginRect) return 0;
    fViewBounds = {};
    // Stored before the host is told, so a check made during that call finds no change and does
    // not tell it again.
    fScaledPluginRect = scaled;
    fGUIScale = scale;
    if (!fView) return kFrameSkipped;
    if (!fViews || fViews->IsOnCreatingThread(fView))
        ResizeViewPluginRectOptimalCallBack();
    else
        fViews->SendMessageToMainThreadViewSizeChanged(fView);
    return kFrameSkipped;
}

// The host callback must not be null; both callers test it first.
int32_t ZCPluginGraphicaGS::NotifyHost(ZURect<short>& rect) {
    return fHostCallback(int32_t(kHostSelectorOptimalViewSizeChanged), fHostRefCon, &rect,
                         const_cast<char*>(fGUIName.c_str()), nullptr);
}

// Tells the host the wanted size without resizing the view itself. This size includes the DPI
// scale, which fScaledPluginRect leaves out.
int32_t ZCPluginGraphicaGS::ResizeViewPluginRectOptimalCallBack() {
    if (!fHostCallback || fMagic != kAliveMagic) return 0;
    ZURect<short> rect;
    if (fPlugin) fPlugin->GetViewRectForGui(fGUIName.c_str(), rect);
    rect = Scaled(rect, fGUIScale * fDPIScale);
    return NotifyHost(rect);
}

int32_t ZCPluginGraphicaGS::ResizeView(int width, int height) {
    if (!fView || !fViewActive || !fViews) return 0;
    return fViews->ResizeView(fView, width, height, true);
}

// Unlike ResizeView it also works on a view that is not active, and it sets the size without
// asking the host.
int32_t ZCPluginGraphicaGS::ResizeToOptimalViewSize() {
    if (!fView || !fViews) return 0;
    ZURect<short> rect;
    if (fPlugin) fPlugin->GetViewRectForGui(fGUIName.c_str(), rect);
    rect = Scaled(rect, fGUIScale * fDPIScale);
    return fViews->ResizeView(fView, rect.right - rect.left, rect.bottom - rect.top, true);
}

int32_t ZCPluginGraphicaGS::ResizeForDPIScaling(double dpiScale) {
    // Replaces the former factor: 2 after 1.5 gives 2, not 3.
    fDPIScale = dpiScale;
    return ResizeToOptimalViewSize();
}

// Refreshes the stored GUI scale as well, and leaves out the DPI scale. On failure the caller's
// rectangle stays as it was.
int32_t ZCPluginGraphicaGS::GetScaledOptimalViewSize(ZURect<short>& out) {
    if (!fPlugin) return -4003;
    ZURect<short> rect;
    const int32_t result = fPlugin->GetViewRectForGui(fGUIName.c_str(), rect);
    fGUIScale = fPlugin->GetPluginValue_double(ValueKey("GUI_scaling_factor").c_str(), 1.0);
    if (result == 0) out = Scaled(rect, fGUIScale);
    return result;
}

int32_t ZCPluginGraphicaGS::ResizeViewFromWindowAndUpdateSizeBack(ZCEventData& event) {
    if (!fView || !fViewActive || !fViews) return 0;
    ZURect<short>& requested = event.fViewRect;
    const int W = requested.right - requested.left, H = requested.bottom - requested.top;
    ZURect<short> rect;
    if (fPlugin) fPlugin->GetViewRectForGui(fGUIName.c_str(), rect);
    const double p = double(short(rect.right - rect.left)) / double(short(rect.bottom - rect.top));
    int width = W, height = H;
    // Shrinks the side that is too long for the plug-in's shape. For a 400 by 200 GUI the ratio is
    // 2: a request of 600 by 400 becomes 600 by 300, and 1000 by 400 becomes 800 by 400.
    if (double(W) / double(H) <= p)
        height = int(std::trunc(W / p));
    else
        width = int(std::trunc(p * H));
    // The fitted size goes back to the sender in the event, with the top left corner kept.
    requested.bottom = short(requested.top + height);
    requested.right = short(requested.left + width);
    return fViews->ResizeView(fView, width, height, true);
}

// A width equal to the view's present one is taken as a drag of the height alone, so the width
// follows. With ratio 2 and a view 400 wide, 400 by 250 becomes 500 by 250, while 500 by 200 keeps
// its width and becomes 500 by 250.
void ZCPluginGraphicaGS::CalculateRectSizeFromSuggestedSize(ZCPoint2D<short>& size) const {
    if (size.h == fViewBounds.right - fViewBounds.left)
        size.h = short(std::trunc(fAspectRatio * size.v));
    else
        size.v = short(std::trunc(size.h / fAspectRatio));
}

// Events.

void ZCPluginGraphicaGS::NoteEventScale() {
    // The inverse of the event scale: events scaled by 0.5 mean 2 view points per plug-in point.
    // The test keeps a zero scale out of the division.
    if (fViews && fView && fEventScale > 0) fViews->SetPluginScale(fView, 1 / fEventScale);
}

// Scales first and shifts after, so the scroll offset counts in plug-in units.
void ZCPluginGraphicaGS::ToPluginCoordinates(ZCEventData& event, bool alsoDownLocation, bool translate) const {
    event.ScaleEventData(fEventScale, alsoDownLocation);
    if (translate) event.Translate({short(-fScrollOffset.h), short(-fScrollOffset.v)});
}

// Tells which edge the pointer is on: 1 right, 2 bottom, 3 the corner, 0 none. With the right edge
// at 400, 391 is a hit and 390 is not. It compares view coordinates, so it must run before the
// event is scaled.
int ZCPluginGraphicaGS::LiveResizeBorderWasHit(const ZCEventData& event) const {
    const auto p = event.GetMouseLocation();
    const bool right = p.h > fViewBounds.right - 10, bottom = p.v > fViewBounds.bottom - 10;
    if (right && bottom) return 3;
    if (right) return 1;
    if (bottom) return 2;
    return 0;
}

int32_t ZCPluginGraphicaGS::DoMouseDown(ZCEventData& event) {
    if (!fPlugin) return 0;
    // A press on the border starts a live resize and is kept from the plug-in.
    if (fHandleWindowResizing && LiveResizeBorderWasHit(event) != 0) {
        fLiveResizeInProgress = true;
        if (fView && fViews) fViews->SetCapture(fView);
        fLiveResizeRect = fViewBounds;
        return 0;
    }
    ToPluginCoordinates(event, true, true);
    event.SetParentOffset({short(-fScrollOffset.h), short(-fScrollOffset.v)});
    const int32_t result = fPlugin->DoMouseDownForGui(fGUIName.c_str(), event);
    // The parent offset holds only for the plug-in's call and is taken off the event again.
    event.SetParentOffset({0, 0});
    return result;
}

int32_t ZCPluginGraphicaGS::DoMouseUp(ZCEventData& event) {
    if (!fPlugin) return 0;
    // An event marked consumed is not scaled, but it is still shifted by the scroll offset.
    if (!event.fConsumed) event.ScaleEventData(fEventScale, false);
    fLiveResizeInProgress = false;
    event.Translate({short(-fScrollOffset.h), short(-fScrollOffset.v)});
    return fPlugin->DoMouseUpForGui(fGUIName.c_str(), event);
}

// Adds the pointer's step since the last event to the rectangle kept for the drag, so the steps
// add up: 400 wide with a move from 395 to 405 gives 410. The result is brought to the plug-in's
// shape and offered to the host; the view is not resized here.
int32_t ZCPluginGraphicaGS::LiveResizeDrag(ZCEventData& event) {
    const auto now = event.GetMouseLocation(), before = event.GetMouseOldLocation();
    ZCPoint2D<short> size{short(fLiveResizeRect.right - fLiveResizeRect.left + short(now.h - before.h)),
                          short(fLiveResizeRect.bottom - fLiveResizeRect.top + short(now.v - before.v))};
    CalculateRectSizeFromSuggestedSize(size);
    fLiveResizeRect.bottom = fLiveResizeRect.top + size.v;
    fLiveResizeRect.right = fLiveResizeRect.left + size.h;
    if (!fHostCallback) return 0;
    ZURect<short> rect;
    rect.top = short(fLiveResizeRect.top);
    rect.left = short(fLiveResizeRect.left);
    rect.bottom = short(fLiveResizeRect.bottom);
    rect.right = short(fLiveResizeRect.right);
    return NotifyHost(rect);
}

int32_t ZCPluginGraphicaGS::DoMouseMove(ZCEventData& event) {
    if (!fPlugin) return 0;
    if (fLiveResizeInProgress) return LiveResizeDrag(event);
    // Moves over the border are held back only while the button is up, so a drag begun inside the
    // plug-in can cross it.
    if (fHandleWindowResizing && LiveResizeBorderWasHit(event) != 0 && !event.GetMouseButtonPressed()[0]) return 0;
    ToPluginCoordinates(event, false, true);
    return fPlugin->DoMouseMoveForGui(fGUIName.c_str(), event);
}

int32_t ZCPluginGraphicaGS::DoMouseWheel(ZCEventData& event) {
    if (!fPlugin) return 0;
    ToPluginCoordinates(event, false, true);
    return fPlugin->DoMouseWheelForGui(fGUIName.c_str(), event);
}

int32_t ZCPluginGraphicaGS::DoKeyDown(ZCEventData& event, bool& handled) {
    if (!fPlugin) return 0;
    // Keys are scaled but not shifted by the scroll offset.
    ToPluginCoordinates(event, false, false);
    return fPlugin->DoKeyDownForGui(fGUIName.c_str(), event, handled);
}

int32_t ZCPluginGraphicaGS::DoDropFile(ZCEventData& event) {
    if (!fPlugin) return 0;
    if (!event.fConsumed) event.ScaleEventData(fEventScale, false);
    fLiveResizeInProgress = false;
    event.Translate({short(-fScrollOffset.h), short(-fScrollOffset.v)});
    return fPlugin->DropFile(event, nullptr);
}

// Rewrites the caller's block in place: the four 16-bit coordinates at byte 8 of each 48-byte
// record are scaled and truncated towards zero, so 101 at 0.5 becomes 50. Bytes after the last
// whole record are left alone, and the scroll offset is not applied.
int32_t ZCPluginGraphicaGS::DoTouch(Utils::ZCStMemObj& touches, bool& handled) {
    if (!fPlugin) return 0;
    // The fixed stride and offset below depend on this size, so a change to the struct stops the
    // build here.
    static_assert(sizeof(PluginViewManager::ZCTouchEvent) == 48);
    const std::size_t count = touches.GetPtrSize() / 48;
    auto* bytes = static_cast<std::uint8_t*>(touches.GetPtr());
    for (std::size_t i = 0; i < count; ++i) {
        std::int16_t points[4];
        std::memcpy(points, bytes + 48 * i + 8, sizeof points);
        for (auto& value : points) value = std::int16_t(std::trunc(value * fEventScale));
        std::memcpy(bytes + 48 * i + 8, points, sizeof points);
    }
    return fPlugin->DoTouchForGui(fGUIName.c_str(), touches, handled);
}

} // namespace qrQuarviV12_6_0_140
