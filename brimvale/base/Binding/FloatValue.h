#pragma once
// A float Binding value in a range, with a step and a number of decimals.

#include "brimvale/base/Binding/IFloatValue.h"
#include "brimvale/base/Binding/Value.h"

namespace Brimvale::Binding {

/** Every stored value is constrained to [min, max] (wrapping when asked); only setFloatMin and
    setFloatMax can leave it outside until the next set. */
class FloatValue : public Value, public IFloatValue {
    BRIMVALE_BINDING_CLASS(FloatValue, Value)
public:
    /** Value 0, range 0..1, step 0, precision 4, style 2. */
    FloatValue() : FloatValue(0, 1) {}
    /** Value `min`, range min..max. */
    FloatValue(float min, float max);
    FloatValue(const FloatValue& other);
    CmObject* clone() const override { return new FloatValue(*this); }

    tresult findInterface(const FUID& iid, void** obj) override;
    BRIMVALE_REFCOUNT_METHODS(CmObject)

    float getValue() const { return value_; }
    /** Constrained; sends a value change when it changed. */
    virtual void setValue(float value);
    virtual float constrainFloat(float value);
    void setValueAndNotify(float value);
    virtual bool getDefault(float* /*out*/) { return false; }
    virtual bool setDefault(float /*value*/) { return false; }
    void setPrecision(int32_t precision) override { precision_ = precision; }
    int32_t getPrecision() override { return precision_; }
    void setStepSize(float step) { step_ = step; }
    /** The explicit step when above 0, else 10^-precision (1 for a precision of 0 or less). */
    float getStepSize() const;

    // The float form of the Value slots
    bool write(CmArchive& archive) override;
    bool read(CmArchive& archive) override;
    /** The float attribute "Value" only. */
    bool storeAttributes(FAttributes* attributes) override;
    bool restoreAttributes(FAttributes* attributes) override;
    void setIntValue(int32_t value) override { setValue(float(value)); }
    int32_t getIntValue() override { return int32_t(value_); }
    int32_t getIntMin() override { return int32_t(min_); }
    int32_t getIntMax() override { return int32_t(max_); }
    void setIntMin(int32_t value) override { setFloatMin(float(value)); }
    void setIntMax(int32_t value) override { setFloatMax(float(value)); }
    float getNormalized() override;
    void setNormalized(float value) override;
    void decrement() override { setValueAndNotify(value_ - getStepSize()); }
    void increment() override { setValueAndNotify(value_ + getStepSize()); }
    void copyValueFrom(Value* other) override;
    bool getIntDefault(int32_t* out) override;
    bool setIntDefault(int32_t value) override { return setDefault(float(value)); }
    void setWrapping(bool on) override { setFlags(kWrapping, on); }
    /** The representation first, else the text form of the precision. */
    void toString(String& out) override;
    void fromString(const char16_t* text) override;
    float getFloatValue() override { return value_; }
    void setFloatValue(float value, bool notify) override;
    float getFloatMin() override { return min_; }
    float getFloatMax() override { return max_; }
    /** Raises max with it; the value is not re-constrained. */
    void setFloatMin(float value) override;
    void setFloatMax(float value) override;
    int32_t getValueType() override { return 2; }
    void setFloatDefault(float value) override { setDefault(value); }
    bool getFloatDefault(float* out) override { return getDefault(out); }
    /** Nothing when the value already is the default. */
    bool resetToDefault() override;

private:
    float value_;
    float min_;
    float max_;
    float step_ = 0;
    int32_t precision_ = 4;
};

} // namespace Brimvale::Binding
