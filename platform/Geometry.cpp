/*
 * Tests a point against a rectangle, first turning negative sizes round: x 10 with width −4
 * becomes x 6, width 4.
 */
#include "platform/Geometry.h"

namespace platform {

bool CGRectContainsPoint(const CGRect& rect, const CGPoint& point) {
    double x = rect.origin.x, w = rect.size.width;
    double y = rect.origin.y, h = rect.size.height;
    if (w < 0) {
        x += w;
        w = -w;
    }
    if (h < 0) {
        y += h;
        h = -h;
    }
    return point.x >= x && point.x < x + w && point.y >= y && point.y < y + h;
}

} // namespace platform
