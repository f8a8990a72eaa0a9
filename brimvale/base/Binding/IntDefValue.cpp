/*
 * Adds a stored default to an integer value, so that both default calls answer true.
 */
#include "brimvale/base/Binding/IntDefValue.h"

namespace Brimvale::Binding {

namespace {

FUnknown* createAsInterface() {
    auto* value = new IntDefValue;
    // The constructor does not set flag 15, so a value made directly with new lacks it unless the
    // caller sets it.
    value->setFlag15(true);
    return static_cast<IValue2*>(value);
}

} // namespace

constinit MetaClass IntDefValue::classRecord{MetaClass::Listed{}, "UIntDefValue", &createObject<IntDefValue>,
                                             &IntValue::classRecord};
constinit MetaClass IntDefValue::classIdRecord{MetaClass::Listed{}, nullptr,
                                               FUID{0x037B1E33, 0xF3644539, 0x92F209B8, 0x2602C80B},
                                               &createAsInterface, nullptr};

bool IntDefValue::getIntDefault(int32_t* out) {
    if (out != nullptr) *out = default_;
    return true;
}

bool IntDefValue::setIntDefault(int32_t value) {
    // Kept as given: neither checked against the range nor applied to the current value.
    default_ = value;
    return true;
}

} // namespace Brimvale::Binding
