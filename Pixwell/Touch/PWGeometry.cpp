/*
 * Does the view arithmetic on points, sizes and rectangles in double precision, with conversions
 * to and from the compact float records. The functions take values and return new ones without
 * shared state, and the rectangle shifts build on the point sums. The last function hands a task
 * to the main queue instead.
 */
#include "Pixwell/Touch/PWGeometry.h"

#include "platform/Dispatch.h"

namespace tonaro {

CGPoint PWCGPointToCGPoint(PWCGPoint p) {
    return {double(p.x), double(p.y)};
}

CGSize PWCGSizeToCGSize(PWCGSize s) {
    return {double(s.width), double(s.height)};
}

// Narrowing rounds to float, so a round trip can change a coordinate: 16777217 comes back as
// 16777216.
PWCGPoint CGPointToPWCGPoint(CGPoint p) {
    return {float(p.x), float(p.y)};
}

PWCGSize CGSizeToPWCGSize(CGSize s) {
    return {float(s.width), float(s.height)};
}

int32_t clampSInt32(int32_t min, int32_t value, int32_t max) {
    // The order decides the case min > max: clampSInt32(5, 3, 2) goes to 5 and then to 2.
    if (value < min) value = min;
    if (value > max) value = max;
    return value;
}

float clampFloat(float min, float value, float max) {
    // NaN is the one value unequal to itself. Both comparisons below are false for it, so without
    // this test it would be returned.
    if (value != value) value = min;
    if (value < min) value = min;
    if (value > max) value = max;
    return value;
}

bool CGRectContainsPoints(const CGRect& rect, CGPoint p1, CGPoint p2) {
    return CGRectContainsPoint(rect, p1) && CGRectContainsPoint(rect, p2);
}

CGRect CGRectPlusPoint(const CGRect& rect, CGPoint p) {
    return {CGPointPlusPoint(rect.origin, p), rect.size};
}

CGRect CGRectPlusPoints(const CGRect& rect, CGPoint p1, CGPoint p2) {
    return {CGPointPlusPoints(rect.origin, p1, p2), rect.size};
}

CGRect CGRectUpsize(const CGRect& rect, float factor) {
    // The origin is derived from the rounded size, which keeps the centre. A 100 × 50 rectangle at
    // (10, 20) with factor 1.5 becomes 150 × 75 at (-15, 7.5).
    const double w = float(rect.size.width * double(factor));
    const double h = float(rect.size.height * double(factor));
    return CGRectMake(rect.origin.x - (w - rect.size.width) / 2, rect.origin.y - (h - rect.size.height) / 2,
                      w, h);
}

CGRect CGRectWithSize(const CGRect& rect, CGSize size) {
    // A larger size gives a negative shift: going from width 100 to 140 moves x by -20.
    return CGRectMake(rect.origin.x + (rect.size.width - size.width) / 2,
                      rect.origin.y + (rect.size.height - size.height) / 2, size.width, size.height);
}

CGSize CGSizePlusWidth(CGSize size, float dw) {
    return {size.width + double(dw), size.height};
}

CGSize CGSizePlusHeight(CGSize size, float dh) {
    return {size.width, size.height + double(dh)};
}

CGSize CGSizePlusSize(CGSize a, CGSize b) {
    return {a.width + b.width, a.height + b.height};
}

CGSize CGSizeTimesFactor(CGSize size, float factor) {
    return {size.width * double(factor), size.height * double(factor)};
}

CGPoint CGPointMinusPoint(CGPoint p, CGPoint q) {
    return {p.x - q.x, p.y - q.y};
}

CGPoint CGPointMinusPoints(CGPoint p, CGPoint q, CGPoint r) {
    return {p.x - q.x - r.x, p.y - q.y - r.y};
}

CGPoint CGPointPlusPoint(CGPoint p, CGPoint q) {
    return {p.x + q.x, p.y + q.y};
}

CGPoint CGPointPlusPoints(CGPoint p, CGPoint q, CGPoint r) {
    return {p.x + q.x + r.x, p.y + q.y + r.y};
}

CGPoint CGPointPlusX(CGPoint p, float dx) {
    return {p.x + double(dx), p.y};
}

CGPoint CGPointPlusY(CGPoint p, float dy) {
    return {p.x, p.y + double(dy)};
}

CGPoint CGPointPlusXY(CGPoint p, float dx, float dy) {
    return {p.x + double(dx), p.y + double(dy)};
}

// The task has finished when this returns, so it may refer to the caller's locals. A caller off
// the main thread must not hold a lock that the main thread needs, because it waits here.
void runOnMainQueueWithoutDeadlocking(const std::function<void()>& task) {
    platform::runOnMainWithoutDeadlocking(task);
}

} // namespace tonaro
