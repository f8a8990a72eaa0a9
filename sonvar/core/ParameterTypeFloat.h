#pragma once
// Continuous parameters: min..max, linear unless a subclass curves it.

#include "sonvar/core/ParameterType.h"

namespace Brimvale::Binding {
class FloatValue;
}

namespace Sonvar {

/** y = min + (max - min) x; x = (clamp(y) - min) / (max - min). Base of every float type; its
    value objects carry `precision` decimals and the step `step`. */
class ParameterTypeFloat : public ParameterType {
    BRIMVALE_CLASS(ParameterTypeFloat, ParameterType)
public:
    ParameterTypeFloat(std::u16string unit, std::u16string format, int32_t precision, double min, double max,
                       float step);

    double min() const { return min_; }
    double max() const { return max_; }
    int32_t precision() const { return precision_; }
    float step() const { return step_; }
    /** Start-up only, before any value of the type exists: a new text format, precision and step. */
    void setDisplay(std::u16string format, int32_t precision, float step) {
        setFormat(std::move(format));
        precision_ = precision;
        step_ = step;
    }

    double toPlain(double normalized) const override { return min_ + (max_ - min_) * normalized; }
    /** An empty range answers 0. */
    double toNormalized(double plain) const override;
    /** A float-with-default value min..max. */
    Brimvale::Binding::Value* createValue() override;
    int32_t getValueKind() const override { return kKindFloat; }
    ParameterType* clone() const override { return new ParameterTypeFloat(*this); }

protected:
    double clamp(double plain) const;
    /** Precision, step and the 0x8000 flag, as every float type sets up its value. */
    void setUpValue(Brimvale::Binding::FloatValue& value) const;
    /** A set-up value whose steps move the plain value by equal amounts (curved types). */
    Brimvale::Binding::Value* createPlainSteppingValue();

private:
    double min_;
    double max_;
    int32_t precision_;
    float step_;
};

} // namespace Sonvar
