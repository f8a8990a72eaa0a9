/*
 * Shows plug-in views as overlay views, each backed by a GPU view and kept in an entry found by
 * the view pointer its creator received. Pictures flow one way: a display link tick or a redraw
 * request reaches DrawFrame, which runs the plug-in's draw callback and, if a new frame was
 * presented, copies its damage into the overlay's picture. Pointer events flow the other way, from
 * the overlay through Deliver to the event callback. A count of quiet frames links the two: it
 * slows the display link while nothing changes, and a pointer event resets it.
 */
#include "hostrel/graphics/ZCGraphicaOverlayViews.h"

#include <utility>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "hostrel/graphics/CZSAUv3IOSView.h"
#include "platform/Dispatch.h"
#include "platform/DisplayLink.h"
#include "platform/RunLoop.h"
#include "quarvilib/foundation/utils/ZCTouchEvent.h"

namespace qrQuarviV12_6_0_140 {

using platform::OverlayPointerEvent;

// Held by unique_ptr in the map, so its address stays the same for its lifetime. The handlers
// capture that address, and the address of its view member is the map's key.
struct ZCGraphicaOverlayViews::Entry {
    // Its address is the handle the creator gets and passes back to the other methods.
    PluginViewManager::ZSPluginView view;
    ZCPluginViewCreateOptions options;
    std::shared_ptr<platform::OverlayView> overlay = std::make_shared<platform::OverlayView>("unit view");
    std::unique_ptr<platform::gpu::GLES3View> gpuView;
    // Declared after the overlay and the GPU view, so it is destroyed before them.
    std::unique_ptr<platform::DisplayLink> link;
    std::thread::id creator = std::this_thread::get_id();
    // The GPU view's present count when its frame was last shown; DrawFrame compares against it to
    // tell whether a callback produced anything new.
    uint64_t presented = 0;
    /** The host view's layer the view is inside; null for a view of the overlay layer itself. */
    std::shared_ptr<platform::OverlayView> parent;
    /** The view's points per plug-in point. */
    double pluginScale = 1.0;
    /** The shape last asked for and the layer's size it was fitted into. */
    int fitWidth = 0, fitHeight = 0;
    platform::CGSize fittedInto;
    /** Two pictures taking turns as the overlay's; each keeps the damage the other took since
        it was shown, so it is brought up to date by copying only that. */
    std::shared_ptr<platform::Image> pictures[2];
    // For each picture, the bounds of the damage it has missed, empty when it is up to date.
    platform::gpu::ScissorRect behind[2];
    // Index of the picture on show. Starting at 1 makes the first frame go into picture 0.
    int shown = 1;
    /** Frames in a row that gave no new picture. */
    int quietFrames = 0;
};

namespace {

/** After this many quiet frames a view rests: its display link ticks every kRestingInterval-th
    screen frame only, until a frame gives a new picture or a pointer goes down on it. Resting
    quietly for kQuietFramesBeforeSleeping frames (3 s), it sleeps: every kSleepingInterval-th. */
constexpr int kQuietFramesBeforeResting = 30, kRestingInterval = 6;
// On a 60 Hz screen a view rests after half a second without a new picture, then 30 frames at
// every 6th screen frame take 180 screen frames, or 3 seconds, before it sleeps at two ticks a
// second.
constexpr int kQuietFramesBeforeSleeping = kQuietFramesBeforeResting + 30, kSleepingInterval = 30;

} // namespace

ZCGraphicaOverlayViews& ZCGraphicaOverlayViews::Shared() {
    // Kept for the process: views still shown at its end must not outlive the main run loop's links.
    static auto* views = new ZCGraphicaOverlayViews(&platform::gpu::GLES3Device::create, platform::OverlayHost::shared());
    return *views;
}

ZCGraphicaOverlayViews::ZCGraphicaOverlayViews(std::shared_ptr<platform::gpu::GLES3Device> device,
                                               platform::OverlayHost& host, double screenScale, bool driveFrames)
    : fDevice(std::move(device)), fHost(host), fScreenScale(screenScale), fDriveFrames(driveFrames) {}

ZCGraphicaOverlayViews::ZCGraphicaOverlayViews(DeviceMaker makeDevice, platform::OverlayHost& host)
    : ZCGraphicaOverlayViews(std::shared_ptr<platform::gpu::GLES3Device>(), host) {
    // Only remembers how to make the device; Device() makes it when the first view is created.
    fMakeDevice = makeDevice;
}

const std::shared_ptr<platform::gpu::GLES3Device>& ZCGraphicaOverlayViews::Device() {
    // The maker is cleared before it is called, so it runs at most once. If it gives null, the
    // device stays null and later creations fail as well, without another attempt.
    if (fMakeDevice != nullptr) fDevice = std::exchange(fMakeDevice, nullptr)();
    return fDevice;
}

ZCGraphicaOverlayViews::~ZCGraphicaOverlayViews() {
    // An overlay is shared and could outlive its entry, so it is taken out of the hierarchy
    // explicitly. It sits either in a host view's layer or in the overlay host itself, and both
    // removals are made without asking which.
    for (auto& [view, entry] : fEntries) {
        entry->overlay->removeFromSuperview();
        fHost.removeSubview(entry->overlay.get());
    }
}

// The pointer is only compared with the keys and not dereferenced, so one that has already been
// disposed of simply gives null.
ZCGraphicaOverlayViews::Entry* ZCGraphicaOverlayViews::Find(PluginViewManager::ZSPluginView* view) const {
    auto found = fEntries.find(view);
    return found == fEntries.end() ? nullptr : found->second.get();
}

int32_t ZCGraphicaOverlayViews::CreatePluginView(const ZCPluginViewCreateOptions& options,
                                                 PluginViewManager::ZSPluginView*& view) {
    if (!Device()) return -4003;
    auto entry = std::make_unique<Entry>();
    entry->options = options;
    entry->overlay->setFrame({{double(options.position.h), double(options.position.v)},
                              {double(options.width), double(options.height)}});
    entry->gpuView = std::make_unique<platform::gpu::GLES3View>(*fDevice, options.width, options.height, fScreenScale);
    entry->view.nativeView = entry->gpuView.get();
    // Taken before the entry moves into the map. Moving the unique_ptr does not move the entry, so
    // the handlers below can keep this address.
    Entry* raw = entry.get();
    entry->overlay->setPointerHandler([this, raw](const OverlayPointerEvent& event) { Deliver(*raw, event); });
    // Works out the place at the time of the call, so it follows later moves, refits and changes
    // of scale.
    entry->view.hostedPlace = [raw] {
        const platform::CGPoint origin = raw->overlay->frameInWindow().origin;
        return PluginViewManager::ZCHostedPlace{origin.x, origin.y, raw->pluginScale};
    };
    if (options.parent) entry->parent = static_cast<CZSAUv3IOSView*>(options.parent)->layer();
    if (entry->parent) {
        entry->fitWidth = options.width;
        entry->fitHeight = options.height;
        // Fitted before it is added, so the overlay joins the layer with its final frame. If the
        // layer has no size yet, the requested frame stays for now and DrawFrame tries again.
        RefitWhenParentChanged(*entry);
        entry->parent->addSubview(entry->overlay);
    } else
        fHost.addSubview(entry->overlay);
    // The key is the address of a member inside the entry, so it stays valid after the move on the
    // next line.
    view = &entry->view;
    fEntries[view] = std::move(entry);
    return 0;
}

int32_t ZCGraphicaOverlayViews::DisposePluginView(PluginViewManager::ZSPluginView* view) {
    Entry* entry = Find(view);
    if (!entry) return -1;
    // Must come before the erase, since the removal finds the overlay through the entry.
    RemoveFromParent(view);
    fEntries.erase(view);
    return 0;
}

void ZCGraphicaOverlayViews::RemoveFromParent(PluginViewManager::ZSPluginView* view) {
    if (Entry* entry = Find(view)) {
        entry->overlay->removeFromSuperview();
        fHost.removeSubview(entry->overlay.get());
    }
}

// The display link exists only while the view is shown and this object drives the frames. Showing
// twice keeps the running link, and hiding drops it, so a hidden view does not tick. The link
// captures the view pointer and not the entry, which is looked up afresh at each tick.
void ZCGraphicaOverlayViews::ShowView(PluginViewManager::ZSPluginView* view, bool show) {
    Entry* entry = Find(view);
    if (!entry) return;
    entry->overlay->setHidden(!show);
    entry->quietFrames = 0;
    if (!fDriveFrames) return;
    if (show && !entry->link) {
        entry->link = std::make_unique<platform::DisplayLink>(platform::RunLoop::main(), [this, view] { LinkTick(view); });
        entry->link->start();
    } else if (!show && entry->link) {
        entry->link->invalidate();
        entry->link.reset();
    }
}

int32_t ZCGraphicaOverlayViews::GetViewBounds(PluginViewManager::ZSPluginView* view, ZURect<int>& bounds) {
    Entry* entry = Find(view);
    if (!entry) return -1;
    const platform::CGRect f = entry->overlay->frame();
    // Filled in the order top, left, bottom, right: a frame at x 10, y 20 of 300 by 200 gives 20,
    // 10, 220, 310.
    bounds = {int(f.origin.y), int(f.origin.x), int(f.origin.y + f.size.height), int(f.origin.x + f.size.width)};
    return 0;
}

int32_t ZCGraphicaOverlayViews::ResizeView(PluginViewManager::ZSPluginView* view, int width, int height, bool redraw) {
    Entry* entry = Find(view);
    if (!entry) return -1;
    // Inside a host view's layer the width and height are a shape to fit and not a final size, so
    // GetViewBounds may report other numbers afterwards. Both must be positive, because
    // FitIntoParent divides by the height and by the aspect ratio.
    if (entry->parent) {
        if (width <= 0 || height <= 0) return -4003;
        FitIntoParent(*entry, width, height);
    } else {
        platform::CGRect f = entry->overlay->frame();
        f.size = {double(width), double(height)};
        entry->overlay->setFrame(f);
        entry->gpuView->setBounds(width, height);
    }
    if (redraw) DrawFrame(view);
    return 0;
}

// Gives the view the largest frame of the asked shape that fits the layer, centred, enlarging it
// if need be. A shape of 800 by 600 in a layer of 1000 by 500 has an aspect of 1.333, so w is 666,
// h is 500 and the origin is 167, 0.
void ZCGraphicaOverlayViews::FitIntoParent(Entry& entry, int width, int height) {
    const platform::CGSize outer = entry.parent->frame().size;
    const double aspect = double(width) / double(height);
    // Whole points, so that the frames' pixels fall on the window's pixels unscaled.
    const double w = std::floor(std::min(outer.width, aspect * outer.height));
    const double h = std::floor(std::min(outer.height, outer.width / aspect));
    const platform::CGRect f{{std::round((outer.width - w) * 0.5), std::round((outer.height - h) * 0.5)}, {w, h}};
    entry.fitWidth = width;
    entry.fitHeight = height;
    // Remembered so that RefitWhenParentChanged does nothing until the layer's size differs from
    // this.
    entry.fittedInto = outer;
    entry.overlay->setFrame(f);
    // The GPU view takes the fitted size and not the requested one, so the plug-in's next frame is
    // drawn at the size shown.
    entry.gpuView->setBounds(f.size.width, f.size.height);
}

// Called at creation and before each drawn frame, so a change of the layer's size is noticed at
// the next frame. A layer without area is passed over and the last fit kept. A refit also centres
// the view again, replacing a position set by MoveView.
void ZCGraphicaOverlayViews::RefitWhenParentChanged(Entry& entry) {
    if (!entry.parent || entry.fitWidth <= 0 || entry.fitHeight <= 0) return;
    const platform::CGSize outer = entry.parent->frame().size;
    if (outer.width > 0 && outer.height > 0 && !(outer == entry.fittedInto))
        FitIntoParent(entry, entry.fitWidth, entry.fitHeight);
}

int32_t ZCGraphicaOverlayViews::IsViewHiddenOrHasHiddenAncestor(PluginViewManager::ZSPluginView* view, bool& hidden) {
    Entry* entry = Find(view);
    if (!entry) return -1;
    // A view that is not attached to a host counts as hidden, even if its own hidden flag is off.
    hidden = !entry->overlay->shownInHierarchy() || !entry->overlay->host();
    return 0;
}

void ZCGraphicaOverlayViews::MoveView(PluginViewManager::ZSPluginView* view, ZCPoint2D<short> position) {
    if (Entry* entry = Find(view)) {
        platform::CGRect f = entry->overlay->frame();
        f.origin = {double(position.h), double(position.v)};
        entry->overlay->setFrame(f);
    }
}

void ZCGraphicaOverlayViews::InvalidateRect(PluginViewManager::ZSPluginView* view, const ZURect<int>&, bool now) {
    // The rectangle is not used: an immediate request draws a whole frame, and otherwise nothing
    // happens here and the change appears with the next tick.
    if (now) DrawFrame(view);
}

bool ZCGraphicaOverlayViews::IsOnCreatingThread(PluginViewManager::ZSPluginView* view) {
    Entry* entry = Find(view);
    return entry && entry->creator == std::this_thread::get_id();
}

void ZCGraphicaOverlayViews::SendMessageToMainThreadViewSizeChanged(PluginViewManager::ZSPluginView* view) {
    // The view may be disposed of before the main queue gets to this, so the block carries only
    // the pointer and looks the entry up when it runs.
    platform::DispatchQueue::main().async([this, view] {
        Entry* entry = Find(view);
        if (entry && entry->options.eventCallback)
            entry->options.eventCallback(view, 15, nullptr, entry->options.ownerData);
    });
}

platform::gpu::View* ZCGraphicaOverlayViews::GetNativeView(PluginViewManager::ZSPluginView* view) {
    Entry* entry = Find(view);
    return entry ? entry->gpuView.get() : nullptr;
}

void ZCGraphicaOverlayViews::SetPluginScale(PluginViewManager::ZSPluginView* view, double scale) {
    // A scale of zero or below is ignored and the previous one kept. hostedPlace reads the value
    // when it is asked.
    if (Entry* entry = Find(view); entry && scale > 0) entry->pluginScale = scale;
}

std::shared_ptr<platform::OverlayView> ZCGraphicaOverlayViews::GetOverlayView(PluginViewManager::ZSPluginView* view) const {
    Entry* entry = Find(view);
    return entry ? entry->overlay : nullptr;
}

// The pace is chosen after the draw, from the count that DrawFrame has just updated: 29 quiet
// frames keep the interval at 1, 30 make it 6, and 60 make it 30. A frame with a new picture sets
// the count to 0 and so brings back the full rate.
void ZCGraphicaOverlayViews::LinkTick(PluginViewManager::ZSPluginView* view) {
    DrawFrame(view);
    // A resting view's plug-in is not asked for a stream at every screen frame: it would draw the same.
    if (Entry* entry = Find(view))
        Pace(*entry, entry->quietFrames >= kQuietFramesBeforeSleeping  ? kSleepingInterval
                     : entry->quietFrames >= kQuietFramesBeforeResting ? kRestingInterval
                                                                       : 1);
}

void ZCGraphicaOverlayViews::Pace(Entry& entry, int interval) {
    // LinkTick calls this at every tick, so the early return keeps a link that already has the
    // right interval from being stopped and started each time.
    if (!entry.link || entry.link->frameInterval() == interval) return;
    entry.link->stop();
    entry.link->setFrameInterval(interval);
    entry.link->start();
}

void ZCGraphicaOverlayViews::DrawFrame(PluginViewManager::ZSPluginView* view) {
    Entry* entry = Find(view);
    // A view that is not shown is not asked to draw, and its quiet count does not grow.
    if (!entry || !entry->overlay->shownInHierarchy()) return;
    RefitWhenParentChanged(*entry);
    if (entry->options.drawCallback) entry->options.drawCallback(entry->options.ownerData);
    // Read after the callback: if the count has not moved, the plug-in presented nothing and the
    // picture on show is still current.
    const uint64_t presented = entry->gpuView->presentCount();
    if (presented == entry->presented) {
        // Stops at the sleeping threshold, beyond which a higher count would make no difference to
        // the pace.
        if (entry->quietFrames < kQuietFramesBeforeSleeping) ++entry->quietFrames;
        return;
    }
    entry->quietFrames = 0;
    entry->presented = presented;
    ShowPresentedFrame(*entry);
}

namespace {

/** Copies a rectangle of `from` into `to`, two images of one size. */
void CopyRect(const platform::Image& from, platform::Image& to, const platform::gpu::ScissorRect& r) {
    // Clamping both edges keeps the part inside the image: x -5 with width 20 copies columns 0 to
    // 14.
    const int x0 = std::clamp(r.x, 0, from.width), x1 = std::clamp(r.x + r.width, 0, from.width);
    const int y0 = std::clamp(r.y, 0, from.height), y1 = std::clamp(r.y + r.height, 0, from.height);
    // Without this an inverted span would turn into a huge byte count in the memcpy below. Rows
    // need no such test, as their loop simply does not run.
    if (x1 <= x0) return;
    for (int y = y0; y < y1; ++y) std::memcpy(to.at(x0, y), from.at(x0, y), std::size_t(x1 - x0) * 4);
}

} // namespace

void ZCGraphicaOverlayViews::ShowPresentedFrame(Entry& entry) {
    const platform::Image& frame = entry.gpuView->presentedFrame();
    // Taken once and kept, since it is needed three times: to update the next picture, to note
    // what the other one misses, and to limit the repaint.
    const platform::gpu::ScissorRect damage = entry.gpuView->takePresentedDamage();
    const int next = 1 - entry.shown;
    std::shared_ptr<platform::Image>& picture = entry.pictures[next];
    // A picture still read elsewhere, or of another size, is made anew.
    if (!picture || picture.use_count() > 1 || picture->width != frame.width || picture->height != frame.height) {
        // A copy of the whole frame, so the damage this picture had missed no longer matters.
        picture = std::make_shared<platform::Image>(frame);
    } else {
        // Two frames have passed since this picture was last written, so it needs the damage of
        // both. If frames 1, 2 and 3 damage A, B and C, frame 3 goes into the picture of frame 1
        // and copies the bounds of B and C.
        CopyRect(frame, *picture, platform::gpu::Bounds(entry.behind[next], damage));
        picture->premultiplied = frame.premultiplied;
    }
    // The picture just written is up to date, while the one still on show now lacks this damage as
    // well. Both lines use the old value of shown, so they must come before it changes.
    entry.behind[next] = {};
    entry.behind[entry.shown] = platform::gpu::Bounds(entry.behind[entry.shown], damage);
    entry.shown = next;
    // The window repaints only what changed of it.
    entry.overlay->setPicture(
        picture, {{double(damage.x), double(damage.y)}, {double(damage.width), double(damage.height)}});
}

namespace {

// The event callback's types of mouse events.
constexpr int kMouseDown = 0, kMouseUp = 1, kMouseMove = 2, kMouseWheel = 3;

/** The press's button and click count into a mouse event. */
void CarryPress(PluginViewManager::ZCEventData& data, const OverlayPointerEvent& event) {
    using Button = OverlayPointerEvent::Button;
    // Every other button value, including that of a plain move, is reported as the primary button.
    const auto button = event.button == Button::Secondary ? PluginViewManager::eSecondaryButton
                        : event.button == Button::Middle  ? PluginViewManager::eMiddleButton
                                                          : PluginViewManager::ePrimaryButton;
    data.SetMouseButtonPressed(button, true);
    // Three or more clicks are still reported as a double click.
    data.SetMouseClickCount(event.clicks >= 2 ? PluginViewManager::eDoubleClick : PluginViewManager::eSingleClick);
}

} // namespace

void ZCGraphicaOverlayViews::Deliver(Entry& entry, const OverlayPointerEvent& event) {
    entry.quietFrames = 0; // the plug-in answers at once
    // Back to every screen frame before the callback runs, so the plug-in's response to the
    // pointer is not held up by a resting interval of 6 or 30.
    Pace(entry, 1);
    auto callback = entry.options.eventCallback;
    if (!callback) return;
    // Truncated toward zero to whole points of the view: 12.9 becomes 12, and -0.5 becomes 0.
    const ZCPoint2D<short> point{short(std::trunc(event.point.x)), short(std::trunc(event.point.y))};
    // Pointers other than the mouse go out as touches, one per call, so two fingers moving
    // together arrive as two callbacks told apart by their id. Phases other than down and up are
    // reported as moved.
    if (event.id != OverlayPointerEvent::kMouseId) {
        PluginViewManager::ZCTouchEvent touch;
        touch.m_id = int32_t(event.id);
        touch.m_flags = event.phase == OverlayPointerEvent::Phase::Down ? PluginViewManager::ZCTouchEvent::kBegan
                        : event.phase == OverlayPointerEvent::Phase::Up ? PluginViewManager::ZCTouchEvent::kEnded
                                                                        : PluginViewManager::ZCTouchEvent::kMoved;
        touch.m_location = point;
        Utils::ZCStMemObj touches(&touch, sizeof touch);
        callback(&entry.view, 14, &touches, entry.options.ownerData);
        return;
    }
    PluginViewManager::ZCEventData data;
    data.SetMouseLocation(point);
    int type = kMouseMove;
    switch (event.phase) {
    case OverlayPointerEvent::Phase::Down:
        type = kMouseDown;
        // Set on the press only; a drag or release carries just its current point.
        data.SetMouseDownLocation(point);
        break;
    case OverlayPointerEvent::Phase::Up: type = kMouseUp; break;
    case OverlayPointerEvent::Phase::Moved: type = kMouseMove; break;
    case OverlayPointerEvent::Phase::Wheel:
        type = kMouseWheel;
        // The vertical wheel wins, and the horizontal one is used when the vertical is exactly 0.
        // A wheelY of 0 with a wheelX of -1.6 gives a delta of -2 on axis 1. Movements smaller
        // than a half round to a delta of 0 and are still delivered.
        data.SetMouseWheelDelta(int(std::lround(event.wheelY != 0 ? event.wheelY : event.wheelX)));
        data.SetMouseWheelAxis(event.wheelY != 0 ? 2 : 1);
        break;
    }
    // A press, its drag and its release carry its button and clicks, as a host's mouse events do:
    // the GUI drags on them, and a single secondary click opens a control's MIDI menu and does not
    // act as a release.
    if (event.phase != OverlayPointerEvent::Phase::Wheel) CarryPress(data, event);
    callback(&entry.view, type, &data, entry.options.ownerData);
}

} // namespace qrQuarviV12_6_0_140
