/*
 * Builds a value object that notifies at the end of an edit, with the precision, step and flag
 * other float types use.
 */
#include "sonvar/core/ParameterTypeFloatHold.h"

#include "brimvale/base/Binding/FloatDefValue.h"
#include "sonvar/core/ParameterHoldValue.h"

namespace Sonvar {

Brimvale::Binding::Value* ParameterTypeFloatHold::createValue() {
    auto* value = new ParameterHoldValue<Brimvale::Binding::FloatDefValue>(this, float(min()), float(max()), 0.0f);
    value->setFlags(Brimvale::Binding::Value::kNotifyOnEndEdit, true);
    setUpValue(*value);
    return value;
}

} // namespace Sonvar
