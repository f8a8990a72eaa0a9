/*
 * Turns platform touches into records in scene pixels and follows their movement. Construction
 * fixes the id, the start point and the ample-move threshold; later updates replace the current
 * and previous points and compare the current one with that start. Both paths convert locations
 * through the same function, so their points are comparable.
 */
#include "Pixwell/Touch/PWTouch.h"

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>

#include "platform/Touch.h"
#include "platform/View.h"

namespace tonaro {

namespace {

/** The threshold is 10 pixels per 480 of scene height. */
constexpr float kAmpleMovePixels = 10.0f;
constexpr float kAmpleMoveReferenceHeight = 480.0f;

struct ViewMetrics {
    float scale = 1;
    double sceneHeight = 0; // pixels: the smaller side of the view
};

// Without a view the defaults stay: scenePoint then only negates y, and the threshold becomes 0.
ViewMetrics metricsOf(const platform::Touch& touch) {
    ViewMetrics m;
    if (!touch.view) return m;
    m.scale = touch.view->contentScaleFactor();
    const CGRect b = touch.view->bounds();
    m.sceneHeight = std::min(b.size.width * double(m.scale), b.size.height * double(m.scale));
    return m;
}

std::string pointText(CGPoint p) {
    char text[64];
    std::snprintf(text, sizeof text, "{%g, %g}", p.x, p.y);
    return text;
}

} // namespace

// Scales to pixels, then flips y. With 480 × 320 point bounds at scale 2 the scene height is 640,
// so y = 100 becomes 640 - 200 = 440.
CGPoint PWTouch::scenePoint(const platform::Touch& touch, CGPoint location) {
    const ViewMetrics m = metricsOf(touch);
    return {location.x * double(m.scale), m.sceneHeight - location.y * double(m.scale)};
}

uint32_t PWTouch::idOf(const platform::Touch& touch) {
    return uint32_t(touch.hash & 0xFFFFFFFFu);
}

// posStart_ and posPrev_ copy pos_, which relies on pos_ being declared before them. A scene
// height of 640 gives a threshold of 640 * 10 / 480, about 13.3 pixels.
PWTouch::PWTouch(const platform::Touch& touch)
    : touchId_(idOf(touch)), phase_(int64_t(touch.phase)), pos_(scenePoint(touch, touch.location)),
      posStart_(pos_), posPrev_(pos_), amplyMoveThreshold_(float(metricsOf(touch).sceneHeight) *
                                                           kAmpleMovePixels / kAmpleMoveReferenceHeight) {}

PWTouch::PWTouch(const PWTouch& other, CGPoint offset)
    : touchId_(other.touchId_), phase_(other.phase_), pos_(CGPointMinusPoint(other.pos_, offset)),
      posStart_(CGPointMinusPoint(other.posStart_, offset)),
      posPrev_(CGPointMinusPoint(other.posPrev_, offset)), flag_(other.flag_), movedX_(other.movedX_),
      movedY_(other.movedY_), movedAmplyX_(other.movedAmplyX_), movedAmplyY_(other.movedAmplyY_),
      amplyMoveThreshold_(other.amplyMoveThreshold_) {}

void PWTouch::updateFromUITouch(const platform::Touch& touch) {
    phase_ = int64_t(touch.phase);
    pos_ = scenePoint(touch, touch.location);
    posPrev_ = scenePoint(touch, touch.previousLocation);
    // The flags are not reset, so a touch that returns to its start still counts as moved. Each
    // axis is judged alone: 10 pixels on both axes stay below a threshold of 13.3, although the
    // diagonal is about 14.1.
    if (pos_.x != posStart_.x) movedX_ = true;
    if (pos_.y != posStart_.y) movedY_ = true;
    if (movedX_ && std::fabs(pos_.x - posStart_.x) > double(amplyMoveThreshold_)) movedAmplyX_ = true;
    if (movedY_ && std::fabs(pos_.y - posStart_.y) > double(amplyMoveThreshold_)) movedAmplyY_ = true;
}

bool PWTouch::isEqualToUITouch(const platform::Touch& touch) const {
    return idOf(touch) == touchId_;
}

// Moving the start along with the other points keeps their differences, on which the movement
// tests rest.
void PWTouch::shiftBy(CGPoint p) {
    pos_ = CGPointPlusPoint(pos_, p);
    posStart_ = CGPointPlusPoint(posStart_, p);
    posPrev_ = CGPointPlusPoint(posPrev_, p);
}

std::string PWTouch::description() const {
    char text[256];
    std::snprintf(text, sizeof text,
                  "<%s | ID=%u | phase=%" PRIu64 " | pos=%s | posStart=%s | posPrev=%s | flag=%i>", "PWTouch",
                  touchId_, uint64_t(phase_), pointText(pos_).c_str(), pointText(posStart_).c_str(),
                  pointText(posPrev_).c_str(), flag_);
    return text;
}

} // namespace tonaro
