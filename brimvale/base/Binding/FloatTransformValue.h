#pragma once
// A float value whose normalized position goes through an exchangeable curve.

#include "brimvale/base/Binding/FloatDefValue.h"
#include "brimvale/base/Binding/IValueTransformTarget.h"

namespace Brimvale::Binding {

/** Without a transformer it is linear, as FloatDefValue. Its range is the transformer's plain
    values for 0 and 1. */
class FloatTransformValue : public FloatDefValue, public IValueTransformTarget {
public:
    const char* className() const override { return "Binding::FloatTransformValue"; }
    bool isTypeOf(const char* name, bool askBase = true) const override {
        return FObject::isSameName(name, "Binding::FloatTransformValue") ||
               (askBase && FloatDefValue::isTypeOf(name, true));
    }
    /** The nameless record that creates one by its class id and answers IValue2. */
    static MetaClass classIdRecord;

    FloatTransformValue() = default;
    /** A new value in the state after construction that shares the other's transformer. */
    FloatTransformValue(const FloatTransformValue& other);
    ~FloatTransformValue() override;
    CmObject* clone() const override { return new FloatTransformValue(*this); }

    tresult findInterface(const FUID& iid, void** obj) override;
    BRIMVALE_REFCOUNT_METHODS(CmObject)

    IValueTransformer* getTransformer() override { return transformer_; }
    void setTransformer(IValueTransformer* transformer) override;
    float getNormalized() override;
    void setNormalized(float value) override;

private:
    IValueTransformer* transformer_ = nullptr;
};

} // namespace Brimvale::Binding
