#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tonaro {

/** The render batch's rules for leaving out pixels that later opaque quads set anyway: which
    quads hide others, which are hidden whole, and the pieces of a quad that stay visible.
    Positions are in pixels; a pixel belongs to a quad when its centre lies inside. */
class PWRenderBatchCover final {
public:
    struct Rect {
        float x0, y0, x1, y1;
    };
    /** Quads smaller than this (in pixels) neither hide nor get cut: too little fill to win. */
    static constexpr float kMinCoverArea = 2048;
    /** Pieces of one cut quad past which it stays whole. */
    static constexpr size_t kMaxPieces = 64;

    /** Whether a rectangle is large enough to hide others or to be cut. */
    static bool coversEnough(const Rect& r);
    /** The whole pixels whose centres lie surely inside `r`, [x0, x1) x [y0, y1) in whole
        numbers; x1 <= x0 or y1 <= y0 when there are none. */
    static Rect pixelsInside(const Rect& r);
    /** Whether the whole pixels `pixels` hold every pixel a draw within `bounds` may set. */
    static bool holds(const Rect& pixels, const Rect& bounds);
    /** Whether blending with factors (src, dst) leaves nothing of the destination where the
        source's alpha is 1, so that such a draw sets its pixels as it would without blending. */
    static bool replacesAtFullAlpha(uint32_t src, uint32_t dst);

    /** Appends to `pieces` the parts of `quad` outside every rectangle of `covering` (whole
        pixels), as few rectangles as bands of rows allow; false, with `pieces` as it was,
        when there would be more than kMaxPieces. Allocates nothing once its buffers grew. */
    bool cut(const Rect& quad, const std::vector<Rect>& covering, std::vector<Rect>& pieces);

private:
    /** The spans of the band [y0, y1) of `quad` that no rectangle across the band covers. */
    void uncoveredSpans(const Rect& quad, const std::vector<Rect>& covering, float y0, float y1);

    std::vector<float> rows_;
    std::vector<Rect> covered_, spans_, lastSpans_;
};

} // namespace tonaro
