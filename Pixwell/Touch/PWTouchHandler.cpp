/*
 * Keeps the list of touch records, oldest first, and answers questions about their positions. A
 * touch is added once, then found again by its id for updates, and stays until a removal call
 * drops it. One semaphore guards the list in the public methods; records are handed out as shared
 * pointers, so they outlive their removal while a caller holds them. The two-touch calculations
 * pair a given record with another one inside a rectangle.
 */
#include "Pixwell/Touch/PWTouchHandler.h"

#include <algorithm>
#include <cmath>

#include "Pixwell/Touch/PWTouch.h"

namespace tonaro {

namespace {

// Keeps the low eight bits, so counts are exact up to 255.
uint8_t countOf(size_t n) {
    return uint8_t(n);
}

} // namespace

PWTouchHandler::PWTouchHandler() {
    touches_.reserve(kInitialCapacity);
}

std::shared_ptr<PWTouch> PWTouchHandler::createTouchForUITouch(const platform::Touch& touch) {
    // The record is built before the lock is taken, which keeps the locked part short. Existing
    // ids are not checked, so a second call for the same touch adds a second record.
    auto record = std::make_shared<PWTouch>(touch);
    platform::SemaphoreGuard guard(touchesLock_);
    touches_.push_back(record);
    return record;
}

std::shared_ptr<PWTouch> PWTouchHandler::updateTouchWithUITouch(const platform::Touch& touch) {
    platform::SemaphoreGuard guard(touchesLock_);
    // Newest first: an ended touch stays in the set until its handlers ran, and the next touch
    // of the same finger or pointer comes with the same id.
    for (auto record = touches_.rbegin(); record != touches_.rend(); ++record) {
        if ((*record)->isEqualToUITouch(touch)) {
            (*record)->updateFromUITouch(touch);
            return *record;
        }
    }
    // An unknown touch yields null; no record is created for it.
    return nullptr;
}

void PWTouchHandler::removeTouch(const std::shared_ptr<PWTouch>& touch) {
    platform::SemaphoreGuard guard(touchesLock_);
    // Compares pointers, not ids: a copy of a record removes nothing. The remaining records keep
    // their order, on which the first-touch and newest-first lookups depend.
    touches_.erase(std::remove(touches_.begin(), touches_.end(), touch), touches_.end());
}

void PWTouchHandler::removeAllTouches() {
    platform::SemaphoreGuard guard(touchesLock_);
    touches_.clear();
}

void PWTouchHandler::removeAllNoneFlaggedTouches() {
    platform::SemaphoreGuard guard(touchesLock_);
    touches_.erase(
        std::remove_if(touches_.begin(), touches_.end(), [](const auto& t) { return t->flag() == 0; }),
        touches_.end());
}

// An empty list gives the zero point, which a touch at the origin gives too; the touch count tells
// them apart.
CGPoint PWTouchHandler::getFirstTouchPoint() const {
    platform::SemaphoreGuard guard(touchesLock_);
    return touches_.empty() ? CGPoint{} : touches_.front()->pos();
}

std::vector<CGPoint> PWTouchHandler::getAllTouchPoints() const {
    platform::SemaphoreGuard guard(touchesLock_);
    std::vector<CGPoint> points;
    points.reserve(touches_.size());
    for (const auto& t : touches_)
        points.push_back(t->pos());
    return points;
}

// Judges where a touch began: one dragged out of the rectangle still counts, one dragged in does
// not.
PWTouchHandler::Touches PWTouchHandler::getTouchesWithStartPosInRect(const CGRect& rect) const {
    platform::SemaphoreGuard guard(touchesLock_);
    Touches found;
    std::copy_if(touches_.begin(), touches_.end(), std::back_inserter(found),
                 [&rect](const auto& t) { return CGRectContainsPoint(rect, t->posStart()); });
    return found;
}

PWTouchHandler::Touches PWTouchHandler::getTouchesWithPosInRect(const CGRect& rect) const {
    platform::SemaphoreGuard guard(touchesLock_);
    Touches found;
    std::copy_if(touches_.begin(), touches_.end(), std::back_inserter(found),
                 [&rect](const auto& t) { return CGRectContainsPoint(rect, t->pos()); });
    return found;
}

uint8_t PWTouchHandler::getTouchCount() const {
    platform::SemaphoreGuard guard(touchesLock_);
    return countOf(touches_.size());
}

uint8_t PWTouchHandler::getTouchCountWithStartPosInRect(const CGRect& rect) const {
    // Takes no lock itself, because the query called here does.
    return countOf(getTouchesWithStartPosInRect(rect).size());
}

uint8_t PWTouchHandler::getTouchCountWithPosInRect(const CGRect& rect) const {
    return countOf(getTouchesWithPosInRect(rect).size());
}

// The caller must hold the lock, also while it uses the returned pointer, since the list owns the
// record. The given touch is excluded by address, so pass the listed record and not a copy. With
// several candidates the oldest wins.
const PWTouch* PWTouchHandler::otherTouchInRect(const PWTouch& touch, const CGRect& rect) const {
    for (const auto& t : touches_)
        if (t.get() != &touch && CGRectContainsPoint(rect, t->pos())) return t.get();
    return nullptr;
}

CGPoint PWTouchHandler::getDistanceChangeFromTouch(const PWTouch& touch, const CGRect& rect) const {
    platform::SemaphoreGuard guard(touchesLock_);
    const PWTouch* other = otherTouchInRect(touch, rect);
    if (!other) return {};
    // The absolute value makes the order of the touches irrelevant. If x goes from 110 and 150 to
    // 100 and 160, the result is 60 - 40 = 20; positive means moving apart.
    const auto distance = [](double a, double b) { return std::fabs(float(a) - float(b)); };
    const float dx =
        distance(touch.pos().x, other->pos().x) - distance(touch.posPrev().x, other->posPrev().x);
    const float dy =
        distance(touch.pos().y, other->pos().y) - distance(touch.posPrev().y, other->posPrev().y);
    return {double(dx), double(dy)};
}

CGPoint PWTouchHandler::getCenterOfTouch(const PWTouch& touch, const CGRect& rect) const {
    platform::SemaphoreGuard guard(touchesLock_);
    const PWTouch* other = otherTouchInRect(touch, rect);
    // Without a partner the result is the zero point, not the position of the given touch.
    if (!other) return {};
    const auto mid = [](double a, double b) {
        const float lo = std::min(float(a), float(b)), hi = std::max(float(a), float(b));
        return double(lo + (hi - lo) / 2.0f);
    };
    return {mid(touch.pos().x, other->pos().x), mid(touch.pos().y, other->pos().y)};
}

} // namespace tonaro
