#pragma once
// A bipolar float parameter on a sinh curve: fine around the centre, coarse at the ends.

#include "sonvar/core/ParameterTypeFloat.h"

namespace Sonvar {

/** y = s sinh((x - 0.5) 2c) (x >= 0.5 ? max : -min); the inverse unclamped. Values step by
    equal plain amounts. */
class ParameterTypeSinhFloat final : public ParameterTypeFloat {
    BRIMVALE_CLASS(ParameterTypeSinhFloat, ParameterTypeFloat)
public:
    ParameterTypeSinhFloat(std::u16string unit, std::u16string format, int32_t precision, double min, double max,
                           double curveScale, double curve, float step);

    double curveScale() const { return curveScale_; }
    double curve() const { return curve_; }

    double toPlain(double normalized) const override;
    double toNormalized(double plain) const override;
    Brimvale::Binding::Value* createValue() override;
    ParameterType* clone() const override { return new ParameterTypeSinhFloat(*this); }

private:
    double curveScale_;
    double curve_;
};

} // namespace Sonvar
