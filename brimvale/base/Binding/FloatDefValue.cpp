/*
 * Stores the default that FloatValue itself lacks, which makes the inherited resetToDefault and
 * integer default calls succeed, since they go through these overrides.
 */
#include "brimvale/base/Binding/FloatDefValue.h"

namespace Brimvale::Binding {

namespace {

FUnknown* createAsInterface() {
    // The object contains more than one FUnknown, so the cast to IValue2 settles which of them the
    // caller gets.
    return static_cast<IValue2*>(new FloatDefValue);
}

} // namespace

constinit MetaClass FloatDefValue::classRecord{MetaClass::Listed{}, "UFloatDefValue", &createObject<FloatDefValue>,
                                               &FloatValue::classRecord};
constinit MetaClass FloatDefValue::classIdRecord{MetaClass::Listed{}, nullptr,
                                                 FUID{0x6120B9B1, 0x7B6444D5, 0xA6FFFC83, 0xC0E7C1C7},
                                                 &createAsInterface, nullptr};

bool FloatDefValue::getDefault(float* out) {
    if (out != nullptr) *out = default_;
    return true;
}

bool FloatDefValue::setDefault(float value) {
    // Stored unconstrained: without wrapping, a default of 5 in the range 0 to 1 becomes 1 only
    // when a reset sets it.
    default_ = value;
    return true;
}

} // namespace Brimvale::Binding
