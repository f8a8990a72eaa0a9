/*
 * Maps a normalised position to a plain value through sinh, centred on 0.5, and back through
 * asinh. The two halves scale by max and by -min, and position 1 lands on max only when curveScale
 * * sinh(curve) is 1.
 */
#include "sonvar/core/ParameterTypeSinhFloat.h"

#include <cmath>


namespace Sonvar {

ParameterTypeSinhFloat::ParameterTypeSinhFloat(std::u16string unit, std::u16string format, int32_t precision,
                                               double min, double max, double curveScale, double curve, float step)
    : ParameterTypeFloat(std::move(unit), std::move(format), precision, min, max, step), curveScale_(curveScale),
      curve_(curve) {}

double ParameterTypeSinhFloat::toPlain(double normalized) const {
    const double side = normalized >= 0.5 ? max() : -min();
    return curveScale_ * std::sinh((normalized - 0.5) * 2 * curve_) * side;
}

double ParameterTypeSinhFloat::toNormalized(double plain) const {
    // The sign test matches toPlain's split at 0.5 as long as min is below 0 and max above it.
    const double side = plain >= 0 ? max() : -min();
    return std::asinh(plain / side / curveScale_) / (2 * curve_) + 0.5;
}

Brimvale::Binding::Value* ParameterTypeSinhFloat::createValue() {
    return createPlainSteppingValue();
}

} // namespace Sonvar
