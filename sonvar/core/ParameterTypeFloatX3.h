#pragma once
// A float parameter on a cubic curve (fine control at the low end).

#include "sonvar/core/ParameterTypeFloat.h"

namespace Sonvar {

/** y = min + (max - min) x^3; x = ((y - min) / (max - min))^(1/3), in single precision, unclamped. */
class ParameterTypeFloatX3 final : public ParameterTypeFloat {
    BRIMVALE_CLASS(ParameterTypeFloatX3, ParameterTypeFloat)
public:
    using ParameterTypeFloat::ParameterTypeFloat;

    double toPlain(double normalized) const override;
    double toNormalized(double plain) const override;
    ParameterType* clone() const override { return new ParameterTypeFloatX3(*this); }
};

} // namespace Sonvar
