/*
 * Resamples a polyline at even steps and evaluates several kinds of curve. CalcPointsForSpline
 * walks the source once, picks a four-point window around the current segment, lets WindowCurve
 * prepare its coefficients and evaluates them for each output; where that does not fit, CopyPoints
 * passes source points through. The remaining functions are independent evaluators for
 * Catmull-Rom, Bezier and B-spline curves, where SplineKnots must fill the knots before
 * SplineCurve uses them.
 */
#include "quarvilib/controls/graph/Splines.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace qrQuarviV12_6_0_140 {

namespace {
using Point = ZCPoint2D<float>;

constexpr float kLimit = 999.99994f; // the largest float below 1000
constexpr float kMinimumSpan = 0.001f;
constexpr float kDropLimit = 75.0f;
constexpr float kZeroSpan = 1e-7f;

/** The line through a and b at x, limited to kLimit; b.v when the span is too small. */
float LineValue(const Point& a, const Point& b, float x) {
    // Also catches points in descending order, whose difference is negative.
    if (b.h - a.h < kMinimumSpan) return b.v;
    // For a = (0, 10), b = (10, 20) and x = 20 this is (100 + 200 - 0) / 10 = 30. Only the upper
    // side is limited, so extrapolation may go below zero.
    return std::min((a.v * b.h + (b.v - a.v) * x - b.v * a.h) / (b.h - a.h), kLimit);
}

/** The point as far beyond b as a lies before it, on the line through both. */
Point Mirrored(const Point& a, const Point& b) {
    const float x = 2.0f * b.h - a.h;
    return {x, LineValue(a, b, x)};
}

/** Copies source points from s on into the destination from i on, then repeats the last one
    copied up to the capacity. */
int CopyPoints(const Point* source, Point* destination, int n, int m, int s, int i, float xMax) {
    while (s < n && i < m && source[s].h <= xMax) destination[i++] = source[s++];
    // When nothing was copied, this repeats the point before s, provided it lies within xMax.
    if (i < m && s > 0 && source[s - 1].h <= xMax)
        while (i < m) destination[i++] = source[s - 1];
    // The answer is the index of the last point filled, not a count, and at least 1.
    return std::max(i - 1, 1);
}

enum WindowKind { eNoWindow, eStartWindow, eEndWindow, eNearEndWindow, eGeneralWindow };

/** Which window the segment s takes at output i of g. */
WindowKind KindOfWindow(const Point* source, int n, int s, int i, int g, float xMax) {
    // The order of the tests keeps BuildWindow inside the source. With n >= 3, s == 0 ends here,
    // so the other kinds may read source[s - 1]. The next test takes s > n - 3, so the general
    // window may read source[s + 2]. For n = 5, segments 3 and 4 take the end window. A
    // predecessor with negative h counts as absent.
    if (s + 2 < n && (i == 0 || s == 0 || source[s - 1].h < 0.0f)) return eStartWindow;
    if (i == g - 1 || s > n - 3 || source[s].h >= xMax) return eEndWindow;
    if (i == g - 2 || source[s + 1].h >= xMax) return eNearEndWindow;
    return eGeneralWindow;
}

/** The four points around segment s; false when the source is denser than the step there and
    adapting to its resolution asks for its own points. */
bool BuildWindow(const Point* source, int s, WindowKind kind, bool adaptToResolution, float step, Point (&p)[4]) {
    switch (kind) {
    case eStartWindow:
        p[1] = source[s], p[2] = source[s + 1], p[3] = source[s + 2];
        // There is no usable point on the left, so one is made at h = -1 on the line through the
        // first two.
        p[0] = {-1.0f, LineValue(p[1], p[2], -1.0f)};
        return true;
    case eEndWindow:
        p[0] = source[s - 1], p[1] = source[s];
        p[2] = Mirrored(p[0], p[1]);
        p[3] = Mirrored(p[1], p[2]);
        return true;
    case eNearEndWindow:
        p[0] = source[s - 1], p[1] = source[s], p[2] = source[s + 1];
        p[3] = Mirrored(p[1], p[2]);
        return true;
    default:
        std::copy(source + s - 1, source + s + 3, p);
        // A fourth point almost on top of the third would make the last span vanish, so a mirrored
        // one replaces it.
        if (p[3].h - p[2].h < kMinimumSpan) {
            p[3] = Mirrored(p[1], p[2]);
        } else if (adaptToResolution && p[3].h - p[0].h < step) {
            return false;
        }
        // On a plateau with steep sides the outer points are raised to soften the slopes: values
        // 0, 100, 100, 0 become 25, 100, 100, 25.
        if (p[1].v - p[0].v > kDropLimit && p[2].v - p[3].v > kDropLimit) {
            p[0].v = p[1].v - kDropLimit;
            p[3].v = p[2].v - kDropLimit;
        }
        return true;
    }
}

/** The curve of one four-point window, its coefficients worked out once for all the outputs
    that fall in it. */
class WindowCurve {
public:
    void Prepare(const Point (&p)[4], int type) {
        std::copy(p, p + 4, m_Window);
        const float span = p[2].h - p[1].h;
        // Evaluate divides by this span, so it must not be zero.
        m_Span = span == 0.0f ? kZeroSpan : span;
        if (type == eInterpolationSpline2) {
            // Catmull-Rom coefficients in u, which runs from 0 at p[1] to 1 at p[2]. The outer
            // points count as evenly spaced, whatever their h.
            const double y0 = p[0].v, y1 = p[1].v, y2 = p[2].v, y3 = p[3].v;
            m_A1 = float(0.5 * (y2 - y0));
            m_A2 = float(y0 - 2.5 * y1 + 2.0 * y2 - 0.5 * y3);
            m_A3 = float(-0.5 * y0 + 1.5 * y1 - 1.5 * y2 + 0.5 * y3);
        } else if (type == eInterpolationSpline1) {
            // Natural cubic spline through the four points, using their real distances. m1 and m2
            // are the second derivatives at p[1] and p[2]; those at the outer points are zero.
            const float h0 = p[1].h - p[0].h, h1 = p[2].h - p[1].h, h2 = p[3].h - p[2].h;
            const float r = (p[0].v - p[1].v) / h0 + (p[2].v - p[1].v) / h1;
            const float s = (p[1].v - p[2].v) / h1 + (p[3].v - p[2].v) / h2;
            const float d = h1 * h1 - 4.0f * (h0 + h1) * (h1 + h2);
            const float m2 = (6.0f * h1 * r - 12.0f * (h0 + h1) * s) / d;
            const float m1 = (6.0f * s - 2.0f * (h1 + h2) * m2) / h1;
            m_B = (p[2].v - p[1].v) / h1 - h1 * (2.0f * m1 + m2) / 6.0f;
            m_HalfM1 = m1 / 2.0f;
            m_Cubic = (m2 - m1) / (6.0f * h1);
        }
    }

    // `type` must be the one given to Prepare, which fills only that type's coefficients. Types
    // without a case hold the value of p[1] across the segment.
    float Evaluate(float x, int type) const {
        const Point* p = m_Window;
        const float u = (x - p[1].h) / m_Span;
        switch (type) {
        case eInterpolationCosine: {
            // The weight goes from 0 to 1 with flat ends; u = 0.5 gives 0.5, the mean of both
            // values.
            const float w = (1.0f - std::cos(float(double(u) * std::numbers::pi))) / 2.0f;
            return p[2].v * w + p[1].v * (1.0f - w);
        }
        case eInterpolationSpline2: return p[1].v + m_A1 * u + m_A2 * u * u + m_A3 * u * u * u;
        case eInterpolationSpline1: {
            const float dx = x - p[1].h;
            return p[1].v + m_B * dx + m_HalfM1 * dx * dx + m_Cubic * dx * dx * dx;
        }
        default: return p[1].v;
        }
    }

private:
    Point m_Window[4];
    float m_Span = 1.0f;
    float m_A1 = 0, m_A2 = 0, m_A3 = 0;
    float m_B = 0, m_HalfM1 = 0, m_Cubic = 0;
};
} // namespace

sInterpolation::sInterpolation() {
    const std::pair<const char*, EInterpolationType> rows[] = {
        {"Off", eInterpolationOff},
        {"Spline1", eInterpolationSpline1},
        {"Spline2", eInterpolationSpline2},
        {"Cosine", eInterpolationCosine},
    };
    // Both directions come from one table, so they cannot disagree.
    for (const auto& [name, type] : rows) {
        namesToTypes[Name(name)] = type;
        typesToNames[type] = Name(name);
    }
}

// Writes outputs at x = 0, step, 2 * step and so on, at most m of them, and answers the index of
// the last one, at least 1. The early answers of 1 write nothing. Source points must be ordered by
// h.
int CalcPointsForSpline(const Point* source, Point* destination, int n, int m, float step, float xMax, int type,
                        bool adaptToResolution) {
    if (n <= 0 || source[0].h >= xMax) return 1;
    if (n < 3) return CopyPoints(source, destination, n, m, 0, 0, xMax);
    // One more than the number of steps, to include both ends: xMax 100 with step 10 gives 11
    // outputs.
    const double count = double(std::ceil(xMax / step)) + 1.0;
    const int g = count < double(m) ? int(count) : m; // NaN and infinity take the capacity
    if (g < 1) return 1;

    float x = 0.0f;
    // s is the segment's first point and l the scan position; both only move forward, so the
    // source is passed once.
    int i = 0, s = 0, l = 0;
    WindowCurve curve;
    WindowKind lastKind = eNoWindow;
    int lastSegment = -1;
    for (; i < g; x += step, ++i) {
        while (l < n && x > source[l].h) {
            // With h values 0, 10, 20 and x = 15, s becomes 1. Past the last source point s stays
            // where it was.
            if (l + 1 < n && x <= source[l + 1].h) s = l;
            ++l;
        }
        while (source[s].h < 0.0f && l < n) s = l++;

        const WindowKind kind = KindOfWindow(source, n, s, i, g, xMax);
        if (kind != lastKind || s != lastSegment) {
            Point p[4];
            // Once the source proves denser than the step, the rest of the output is source points
            // from s on, with no return to resampling.
            if (!BuildWindow(source, s, kind, adaptToResolution, step, p))
                return CopyPoints(source, destination, n, m, s, i, xMax);
            curve.Prepare(p, type);
            lastKind = kind, lastSegment = s;
        }
        destination[i] = {x, curve.Evaluate(x, type)};
    }
    return std::max(i - 1, 1);
}

// Neighbouring points must differ in h, since the coefficients divide by their distances.
float NonUniformXDistSpline_PAZ(const Point* p, float x) {
    const Point window[4] = {p[0], p[1], p[2], p[3]};
    WindowCurve curve;
    curve.Prepare(window, eInterpolationSpline1);
    return curve.Evaluate(x, eInterpolationSpline1);
}

// An x at or above the limit asks for the mirrored position instead: h values 2 and 5 give x = 8.
void CalcDerivativePoints(const Point* p1, const Point* p2, Point* out, float x) {
    if (x >= kLimit) x = 2.0f * p2->h - p1->h;
    *out = {x, LineValue(*p1, *p2, x)};
}

namespace {
// The same curve as Spline2: t = 0 gives y1 and t = 1 gives y2.
template <typename Real> Real CatmullValue(Real y0, Real y1, Real y2, Real y3, Real t) {
    return Real(0.5) * (Real(2) * y1 + (y2 - y0) * t + (Real(2) * y0 - Real(5) * y1 + Real(4) * y2 - y3) * t * t +
                        (Real(3) * y1 - y0 - Real(3) * y2 + y3) * t * t * t);
}
} // namespace

float CatmullSpline(const float* y, double t) { return CatmullValue(y[0], y[1], y[2], y[3], float(t)); }

// Here h is a radius and v an angle in radians. The radius is interpolated between the angles of
// p[1] and p[2], which must differ. Angle 0 points along positive v, and a quarter turn along
// negative h.
Point CatmullCirclePoint(const Point* p, double angle) {
    const double t = (angle - p[1].v) / (double(p[2].v) - p[1].v);
    const double r = CatmullValue<double>(p[0].h, p[1].h, p[2].h, p[3].h, t);
    return {float(-std::sin(angle) * r), float(std::cos(angle) * r)};
}

// n is the degree, so n + 1 points are read; t = 0 gives p[0] and t = 1 gives p[n].
Point Bezier(const Point* p, int n, double t) {
    Point result{0.0f, 0.0f};
    if (n < 0) return result;
    double binomial = 1.0; // C(n, i), built up term by term
    for (int i = 0; i <= n; ++i) {
        const float w = float(binomial * std::pow(t, i) * std::pow(1.0 - t, n - i));
        result.h += w * p[i].h;
        result.v += w * p[i].v;
        // For n = 3 the factors run 1, 3, 3, 1.
        binomial = binomial * (n - i) / (i + 1);
    }
    return result;
}

void SplineKnots(int* knots, int n, int t) {
    // Fills n + t + 1 entries, with the end values repeated t times: n = 5 and t = 3 give 0 0 0 1
    // 2 3 4 4 4.
    for (int j = 0; j <= n + t; ++j) knots[j] = j < t ? 0 : j <= n ? j - t + 1 : n - t + 2;
}

double SplineBlend(int k, int t, const int* knots, double v) {
    // The interval is half open, so a v equal to the last knot gets weight 0 from every control
    // point.
    if (t == 1) return knots[k] <= v && v < knots[k + 1] ? 1.0 : 0.0;
    double value = 0.0;
    // Repeated knots give a zero-width interval; its term is dropped instead of dividing by zero.
    if (knots[k + t - 1] != knots[k])
        value += (v - knots[k]) / (knots[k + t - 1] - knots[k]) * SplineBlend(k, t - 1, knots, v);
    if (knots[k + t] != knots[k + 1])
        value += (knots[k + t] - v) / (knots[k + t] - knots[k + 1]) * SplineBlend(k + 1, t - 1, knots, v);
    return value;
}

void SplinePoint(const int* knots, int n, int t, double v, const Point* control, Point* out) {
    *out = {0.0f, 0.0f};
    for (int k = 0; k <= n; ++k) {
        const float b = float(SplineBlend(k, t, knots, v));
        out->h += control[k].h * b;
        out->v += control[k].v * b;
    }
}

void SplineCurve(const Point* control, int n, const int* knots, int t, Point* out, int res) {
    if (res < 1) return;
    // With n = 5, t = 3 and res = 5 the step is 1 and v takes 0, 1, 2, 3.
    const double increment = res > 1 ? double(n - t + 2) / (res - 1) : 0.0;
    double v = 0.0;
    for (int i = 0; i < res - 1; ++i, v += increment) SplinePoint(knots, n, t, v, control, &out[i]);
    // The end is set directly because the blend weights are all zero at the last knot; with res =
    // 1 this is the only point written.
    out[res - 1] = control[n];
}

} // namespace qrQuarviV12_6_0_140
