#pragma once
// Integer parameters: min..max in whole steps.

#include "sonvar/core/ParameterType.h"

namespace Sonvar {

/** y = min + (max - min) x rounded half away from zero; x = (clamp(y) - min) / stepCount, with
    stepCount = max - min. Base of every integer type. */
class ParameterTypeInt : public ParameterType {
    BRIMVALE_CLASS(ParameterTypeInt, ParameterType)
public:
    ParameterTypeInt(int32_t min, int32_t max, std::u16string unit, std::u16string format, int32_t increment);

    int32_t min() const { return min_; }
    int32_t max() const { return max_; }
    int32_t increment() const { return increment_; }

    double toPlain(double normalized) const override;
    /** An empty range (min = max) answers 0. */
    double toNormalized(double plain) const override;
    /** An integer-with-default value min..max stepping by `increment`. */
    Brimvale::Binding::Value* createValue() override;
    int32_t getValueKind() const override { return kKindInteger; }
    ParameterType* clone() const override { return new ParameterTypeInt(*this); }

protected:
    /** The plain value as an integer. */
    int64_t plainInteger(double normalized) const;
    /** For types whose range follows their contents. */
    void setRange(int32_t min, int32_t max, int32_t stepCount);

private:
    int32_t min_;
    int32_t max_;
    int32_t increment_;
};

} // namespace Sonvar
