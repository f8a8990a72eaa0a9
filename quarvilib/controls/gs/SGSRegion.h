#pragma once
// A region of a view as a few rectangles: where a redraw has to reach.

#include <algorithm>

#include "quarvilib/foundation/utils/ZURect.h"

namespace qrQuarviV12_6_0_140::qrGS {

/** Up to kMax rectangles; a rectangle added that meets one of them, or one more than kMax, is
    merged into the one whose bounding rectangle grows least. */
struct SGSRegion {
    static constexpr int kMax = 4;
    ZURect<int> rects[kMax];
    int count = 0;

    bool IsEmpty() const { return count == 0; }
    void Add(ZURect<int> rect) {
        if (rect.IsEmpty()) return;
        for (;;) {
            const int into = Nearest(rect);
            if (into < 0 || (!Meet(rects[into], rect) && count < kMax)) break;
            // Merged: the grown rectangle may now meet others.
            rect = Bounds(rects[into], rect);
            rects[into] = rects[--count];
        }
        rects[count++] = rect;
    }
    bool Meets(const ZURect<int>& rect) const {
        for (int i = 0; i < count; ++i)
            if (Meet(rects[i], rect)) return true;
        return false;
    }
    ZURect<int> Bounds() const {
        ZURect<int> all;
        for (int i = 0; i < count; ++i) all = Bounds(all, rects[i]);
        return all;
    }

    /** The bounding rectangle of two; an empty one adds nothing. */
    static ZURect<int> Bounds(const ZURect<int>& a, const ZURect<int>& b) {
        if (a.IsEmpty()) return b;
        if (b.IsEmpty()) return a;
        return {std::min(a.top, b.top), std::min(a.left, b.left), std::max(a.bottom, b.bottom), std::max(a.right, b.right)};
    }

private:
    static bool Meet(const ZURect<int>& a, const ZURect<int>& b) {
        return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
    }
    static double Area(const ZURect<int>& r) { return double(r.right - r.left) * double(r.bottom - r.top); }
    /** The rectangle whose bounds with `rect` grow least over the two; -1 when there is none. */
    int Nearest(const ZURect<int>& rect) const {
        int best = -1;
        double least = 0;
        for (int i = 0; i < count; ++i) {
            const double growth = Area(Bounds(rects[i], rect)) - Area(rects[i]) - Area(rect);
            if (Meet(rects[i], rect)) return i;
            if (best < 0 || growth < least) best = i, least = growth;
        }
        return best;
    }
};

} // namespace qrQuarviV12_6_0_140::qrGS
