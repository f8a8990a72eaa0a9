/*
 * Maps a normalised position to a plain value through sinh, stretched over the range from min, and
 * back through asinh, clamping neither way. Position 0 gives min; position 1 gives max only when
 * curveScale * sinh(curve) is 1.
 */
#include "sonvar/core/ParameterTypeUniSinhFloat.h"

#include <cmath>


namespace Sonvar {

ParameterTypeUniSinhFloat::ParameterTypeUniSinhFloat(std::u16string unit, std::u16string format, int32_t precision,
                                                     double min, double max, double curveScale, double curve,
                                                     float step)
    : ParameterTypeFloat(std::move(unit), std::move(format), precision, min, max, step), curveScale_(curveScale),
      curve_(curve) {}

double ParameterTypeUniSinhFloat::toPlain(double normalized) const {
    return min() + curveScale_ * std::sinh(curve_ * normalized) * (max() - min());
}

double ParameterTypeUniSinhFloat::toNormalized(double plain) const {
    // Divides by the range, the scale and the curve, so none of them may be zero.
    return std::asinh((plain - min()) / (max() - min()) / curveScale_) / curve_;
}

Brimvale::Binding::Value* ParameterTypeUniSinhFloat::createValue() {
    return createPlainSteppingValue();
}

} // namespace Sonvar
