/*
 * Keeps a tree of overlay views under a host, sends pointers to them and reports changes in what
 * they show. A top-level view points at its host, and a nested one finds it by climbing its
 * superviews. Setters store the new value under the view's own lock, release it, then tell the
 * host, which counts the change and calls its observers. Pointers run from dispatch through
 * hitTest and press to deliver; the press is remembered so that later moves and the release reach
 * the same view. The host may lock a view while holding its own lock, so a view must not call the
 * host while holding its lock.
 */
#include "platform/OverlayHost.h"

#include <algorithm>

namespace platform {

OverlayView::OverlayView(std::string kind) : kind_(std::move(kind)) {}

OverlayView::~OverlayView() {
    // Subviews may live on through other owners, so their bare back pointer is cleared before it
    // dangles.
    for (const auto& view : subviews_) view->superview_.store(nullptr);
}

OverlayHost* OverlayView::host() const {
    const OverlayView* top = this;
    while (const OverlayView* above = top->superview_.load()) top = above;
    return top->host_.load();
}

void OverlayView::addSubview(const std::shared_ptr<OverlayView>& view) {
    if (!view || view.get() == this) return;
    // Adding a view that is already a subview here only moves it to the top: it did not change
    // windows, so its window handler is not called.
    const bool arriving = view->superview_.load() != this;
    if (arriving) {
        view->removeFromSuperview();
        if (OverlayHost* other = view->host_.load()) other->removeSubview(view.get());
    }
    {
        std::lock_guard guard(lock_);
        std::erase(subviews_, view);
        subviews_.push_back(view);
    }
    view->superview_.store(this);
    if (arriving && host()) view->movedToWindow(true);
}

void OverlayView::removeFromSuperview() {
    OverlayView* above = superview_.load();
    if (!above) return;
    // Asked before the link is cut; afterwards host() would stop at this view and miss the host
    // above.
    const bool inWindow = host() != nullptr;
    // The superview's list may hold the last reference, and erasing it would destroy this view
    // while its own method still runs.
    std::shared_ptr<OverlayView> kept; // keeps this view while it leaves
    {
        std::lock_guard guard(above->lock_);
        auto& list = above->subviews_;
        const auto it = std::find_if(list.begin(), list.end(), [&](const auto& v) { return v.get() == this; });
        if (it == list.end()) return;
        kept = *it;
        list.erase(it);
    }
    superview_.store(nullptr);
    if (inWindow) movedToWindow(false);
}

std::vector<std::shared_ptr<OverlayView>> OverlayView::subviews() const {
    std::lock_guard guard(lock_);
    return subviews_;
}

// Adds up origins only, the size stays: a frame at (10, 5) in a superview at (100, 50) answers
// (110, 55).
CGRect OverlayView::frameInWindow() const {
    CGRect f = frame();
    for (const OverlayView* above = superview_.load(); above; above = above->superview_.load()) {
        const CGRect outer = above->frame();
        f.origin.x += outer.origin.x;
        f.origin.y += outer.origin.y;
    }
    return f;
}

bool OverlayView::shownInHierarchy() const {
    for (const OverlayView* view = this; view; view = view->superview_.load())
        if (view->hidden()) return false;
    return true;
}

void OverlayView::setWindowHandler(WindowHandler handler) {
    std::lock_guard guard(lock_);
    windowHandler_ = std::move(handler);
}

// The handler is copied out and called unlocked, since it may call frame() or setWindowHandler(),
// which take the same non-recursive lock. A view hears of the move before its subviews do.
void OverlayView::movedToWindow(bool inWindow) {
    WindowHandler handler;
    {
        std::lock_guard guard(lock_);
        handler = windowHandler_;
    }
    if (handler) handler(inWindow);
    for (const auto& view : subviews()) view->movedToWindow(inWindow);
}

// Goes down the tree with `point` made relative to each frame while `origin` adds up the way back
// to the window. With a view at (100, 50) and its child at (20, 0), point (130, 60) becomes (30,
// 10), then (10, 10), and the child's windowFrame starts at (120, 50). A subview is not hit where
// it sticks out of its superview, because the superview is tested first.
std::shared_ptr<OverlayView> OverlayView::hitTest(const std::shared_ptr<OverlayView>& view, CGPoint point,
                                                  CGPoint origin, CGRect& windowFrame) {
    const CGRect f = view->frame();
    // Left and top edges belong to the view, right and bottom ones do not, so views side by side
    // never both claim a point.
    const bool inside = point.x >= f.origin.x && point.y >= f.origin.y && point.x < f.origin.x + f.size.width &&
                        point.y < f.origin.y + f.size.height;
    if (!inside || view->hidden() || view->alpha() <= 0) return nullptr;
    const CGPoint inner{point.x - f.origin.x, point.y - f.origin.y};
    const CGPoint innerOrigin{origin.x + f.origin.x, origin.y + f.origin.y};
    const auto children = view->subviews();
    for (auto child = children.rbegin(); child != children.rend(); ++child)
        if (auto hit = hitTest(*child, inner, innerOrigin, windowFrame)) return hit;
    // A view without a handler lets the pointer through to what lies below it, though its subviews
    // were still asked.
    if (!view->pointerHandler()) return nullptr;
    windowFrame = {innerOrigin, f.size};
    return view;
}

CGRect OverlayView::frame() const {
    std::lock_guard guard(lock_);
    return frame_;
}

void OverlayView::setFrame(const CGRect& frame) {
    {
        std::lock_guard guard(lock_);
        frame_ = frame;
    }
    if (OverlayHost* host = host_.load()) host->note(OverlayHost::Change::Framed, this, frame);
}

void OverlayView::setHidden(bool hidden) {
    // The exchange makes a repeated call with the same value silent, with no record and no notice
    // to observers.
    if (hidden_.exchange(hidden) == hidden) return;
    if (OverlayHost* host = host_.load())
        host->note(hidden ? OverlayHost::Change::Hidden : OverlayHost::Change::Shown, this, frame());
}

std::string OverlayView::title() const {
    std::lock_guard guard(lock_);
    return title_;
}

void OverlayView::setTitle(const std::string& title) {
    {
        std::lock_guard guard(lock_);
        title_ = title;
    }
    if (OverlayHost* shown = host()) shown->pictureChanged();
}

std::shared_ptr<const Image> OverlayView::picture() const {
    std::lock_guard guard(lock_);
    return picture_;
}

void OverlayView::setPicture(std::shared_ptr<const Image> picture) {
    storePicture(std::move(picture), std::nullopt);
}

void OverlayView::setPicture(std::shared_ptr<const Image> picture, const CGRect& changed) {
    storePicture(std::move(picture), changed);
}

void OverlayView::storePicture(std::shared_ptr<const Image> picture, const std::optional<CGRect>& changed) {
    {
        std::lock_guard guard(lock_);
        // Another size is another picture: all of it changed.
        const bool sameSize =
            picture && picture_ && picture->width == picture_->width && picture->height == picture_->height;
        picture_ = std::move(picture);
        const uint64_t serial = ++pictureSerial_;
        // The slots form a ring: serial 9 lands in slot 1 and replaces serial 1. The change counts
        // as known only when a rectangle came with it and the size stayed; a first picture has
        // nothing to compare with and is unknown.
        damages_[serial % kPictureDamages] = {serial, changed.value_or(CGRect{}), changed && sameSize};
    }
    if (OverlayHost* shown = host()) shown->pictureChanged();
}

// Picture, serial and rectangle are read under one lock, so they belong together and the caller
// can pass the serial back as the next `since`. The rectangle is the bounding box of all changes
// in between: (0, 0) sized 10 × 10 and (20, 5) sized 10 × 10 give (0, 0) sized 30 × 15.
OverlayView::PictureChange OverlayView::pictureChangedSince(uint64_t since) const {
    std::lock_guard guard(lock_);
    PictureChange change{picture_, pictureSerial_, {}};
    const CGRect whole{{0, 0},
                       {picture_ ? double(picture_->width) : 0, picture_ ? double(picture_->height) : 0}};
    if (since >= pictureSerial_) return change;
    // With serial 12 and `since` 3, nine changes are wanted but eight are kept: serial 4 has been
    // replaced by 12 in slot 4, so the whole picture is reported.
    if (pictureSerial_ - since > kPictureDamages) {
        change.changed = whole;
        return change;
    }
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool any = false;
    for (uint64_t serial = since + 1; serial <= pictureSerial_; ++serial) {
        const PictureDamage& damage = damages_[serial % kPictureDamages];
        if (damage.serial != serial || !damage.known) {
            change.changed = whole;
            return change;
        }
        const CGRect& r = damage.changed;
        // An empty rectangle must not pull the box towards its origin; when every change was
        // empty, the answer stays empty.
        if (r.size.width <= 0 || r.size.height <= 0) continue;
        x0 = any ? std::min(x0, r.origin.x) : r.origin.x;
        y0 = any ? std::min(y0, r.origin.y) : r.origin.y;
        x1 = any ? std::max(x1, r.origin.x + r.size.width) : r.origin.x + r.size.width;
        y1 = any ? std::max(y1, r.origin.y + r.size.height) : r.origin.y + r.size.height;
        any = true;
    }
    if (any) change.changed = {{x0, y0}, {x1 - x0, y1 - y0}};
    return change;
}

void OverlayView::setPointerHandler(PointerHandler handler) {
    std::lock_guard guard(lock_);
    pointerHandler_ = std::move(handler);
}

OverlayView::PointerHandler OverlayView::pointerHandler() const {
    std::lock_guard guard(lock_);
    return pointerHandler_;
}

bool OverlayHost::dispatchPointer(OverlayPointerEvent::Phase phase, uint64_t id, CGPoint windowPoint, double wheelX,
                                  double wheelY) {
    return dispatch({phase, id, windowPoint, wheelX, wheelY});
}

bool OverlayHost::dispatchMouseDown(OverlayPointerEvent::Button button, int clicks, CGPoint windowPoint) {
    OverlayPointerEvent event{OverlayPointerEvent::Phase::Down, OverlayPointerEvent::kMouseId, windowPoint};
    event.button = button;
    event.clicks = clicks;
    return dispatch(event);
}

bool OverlayHost::dispatchMouseUp(OverlayPointerEvent::Button button, CGPoint windowPoint) {
    OverlayPointerEvent event{OverlayPointerEvent::Phase::Up, OverlayPointerEvent::kMouseId, windowPoint};
    event.button = button;
    return dispatch(event, true);
}

bool OverlayHost::dispatch(OverlayPointerEvent event, bool ownButtonOnly) {
    using Phase = OverlayPointerEvent::Phase;
    std::shared_ptr<OverlayView> target;
    CGRect f;
    if (event.phase == Phase::Down || event.phase == Phase::Wheel) {
        const auto views = subviews();
        for (auto view = views.rbegin(); view != views.rend() && !target; ++view)
            target = OverlayView::hitTest(*view, event.point, {0, 0}, f);
        if (!target) return false;
        if (event.phase == Phase::Down) return press(target, f.origin, event);
    } else if (auto found = captured_.find(event.id); found != captured_.end()) {
        // Copied because an up erases the entry below, while its view, button and clicks are still
        // needed.
        const Capture capture = found->second;
        if (ownButtonOnly && capture.button != event.button) return false;
        if (event.phase == Phase::Up) captured_.erase(found);
        if (auto held = pressing_.find(capture.press); held != pressing_.end()) {
            // The press's handling still runs (a menu it opened answers input): its view is not
            // entered again; the release follows when the handling ends.
            if (event.phase == Phase::Up) held->second = event.point;
            return true;
        }
        target = capture.view.lock();
        // Moves and ups arriving through dispatchPointer carry default values here; the press's
        // own replace them.
        event.button = capture.button;
        event.clicks = capture.clicks;
        if (!target) return true; // the view went while the pointer was down on it
        // Worked out anew for each event, as the view may have moved since the press.
        f = target->frameInWindow();
    }
    if (!target) return false;
    deliver(*target, f.origin, event);
    return true;
}

bool OverlayHost::press(const std::shared_ptr<OverlayView>& target, CGPoint origin, const OverlayPointerEvent& event) {
    // A handler may run a nested loop that dispatches more input, even a second press of the same
    // mouse. Numbering presses keeps them apart: if press 1 opened a menu and press 2 lands on it,
    // the release of press 2 is held under 2 and not under 1.
    const uint64_t press = nextPress_++;
    // Both entries must stand before the handler runs, or an up that arrives during it would find
    // no capture and be turned away.
    captured_[event.id] = {target, event.button, event.clicks, press};
    pressing_[press] = std::nullopt;
    deliver(*target, origin, event);
    // Empty when no up came meanwhile; the capture then stays and a later up goes through
    // dispatch.
    const std::optional<CGPoint> heldUp = pressing_[press];
    pressing_.erase(press);
    if (heldUp) {
        OverlayPointerEvent release = event;
        release.phase = OverlayPointerEvent::Phase::Up;
        release.point = *heldUp;
        deliver(*target, target->frameInWindow().origin, release);
    }
    return true;
}

void OverlayHost::deliver(OverlayView& target, CGPoint origin, OverlayPointerEvent event) {
    // The event is a copy, so the caller's point stays in window points: (130, 60) on a view at
    // (120, 50) is delivered as (10, 10).
    event.point = {event.point.x - origin.x, event.point.y - origin.y};
    if (auto handler = target.pointerHandler()) handler(event);
}

OverlayHost& OverlayHost::shared() {
    static OverlayHost host;
    return host;
}

OverlayHost::~OverlayHost() {
    // Views owned elsewhere outlive the host and must not keep a pointer to it. Their window
    // handlers are not called.
    for (const auto& view : views_) view->host_.store(nullptr);
}

void OverlayHost::addSubview(const std::shared_ptr<OverlayView>& view) {
    if (!view) return;
    view->removeFromSuperview();
    if (OverlayHost* other = view->host_.load(); other && other != this) other->removeSubview(view.get());
    // Read after the view has left any other place, so its handler hears false from there before
    // true from here. A view already here is only raised, though it still gets an Added record.
    const bool arriving = view->host_.load() != this;
    {
        std::lock_guard guard(lock_);
        std::erase(views_, view);
        views_.push_back(view);
        view->host_.store(this);
        records_.push_back({Change::Added, view.get(), view->frame()});
    }
    if (arriving) view->movedToWindow(true);
    pictureChanged();
}

void OverlayHost::removeSubview(const OverlayView* view) {
    std::shared_ptr<OverlayView> leaving;
    {
        std::lock_guard guard(lock_);
        const auto it = std::find_if(views_.begin(), views_.end(), [&](const auto& v) { return v.get() == view; });
        if (it == views_.end()) return;
        // Holds the view past the erase, so that its handlers can run after the lock is released;
        // by then host() answers nullptr for it.
        leaving = *it;
        leaving->host_.store(nullptr);
        records_.push_back({Change::Removed, view, leaving->frame()});
        views_.erase(it);
    }
    leaving->movedToWindow(false);
    pictureChanged();
}

bool OverlayHost::contains(const OverlayView* view) const {
    std::lock_guard guard(lock_);
    return std::any_of(views_.begin(), views_.end(), [&](const auto& v) { return v.get() == view; });
}

std::vector<std::shared_ptr<OverlayView>> OverlayHost::subviews() const {
    std::lock_guard guard(lock_);
    return views_;
}

std::vector<OverlayHost::Record> OverlayHost::records() const {
    std::lock_guard guard(lock_);
    return records_;
}

// Views go without handler calls, records or notices. Observers stay registered, and the change
// count and press numbers run on.
void OverlayHost::resetForTesting() {
    std::lock_guard guard(lock_);
    for (const auto& view : views_) view->host_.store(nullptr);
    views_.clear();
    records_.clear();
    captured_.clear();
    pressing_.clear();
    presented_.reset();
}

std::shared_ptr<AUViewController> OverlayHost::presentedViewController() const {
    std::lock_guard guard(lock_);
    return presented_;
}

void OverlayHost::setPresentedViewController(std::shared_ptr<AUViewController> controller) {
    std::lock_guard guard(lock_);
    presented_ = std::move(controller);
}

uint64_t OverlayHost::addPictureObserver(PictureObserver observer) {
    std::lock_guard guard(lock_);
    const uint64_t token = nextObserver_++;
    pictureObservers_[token] = std::move(observer);
    return token;
}

void OverlayHost::removePictureObserver(uint64_t token) {
    std::lock_guard guard(lock_);
    pictureObservers_.erase(token);
}

void OverlayHost::pictureChanged() {
    // Callers store the new state first, so whoever reads the raised count can also read the
    // change.
    changes_.fetch_add(1);
    std::vector<PictureObserver> observers;
    {
        std::lock_guard guard(lock_);
        // Observers are copied and called unlocked, which lets one add or remove observers. One
        // removed during a round may still be called in that round.
        for (const auto& [token, observer] : pictureObservers_) observers.push_back(observer);
    }
    for (const auto& observer : observers) observer();
}

void OverlayHost::note(Change change, const OverlayView* view, const CGRect& frame) {
    {
        std::lock_guard guard(lock_);
        records_.push_back({change, view, frame});
    }
    // A view that came, went, moved or was hidden changes the window's picture too.
    pictureChanged();
}

} // namespace platform
