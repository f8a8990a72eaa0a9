/*
 * Maps band frequencies between hertz and 0..1 on a skewed curve, with one exponent shared by the
 * type and its values. A value holds hertz and asks its type for the conversion on each normalised
 * access.
 */
#include "sonvar/effects/ParameterTypeHighEndEqFreq.h"

#include <algorithm>
#include <cmath>

#include "sonvar/core/ModuleProcessor.h"
#include "brimvale/effects/dsp/SkewMapping.h"

namespace Sonvar {

namespace {

constexpr double kMinHz = 20.0;
constexpr double kMaxHz = 20000.0;
constexpr double kMidHz = 1000.0;
constexpr float kStepHz = 10.0f;

} // namespace

ParameterTypeHighEndEqFreq::ParameterTypeHighEndEqFreq() : ParameterTypeFloat(u"Hz", u"%.0f", 1, kMinHz, kMaxHz, kStepHz) {}

double ParameterTypeHighEndEqFreq::curveExponent() {
    // The static is set up on the first call only. The exponent comes to about 4.35, so 0.5 gives
    // 1000 Hz and 0.25 gives about 68 Hz.
    static const double exponent = [] {
        Brimvale::Kmx::SkewMapping mapping;
        mapping.configure(0.0, 1.0, kMinHz, kMaxHz, 0.5, kMidHz);
        return mapping.curveExponent();
    }();
    return exponent;
}

double ParameterTypeHighEndEqFreq::toPlain(double normalized) const {
    return double(std::pow(float(normalized), float(curveExponent()))) * (kMaxHz - kMinHz) + kMinHz;
}

double ParameterTypeHighEndEqFreq::toNormalized(double plain) const {
    // The clamp comes before the power: below 20 Hz the position would be negative, and pow with a
    // fractional exponent would return NaN.
    const double position = (std::clamp(plain, kMinHz, kMaxHz) - kMinHz) / (kMaxHz - kMinHz);
    return double(std::pow(float(position), float(1.0 / curveExponent())));
}

Brimvale::Binding::Value* ParameterTypeHighEndEqFreq::createValue() {
    auto* value = new HighEndEqFreqValue(this);
    setUpValue(*value);
    return value;
}

HighEndEqFreqValue::HighEndEqFreqValue(ParameterTypeHighEndEqFreq* type)
    : ParameterValue<Brimvale::Binding::FloatDefValue>(type, float(kMinHz), float(kMaxHz), 0.0f) {}

float HighEndEqFreqValue::getNormalized() {
    return float(parameterType()->toNormalized(double(getValue())));
}

void HighEndEqFreqValue::setNormalized(float value) {
    setValue(float(parameterType()->toPlain(double(value))));
}

} // namespace Sonvar
