#pragma once
// Interpolation of graph curves on the 1000 x 1000 design plane, and the spline functions of the
// same family offered to plug-ins. None of them allocates.

#include <cstdint>
#include <map>

#include "quarvilib/foundation/strings/ZCFixedString.h"
#include "quarvilib/foundation/utils/ZCPoint2D.h"

namespace qrQuarviV12_6_0_140 {

enum EInterpolationType : std::int32_t {
    eInterpolationOff = 0,
    eInterpolationSpline1 = 1, // natural cubic spline of each four-point window, uneven x
    eInterpolationSpline2 = 2, // uniform Catmull-Rom spline of the y values
    eInterpolationCosine = 3,
};

/** The interpolation settings of one curve and the tables between type names and types. */
struct sInterpolation {
    using Name = ZCFixedString<15>;

    sInterpolation();

    EInterpolationType type = eInterpolationOff;
    std::int32_t numberOfPoints = 1000;
    float step = 1.0f;
    bool adaptToResolution = false;
    std::map<Name, EInterpolationType> namesToTypes;
    std::map<EInterpolationType, Name> typesToNames;
};

/** Resamples `source` (n points in ascending x) at x = 0, step, 2 step ... up to xMax into at
    most m destination points; answers the number of points to draw (the last one computed is
    not counted; at least 1). Fewer than three source points are copied unchanged. */
int CalcPointsForSpline(const ZCPoint2D<float>* source, ZCPoint2D<float>* destination, int n, int m, float step,
                        float xMax, int type, bool adaptToResolution);

/** The natural cubic spline through P0..P3 (second derivative 0 at the ends), on P1..P2. */
float NonUniformXDistSpline_PAZ(const ZCPoint2D<float>* p, float x);
/** out := (x, the line through P1, P2 at x); x at the design limit continues past P2. */
void CalcDerivativePoints(const ZCPoint2D<float>* p1, const ZCPoint2D<float>* p2, ZCPoint2D<float>* out, float x);
/** The uniform Catmull-Rom value between y[1] (t = 0) and y[2] (t = 1). */
float CatmullSpline(const float* y, double t);
/** Four (radius, angle) points; the offset from the centre at `angle` (0 up, growing left). */
ZCPoint2D<float> CatmullCirclePoint(const ZCPoint2D<float>* p, double angle);
/** The Bezier curve of degree n through p[0..n] at t; (0, 0) for n < 0. */
ZCPoint2D<float> Bezier(const ZCPoint2D<float>* p, int n, double t);
/** Open uniform integer knots for n + 1 control points of order t: n + t + 1 values. */
void SplineKnots(int* knots, int n, int t);
/** The Cox-de Boor blending function. */
double SplineBlend(int k, int t, const int* knots, double v);
void SplinePoint(const int* knots, int n, int t, double v, const ZCPoint2D<float>* control, ZCPoint2D<float>* out);
/** res points of the B-spline; the last is the last control point. */
void SplineCurve(const ZCPoint2D<float>* control, int n, const int* knots, int t, ZCPoint2D<float>* out, int res);

} // namespace qrQuarviV12_6_0_140
