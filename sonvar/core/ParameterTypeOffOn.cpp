/*
 * Shows a two-state integer as words and reads them back by looking at one letter only, so reading
 * never fails.
 */
#include "sonvar/core/ParameterTypeOffOn.h"

#include "brimvale/base/Binding/IntValue.h"
#include "sonvar/core/ParameterTypeText.h"
#include "sonvar/core/ParameterValue.h"

namespace Sonvar {

ParameterTypeOffOn::ParameterTypeOffOn() : ParameterTypeInt(0, 1, u"", u"%.0f", 1) {}

bool ParameterTypeOffOn::toString(double normalized, char16_t* buffer, int32_t length) const {
    // Same threshold as the inherited toPlain, where 0.5 rounds up to 1.
    return ParameterTypeText::copyToBuffer(normalized >= 0.5 ? u"On" : u"Off", buffer, length);
}

bool ParameterTypeOffOn::fromString(const char16_t* text, double& normalized) const {
    const char16_t* first = ParameterTypeText::skipSpaces(text);
    // The first character is tested before the second, so an empty text is not read past its end.
    normalized = (*first != 0 && (first[1] == u'n' || first[1] == u'N')) ? 1 : 0;
    return true;
}

Brimvale::Binding::Value* ParameterTypeOffOn::createValue() {
    return new ParameterValue<Brimvale::Binding::IntValue>(this, 0, 1);
}

} // namespace Sonvar
