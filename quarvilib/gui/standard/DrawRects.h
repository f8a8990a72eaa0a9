#pragma once
// Rectangle lists of partial redraws.
#include <vector>

#include "quarvilib/foundation/utils/ZURect.h"

namespace qrQuarviV12_6_0_140 {

/** Drops every rectangle that lies inside an earlier or later one, and every empty one; the
    rest keep their order. */
void RemoveRedundantRects(std::vector<ZURect<short>>& rects);
/** Appends to out the overlaps of rect with each of rects, reduced as above; whether any. */
bool RectInRects(const ZURect<short>& rect, const std::vector<ZURect<short>>& rects, std::vector<ZURect<short>>& out);
/** The smallest rectangle holding both; an empty one gives the other. */
ZURect<short> UnionRect(const ZURect<short>& a, const ZURect<short>& b);

} // namespace qrQuarviV12_6_0_140
