#pragma once
// Points, sizes and rectangles in double precision, as the drawing and view code uses them.

namespace platform {

struct CGPoint {
    double x = 0, y = 0;
    bool operator==(const CGPoint&) const = default;
};

struct CGSize {
    double width = 0, height = 0;
    bool operator==(const CGSize&) const = default;
};

struct CGRect {
    CGPoint origin;
    CGSize size;
    bool operator==(const CGRect&) const = default;
};

/** a − b: a point relative to the origin b. */
inline CGPoint CGPointMinus(CGPoint a, CGPoint b) {
    return {a.x - b.x, a.y - b.y};
}

inline CGPoint CGPointMake(double x, double y) {
    return {x, y};
}
inline CGSize CGSizeMake(double w, double h) {
    return {w, h};
}
inline CGRect CGRectMake(double x, double y, double w, double h) {
    return {{x, y}, {w, h}};
}

/** x from the origin inclusive to origin + width exclusive, likewise y; a rectangle of
    negative size is taken in its standard form (origin at the smaller corner). */
bool CGRectContainsPoint(const CGRect& rect, const CGPoint& point);

} // namespace platform
