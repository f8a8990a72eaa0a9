#pragma once
// An integer Binding value in a range.

#include "brimvale/base/Binding/Value.h"

namespace Brimvale::Binding {

/** Every stored value is constrained to [min, max] (wrapping when asked). */
class IntValue : public Value {
    BRIMVALE_BINDING_CLASS(IntValue, Value)
public:
    /** Value 0, range 0..1, style 2. */
    IntValue() : IntValue(0, 1) {}
    /** Value `start`, range start..max. */
    IntValue(int32_t start, int32_t max);
    IntValue(const IntValue&) = default;
    CmObject* clone() const override { return new IntValue(*this); }

    void setIntValue(int32_t value) override;
    int32_t getIntValue() override { return value_; }
    int32_t getIntMin() override { return min_; }
    /** Raises max with it; the value follows when it falls below. */
    void setIntMin(int32_t value) override;
    int32_t getIntMax() override { return max_; }
    /** The value follows when it lies above; min is not adjusted. */
    void setIntMax(int32_t value) override;
    /** Rounded half away from zero. */
    void setNormalized(float value) override;
    void decrement() override { setIntValueAndNotify(value_ - 1); }
    void increment() override { setIntValueAndNotify(value_ + 1); }
    void setWrapping(bool on) override { setFlags(kWrapping, on); }
    /** The representation first, else "%d". */
    void toString(String& out) override;
    /** The representation first, else the numeric text input in integers. */
    void fromString(const char16_t* text) override;
    int32_t getValueType() override { return 1; }

private:
    int32_t value_;
    int32_t min_;
    int32_t max_;
};

} // namespace Brimvale::Binding
