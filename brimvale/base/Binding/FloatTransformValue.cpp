/*
 * Maps a float value's position through a shared, reference-counted transformer and falls back to
 * the linear mapping while there is none. setTransformer takes the range from the curve as well as
 * the pointer, so the stored value, its limits and the curve's plain side use the same units. The
 * destructor gives back the reference that setTransformer took.
 */
#include "brimvale/base/Binding/FloatTransformValue.h"

#include "brimvale/base/Binding/IValueTransformer.h"

namespace Brimvale::Binding {

namespace {

FUnknown* createAsInterface() {
    return static_cast<IValue2*>(new FloatTransformValue);
}

} // namespace

constinit MetaClass FloatTransformValue::classIdRecord{MetaClass::Listed{}, nullptr,
                                                       FUID{0x8464205A, 0x8C3F40AD, 0xB1273E73, 0xE5E485B7},
                                                       &createAsInterface, nullptr};

FloatTransformValue::FloatTransformValue(const FloatTransformValue& other)
    : FloatDefValue(), IValueTransformTarget() {
    // A bare pointer copy would lack the reference that this object's destructor releases.
    setTransformer(other.transformer_);
}

FloatTransformValue::~FloatTransformValue() {
    if (transformer_ != nullptr) transformer_->release();
}

tresult FloatTransformValue::findInterface(const FUID& iid, void** obj) {
    if (iid == IValueTransformTarget::iid) return answerInterface(static_cast<IValueTransformTarget*>(this), obj);
    return FloatDefValue::findInterface(iid, obj);
}

void FloatTransformValue::setTransformer(IValueTransformer* transformer) {
    // The new transformer is retained before the old one is released, in case the old one holds
    // the last reference to it. Passing the current one again skips this but still rereads the
    // range.
    if (transformer != transformer_) {
        if (transformer != nullptr) transformer->retain();
        if (transformer_ != nullptr) transformer_->release();
        transformer_ = transformer;
    }
    if (transformer_ == nullptr) return;
    // With a range of 0 to 1 and a curve from 20 to 20000, setFloatMin(20) first lifts max to 20,
    // then setFloatMax makes it 20000.
    const float low = transformer_->toPlain(0.0f);
    if (low != getFloatMin()) setFloatMin(low);
    const float high = transformer_->toPlain(1.0f);
    if (high != getFloatMax()) setFloatMax(high);
}

float FloatTransformValue::getNormalized() {
    return transformer_ != nullptr ? transformer_->toNormalized(getValue()) : FloatDefValue::getNormalized();
}

void FloatTransformValue::setNormalized(float value) {
    if (transformer_ == nullptr) {
        FloatDefValue::setNormalized(value);
        return;
    }
    setValue(transformer_->toPlain(value));
}

} // namespace Brimvale::Binding
