/*
 * Holds a default text and starts every value it creates with it; createValue returns a newly
 * allocated object.
 */
#include "sonvar/core/ParameterTypeString.h"

#include "sonvar/core/UStringDataValue.h"

namespace Sonvar {

ParameterTypeString::ParameterTypeString(std::u16string defaultText)
    : ParameterTypeNoText(u"", u"%4.2f", 0), defaultText_(std::move(defaultText)) {}

Brimvale::Binding::Value* ParameterTypeString::createValue() {
    return new UStringDataValue(defaultText_.c_str());
}

} // namespace Sonvar
