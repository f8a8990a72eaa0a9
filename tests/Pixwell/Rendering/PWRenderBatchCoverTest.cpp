// The pieces of a quad that stay visible under opaque rectangles, and the rules around them.

#include <gtest/gtest.h>

#include <GLES/gl.h>

#include <vector>

#include "Pixwell/Rendering/PWRenderBatchCover.h"

namespace tonaro {
namespace {

using Rect = PWRenderBatchCover::Rect;
using Rects = std::vector<Rect>;

// Coordinates are compared exactly, without tolerance, so expected values must be ones that float
// arithmetic reproduces.
bool sameRect(const Rect& a, const Rect& b) {
    return a.x0 == b.x0 && a.y0 == b.y0 && a.x1 == b.x1 && a.y1 == b.y1;
}

::testing::AssertionResult sameRects(const Rects& got, const Rects& want) {
    // Lists of different length fail before the loop starts, which keeps want[i] within bounds.
    bool same = got.size() == want.size();
    for (size_t i = 0; same && i < got.size(); ++i)
        same = sameRect(got[i], want[i]);
    if (same) return ::testing::AssertionSuccess();
    auto failure = ::testing::AssertionFailure() << "got";
    for (const Rect& r : got)
        failure << " {" << r.x0 << ", " << r.y0 << ", " << r.x1 << ", " << r.y1 << "}";
    return failure;
}

/** A comb of `teeth` one-pixel teeth across the whole height of a quad 60 pixels high. */
Rects comb(int teeth) {
    // Tooth i covers x from 2i + 1 to 2i + 2, leaving a gap one pixel wide before it. On a quad
    // wider than the comb, n teeth therefore leave n gaps and the rest at the right: n + 1 pieces.
    Rects r;
    for (int i = 0; i < teeth; ++i)
        r.push_back({float(2 * i + 1), 0, float(2 * i + 2), 60});
    return r;
}

// An empty list of pieces has two meanings, told apart by cut: with true the quad is covered
// completely and nothing remains, with false it was not cut and is to be kept whole.
struct CutCase {
    const char* what;
    Rect quad;
    Rects covering;
    bool cut;
    Rects pieces; // rows from the bottom, spans from the left
};

class RenderBatchCoverCut : public ::testing::TestWithParam<CutCase> {};

TEST_P(RenderBatchCoverCut, KeepsExactlyThePartsNoRectangleCovers) {
    const CutCase& c = GetParam();
    PWRenderBatchCover cover;
    // A marker put in the list beforehand; finding it still in front shows that cut adds to the
    // list without clearing it.
    const Rect before{-1, -1, -1, -1};
    Rects pieces{before};
    EXPECT_EQ(cover.cut(c.quad, c.covering, pieces), c.cut) << c.what;
    // The checks below read the front and step past it, which needs at least one element.
    ASSERT_FALSE(pieces.empty()) << c.what;
    EXPECT_TRUE(sameRect(pieces.front(), before)) << c.what << ": the pieces are appended";
    EXPECT_TRUE(sameRects(Rects(pieces.begin() + 1, pieces.end()), c.pieces)) << c.what;
}

constexpr Rect kQuad{0, 0, 100, 60};

// The hole shows how pieces form: the rectangle's edges at y 20 and 40 split the quad into three
// bands, the outer two stay full width, and the middle one keeps x 0-20 and 80-100. Where
// neighbouring bands keep equal spans, as at y 10-30 and 30-50 in the joining case, each span
// becomes one piece from 10 to 50.
INSTANTIATE_TEST_SUITE_P(
    Overlaps, RenderBatchCoverCut,
    ::testing::Values(
        CutCase{"a rectangle beside it", kQuad, {{100, 0, 150, 60}}, true, {kQuad}},
        CutCase{"covered whole", kQuad, {{-5, -5, 105, 65}}, true, {}},
        CutCase{"the left half", kQuad, {{0, 0, 50, 60}}, true, {{50, 0, 100, 60}}},
        CutCase{"a hole in the middle",
                kQuad,
                {{20, 20, 80, 40}},
                true,
                {{0, 0, 100, 20}, {0, 20, 20, 40}, {80, 20, 100, 40}, {0, 40, 100, 60}}},
        CutCase{"a corner, reaching past the quad", kQuad, {{60, 30, 120, 90}}, true, {{0, 0, 100, 30}, {0, 30, 60, 60}}},
        CutCase{"two rectangles over each other", kQuad, {{10, 0, 50, 60}, {40, 0, 70, 60}}, true,
                {{0, 0, 10, 60}, {70, 0, 100, 60}}},
        CutCase{"two rectangles meeting across the quad", kQuad, {{0, 10, 50, 30}, {50, 10, 100, 30}}, true,
                {{0, 0, 100, 10}, {0, 30, 100, 60}}},
        CutCase{"bands keeping the same spans join",
                kQuad,
                {{30, 10, 60, 30}, {30, 30, 60, 50}},
                true,
                {{0, 0, 100, 10}, {0, 10, 30, 50}, {60, 10, 100, 50}, {0, 50, 100, 60}}},
        CutCase{"edges off the pixel grid stay where they were",
                {0.5f, 0.25f, 99.5f, 59.75f},
                {{0, 20, 50, 80}},
                true,
                {{0.5f, 0.25f, 99.5f, 20}, {50, 20, 99.5f, 59.75f}}},
        CutCase{"as many pieces as allowed", {0, 0, 200, 60}, comb(63), true, [] {
                    // The 63 gaps and the remainder from 126 to 200 make 64 pieces, the most that
                    // are accepted; the 64 teeth of the next case would leave 65.
                    Rects r;
                    for (int i = 0; i < 63; ++i)
                        r.push_back({float(2 * i), 0, float(2 * i + 1), 60});
                    r.push_back({126, 0, 200, 60});
                    return r;
                }()},
        CutCase{"more pieces than allowed keep it whole", {0, 0, 200, 60}, comb(64), false, {}}));

// The expected pixels are a half-open range: x0 is the first pixel inside and x1 the one after the
// last, so equal values mean none.
struct PixelsCase {
    const char* what;
    Rect bounds;
    Rect pixels;
};

class RenderBatchCoverPixels : public ::testing::TestWithParam<PixelsCase> {};

TEST_P(RenderBatchCoverPixels, AreThoseWhoseCentresLieSurelyInside) {
    const PixelsCase& c = GetParam();
    // Pixel n has its centre at n + 0.5, and a centre exactly on an edge does not count. Bounds
    // from 0.5 to 10.5 thus give pixels 1 to 9, written 1, 10, while 3.6 to 4.4 contains no centre
    // and gives the empty range 4, 4.
    const Rect p = PWRenderBatchCover::pixelsInside(c.bounds);
    EXPECT_TRUE(sameRects({p}, {c.pixels})) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Edges, RenderBatchCoverPixels,
                         ::testing::Values(PixelsCase{"on whole pixels", {0, 0, 10, 10}, {0, 0, 10, 10}},
                                           PixelsCase{"edges on pixel centres", {0.5f, 2.5f, 10.5f, 8.5f}, {1, 3, 10, 8}},
                                           PixelsCase{"edges short of the centres", {0.25f, 0, 9.75f, 10}, {0, 0, 10, 10}},
                                           PixelsCase{"a hair past a centre", {0.501f, 0, 10, 10}, {1, 0, 10, 10}},
                                           PixelsCase{"between two centres", {3.6f, 0, 4.4f, 10}, {4, 0, 4, 10}}));

// Bounds may touch the edges of the pixels, but reaching past a single side is enough to fail, as
// 10.25 does against 10.
TEST(RenderBatchCover, HoldsOnlyBoundsWithinItsPixels) {
    const Rect pixels{0, 0, 10, 10};
    EXPECT_TRUE(PWRenderBatchCover::holds(pixels, {0, 0, 10, 10}));
    EXPECT_TRUE(PWRenderBatchCover::holds(pixels, {2, 3, 8, 9.5f}));
    EXPECT_FALSE(PWRenderBatchCover::holds(pixels, {-0.1f, 0, 5, 5}));
    EXPECT_FALSE(PWRenderBatchCover::holds(pixels, {5, 5, 10.25f, 6}));
}

TEST(RenderBatchCover, BlendingReplacesAtFullAlphaOnlyWhereTheDestinationCountsForNothing) {
    struct Case {
        uint32_t src, dst;
        bool replaces;
    };
    // At alpha 1, GL_SRC_ALPHA equals one and GL_ONE_MINUS_SRC_ALPHA zero, so the first three
    // pairs leave just the source. The others keep some of the destination, through its own factor
    // or through a source factor that reads it.
    const Case cases[] = {
        {GL_ONE, GL_ONE_MINUS_SRC_ALPHA, true},        {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, true},
        {GL_ONE, GL_ZERO, true},                       {GL_ONE, GL_ONE, false},
        {GL_SRC_ALPHA, GL_ONE, false},                 {GL_DST_COLOR, GL_ZERO, false},
        {GL_ONE_MINUS_DST_ALPHA, GL_ONE, false},       {GL_ONE, GL_SRC_COLOR, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PWRenderBatchCover::replacesAtFullAlpha(c.src, c.dst), c.replaces) << std::hex << c.src << " " << c.dst;
}

} // namespace
} // namespace tonaro
