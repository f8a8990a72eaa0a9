/*
 * Reduces, intersects and joins the rectangles that decide what a partial redraw has to touch.
 * RectInRects relies on RemoveRedundantRects to keep its result short.
 */
#include "quarvilib/gui/standard/DrawRects.h"

#include <algorithm>

namespace qrQuarviV12_6_0_140 {

namespace {

bool Inside(const ZURect<short>& inner, const ZURect<short>& outer) {
    return inner.top >= outer.top && inner.left >= outer.left && inner.bottom <= outer.bottom && inner.right <= outer.right;
}

} // namespace

void RemoveRedundantRects(std::vector<ZURect<short>>& rects) {
    // Redundant rectangles are emptied in place and erased after the loops, so the indices stay
    // valid. Of two equal rectangles the later one goes. Writing i + 1 < size avoids the unsigned
    // wrap that size - 1 would have on an empty list.
    for (std::size_t i = 0; i + 1 < rects.size(); ++i) {
        for (std::size_t j = i + 1; j < rects.size() && !rects[i].IsEmpty(); ++j) {
            if (rects[j].IsEmpty()) continue;
            if (Inside(rects[j], rects[i])) rects[j] = {};
            else if (Inside(rects[i], rects[j])) rects[i] = {};
        }
    }
    std::erase_if(rects, [](const ZURect<short>& rect) { return rect.IsEmpty(); });
}

bool RectInRects(const ZURect<short>& rect, const std::vector<ZURect<short>>& rects, std::vector<ZURect<short>>& out) {
    bool any = false;
    for (const ZURect<short>& other : rects) {
        ZURect<short> overlap{};
        if (!rect.GetIntersection(other, overlap)) continue;
        out.push_back(overlap);
        any = true;
    }
    // Reduces the whole of out, including rectangles that the caller had put there before.
    RemoveRedundantRects(out);
    return any;
}

ZURect<short> UnionRect(const ZURect<short>& a, const ZURect<short>& b) {
    if (a.IsEmpty()) return b;
    if (b.IsEmpty()) return a;
    return {std::min(a.top, b.top), std::min(a.left, b.left), std::max(a.bottom, b.bottom), std::max(a.right, b.right)};
}

} // namespace qrQuarviV12_6_0_140
