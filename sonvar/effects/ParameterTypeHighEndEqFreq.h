#pragma once
// The band frequency of the wrapped EQ: 20 Hz to 20 kHz on the EQ's skewed curve, 1 kHz at 0.5.

#include "sonvar/core/ParameterTypeFloat.h"
#include "sonvar/core/ParameterValue.h"
#include "brimvale/base/Binding/FloatDefValue.h"

namespace Sonvar {

/** plain = x^k 19980 + 20 and x = ((clamp(plain) - 20) / 19980)^(1/k) in single precision, with
    k = ln(980 / 19980) / ln(0.5). "Hz", "%.0f", precision 1, values step by 10 Hz. */
class ParameterTypeHighEndEqFreq final : public ParameterTypeFloat {
    BRIMVALE_CLASS(ParameterTypeHighEndEqFreq, ParameterTypeFloat)
public:
    ParameterTypeHighEndEqFreq();

    /** The curve's exponent k, configured once. */
    static double curveExponent();

    double toPlain(double normalized) const override;
    double toNormalized(double plain) const override;
    /** A HighEndEqFreqValue. */
    Brimvale::Binding::Value* createValue() override;
    ParameterType* clone() const override { return new ParameterTypeHighEndEqFreq; }
};

/** A float value over 20..20000 Hz whose normalised view follows the band-frequency curve.
    Its clone is a plain float parameter value. */
class HighEndEqFreqValue final : public ParameterValue<Brimvale::Binding::FloatDefValue> {
public:
    explicit HighEndEqFreqValue(ParameterTypeHighEndEqFreq* type);

    float getNormalized() override;
    void setNormalized(float value) override;
};

} // namespace Sonvar
