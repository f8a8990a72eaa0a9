/*
 * Derives an exponential curve from three points once, in the constructor, then evaluates it one
 * way with a power and the other way with a logarithm. Both directions test curved() first, so
 * they switch to the linear base together.
 */
#include "sonvar/core/ParameterTypeFloatExp.h"

#include <algorithm>


namespace Sonvar {

ParameterTypeFloatExp::ParameterTypeFloatExp(std::u16string unit, std::u16string format, int32_t precision, double min,
                                             double mid, double max, float step)
    : ParameterTypeFloat(std::move(unit), std::move(format), precision, min, max, step), mid_(mid) {
    // For min 0, mid 1, max 4: scale 1 / 2 = 0.5, offset -0.5, base 4.5 / 0.5 = 9; at 0.5 the
    // curve gives 0.5 * 3 - 0.5 = 1, the mid.
    curveScale_ = (mid - min) * (mid - min) / (max - 2 * mid + min);
    curveOffset_ = min - curveScale_;
    curveBase_ = (max - curveOffset_) / curveScale_;
    inverseLogBase_ = 1.0 / std::log(curveBase_);
}

ParameterTypeFloatExp::ParameterTypeFloatExp(std::u16string unit, std::u16string format, int32_t precision, double min,
                                             double max, float step)
    : ParameterTypeFloatExp(std::move(unit), std::move(format), precision, min, std::sqrt(min * max), max, step) {}

double ParameterTypeFloatExp::toPlain(double normalized) const {
    if (!curved()) return ParameterTypeFloat::toPlain(normalized);
    return curveScale_ * std::pow(curveBase_, normalized) + curveOffset_;
}

double ParameterTypeFloatExp::toNormalized(double plain) const {
    if (!curved()) return ParameterTypeFloat::toNormalized(plain);
    // Clamping to the range keeps the logarithm's argument between 1 and curveBase_, so the result
    // stays within 0..1 up to rounding.
    return std::log((clamp(plain) - curveOffset_) / curveScale_) * inverseLogBase_;
}

Brimvale::Binding::Value* ParameterTypeFloatExp::createValue() {
    return createPlainSteppingValue();
}

double expNormalizedWithMid(double value, double min, double mid, double max) {
    return ParameterTypeFloatExp(u"", u"", 0, min, mid, max, 0).toNormalized(value);
}

double expNormalizedGeometric(double value, double min, double max) {
    return expNormalizedWithMid(value, min, std::sqrt(min * max), max);
}

} // namespace Sonvar
