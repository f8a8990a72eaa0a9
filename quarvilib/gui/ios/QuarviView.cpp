/*
 * Creates the native view inside a host's parent and passes redraws, touches and size changes on
 * to the host's two callbacks, both given the same user data. The event callback is never null,
 * because a missing one is replaced by ignoreEvent, while the draw callback may be null and is
 * tested before each call. Touches are gathered in records_, a buffer reused from one call to the
 * next, and go to the platform's own handling when the callback declines them.
 */
#include "quarvilib/gui/ios/QuarviView.h"

#include <cstdint>

#include "platform/Application.h"
#include "platform/Screen.h"
#include "quarvilib/foundation/errors/ErrorCodes.h"

namespace qrQuarviV12_6_0_140::PluginViewManager {
namespace {

platform::View* resolveParent(const ZCNativeParent& parent) {
    if (parent.object == nullptr) return nullptr;
    switch (parent.kind) {
    case ZCNativeParent::Kind::kWindow:
        // The window handle is only tested for null; the view used is the root view of the shared
        // application.
        return platform::Application::shared().rootView();
    case ZCNativeParent::Kind::kView:
        // The pointer must have been stored as a platform::View*, as ZCNativeParent::View does,
        // since a cast from void* cannot adjust the address of another type.
        return static_cast<platform::View*>(parent.object);
    default:
        return nullptr;
    }
}

// Drops the fraction toward zero, then keeps the low 16 bits: -1.7 gives -1, and 70000.5 gives
// 4464. The value must fit 32 bits.
int16_t truncated16(double value) { return static_cast<int16_t>(static_cast<int32_t>(value)); }

} // namespace

QuarviView* QuarviView::initWithCreationOptions(const ZCPluginViewCreateOptions& options, int& error) {
    platform::View* parent = resolveParent(options.parent);
    if (parent == nullptr) {
        error = eViewParentUnusable;
        return nullptr;
    }
    auto* view = new QuarviView();
    const double width = options.size.h;
    const double height = options.size.v;
    const platform::CGRect parentFrame = parent->frame();
    // A centring flag overrides the origin on its own axis: width 600 in a parent of 1000 gives x
    // 200.
    const double x = (options.flags & ZCPluginViewCreateOptions::kCenterHorizontally) != 0
                         ? (parentFrame.size.width - width) * 0.5
                         : options.origin.h;
    const double y = (options.flags & ZCPluginViewCreateOptions::kCenterVertically) != 0
                         ? (parentFrame.size.height - height) * 0.5
                         : options.origin.v;
    view->setFrame(platform::CGRectMake(x, y, width, height));
    view->setContentScaleFactor(platform::Screen::main().scale);
    view->setBackgroundColor(0x000000ff);
    view->setMultipleTouchEnabled(true);
    view->setAutoresizesSubviews(true);
    parent->setAutoresizesSubviews(true);
    view->superview_ = parent;
    view->setHidden(false);
    view->setOwnerDrawCallback(options.drawCallback, options.eventCallback, options.userData);
    // ThrowIfNotInCorrectThread compares against this id, so the creating thread becomes the
    // view's thread.
    view->threadWhenViewCreated_ = std::this_thread::get_id();
    error = eNoErr;
    return view;
}

QuarviView::~QuarviView() = default;

void QuarviView::setOwnerDrawCallback(ZTDrawCallback draw, ZTEventCallback event, void* data) {
    drawCallback_ = draw;
    eventCallback_ = event != nullptr ? event : ignoreEvent;
    ownerData_ = data;
    // With two base classes the platform::View part need not share the object's address, so the
    // cast is made before the pointer is stored.
    nativeView = static_cast<platform::View*>(this);
    dialogHost = this;
}

void QuarviView::drawRect(const platform::CGRect& rect) {
    if (drawCallback_ != nullptr)
        drawCallback_(ownerData_, rect.origin.x, rect.origin.y, rect.size.width, rect.size.height);
}

void QuarviView::updateLayer() {
    // The rectangle is all zero here, so a draw callback must cope with one that has no area.
    if (drawCallback_ != nullptr) drawCallback_(ownerData_, 0, 0, 0, 0);
}

std::vector<platform::CGRect> QuarviView::takeDirtyRects() {
    std::vector<platform::CGRect> rects;
    // The swap empties the member, so each dirty rectangle is handed out once.
    rects.swap(dirtyRects_);
    return rects;
}

uint32_t QuarviView::FlagsOfPhase(platform::TouchPhase phase) {
    switch (phase) {
    case platform::TouchPhase::Began:
        return ZCTouchEvent::kBegan;
    case platform::TouchPhase::Moved:
        return ZCTouchEvent::kMoved;
    case platform::TouchPhase::Stationary:
        return ZCTouchEvent::kStationary;
    case platform::TouchPhase::Ended:
        return ZCTouchEvent::kEnded;
    case platform::TouchPhase::Cancelled:
        return ZCTouchEvent::kCancelled;
    }
    return 0;
}

bool QuarviView::setupAndSendQuarviTouchEvent(const Touches& touches) {
    records_.ResizePtr(0);
    // Room for all touches is reserved up front; on failure nothing is sent and the false answer
    // routes the touches to the platform.
    if (records_.ReservePtr(touches.size() * sizeof(ZCTouchEvent)) != 0) return false;
    std::size_t count = 0;
    for (const platform::Touch* touch : touches) {
        // Touches of other views are skipped, so the count can be smaller than the list.
        if (touch == nullptr || touch->view != this) continue;
        touchEvent_.Clear();
        touchEvent_.m_id = static_cast<int32_t>(static_cast<uint32_t>(touch->hash));
        touchEvent_.m_flags = FlagsOfPhase(touch->phase);
        touchEvent_.m_location = {truncated16(touch->location.x), truncated16(touch->location.y)};
        touchEvent_.m_sourceHandle = touch->view;
        records_.Append(&touchEvent_, sizeof(touchEvent_));
        ++count;
    }
    if (count == 0) return false;
    // The flag can be set only after the loop, when the count is known. It goes into the stored
    // record, since touchEvent_ has already been copied. Two touches with one on another view
    // count as single.
    if (count == 1) static_cast<ZCTouchEvent*>(records_.GetPtr())->m_flags |= ZCTouchEvent::kSingleTouch;
    // The callback gets the address of the shared buffer, which the next touch call empties, so it
    // must copy what it wants to keep.
    return eventCallback_(this, eEventTouch, &records_, ownerData_);
}

void QuarviView::touchesBegan(const Touches& touches) {
    if (!setupAndSendQuarviTouchEvent(touches)) View::touchesBegan(touches);
}

void QuarviView::touchesMoved(const Touches& touches) {
    if (!setupAndSendQuarviTouchEvent(touches)) View::touchesMoved(touches);
}

void QuarviView::touchesEnded(const Touches& touches) {
    if (!setupAndSendQuarviTouchEvent(touches)) View::touchesEnded(touches);
}

void QuarviView::touchesCancelled(const Touches& touches) {
    if (!setupAndSendQuarviTouchEvent(touches)) View::touchesCancelled(touches);
}

void QuarviView::callResizeViewFromMainThread() { eventCallback_(this, eEventViewSizeChanged, nullptr, ownerData_); }

ZCPopupPlace PopupPlaceOf(const ZSPluginView* view) {
    if (view == nullptr) return {};
    // Tested before the cast below, which holds only for a view that is a QuarviView.
    if (view->hostedPlace) {
        const ZCHostedPlace place = view->hostedPlace();
        return {nullptr, {place.x, place.y}, place.scale};
    }
    const auto* native = static_cast<const QuarviView*>(view);
    return {native, {0, 0}, native->pluginScale()};
}

} // namespace qrQuarviV12_6_0_140::PluginViewManager
