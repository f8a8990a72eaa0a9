#pragma once
// A float parameter whose value can be switched to snap to N steps.

#include "sonvar/core/ParameterTypeFloat.h"

namespace Sonvar {

class ParameterTypeFloatOptionalStepped final : public ParameterTypeFloat {
    BRIMVALE_CLASS(ParameterTypeFloatOptionalStepped, ParameterTypeFloat)
public:
    /** `increment` is truncated to the value's integer step. */
    ParameterTypeFloatOptionalStepped(int32_t steps, std::u16string unit, std::u16string format, int32_t precision,
                                      double min, double max, float increment);

    int32_t steps() const { return steps_; }

    /** A FloatOptionalSteppedValue with N steps, not yet stepped. */
    Brimvale::Binding::Value* createValue() override;
    ParameterType* clone() const override { return new ParameterTypeFloatOptionalStepped(*this); }

private:
    int32_t steps_;
    float increment_;
};

} // namespace Sonvar
