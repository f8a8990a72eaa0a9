#pragma once
// Small helpers that all views use: points, sizes, rectangles, clamping, the main queue.

#include <cstdint>
#include <functional>

#include "platform/Geometry.h"

namespace tonaro {

using platform::CGPoint;
using platform::CGPointMake;
using platform::CGRect;
using platform::CGRectContainsPoint;
using platform::CGRectMake;
using platform::CGSize;
using platform::CGSizeMake;

/** A point in single precision, for compact storage. */
struct PWCGPoint {
    float x = 0, y = 0;
    bool operator==(const PWCGPoint&) const = default;
};

/** A size in single precision, for compact storage. */
struct PWCGSize {
    float width = 0, height = 0;
    bool operator==(const PWCGSize&) const = default;
};

CGPoint PWCGPointToCGPoint(PWCGPoint p);
CGSize PWCGSizeToCGSize(PWCGSize s);
PWCGPoint CGPointToPWCGPoint(CGPoint p);
PWCGSize CGSizeToPWCGSize(CGSize s);

/** value raised to min, then lowered to max (max wins when min > max). */
int32_t clampSInt32(int32_t min, int32_t value, int32_t max);
/** The same in single precision; NaN yields min. */
float clampFloat(float min, float value, float max);

bool CGRectContainsPoints(const CGRect& rect, CGPoint p1, CGPoint p2);
/** Origin moved by p, size kept. */
CGRect CGRectPlusPoint(const CGRect& rect, CGPoint p);
/** Origin moved by p1 + p2. */
CGRect CGRectPlusPoints(const CGRect& rect, CGPoint p1, CGPoint p2);
/** Size times factor (each product in single precision), about the same centre. */
CGRect CGRectUpsize(const CGRect& rect, float factor);
/** The given size about the same centre. */
CGRect CGRectWithSize(const CGRect& rect, CGSize size);

CGSize CGSizePlusWidth(CGSize size, float dw);
CGSize CGSizePlusHeight(CGSize size, float dh);
CGSize CGSizePlusSize(CGSize a, CGSize b);
CGSize CGSizeTimesFactor(CGSize size, float factor);

CGPoint CGPointMinusPoint(CGPoint p, CGPoint q);
CGPoint CGPointMinusPoints(CGPoint p, CGPoint q, CGPoint r);
CGPoint CGPointPlusPoint(CGPoint p, CGPoint q);
CGPoint CGPointPlusPoints(CGPoint p, CGPoint q, CGPoint r);
CGPoint CGPointPlusX(CGPoint p, float dx);
CGPoint CGPointPlusY(CGPoint p, float dy);
CGPoint CGPointPlusXY(CGPoint p, float dx, float dy);

/** Runs the task at once on the main thread, otherwise synchronously on the main queue
    (the caller waits). */
void runOnMainQueueWithoutDeadlocking(const std::function<void()>& task);

} // namespace tonaro
