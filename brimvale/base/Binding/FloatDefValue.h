#pragma once
// A float Binding value with a default.

#include "brimvale/base/Binding/FloatValue.h"

namespace Brimvale::Binding {

class FloatDefValue : public FloatValue {
    BRIMVALE_BINDING_CLASS(FloatDefValue, FloatValue)
public:
    /** The nameless record that creates one by its class id and answers IValue2. */
    static MetaClass classIdRecord;

    FloatDefValue() : FloatDefValue(0, 1, 0) {}
    FloatDefValue(float min, float max, float defaultValue) : FloatValue(min, max), default_(defaultValue) {}
    FloatDefValue(const FloatDefValue&) = default;
    CmObject* clone() const override { return new FloatDefValue(*this); }

    bool getDefault(float* out) override;
    bool setDefault(float value) override;

private:
    float default_;
};

} // namespace Brimvale::Binding
