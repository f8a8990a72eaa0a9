/*
 * Provides an exponential envelope-time type in whole milliseconds whose values step linearly
 * across the range.
 */
#include "sonvar/registry/ParameterTypeEnvTime.h"

namespace Sonvar {

ParameterTypeEnvTime::ParameterTypeEnvTime()
    : ParameterTypeFloatExp(u"ms", u"%.0f", 0, kMin, kMid, kMax, kValueStep) {}

Brimvale::Binding::Value* ParameterTypeEnvTime::createValue() {
    return new EnvTimeValue(this);
}

ParameterTypeEnvTime::EnvTimeValue::EnvTimeValue(ParameterTypeEnvTime* type)
    : ParameterValue(type, float(kMin), float(kMax), 0.0f) {
    setPrecision(0);
    setStepSize(kValueStep);
    setFlags(kFlag15, true);
}

// The step is a fraction of the whole range, not milliseconds: over a range of 1000, a step of
// 0.01 moves the value by 10. An empty range counts as position 0, which avoids a division by
// zero.
void ParameterTypeEnvTime::EnvTimeValue::stepLinear(int32_t direction) {
    const double step = double(getStepSize()); // the explicit step, else 10^-precision
    const double min = double(getFloatMin());
    const double range = double(getFloatMax()) - min;
    const double position = range == 0 ? 0.0 : (double(getValue()) - min) / range;
    setValue(float(min + range * (position + direction * step)));
    notifyChanged();
}

} // namespace Sonvar
