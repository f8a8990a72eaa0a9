#pragma once
// A float parameter on an exponential curve through min, mid and max.

#include <cmath>

#include "sonvar/core/ParameterTypeFloat.h"

namespace Sonvar {

/** y = d b^x + (min - d) with d = (mid - min)^2 / (max - 2 mid + min) and b = (max - min + d) / d,
    so y(0) = min, y(0.5) = mid, y(1) = max. Its values step in the plain domain. A mid at the
    arithmetic mean has no finite curve; such a type maps linearly. */
class ParameterTypeFloatExp : public ParameterTypeFloat {
    BRIMVALE_CLASS(ParameterTypeFloatExp, ParameterTypeFloat)
public:
    ParameterTypeFloatExp(std::u16string unit, std::u16string format, int32_t precision, double min, double mid,
                          double max, float step);
    /** mid = sqrt(min max). */
    ParameterTypeFloatExp(std::u16string unit, std::u16string format, int32_t precision, double min, double max,
                          float step);

    double mid() const { return mid_; }

    double toPlain(double normalized) const override;
    double toNormalized(double plain) const override;
    /** A value that steps by equal plain amounts. */
    Brimvale::Binding::Value* createValue() override;
    ParameterType* clone() const override { return new ParameterTypeFloatExp(*this); }

private:
    bool curved() const { return curveBase_ > 0 && curveBase_ != 1 && std::isfinite(inverseLogBase_); }

    double mid_;
    double curveScale_;
    double curveOffset_;
    double curveBase_;
    double inverseLogBase_;
};

/** The normalised position of `value` (clamped to min..max) on the curve through min, mid, max. */
double expNormalizedWithMid(double value, double min, double mid, double max);
/** The same with mid = sqrt(min max). */
double expNormalizedGeometric(double value, double min, double max);

} // namespace Sonvar
