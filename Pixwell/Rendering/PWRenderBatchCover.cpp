/*
 * Works out by rectangle arithmetic which pixels of a quad need no drawing because other quads set
 * them. cut() sweeps the quad in bands of rows and asks uncoveredSpans() for the gaps in each.
 * Both work in the member vectors, so an object can serve only one cut() at a time.
 */
#include "Pixwell/Rendering/PWRenderBatchCover.h"

#include <GLES/gl.h>

#include <algorithm>
#include <cmath>

namespace tonaro {

namespace {

/** Positions this near a pixel centre may round either way in the rasteriser. */
constexpr float kPixelCentreMargin = 1.0f / 256;

} // namespace

bool PWRenderBatchCover::coversEnough(const Rect& r) {
    return (r.x1 - r.x0) * (r.y1 - r.y0) >= kMinCoverArea;
}

PWRenderBatchCover::Rect PWRenderBatchCover::pixelsInside(const Rect& r) {
    // The margin shrinks the rectangle on each side, so a pixel whose centre lies on an edge is
    // left out: 10 to 20 gives [10, 20), but 10.5 to 20.5 gives [11, 20).
    return {std::floor(r.x0 + kPixelCentreMargin - 0.5f) + 1, std::floor(r.y0 + kPixelCentreMargin - 0.5f) + 1,
            std::ceil(r.x1 - kPixelCentreMargin - 0.5f), std::ceil(r.y1 - kPixelCentreMargin - 0.5f)};
}

bool PWRenderBatchCover::holds(const Rect& pixels, const Rect& bounds) {
    // A pixel whose centre lies within the bounds lies within the pixels.
    return pixels.x0 <= bounds.x0 && bounds.x1 <= pixels.x1 && pixels.y0 <= bounds.y0 && bounds.y1 <= pixels.y1;
}

bool PWRenderBatchCover::replacesAtFullAlpha(uint32_t src, uint32_t dst) {
    return (src == GL_ONE || src == GL_SRC_ALPHA) && (dst == GL_ONE_MINUS_SRC_ALPHA || dst == GL_ZERO);
}

bool PWRenderBatchCover::cut(const Rect& quad, const std::vector<Rect>& covering, std::vector<Rect>& pieces) {
    // Rows where a covering rectangle starts or ends split the quad into bands; each band keeps
    // the spans no rectangle across it covers, and bands keeping the same spans join.
    rows_.assign({quad.y0, quad.y1});
    // A quad from (0, 0) to (100, 100) under a rectangle from (20, 30) to (60, 70) gets rows 0,
    // 30, 70 and 100, and ends as four pieces.
    for (const Rect& r : covering)
        for (float y : {r.y0, r.y1})
            if (y > quad.y0 && y < quad.y1) rows_.push_back(y);
    std::sort(rows_.begin(), rows_.end());
    rows_.erase(std::unique(rows_.begin(), rows_.end()), rows_.end());
    const size_t kept = pieces.size();
    const auto emit = [&](float y0, float y1) {
        for (const Rect& span : lastSpans_)
            pieces.push_back({span.x0, y0, span.x1, y1});
        return pieces.size() - kept <= kMaxPieces;
    };
    const auto sameSpans = [](const std::vector<Rect>& a, const std::vector<Rect>& b) {
        return a.size() == b.size() &&
               std::equal(a.begin(), a.end(), b.begin(), [](const Rect& p, const Rect& q) {
                   return p.x0 == q.x0 && p.x1 == q.x1;
               });
    };
    // Must start empty: the first emit() spans no rows and may add nothing.
    lastSpans_.clear();
    float bandStart = quad.y0;
    for (size_t k = 0; k + 1 < rows_.size(); ++k) {
        uncoveredSpans(quad, covering, rows_[k], rows_[k + 1]);
        if (k > 0 && sameSpans(spans_, lastSpans_)) continue;
        if (!emit(bandStart, rows_[k])) break;
        lastSpans_.swap(spans_);
        bandStart = rows_[k];
    }
    // The last band is still unwritten here. After a break the count is already past the limit, so
    // this fails without another emit().
    if (pieces.size() - kept <= kMaxPieces && emit(bandStart, quad.y1)) return true;
    pieces.resize(kept);
    return false;
}

void PWRenderBatchCover::uncoveredSpans(const Rect& quad, const std::vector<Rect>& covering, float y0, float y1) {
    covered_.clear();
    // No covering edge lies strictly inside a band, so a rectangle spans it fully or not at all.
    for (const Rect& r : covering)
        if (r.y0 <= y0 && r.y1 >= y1) covered_.push_back({std::max(r.x0, quad.x0), y0, std::min(r.x1, quad.x1), y1});
    std::sort(covered_.begin(), covered_.end(), [](const Rect& a, const Rect& b) { return a.x0 < b.x0; });
    spans_.clear();
    float from = quad.x0;
    for (const Rect& c : covered_) {
        if (c.x0 > from) spans_.push_back({from, y0, c.x0, y1});
        // A rectangle nested in an earlier one must not move this back: after 10 to 50, 20 to 30
        // leaves it at 50.
        from = std::max(from, c.x1);
    }
    if (from < quad.x1) spans_.push_back({from, y0, quad.x1, y1});
}

} // namespace tonaro
