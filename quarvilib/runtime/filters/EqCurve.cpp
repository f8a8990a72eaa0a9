#include "quarvilib/runtime/filters/EqCurve.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "quarvilib/params/ZCParam_Base.h"
#include "quarvilib/runtime/filters/BiquadEvaluation.h"
#include "quarvilib/runtime/filters/FilterConversions.h"

namespace qrQuarviV12_6_0_140 {

namespace {

constexpr double kMaxAxisState = 1000.0;
/** The smallest squared magnitude the summed curve shows. */
constexpr double kCurveFloor = 1e-5;
/** The smallest one a single section's curve shows away from its centre. */
constexpr double kSingleCurveFloor = 1e-10;

/** The section's centre point: (n - 1)·position/1000 + 0.5, truncated, inside the curve. */
int CentrePoint(int count, const BIQUAD& section) {
    const int centre = static_cast<int>((count - 1) * section.axisPosition * 0.001 + 0.5);
    return std::clamp(centre, 0, count - 1);
}

double CurveValue(double squaredMagnitude, double floor, double scale) {
    return std::log10(std::max(squaredMagnitude, floor)) * scale;
}

/** A curve value truncated toward zero into the 16-bit range. */
int16_t Truncated(double value) {
    if (!(value == value)) return 0;
    return static_cast<int16_t>(std::clamp(std::trunc(value), -32768.0, 32767.0));
}

double SqMagAtDesignAngle(const BIQUAD& section) {
    TQuarviComplex<double> z1;
    TQuarviComplex<double> z2;
    AngleToZ(section.designAngle, z1, z2);
    return BiquadSqMag(z1, z2, section);
}

template <typename T> T AddShare(T y, int16_t share) {
    if constexpr (std::is_integral_v<T>)
        return static_cast<T>(static_cast<int>(y) + share);
    else
        return y + share;
}

template <typename T> T RemoveShare(T y, int16_t share) {
    return AddShare(y, static_cast<int16_t>(-share));
}

/** Computes the shares from `from` stepping by `step` until a zero share or the curve's end;
    the points after that get a share of 0. */
template <typename T>
void WalkShares(int from, int step, int count, const BIQUAD& section, ZCPoint2D<T>* points,
                const TQuarviComplex<double>* z1, const TQuarviComplex<double>* z2, double scale) {
    int k = from;
    for (; k >= 0 && k < count; k += step) {
        const int16_t share = Truncated(CurveValue(BiquadSqMag(z1[k], z2[k], section), kCurveFloor, scale));
        section.contributions[k] = share;
        points[k].v = AddShare(points[k].v, share);
        if (share == 0) {
            k += step;
            break;
        }
    }
    for (; k >= 0 && k < count; k += step) section.contributions[k] = 0;
}

template <typename T>
void RecomputeShares(int count, BIQUAD& section, ZCPoint2D<T>* points, const TQuarviComplex<double>* z1,
                     const TQuarviComplex<double>* z2, double scale) {
    int16_t* shares = section.contributions;
    for (int k = 0; k < count; ++k) points[k].v = RemoveShare(points[k].v, shares[k]);
    const int centre = CentrePoint(count, section);
    const int16_t centreShare = Truncated(CurveValue(SqMagAtDesignAngle(section), kCurveFloor, scale));
    shares[centre] = centreShare;
    points[centre].v = AddShare(points[centre].v, centreShare);
    if (centreShare != 0) {
        WalkShares(centre - 1, -1, count, section, points, z1, z2, scale);
        WalkShares(centre + 1, 1, count, section, points, z1, z2, scale);
    } else {
        // Every share is 0 now, so that the next update removes only what was added.
        for (int k = 0; k < count; ++k)
            if (k != centre) shares[k] = 0;
    }
    section.curveValid = 1;
}

} // namespace

template <typename T>
void ZUInit_ZPlain_Axes(int count, ZCPoint2D<T>* points, const ZCParam_Base& frequencyParam,
                        TQuarviComplex<double>* z1, TQuarviComplex<double>* z2, int32_t sampleRate, double baseline) {
    const int last = count == 1 ? 1 : count - 1;
    for (int i = 0; i < count; ++i) {
        const double state = i * kMaxAxisState / last;
        const double frequency =
            frequencyParam.ScaleFunc ? frequencyParam.ScaleFunc(state, &frequencyParam.fScale) : 0.0;
        AngleToZ(Translate_Frequency(frequency, sampleRate), z1[i], z2[i]);
        points[i].h = static_cast<T>(std::round(state));
        points[i].v = static_cast<T>(std::round(baseline));
    }
}

template <typename T>
void Compute_Eq_Curve(int count, int sectionCount, BIQUAD* sections, ZCPoint2D<T>* points,
                      const TQuarviComplex<double>* z1, const TQuarviComplex<double>* z2, double scale) {
    if (count <= 0) return;
    for (int s = 0; s < sectionCount; ++s) {
        BIQUAD& section = sections[s];
        if (section.curveValid != 0 || section.contributions == nullptr) continue;
        RecomputeShares(count, section, points, z1, z2, scale);
    }
}

template <typename T>
void ComputeSingleBiquadCurve(int count, BIQUAD& section, ZCPoint2D<T>* points, const TQuarviComplex<double>* z1,
                              const TQuarviComplex<double>* z2, double scale) {
    if (section.curveValid != 0 || count <= 0) return;
    const int centre = CentrePoint(count, section);
    for (int k = 0; k < count; ++k) {
        const double value = k == centre ? CurveValue(SqMagAtDesignAngle(section), kCurveFloor, scale)
                                         : CurveValue(BiquadSqMag(z1[k], z2[k], section), kSingleCurveFloor, scale);
        if constexpr (std::is_integral_v<T>)
            points[k].v = Truncated(value);
        else
            points[k].v = static_cast<T>(value);
    }
    section.curveValid = 1;
}

#define QUARVI_EQ_CURVE_FORMS(T)                                                                                 \
    template void ZUInit_ZPlain_Axes<T>(int, ZCPoint2D<T>*, const ZCParam_Base&, TQuarviComplex<double>*,        \
                                        TQuarviComplex<double>*, int32_t, double);                               \
    template void Compute_Eq_Curve<T>(int, int, BIQUAD*, ZCPoint2D<T>*, const TQuarviComplex<double>*,           \
                                      const TQuarviComplex<double>*, double);                                    \
    template void ComputeSingleBiquadCurve<T>(int, BIQUAD&, ZCPoint2D<T>*, const TQuarviComplex<double>*,        \
                                              const TQuarviComplex<double>*, double);
QUARVI_EQ_CURVE_FORMS(short)
QUARVI_EQ_CURVE_FORMS(float)
#undef QUARVI_EQ_CURVE_FORMS

} // namespace qrQuarviV12_6_0_140
