/*
 * Maps plain values linearly to normalised ones and builds the value objects that edit them. The
 * two factories differ in the value class but share setUpValue, so precision, step and flag agree.
 */
#include "sonvar/core/ParameterTypeFloat.h"

#include <algorithm>

#include "brimvale/base/Binding/FloatDefValue.h"
#include "sonvar/core/ParameterFloatIncValue.h"

namespace Sonvar {

ParameterTypeFloat::ParameterTypeFloat(std::u16string unit, std::u16string format, int32_t precision, double min,
                                       double max, float step)
    : ParameterType(std::move(unit), std::move(format), 0), min_(min), max_(max), precision_(precision), step_(step) {}

double ParameterTypeFloat::clamp(double plain) const {
    // std::clamp needs ordered bounds, while a falling range has min_ above max_. With min 10 and
    // max 0, a plain -3 becomes 0, which toNormalized turns into (0 - 10) / (0 - 10) = 1.
    return std::clamp(plain, std::min(min_, max_), std::max(min_, max_));
}

double ParameterTypeFloat::toNormalized(double plain) const {
    // Avoids dividing by zero.
    if (max_ == min_) return 0;
    return (clamp(plain) - min_) / (max_ - min_);
}

Brimvale::Binding::Value* ParameterTypeFloat::createValue() {
    auto* value = new ParameterValue<Brimvale::Binding::FloatDefValue>(this, float(min_), float(max_), 0.0f);
    setUpValue(*value);
    return value;
}

Brimvale::Binding::Value* ParameterTypeFloat::createPlainSteppingValue() {
    auto* value = new ParameterFloatIncValue<Brimvale::Binding::FloatDefValue>(this, float(min_), float(max_), 0.0f);
    setUpValue(*value);
    return value;
}

void ParameterTypeFloat::setUpValue(Brimvale::Binding::FloatValue& value) const {
    value.setPrecision(precision_);
    value.setStepSize(step_);
    value.setFlags(Brimvale::Binding::Value::kFlag15, true);
}

} // namespace Sonvar
