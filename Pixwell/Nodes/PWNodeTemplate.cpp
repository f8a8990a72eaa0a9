/*
 * Holds a node's geometry, colour, scroll motion and queued animations, and turns changes to them
 * into per-frame work. Setters store a value and mark the node; preRender() then settles the frame
 * before the off-screen state, while animate() steps position, velocity and rotation and
 * afterwards applies the queued animations, which write through the same setters. Drawing changes
 * are counted up the parent chain, so that a group can tell whether its kept picture still holds.
 * Touches feed a speed estimate, which becomes a braked fling when the finger lifts.
 */
#include "Pixwell/Nodes/PWNodeTemplate.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <vector>

#include "Pixwell/Nodes/PWAnimation.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Rendering/PWThread.h"
#include "Pixwell/Texturing/PWTextureManager.h"
#include "Pixwell/Touch/PWGeometry.h"
#include "platform/NotificationCenter.h"

namespace tonaro {

namespace {

constexpr const char* kAnimationsChanged = "animationsChanged";
/** A finger that rested this long before lifting does not fling. */
constexpr double kRestBeforeLiftSeconds = 0.1;
/** Fling speeds are limited to this many screen widths (heights) per second. */
constexpr double kMaxFlingScreensPerSecond = 5;

/** Nearest whole number in single precision, ties to even. */
double roundPixel(double v) {
    return double(std::nearbyint(float(v)));
}

/** Overlap on one axis; a zero-length extent touching the other counts. A negative length
 *  (a mirrored node) runs from its start the other way. */
bool overlaps(double aMin, double aLen, double bMin, double bLen) {
    // A start of 10 with length -4 becomes a start of 6 with length 4, so the test below sees only
    // forward extents.
    if (aLen < 0) aMin += aLen, aLen = -aLen;
    if (bLen < 0) bMin += bLen, bLen = -bLen;
    // The shared stretch runs from lo to hi. Extents 0 to 10 and 10 to 15 meet at lo = hi = 10,
    // which is no overlap unless one of them has length zero.
    const double lo = std::max(aMin, bMin), hi = std::min(aMin + aLen, bMin + bLen);
    return lo < hi || (lo == hi && (aLen == 0 || bLen == 0));
}

bool intersects(const platform::CGRect& a, const platform::CGRect& b) {
    return overlaps(a.origin.x, a.size.width, b.origin.x, b.size.width) &&
           overlaps(a.origin.y, a.size.height, b.origin.y, b.size.height);
}

// Keeps the sign, so a mirrored node stays mirrored; a factor of exactly 0 becomes +kMinScale.
double raisedScale(double factor) {
    if (std::fabs(factor) >= PWNodeTemplate::kMinScale) return factor;
    return factor < 0 ? -PWNodeTemplate::kMinScale : PWNodeTemplate::kMinScale;
}

double sign(double v) {
    return v > 0 ? 1 : (v < 0 ? -1 : 0);
}

} // namespace

// Starting out marked makes the first pre-render work out the frame and the off-screen state.
PWNodeTemplate::PWNodeTemplate(PWTextureManager* textureManager) : textureManager_(textureManager) {
    setFrameChanged(true);
}

PWNodeTemplate::~PWNodeTemplate() { endAliveToken(); }

// The flag falls under the token's own lock, so a thread holding that lock holds up the node's
// destruction until it lets go. A second call changes nothing.
void PWNodeTemplate::endAliveToken() {
    std::lock_guard guard(alive_->lock);
    alive_->alive = false;
}

PWThread& PWNodeTemplate::renderThread() const {
    return textureManager_ ? textureManager_->renderThread() : PWThread::sharedInstance();
}

// The change is counted before the frame is asked for, so that the frame finds the new count and
// does not reuse an outdated picture.
void PWNodeTemplate::requestRendering() const {
    countDrawingChange();
    renderThread().requireRenderingOfCountedChange();
}

// Each ancestor's count rises too, because a kept picture may belong to a group several levels up
// and includes what this node draws.
void PWNodeTemplate::countDrawingChange() const {
    for (const PWNodeTemplate* node = this; node; node = node->parentGroup_)
        node->drawingChanges_.fetch_add(1, std::memory_order_acq_rel);
}

// Counts the change but asks for no frame; the new order shows once the group has sorted, and
// sortNodes() asks for one.
void PWNodeTemplate::setZ(uint16_t z) {
    if (z == z_) return;
    z_ = z;
    countDrawingChange();
}

void PWNodeTemplate::postAnimationsChanged() {
    platform::NotificationCenter::defaultCenter().post(kAnimationsChanged);
}

std::string PWNodeTemplate::rectText(const platform::CGRect& rect) {
    // %g prints a double in at most 13 characters, so four of them and the punctuation fit well
    // within the buffer.
    char text[128];
    std::snprintf(text, sizeof text, "{{%g, %g}, {%g, %g}}", rect.origin.x, rect.origin.y, rect.size.width,
                  rect.size.height);
    return text;
}

std::string PWNodeTemplate::description() const {
    char text[512];
    std::snprintf(text, sizeof text, "<PWNodeTemplate | z=%u | alpha=%.2f | frame=%s | %svisible | %sscreen>",
                  unsigned(z_), double(getAlpha()), rectText(storedFrame()).c_str(), isVisible() ? "" : "in",
                  offScreen_ ? "off" : "on");
    return text;
}

// Geometry

void PWNodeTemplate::setPosition(platform::CGPoint position) {
    // A coordinate above the limit leaves the stored position as it is. The position can already
    // equal such a value, since the scroll limits write it without this test; then the off-screen
    // test is run again, as for any unchanged position.
    if (position.x > kMaxCoordinate || position.y > kMaxCoordinate) {
        if (position == this->position()) setOffScreenChanged(true);
        return;
    }
    // Comparison and store share one update, and the result picks the mark: a new position needs a
    // new frame, an equal one only a fresh off-screen test.
    const bool moved = geometry_.update([position](Geometry& g) {
        if (g.position == position) return false;
        g.position = position;
        return true;
    });
    if (moved)
        setFrameChanged(true);
    else
        setOffScreenChanged(true);
}

void PWNodeTemplate::setSize(const platform::CGSize& size) {
    if (size.width > kMaxCoordinate || size.height > kMaxCoordinate) {
        if (size == this->size()) setOffScreenChanged(true);
        return;
    }
    const bool resized = geometry_.update([&size](Geometry& g) {
        if (g.size == size) return false;
        // The rotation anchor keeps its relative place: at x = 50 in a width of 100 it moves to
        // 100 when the width becomes 200. With an old side of 0 there is no ratio to take, so the
        // anchor stays.
        if (g.size.width != 0 && g.size.height != 0) {
            g.rotationAnchor.x *= size.width / g.size.width;
            g.rotationAnchor.y *= size.height / g.size.height;
        }
        g.size = size;
        return true;
    });
    if (resized)
        setFrameChanged(true);
    else
        setOffScreenChanged(true);
}

void PWNodeTemplate::setAlignment(uint8_t alignment) {
    // Codes beyond the last alignment are taken as centre, which keeps column and row in
    // computedFrame() within 0 to 2.
    if (alignment > kMaxAlignment) alignment = kCentreAlignment;
    if (alignment_.exchange(alignment) == alignment) return;
    setFrameChanged(true);
}

// Clearing drops the frame mark alone. Setting it also starts whatever depends on the frame: the
// off-screen test, a pre-render pass, a new drawing and, for a scrollable node, the scrolled flag.
void PWNodeTemplate::setFrameChanged(bool changed) {
    frameChanged_.store(changed);
    if (!changed) return;
    offScreenChanged_.store(true);
    requestPreRender();
    requestRendering();
    if (scrollable_.load()) scrolled_.store(true);
}

// On the render thread a marked frame is brought up to date first. Other threads get a frame
// computed from the geometry and leave frame_ and the marks alone, as these belong to the passes.
platform::CGRect PWNodeTemplate::frame() {
    if (!PWThread::callingThreadRenders()) return storedFrame();
    if (frameChanged_.load()) updateFrame();
    return frame_.load();
}

// Unlike frame(), this does not refresh: on the render thread the result may lag behind the
// geometry while the frame is marked.
platform::CGRect PWNodeTemplate::storedFrame() const {
    return PWThread::callingThreadRenders() ? frame_.load() : computedFrame();
}

void PWNodeTemplate::updateFrameKeepingMark() {
    if (!PWThread::callingThreadRenders()) return;
    // The qualified call skips overrides, so only the base frame is refreshed. The mark then goes
    // back up, so that the pre-render pass still runs the overriding updateFrame() with its
    // further work, such as a group marking its children.
    PWNodeTemplate::updateFrame();
    frameChanged_.store(true);
    requestPreRender();
}

// Adds up the origins along the parent chain: a node at (10, 5) in a group at (100, 50) gives
// (110, 55). The size is the node's own; scale and rotation do not enter.
platform::CGRect PWNodeTemplate::getAbsoluteFrame() {
    platform::CGRect rect = frame();
    for (PWNodeTemplate* p = parentGroup_; p; p = p->parentGroup_) {
        // Binding a reference to a member of the returned rectangle keeps the whole temporary
        // alive until the end of the loop body.
        const platform::CGPoint& origin = p->frame().origin;
        rect.origin.x += origin.x;
        rect.origin.y += origin.y;
    }
    return rect;
}

platform::CGPoint PWNodeTemplate::getAbsolutePos() {
    return getAbsoluteFrame().origin;
}

// Without sub-pixel positions the half is rounded, ties to even: a length of 5 gives 2 and a
// length of 7 gives 4.
double PWNodeTemplate::halfSizeForAlignment(double length) const {
    return allowSubPx_ ? length / 2 : roundPixel(length / 2);
}

platform::CGRect PWNodeTemplate::computedFrame() const {
    const Geometry g = geometry_.load();
    // Columns of the alignment codes: 0 left, 1 centre, 2 right; rows bottom, middle, top.
    const uint8_t alignment = alignment_.load();
    // Code 5 is column 2, row 1: right, middle. For position (100, 50) and size 40 by 20 the
    // origin is then (60, 40), as the position names the point of the node that the alignment
    // picks.
    const int column = alignment % 3, row = alignment / 3;
    const double w = g.size.width, h = g.size.height;
    double x = g.position.x, y = g.position.y;
    if (column == 1) x -= halfSizeForAlignment(w);
    if (column == 2) x -= w;
    if (row == 1) y -= halfSizeForAlignment(h);
    if (row == 2) y -= h;
    return {{x, y}, g.size};
}

void PWNodeTemplate::updateFrame() {
    // The mark goes before the geometry is read: a change stored meanwhile marks the frame again.
    frameChanged_.store(false);
    const platform::CGRect frame = computedFrame();
    // An equal frame is not counted as a drawing change, so a mark that moved nothing leaves a
    // kept picture valid.
    if (!(frame == frame_.load())) {
        frame_.store(frame);
        countDrawingChange();
    }
    if (!offScreenChanged_.load()) setOffScreenChanged(true); // also when called outside a pass
}

bool PWNodeTemplate::missesScreen(const platform::CGRect& absolute) const {
    // Without a texture manager no screen rectangle is known, and the node counts as on screen.
    return textureManager_ && !intersects(absolute, textureManager_->screenRect());
}

void PWNodeTemplate::updateIsOffScreen() {
    // Cleared before the frames are read, so that a change arriving meanwhile sets the mark again
    // and is not lost.
    offScreenChanged_.store(false);
    setOffScreen(missesScreen(getAbsoluteFrame()));
}

void PWNodeTemplate::preRender() {
    // The frame comes first because the off-screen test depends on it; updateFrame() also sets the
    // mark tested next.
    if (frameChanged_.load()) updateFrame();
    if (offScreenChanged_.load()) updateIsOffScreen();
}

void PWNodeTemplate::setScale(platform::CGSize scale) {
    const platform::CGSize raised{raisedScale(scale.width), raisedScale(scale.height)};
    scale_.store(raised);
    scaling_ = raised.width + raised.height != 2;
    requestRendering();
}

void PWNodeTemplate::updateRotating() {
    // A node resting at an angle other than 0 counts as rotating too, so the flag stays up after
    // its motion ends.
    rotating_ = rotationAngle_ != 0 || rotationVelocity_ != 0 || rotationAcceleration_ != 0;
}

void PWNodeTemplate::setRotationAngle(float angle) {
    rotationAngle_ = angle;
    updateRotating();
    requestRendering();
}

void PWNodeTemplate::setRotationVelocity(float velocity) {
    rotationVelocity_ = velocity;
    updateRotating();
    // Velocity alone draws nothing new; the animate pass turns it into an angle in stepRotation().
    // Zero needs no pass of its own.
    if (velocity != 0) requestAnimate();
}

void PWNodeTemplate::setRotationAcceleration(float acceleration) {
    rotationAcceleration_ = acceleration;
    updateRotating();
    if (acceleration != 0) requestAnimate();
}

// Sets the mark on this node and its ancestors, since a pass goes down only into marked children.
// The node's own earlier mark does not end the walk: it may be left from a time when the node was
// hidden and its parents' marks were cleared.
void PWNodeTemplate::markUp(std::atomic<bool> PWNodeTemplate::*mark) {
    // A marked ancestor is visited by the pass (its ancestors are marked too), or is
    // being visited and has not reached this child yet.
    for (PWNodeTemplate* node = this; node; node = node->parentGroup_)
        if ((node->*mark).exchange(true) && node != this) return;
    renderThread().wake(); // a resting display link runs the pass within a frame
}

// Visibility and colour

void PWNodeTemplate::setVisible(bool visible) {
    if (visible_.exchange(visible) == visible) return;
    if (visible) {
        // Hidden children keep their marks while their parents' are cleared: mark the whole chain.
        for (PWNodeTemplate* node = this; node; node = node->parentGroup_) {
            // Unlike markUp(), this does not stop at an ancestor already marked, because that mark
            // may itself be a leftover with cleared ones above it.
            node->animateWanted_.store(true);
            node->preRenderWanted_.store(true);
        }
    }
    requestRendering();
    // Hiding makes areAnimationsActive() false, so the notification goes out only when the node is
    // shown with something running.
    if (areAnimationsActive()) postAnimationsChanged();
}

// Alpha 0 counts as invisible here, whereas the animation queries ask visible() alone. A node
// fading in from alpha 0 thus still counts as animating.
bool PWNodeTemplate::isVisible() const {
    return visible() && getAlpha() > 0.0f;
}

bool PWNodeTemplate::isReallyVisible() const {
    for (const PWNodeTemplate* n = this; n; n = n->parentGroup_)
        if (!n->isVisible()) return false;
    return true;
}

bool PWNodeTemplate::isTranslucent() const {
    return getAlpha() != 1.0f;
}

bool PWNodeTemplate::addPictureKey(PWPictureCache::Key& key) const {
    const platform::CGRect& f = storedFrame();
    key.add(this).add(uint64_t(visible())).add(uint64_t(offScreen())).add(uint64_t(frameChanged()));
    key.add(f.origin.x).add(f.origin.y).add(f.size.width).add(f.size.height);
    key.add(getColor()).add(uint64_t(z())).add(double(rotationAngle())).add(scale().width).add(scale().height);
    key.add(position().x).add(position().y).add(uint64_t(rotating())).add(uint64_t(scaling()));
    // False tells the group that this class cannot name what it draws, so a kept picture gives way
    // to direct drawing. The state above is in the key all the same.
    return false;
}

bool PWNodeTemplate::hasColor() const {
    platform::SemaphoreGuard guard(colorLock_);
    return !color_.isWhite();
}

PWColor PWNodeTemplate::getColor() const {
    platform::SemaphoreGuard guard(colorLock_);
    return color_;
}

float PWNodeTemplate::getAlpha() const {
    platform::SemaphoreGuard guard(colorLock_);
    return color_.alpha();
}

void PWNodeTemplate::setAlpha(float alpha) {
    {
        platform::SemaphoreGuard guard(colorLock_);
        // An equal alpha asks for no frame. The lock ends with this block, so it is not held while
        // parents and the render thread are told.
        if (color_.alpha() == alpha) return;
        color_.setAlpha(alpha);
    }
    requestRendering();
}

void PWNodeTemplate::setColor(const PWColor& color) {
    // The argument may be a reference to this node's own colour, in which case there is nothing to
    // copy or compare.
    if (&color == &color_) return;
    bool same;
    {
        platform::SemaphoreGuard guard(colorLock_);
        same = color_ == color;
        color_ = color;
    }
    if (same)
        renderThread().requireRenderingOfCountedChange(); // a frame, but nothing drawn changed
    else
        requestRendering();
}

void PWNodeTemplate::glColor() const {
    platform::SemaphoreGuard guard(colorLock_);
    color_.glColor();
}

// Motion and scrolling

void PWNodeTemplate::setVelocity(platform::CGPoint velocity) {
    // Changing to zero still posts, so observers also hear of a stop; setting the same velocity
    // again is silent.
    if (velocity == velocity_.load()) return;
    velocity_.store(velocity);
    requestAnimate();
    postAnimationsChanged();
}

void PWNodeTemplate::setAcceleration(platform::CGPoint acceleration) {
    if (acceleration == acceleration_.load()) return;
    acceleration_.store(acceleration);
    requestAnimate();
    postAnimationsChanged();
}

void PWNodeTemplate::setScrollMinPos(platform::CGPoint pos) {
    geometry_.update([pos](Geometry& g) {
        g.scrollMinPos = pos;
        // The position is raised to the new minimum in the same update, so nobody reads the new
        // limit with a position still below it: -50 becomes 0 when the minimum becomes 0.
        g.position = {std::max(g.position.x, pos.x), std::max(g.position.y, pos.y)};
        return true;
    });
    setFrameChanged(true);
}

void PWNodeTemplate::setScrollMaxPos(platform::CGPoint pos) {
    geometry_.update([pos](Geometry& g) {
        g.scrollMaxPos = pos;
        g.position = {std::min(g.position.x, pos.x), std::min(g.position.y, pos.y)};
        return true;
    });
    setFrameChanged(true);
}

void PWNodeTemplate::touchBegan(platform::CGPoint point) {
    // The acceleration goes first. With the velocity zeroed first, an animate pass in between
    // could set the node moving again from the acceleration left over.
    setAcceleration({0, 0});
    setVelocity({0, 0});
    scrollTargetEnabled_.store(false);
    touched_ = true;
    touchMoveStartPos_ = point;
    touchMoveLastTime_ = renderThread().getMachTime();
    touchMoveSpeed_ = {0, 0};
}

namespace {

/** The finger moves back toward where this direction began, or not at all. */
bool turningBack(double from, double to, double start, float d) {
    // With a start at 100, moving from 120 to 110 is turning back; going on to 95 passes the start
    // and counts as movement.
    return d == 0 || (to < from && to > start) || (to > from && to < start);
}

/** The geometric mean of the previous estimate and this event's speed, signed by d. */
double estimatedSpeed(double speed, float d, double seconds) {
    // Without an earlier estimate the event's own speed stands in, so the mean equals it. With an
    // estimate of 400 and 9 units in 0.01 s, a speed of 900, the result is 600. No movement gives
    // 0; seconds must be above 0.
    if (speed == 0) speed = d / seconds;
    return sign(d) * std::sqrt(std::fabs(speed) * std::fabs(d) / seconds);
}

} // namespace

void PWNodeTemplate::touchMovedFrom(platform::CGPoint from, platform::CGPoint to) {
    const float dx = float(to.x - from.x), dy = float(to.y - from.y);
    setAcceleration({0, 0});
    setVelocity({0, 0});
    PWThread& thread = renderThread();
    // Both axes must be turning back or still. Such an event moves nothing but becomes the new
    // start, so the next one in the same direction scrolls again.
    if (turningBack(from.x, to.x, touchMoveStartPos_.x, dx) &&
        turningBack(from.y, to.y, touchMoveStartPos_.y, dy)) {
        touchMoveStartPos_ = to;
        touchMoveSpeed_ = {0, 0};
    } else {
        const Geometry g = geometry_.load();
        setPosition({clampFloat(float(g.scrollMinPos.x), float(g.position.x + dx), float(g.scrollMaxPos.x)),
                     clampFloat(float(g.scrollMinPos.y), float(g.position.y + dy), float(g.scrollMaxPos.y))});
        // Two events at the same clock reading would divide by zero, so they reset the estimate.
        const double t = thread.getElapsedSecondsSince(touchMoveLastTime_);
        if (t > 0)
            touchMoveSpeed_ = {estimatedSpeed(touchMoveSpeed_.x, dx, t),
                               estimatedSpeed(touchMoveSpeed_.y, dy, t)};
        else
            touchMoveSpeed_ = {0, 0};
    }
    // Taken on turning back as well, so that the next speed covers only its own interval and
    // touchEnded() measures the rest from the last event.
    touchMoveLastTime_ = thread.getMachTime();
    touched_ = true;
    scrolled_.store(true);
    scrollTargetEnabled_.store(false);
    requestRendering();
}

// Returns the acceleration against v: the ordinary braking, or the stronger one that halts exactly
// at the limit. At speed 1000 with 250 left, the limit needs -1000 * 1000 / 2 / 250 = -2000, which
// wins over an ordinary -600. Zero means there is nothing to brake: no speed, no scroll range, or
// already at the limit ahead.
double PWNodeTemplate::flingBraking(double v, double pos, double minPos, double maxPos, float fps) const {
    if (v == 0 || minPos == maxPos) return 0;
    const double a = -v * scrollDecelleration_ * fps;
    if (v > 0) {
        if (pos == maxPos) return 0;
        return std::min(a, -v * v / 2 / (maxPos - pos));
    }
    if (pos == minPos) return 0;
    return std::max(a, v * v / 2 / (pos - minPos));
}

void PWNodeTemplate::touchEnded(platform::CGPoint) {
    touched_ = false;
    PWThread& thread = renderThread();
    if (thread.getElapsedSecondsSince(touchMoveLastTime_) > kRestBeforeLiftSeconds) touchMoveSpeed_ = {0, 0};
    const platform::CGRect screen = textureManager_ ? textureManager_->screenRect() : platform::CGRect{};
    const double maxX = kMaxFlingScreensPerSecond * screen.size.width;
    const double maxY = kMaxFlingScreensPerSecond * screen.size.height;
    // On a screen 1080 wide the horizontal speed is held within -5400 to 5400 per second.
    const double vx = std::clamp(touchMoveSpeed_.x, -maxX, maxX);
    const double vy = std::clamp(touchMoveSpeed_.y, -maxY, maxY);
    const float fps = thread.fps();
    const Geometry g = geometry_.load();
    const double ax = flingBraking(vx, g.position.x, g.scrollMinPos.x, g.scrollMaxPos.x, fps);
    const double ay = flingBraking(vy, g.position.y, g.scrollMinPos.y, g.scrollMaxPos.y, fps);
    // One braked axis is enough to start the fling. An axis already at the limit ahead gets its
    // speed without braking, and in a scrollable node stepPosition() halts it there on its first
    // step.
    if (ax != 0 || ay != 0) {
        setAcceleration({ax, ay});
        setVelocity({vx, vy});
    }
    scrolled_.store(true);
    scrollTargetEnabled_.store(false);
    requestRendering();
}

void PWNodeTemplate::scrollToPos(platform::CGPoint target, float duration) {
    if (duration <= 0) {
        setAcceleration({0, 0});
        setVelocity({0, 0});
        setPosition(target);
        return;
    }
    // The target lets stepPosition() end a scrollable node exactly there, since steps of finite
    // length overshoot the smooth curve computed below.
    scrollTarget_.store(target);
    scrollTargetEnabled_.store(true);
    const auto axis = [duration](double to, double from, double& v, double& a) {
        const float distance = float(to - from);
        // Starts at twice the average speed and brakes evenly to 0 at the target: 100 units in 0.5
        // s give v = 400 and a = -800. At 10 frames per second the steps are 40, 32, 24 and 16,
        // and the fourth passes 100 and is cut to it.
        v = 2 * distance / duration;
        // A distance of 0 would give 0 / 0, so such an axis gets no acceleration.
        a = distance == 0 ? 0 : -(v * v) / 2 / distance;
    };
    platform::CGPoint v, a;
    const platform::CGPoint at = position();
    axis(target.x, at.x, v.x, a.x);
    axis(target.y, at.y, v.y, a.y);
    setVelocity(v);
    setAcceleration(a);
}

// One motion step

bool PWNodeTemplate::stepPosition(AxisStep axis, float fps) {
    double& pos = *axis.position;
    const double v = axis.velocity->load(std::memory_order_relaxed);
    if (v == 0) return false;
    const double old = pos;
    pos = old + v / fps;
    if (scrollable_.load()) {
        bool stop = false;
        double stopAt = 0;
        if (scrollTargetEnabled_.load()) {
            const double t = axis.target;
            // Stops when the step reaches or passes the target, when the motion leads away from
            // it, or when the axis already stands on it. From 90 with a target of 100, a step of
            // 16 ends at 100 instead of 106.
            stop = (t < old && (pos <= t || v > 0)) || (t > old && (pos >= t || v < 0)) || t == old;
            stopAt = t;
        }
        // The scroll limits count only when the target has not already decided where to stop.
        if (!stop && pos <= axis.minPos) {
            stop = true;
            stopAt = axis.minPos;
        } else if (!stop && pos >= axis.maxPos) {
            stop = true;
            stopAt = axis.maxPos;
        }
        if (stop) {
            pos = stopAt;
            // The acceleration must go with the velocity: stepVelocity() runs next and would
            // otherwise start the axis moving again.
            axis.acceleration->store(0, std::memory_order_relaxed);
            axis.velocity->store(0, std::memory_order_relaxed);
            postAnimationsChanged();
        }
    }
    // The rounded value is what gets stored, so fractions are not carried over to the next step.
    if (!allowSubPx_) pos = roundPixel(pos);
    return true;
}

void PWNodeTemplate::stepVelocity(AxisStep axis, float fps) {
    const double a = axis.acceleration->load(std::memory_order_relaxed);
    if (a == 0) return;
    const double old = axis.velocity->load(std::memory_order_relaxed);
    const double v = old + a / fps;
    axis.velocity->store(v, std::memory_order_relaxed);
    // A velocity that reaches or crosses 0 has been braked to a halt. At speed 30 with
    // acceleration -2400 and 60 frames per second it would become -10 and run backwards; instead
    // both are set to 0.
    if (accelStopAtHalt_ && (v == 0 || (old > 0 && v < 0) || (old < 0 && v > 0))) {
        axis.acceleration->store(0, std::memory_order_relaxed);
        axis.velocity->store(0, std::memory_order_relaxed);
        setFrameChanged(true);
        requestRendering();
        postAnimationsChanged();
    }
}

// Here the velocity is stepped first and the angle uses the new value, while x and y move by the
// velocity from before the step.
void PWNodeTemplate::stepRotation(float fps) {
    if (const float acceleration = rotationAcceleration_.load(); acceleration != 0) {
        rotationVelocity_.store(rotationVelocity_.load() + acceleration / fps);
        requestRendering();
    }
    if (const float velocity = rotationVelocity_.load(); velocity != 0) {
        rotationAngle_.store(rotationAngle_.load() + velocity / fps);
        requestRendering();
    }
}

void PWNodeTemplate::animate() {
    const float fps = renderThread().fps();
    const Geometry g = geometry_.load();
    platform::CGPoint at = g.position;
    const platform::CGPoint target = scrollTarget_.load();
    const AxisStep x{&at.x, &velocity_.x, &acceleration_.x, target.x, g.scrollMinPos.x, g.scrollMaxPos.x};
    const AxisStep y{&at.y, &velocity_.y, &acceleration_.y, target.y, g.scrollMinPos.y, g.scrollMaxPos.y};
    // Steps are divided by the frame rate, so without a positive one only the queued animations
    // run.
    if (fps > 0) {
        const bool movedX = stepPosition(x, fps), movedY = stepPosition(y, fps);
        if (movedX || movedY) {
            // Only the position is written back, so a size or scroll limit stored since g was read
            // is kept.
            geometry_.update([at](Geometry& g) {
                g.position = at;
                return true;
            });
            setFrameChanged(true);
            requestRendering();
        }
        stepVelocity(x, fps);
        stepVelocity(y, fps);
        stepRotation(fps);
    }
    // Runs after the motion, so an active move animation has the last word on the position.
    animationPass();
    // The request is renewed only while something is left to do; otherwise the node drops out of
    // the animate pass.
    if (keepsAnimating()) keepAnimateRequest();
}

// Wider than areAnimationsActive(): rotation keeps the passes coming as well, and visibility is
// not asked.
bool PWNodeTemplate::keepsAnimating() const {
    if (!velocity_.isZero() || !acceleration_.isZero()) return true;
    if (rotationVelocity_ != 0 || rotationAcceleration_ != 0) return true;
    platform::SemaphoreGuard guard(aniLock_);
    return !animations_.empty();
}

bool PWNodeTemplate::animationsPending() const {
    if (!animateRequested()) return false;
    // A hidden ancestor keeps the pass from coming down here, so the request waits and does not
    // count as pending.
    for (const PWNodeTemplate* node = this; node; node = node->parentGroup_)
        if (!node->visible()) return false;
    return areAnimationsActive();
}

bool PWNodeTemplate::areAnimationsActive() const {
    if (!visible()) return false;
    {
        platform::SemaphoreGuard guard(aniLock_);
        if (!animations_.empty()) return true;
    }
    return !velocity_.isZero() || !acceleration_.isZero();
}

// Animations

PWAnimation* PWNodeTemplate::addAnimation(const PWAnimation& animation) {
    // An unknown type or a duration of 0 or less is refused; animationPass() divides by the
    // duration.
    if (animation.type() < 0 || animation.type() > PWAnimation::kLastType || animation.duration() <= 0)
        return nullptr;
    auto record = std::make_unique<PWAnimation>(animation);
    if (record->exponent() <= 0) record->setExponent(1);
    // Taken before the move empties record. The queue owns the animation, so the pointer is good
    // only until the animation is removed, which animationPass() does by itself after the end.
    PWAnimation* queued = record.get();
    {
        platform::SemaphoreGuard guard(aniLock_);
        animations_.insert(std::move(record));
    }
    requestAnimate();
    postAnimationsChanged();
    return queued;
}

void PWNodeTemplate::removeAnimation(const PWAnimation* animation) {
    {
        platform::SemaphoreGuard guard(aniLock_);
        // Compares addresses without following the pointer, so one whose animation is already gone
        // is simply not found.
        std::erase_if(animations_, [animation](const auto& a) { return a.get() == animation; });
    }
    postAnimationsChanged();
}

// Drops the animations where they stand; finishAnimations() is the way to apply their end values
// first.
void PWNodeTemplate::removeAnimations() {
    {
        platform::SemaphoreGuard guard(aniLock_);
        animations_.clear();
    }
    postAnimationsChanged();
}

bool PWNodeTemplate::isAnimationTypeActive(int32_t type) const {
    platform::SemaphoreGuard guard(aniLock_);
    return std::any_of(animations_.begin(), animations_.end(),
                       [type](const auto& a) { return a->type() == type; });
}

void PWNodeTemplate::finishAnimations() {
    {
        platform::SemaphoreGuard guard(aniLock_);
        for (const auto& a : animations_) {
            a->setLoop(false);
            // Progress of exactly 1 makes the pass below apply the end value. That is a full
            // animate(), so velocity and rotation advance one step too.
            a->setProgress(1);
        }
    }
    animate();
    removeAnimations();
}

void PWNodeTemplate::finishAnimationsOfType(int32_t type) {
    std::vector<const PWAnimation*> finished;
    {
        platform::SemaphoreGuard guard(aniLock_);
        for (const auto& a : animations_) {
            if (a->type() != type) continue;
            a->setProgress(1);
            // Remembered one by one, so that an animation of the same type added after the lock is
            // released is not erased unplayed.
            finished.push_back(a.get());
        }
    }
    animate();
    {
        platform::SemaphoreGuard guard(aniLock_);
        std::erase_if(animations_, [&finished](const auto& a) {
            return std::find(finished.begin(), finished.end(), a.get()) != finished.end();
        });
    }
    postAnimationsChanged();
}

void PWNodeTemplate::animationPass() {
    std::vector<const PWAnimation*> ended;
    bool hide = false;
    {
        platform::SemaphoreGuard guard(aniLock_);
        if (animations_.empty()) return;
        const float fps = renderThread().fps();
        for (const auto& record : animations_) {
            PWAnimation& a = *record;
            // Progress above 1 means the end value was applied in the previous pass. A looping
            // animation wraps from 1.1 to about 0.1 and goes on; others are collected, since
            // removing them here would disturb the loop and take aniLock_ again.
            if (a.progress() > 1) {
                if (!a.loop()) {
                    ended.push_back(&a);
                    hide = hide || a.hideWhenFinished();
                    continue;
                }
                float p = a.progress();
                while (p >= 1)
                    p -= 1;
                a.setProgress(p);
            }
            // Runs with aniLock_ held, so the setters it calls must not take that lock.
            applyAnimation(a);
            // Progress is capped at 1 so that the end value is applied exactly once; 1.1 then
            // marks it as shown. A 0.5 s animation at 60 frames per second advances by 1/30 per
            // pass.
            if (a.progress() == 1)
                a.setProgress(1.1f);
            else
                a.setProgress(std::min(a.progress() + 1 / (a.duration() * fps), 1.0f));
        }
    }
    // Waits until the lock is released, because setVisible() and removeAnimation() take aniLock_
    // themselves.
    if (hide) setVisible(false);
    for (const PWAnimation* a : ended)
        removeAnimation(a);
}

void PWNodeTemplate::applyAnimation(const PWAnimation& a) {
    const double t = a.easedProgress();
    // Rises from 0 to 1 at the halfway point and falls back to 0, so the pulse types end where
    // they began.
    const double pulse = std::sin(std::numbers::pi * t);
    const auto between = [](double start, double end, double fraction, double current) {
        // Equal start and end leave that axis at its current value: a move with the same x at both
        // ends changes only y, and x stays free for other motion.
        return start == end ? current : start + (end - start) * fraction;
    };
    const platform::CGPoint& s = a.startCoord();
    const platform::CGPoint& e = a.endCoord();
    switch (a.type()) {
    case PWAnimation::kMove:
    case PWAnimation::kResize: {
        const bool move = a.type() == PWAnimation::kMove;
        const Geometry g = geometry_.load();
        const double cx = move ? g.position.x : g.size.width, cy = move ? g.position.y : g.size.height;
        double x = between(s.x, e.x, t, cx), y = between(s.y, e.y, t, cy);
        if (!allowSubPx_) {
            x = roundPixel(x);
            y = roundPixel(y);
        }
        if (move)
            setPosition({x, y});
        else
            setSize({x, y});
        break;
    }
    case PWAnimation::kFade:
        // Has no such exception: equal start and end values set that alpha. From 0.2 to 1 at t =
        // 0.5 the result is 0.6.
        setAlpha(float(a.startValue() + t * (a.endValue() - a.startValue())));
        break;
    case PWAnimation::kPulseAlpha:
        setAlpha(float(a.startValue() + pulse * (a.endValue() - a.startValue())));
        break;
    case PWAnimation::kScale:
    case PWAnimation::kPulseScale: {
        const double f = a.type() == PWAnimation::kScale ? t : pulse;
        const platform::CGSize now = scale();
        setScale({between(s.x, e.x, f, now.width), between(s.y, e.y, f, now.height)});
        break;
    }
    case PWAnimation::kWobble:
        // Uses the plain progress, not the eased one. The end value is the swing and the start
        // value a phase in turns: with 10 and 0, progress 0.25 gives 10. The last step is set to 0
        // outright, since a phase such as 0.25 would otherwise leave the node tilted.
        setRotationAngle(a.progress() == 1 ? 0.0f
                                           : float(a.endValue() * std::sin(2 * std::numbers::pi *
                                                                           (a.progress() + a.startValue()))));
        break;
    default:
        break;
    }
}

} // namespace tonaro
