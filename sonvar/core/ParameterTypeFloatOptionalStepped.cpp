/*
 * Keeps the linear mapping of the float base but builds a value object that also takes a step
 * count and an integer increment.
 */
#include "sonvar/core/ParameterTypeFloatOptionalStepped.h"

#include "sonvar/core/FloatOptionalSteppedValue.h"

namespace Sonvar {

ParameterTypeFloatOptionalStepped::ParameterTypeFloatOptionalStepped(int32_t steps, std::u16string unit,
                                                                     std::u16string format, int32_t precision,
                                                                     double min, double max, float increment)
    : ParameterTypeFloat(std::move(unit), std::move(format), precision, min, max, increment), steps_(steps),
      increment_(increment) {}

Brimvale::Binding::Value* ParameterTypeFloatOptionalStepped::createValue() {
    // The cast cuts towards zero, so an increment of 2.7 arrives as 2. A setDisplay call changes
    // the base's step, not increment_.
    auto* value = new FloatOptionalSteppedValue(this, float(min()), float(max()), steps_, int32_t(increment_));
    value->setFlags(Brimvale::Binding::Value::kFlag15, true);
    return value;
}

} // namespace Sonvar
