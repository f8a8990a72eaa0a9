#pragma once
// A float parameter value that can snap to N evenly spaced steps.

#include "brimvale/base/Binding/FloatDefValue.h"
#include "sonvar/core/ParameterValue.h"

namespace Sonvar {

/** While `stepped` is set, every value set snaps to the nearest of N steps over min..max.
    Decrement and increment move the integer reading by `increment`. */
class FloatOptionalSteppedValue final : public ParameterValue<Brimvale::Binding::FloatDefValue> {
public:
    /** Range min..max, default 0, not stepped. */
    FloatOptionalSteppedValue(ParameterType* type, float min, float max, int32_t stepCount, int32_t increment);
    FloatOptionalSteppedValue(const FloatOptionalSteppedValue&) = default;
    Brimvale::CmObject* clone() const override { return new FloatOptionalSteppedValue(*this); }

    const char* className() const override { return "FloatOptionalSteppedValue"; }
    /** "FloatOptionalSteppedValue" instead of "Sonvar::ParameterValue", then the binding names. */
    bool isTypeOf(const char* name, bool askBase = true) const override;

    bool stepped() const { return stepped_; }
    void setStepped(bool on) { stepped_ = on; }
    int32_t stepCount() const { return stepCount_; }
    int32_t increment() const { return increment_; }
    void setIncrement(int32_t increment) { increment_ = increment; }

    /** Snaps first while stepped, then constrains and signals as the float value does. */
    void setValue(float value) override;
    void decrement() override { setIntValueAndNotify(getIntValue() - increment_); }
    void increment() override { setIntValueAndNotify(getIntValue() + increment_); }

private:
    int32_t increment_;
    int32_t stepCount_;
    bool stepped_ = false;
};

} // namespace Sonvar
