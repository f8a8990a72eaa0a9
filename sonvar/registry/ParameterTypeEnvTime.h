#pragma once
// The type of the synth's envelope times: exponential milliseconds 0..30000, 1000 in the middle.

#include "brimvale/base/Binding/FloatDefValue.h"
#include "sonvar/core/ParameterTypeFloatExp.h"
#include "sonvar/core/ParameterValue.h"

namespace Sonvar {

/** Always "ms", "%.0f", 0 .. 1000 .. 30000, no decimals and a value step of 0.01; the synth's
    nine attack, decay and release times share one instance (synthParameterTypes). */
class ParameterTypeEnvTime final : public ParameterTypeFloatExp {
    BRIMVALE_CLASS(ParameterTypeEnvTime, ParameterTypeFloatExp)
public:
    static constexpr double kMin = 0.0;
    static constexpr double kMid = 1000.0;
    static constexpr double kMax = 30000.0;
    static constexpr float kValueStep = 0.01f;

    /** A value over the linear range 0..30000 whose steps move by a hundredth of that range
        (300 ms), whatever the curve. */
    class EnvTimeValue final : public ParameterValue<Brimvale::Binding::FloatDefValue> {
    public:
        explicit EnvTimeValue(ParameterTypeEnvTime* type);
        EnvTimeValue(const EnvTimeValue&) = default;
        Brimvale::CmObject* clone() const override { return new EnvTimeValue(*this); }

        void decrement() override { stepLinear(-1); }
        void increment() override { stepLinear(1); }

    private:
        void stepLinear(int32_t direction);
    };

    ParameterTypeEnvTime();

    /** A new EnvTimeValue (one reference, the caller's). */
    Brimvale::Binding::Value* createValue() override;
    /** A new type with the fixed settings. */
    ParameterType* clone() const override { return new ParameterTypeEnvTime; }
};

} // namespace Sonvar
