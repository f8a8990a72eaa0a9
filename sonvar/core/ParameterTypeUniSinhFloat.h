#pragma once
// A unipolar float parameter on a sinh curve.

#include "sonvar/core/ParameterTypeFloat.h"

namespace Sonvar {

/** y = min + s sinh(c x) (max - min); x = asinh((y - min) / (max - min) / s) / c. Values step by
    equal plain amounts. */
class ParameterTypeUniSinhFloat final : public ParameterTypeFloat {
    BRIMVALE_CLASS(ParameterTypeUniSinhFloat, ParameterTypeFloat)
public:
    ParameterTypeUniSinhFloat(std::u16string unit, std::u16string format, int32_t precision, double min, double max,
                              double curveScale, double curve, float step);

    double curveScale() const { return curveScale_; }
    double curve() const { return curve_; }

    double toPlain(double normalized) const override;
    double toNormalized(double plain) const override;
    Brimvale::Binding::Value* createValue() override;
    ParameterType* clone() const override { return new ParameterTypeUniSinhFloat(*this); }

private:
    double curveScale_;
    double curve_;
};

} // namespace Sonvar
