#include "platform/OverlayHost.h"

#include <algorithm>

namespace platform {

OverlayView::OverlayView(std::string kind) : kind_(std::move(kind)) {}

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
    if (hidden_.exchange(hidden) == hidden) return;
    if (OverlayHost* host = host_.load())
        host->note(hidden ? OverlayHost::Change::Hidden : OverlayHost::Change::Shown, this, frame());
}

std::string OverlayView::title() const {
    std::lock_guard guard(lock_);
    return title_;
}

void OverlayView::setTitle(const std::string& title) {
    std::lock_guard guard(lock_);
    title_ = title;
}

std::shared_ptr<const Image> OverlayView::picture() const {
    std::lock_guard guard(lock_);
    return picture_;
}

void OverlayView::setPicture(std::shared_ptr<const Image> picture) {
    std::lock_guard guard(lock_);
    picture_ = std::move(picture);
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
    using Phase = OverlayPointerEvent::Phase;
    std::shared_ptr<OverlayView> target;
    if (phase == Phase::Down || phase == Phase::Wheel) {
        const auto views = subviews();
        for (auto view = views.rbegin(); view != views.rend() && !target; ++view) {
            const CGRect f = (*view)->frame();
            const bool inside = windowPoint.x >= f.origin.x && windowPoint.y >= f.origin.y &&
                                windowPoint.x < f.origin.x + f.size.width && windowPoint.y < f.origin.y + f.size.height;
            if (inside && !(*view)->hidden() && (*view)->alpha() > 0 && (*view)->pointerHandler()) target = *view;
        }
        if (target && phase == Phase::Down) captured_[id] = target;
    } else if (auto found = captured_.find(id); found != captured_.end()) {
        target = found->second.lock();
        if (phase == Phase::Up) captured_.erase(found);
        if (!target) return true; // the view went while the pointer was down on it
    }
    if (!target) return false;
    const CGRect f = target->frame();
    const OverlayPointerEvent event{phase, id, {windowPoint.x - f.origin.x, windowPoint.y - f.origin.y}, wheelX, wheelY};
    if (auto handler = target->pointerHandler()) handler(event);
    return true;
}

OverlayHost& OverlayHost::shared() {
    static OverlayHost host;
    return host;
}

OverlayHost::~OverlayHost() {
    for (const auto& view : views_) view->host_.store(nullptr);
}

void OverlayHost::addSubview(const std::shared_ptr<OverlayView>& view) {
    if (!view) return;
    if (OverlayHost* other = view->host_.load(); other && other != this) other->removeSubview(view.get());
    std::lock_guard guard(lock_);
    std::erase(views_, view);
    views_.push_back(view);
    view->host_.store(this);
    records_.push_back({Change::Added, view.get(), view->frame()});
}

void OverlayHost::removeSubview(const OverlayView* view) {
    std::lock_guard guard(lock_);
    const auto it = std::find_if(views_.begin(), views_.end(), [&](const auto& v) { return v.get() == view; });
    if (it == views_.end()) return;
    (*it)->host_.store(nullptr);
    records_.push_back({Change::Removed, view, (*it)->frame()});
    views_.erase(it);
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

void OverlayHost::resetForTesting() {
    std::lock_guard guard(lock_);
    for (const auto& view : views_) view->host_.store(nullptr);
    views_.clear();
    records_.clear();
    captured_.clear();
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

void OverlayHost::note(Change change, const OverlayView* view, const CGRect& frame) {
    std::lock_guard guard(lock_);
    records_.push_back({change, view, frame});
}

} // namespace platform
