// Curve resampling and the spline functions.
#include "quarvilib/controls/graph/Splines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

using namespace qrQuarviV12_6_0_140;
using P = ZCPoint2D<float>;

namespace {
// The largest float below 1000; values that would reach 1000 are expected to stop here.
constexpr float kLimit = 999.99994f;

// Fills the output with -7 before the call, so that entries the resampler leaves alone can be
// recognised. The count comes back through the reference, and x runs up to 1000 in every call made
// here.
std::vector<P> Resample(const std::vector<P>& source, int capacity, float step, int type, bool adapt, int& count) {
    std::vector<P> out(capacity, P{-7, -7});
    count = CalcPointsForSpline(source.data(), out.data(), int(source.size()), capacity, step, 1000.0f, type, adapt);
    return out;
}

/** The natural cubic spline through four points, solved independently in double. */
double NaturalCubic(const P (&p)[4], double x) {
    // The second derivatives at the two outer points are zero, which leaves two unknowns, m1 and
    // m2, at the inner points. The formula holds for x from p[1].h to p[2].h, and the points need
    // distinct, ascending h because the distances are divisors.
    const double h0 = p[1].h - p[0].h, h1 = p[2].h - p[1].h, h2 = p[3].h - p[2].h;
    const double d1 = 6 * ((p[2].v - p[1].v) / h1 - (p[1].v - p[0].v) / h0);
    const double d2 = 6 * ((p[3].v - p[2].v) / h2 - (p[2].v - p[1].v) / h1);
    // [2(h0+h1) h1; h1 2(h1+h2)] [M1 M2] = [d1 d2]
    const double a = 2 * (h0 + h1), b = h1, c = 2 * (h1 + h2);
    // Cramer's rule for the 2x2 system; with ascending points a * c is greater than b * b, so the
    // determinant is not zero.
    const double det = a * c - b * b;
    const double m1 = (d1 * c - b * d2) / det, m2 = (a * d2 - b * d1) / det;
    const double t = x - p[1].h;
    const double u = p[2].h - x;
    // At x = p[1].h, t is 0 and u is h1, the m1 terms cancel and p[1].v remains; the other end
    // gives p[2].v in the same way.
    return m1 * u * u * u / (6 * h1) + m2 * t * t * t / (6 * h1) + (p[1].v / h1 - m1 * h1 / 6) * u +
           (p[2].v / h1 - m2 * h1 / 6) * t;
}
} // namespace

TEST(SplinesTest, AFlatCurveStaysFlatForEveryType) {
    const std::vector<P> flat{{0, 100}, {500, 100}, {1000, 100}};
    for (int type : {eInterpolationOff, eInterpolationSpline1, eInterpolationSpline2, eInterpolationCosine}) {
        int count = 0;
        const auto out = Resample(flat, 20, 100, type, false, count);
        // The count is the index of the last output, not the number of outputs: 1000 / 100 = 10
        // for the eleven points 0 to 1000.
        EXPECT_EQ(count, 10) << type;
        for (int i = 0; i < 11; ++i) {
            EXPECT_FLOAT_EQ(out[i].h, 100.0f * i) << type << " " << i;
            EXPECT_NEAR(out[i].v, 100.0f, 1e-3) << type << " " << i;
        }
        EXPECT_EQ(out[11].h, -7) << "nothing beyond the outputs";
    }
}

TEST(SplinesTest, TheTypesEvaluateTheirWindows) {
    // Outputs at x = 0, 100, ... ; the output at x = 150 with step 50 lies in the general window
    // (0,0) (100,0) (200,100) (300,100).
    const std::vector<P> source{{0, 0}, {100, 0}, {200, 100}, {300, 100}, {400, 100}, {1000, 100}};
    struct Case {
        int type;
        double expected;
    };
    // The window is symmetric about (150, 50), so the natural spline also passes through 50 there.
    // The check a quarter of the way along tells the cosine from a straight line.
    const P window[4] = {{0, 0}, {100, 0}, {200, 100}, {300, 100}};
    const Case cases[] = {
        {eInterpolationSpline2, 50.0},
        {eInterpolationCosine, 50.0},
        {eInterpolationSpline1, NaturalCubic(window, 150.0)},
    };
    for (const Case& c : cases) {
        int count = 0;
        const auto out = Resample(source, 30, 50, c.type, false, count);
        EXPECT_EQ(count, 20);
        EXPECT_FLOAT_EQ(out[3].h, 150.0f);
        EXPECT_NEAR(out[3].v, c.expected, 1e-3) << c.type;
    }
    // Cosine a quarter of the way: (1 - cos(pi/4)) / 2 of the rise.
    int count = 0;
    // With step 25, index 5 is x = 125, a quarter of the way from (100,0) to (200,100). The
    // expected value is about 14.64, where a straight line would give 25.
    const auto quarter = Resample(source, 50, 25, eInterpolationCosine, false, count);
    EXPECT_NEAR(quarter[5].v, 100 * (1 - std::cos(M_PI / 4)) / 2, 1e-3);
}

TEST(SplinesTest, TheLastSegmentContinuesTheTwoPointsBeforeIt) {
    const std::vector<P> source{{0, 100}, {250, 600}, {500, 200}, {750, 800}, {1000, 300}};
    int count = 0;
    const auto out = Resample(source, 101, 10, eInterpolationSpline2, false, count);
    EXPECT_EQ(count, 100);
    // Index 50 is x = 500, a source point, and the curve passes through it.
    EXPECT_NEAR(out[50].v, 200.0f, 1e-3);
    // Going on from 200 at x = 500 and 800 at x = 750 would lead to 1400 at x = 1000, so the value
    // is held just below 1000 and the source value 300 has no effect.
    EXPECT_EQ(out[100].v, kLimit) << "the last source point does not enter";
}

TEST(SplinesTest, APeakIsFlattenedBeforeEvaluation) {
    // General window (100,100) (200,500) (300,500) (400,100): P0 and P3 become 425.
    const std::vector<P> source{{0, 100}, {100, 100}, {200, 500}, {300, 500}, {400, 100}, {500, 100}, {1000, 100}};
    const P raised[4] = {{100, 425}, {200, 500}, {300, 500}, {400, 425}};
    int count = 0;
    const auto spline2 = Resample(source, 60, 50, eInterpolationSpline2, false, count);
    // Index 5 is x = 250, the middle of the segment. With the outer values at 425 the formula
    // gives 509.375; with the original 100 it would give 550, so the check fails if the flattening
    // is left out.
    const double y0 = 425, y1 = 500, y2 = 500, y3 = 425, u = 0.5;
    EXPECT_NEAR(spline2[5].v, 0.5 * (2 * y1 + (y2 - y0) * u + (2 * y0 - 5 * y1 + 4 * y2 - y3) * u * u +
                                     (3 * y1 - y0 - 3 * y2 + y3) * u * u * u), 1e-3);
    const auto spline1 = Resample(source, 60, 50, eInterpolationSpline1, false, count);
    EXPECT_NEAR(spline1[5].v, NaturalCubic(raised, 250.0), 1e-2);
}

TEST(SplinesTest, AdaptingToResolutionCopiesDenseSourcePoints) {
    std::vector<P> source;
    // The points lie 2 apart, closer than the step of 10. The i % 7 pattern makes neighbouring
    // values differ, so a copy shifted by one point would show.
    for (int i = 0; i <= 500; ++i) source.push_back({2.0f * i, float(i % 7)});
    int count = 0;
    const auto out = Resample(source, 602, 10, eInterpolationSpline2, true, count);
    EXPECT_EQ(count, 601);
    EXPECT_FLOAT_EQ(out[0].h, 0.0f);
    EXPECT_FLOAT_EQ(out[1].h, 8.0f) << "copying starts at the segment of x = 10";
    EXPECT_EQ(out[1].v, source[4].v);
    // From out[1] on, out[k] is source[k + 3], so the last source point, 500, lands at index 497.
    // Indices 498 to 601 then repeat it.
    EXPECT_FLOAT_EQ(out[497].h, 1000.0f);
    EXPECT_EQ(out[601], source[500]) << "the rest repeats the last point";
}

TEST(SplinesTest, ShortOrLateSourcesNeverReadPastTheirEnd) {
    // Exact-size heap buffers, so that the sanitizer sees any read beyond them.
    struct Case {
        std::vector<P> points;
        int expected;
    };
    const Case cases[] = {
        {{}, 1},
        {{{0, 10}}, 10},
        {{{0, 10}, {1000, 20}}, 10},
        {{{1000, 5}, {1001, 6}, {1002, 7}}, 1},
        {{{0, 10}, {500, 20}, {1000, 30}}, 10},
    };
    for (const Case& c : cases) {
        const std::size_t n = c.points.size();
        std::unique_ptr<P[]> source(new P[n == 0 ? 1 : n]);
        std::copy(c.points.begin(), c.points.end(), source.get());
        std::unique_ptr<P[]> out(new P[11]);
        for (int i = 0; i < 11; ++i) out[i] = {-1, -1};
        const int count = CalcPointsForSpline(source.get(), out.get(), int(n), 11, 100, 1000, eInterpolationSpline1, false);
        // A result of 1 does not mean that something was written: the late source returns it and
        // leaves the output untouched.
        EXPECT_EQ(count, c.expected) << n;
        if (n == 2) {
            EXPECT_EQ(out[0], c.points[0]) << "copied unchanged";
            EXPECT_EQ(out[1], c.points[1]);
            EXPECT_EQ(out[10], c.points[1]) << "then repeated up to the capacity";
        }
        // The expected count tells the late source from the ordinary three-point case, which has
        // the same size.
        if (n == 3 && c.expected == 1) EXPECT_EQ(out[0].h, -1) << "a late source writes nothing";
    }
    // A window that would start at the end of the source (all points but the last two negative).
    std::unique_ptr<P[]> late(new P[4]{{-30, 1}, {-20, 2}, {-10, 3}, {400, 4}});
    std::unique_ptr<P[]> out(new P[11]);
    // The count is bounded only from below, because the call is here for its memory accesses: it
    // must stay inside the four source points.
    EXPECT_GE(CalcPointsForSpline(late.get(), out.get(), 4, 11, 100, 1000, eInterpolationSpline2, false), 1);
    // No capacity, zero or negative step.
    const std::vector<P> three{{0, 1}, {500, 2}, {1000, 3}};
    EXPECT_EQ(CalcPointsForSpline(three.data(), out.get(), 3, 0, 100, 1000, eInterpolationCosine, false), 1);
    // A step of zero gives 10, the last index of the capacity 11, whereas a negative step gives 1.
    EXPECT_EQ(CalcPointsForSpline(three.data(), out.get(), 3, 11, 0, 1000, eInterpolationCosine, false), 10);
    EXPECT_EQ(CalcPointsForSpline(three.data(), out.get(), 3, 11, -5, 1000, eInterpolationCosine, false), 1);
}

TEST(SplinesTest, TheFreeFunctionsMatchTheirFormulas) {
    const float ys[4] = {0, 10, 30, 20};
    for (double t : {0.0, 0.25, 0.5, 1.0}) {
        // The formula is written out for ys: t = 0 gives ys[1] = 10, t = 1 gives ys[2] = 30, and t
        // = 0.5 gives 21.25.
        const double expected = 0.5 * (2 * 10 + (30 - 0) * t + (0 - 50 + 120 - 20) * t * t + (30 - 0 - 90 + 20) * t * t * t);
        EXPECT_NEAR(CatmullSpline(ys, t), expected, 1e-4) << t;
    }
    const P bez[3] = {{0, 0}, {1, 2}, {2, 0}};
    // The second argument is the degree, that is the index of the last control point: 0.5 * 1 +
    // 0.25 * 2 = 1 for h and 0.5 * 2 = 1 for v.
    EXPECT_EQ(Bezier(bez, 2, 0.5), (P{1, 1}));
    EXPECT_EQ(Bezier(bez, 2, 1.0), bez[2]);
    EXPECT_EQ(Bezier(bez, -1, 0.5), (P{0, 0}));
    const P cubic[4] = {{0, 0}, {1, 3}, {3, 3}, {4, 0}};
    const double t = 0.3, s = 1 - t;
    EXPECT_NEAR(Bezier(cubic, 3, t).h, 3 * s * s * t * 1 + 3 * s * t * t * 3 + t * t * t * 4, 1e-5);

    // Radii 100 all round: a circle; angle 0 points up, pi/2 to the left.
    const P radii[4] = {{100, -1}, {100, 0}, {100, 1}, {100, 2}};
    const P up = CatmullCirclePoint(radii, 0.0);
    EXPECT_NEAR(up.h, 0, 1e-4);
    EXPECT_NEAR(up.v, 100, 1e-4);
    const P left = CatmullCirclePoint(radii, M_PI / 2);
    EXPECT_NEAR(left.h, -100, 1e-3);
    EXPECT_NEAR(left.v, 0, 1e-3);

    P derived{};
    const P a{0, 0}, b{100, 50};
    // The slope from a to b is 50 / 100, so x = 40 gives v = 20.
    CalcDerivativePoints(&a, &b, &derived, 40);
    EXPECT_EQ(derived, (P{40, 20}));
    CalcDerivativePoints(&a, &b, &derived, 1000);
    EXPECT_EQ(derived, (P{200, 100})) << "at the limit x continues past P2";

    // The distances 100, 150 and 50 differ, so a formula that assumes even spacing would not
    // match. The x values stay within the middle segment, where NaturalCubic holds.
    const P window[4] = {{0, 10}, {100, 80}, {250, 20}, {300, 60}};
    for (float x : {100.0f, 160.0f, 250.0f}) EXPECT_NEAR(NonUniformXDistSpline_PAZ(window, x), NaturalCubic(window, x), 1e-2) << x;
}

TEST(SplinesTest, BSplinesUseOpenUniformKnots) {
    // Control points 0 to 4 and order 3 need 4 + 3 + 1 = 8 knots. The first and last values appear
    // three times, as often as the order.
    int knots[8];
    SplineKnots(knots, 4, 3);
    EXPECT_EQ(std::vector<int>(knots, knots + 8), (std::vector<int>{0, 0, 0, 1, 2, 3, 3, 3}));
    // The blending functions sum to one inside the knot range.
    for (double v : {0.0, 0.5, 1.7, 2.9}) {
        double sum = 0;
        for (int k = 0; k <= 4; ++k) sum += SplineBlend(k, 3, knots, v);
        EXPECT_NEAR(sum, 1.0, 1e-9) << v;
    }
    // Order 2 on integer knots is the polyline through the control points.
    const P control[5] = {{0, 0}, {10, 20}, {20, 0}, {30, 40}, {40, 0}};
    int linear[7];
    SplineKnots(linear, 4, 2);
    P at{};
    // The parameter 1.5 lies halfway between control[1] = (10,20) and control[2] = (20,0), hence
    // (15,10).
    SplinePoint(linear, 4, 2, 1.5, control, &at);
    EXPECT_NEAR(at.h, 15, 1e-5);
    EXPECT_NEAR(at.v, 10, 1e-5);
    P curve[5];
    // Here 4 is the index of the last control point but 5 is the number of outputs. Five samples
    // over the knot range 0 to 4 fall on the integers, and thus on the control points.
    SplineCurve(control, 4, linear, 2, curve, 5);
    EXPECT_EQ(curve[0], control[0]);
    EXPECT_EQ(curve[2], control[2]);
    EXPECT_EQ(curve[4], control[4]);
}

TEST(SplinesTest, TheSettingsNameEveryType) {
    const sInterpolation settings;
    EXPECT_EQ(settings.type, eInterpolationOff);
    EXPECT_EQ(settings.numberOfPoints, 1000);
    EXPECT_EQ(settings.step, 1.0f);
    ASSERT_EQ(settings.namesToTypes.size(), 4u);
    // Going from name to type and back must return the same name, so no two names can share a
    // type.
    for (const auto& [name, type] : settings.namesToTypes) EXPECT_EQ(settings.typesToNames.at(type), name);
    EXPECT_EQ(settings.namesToTypes.at(sInterpolation::Name("Cosine")), eInterpolationCosine);
}
