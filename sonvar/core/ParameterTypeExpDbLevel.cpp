/*
 * Adds a minus-infinity text to the exponential curve's lower end, for writing and for reading.
 */
#include "sonvar/core/ParameterTypeExpDbLevel.h"

#include "sonvar/core/ParameterTypeText.h"

namespace Sonvar {

bool ParameterTypeExpDbLevel::toString(double normalized, char16_t* buffer, int32_t length) const {
    if (toPlain(normalized) > min()) return writeBaseText(normalized, buffer, length);
    return ParameterTypeText::copyToBuffer(ParameterTypeText::kMinusInfinity, buffer, length);
}

bool ParameterTypeExpDbLevel::fromString(const char16_t* text, double& normalized) const {
    // The number is tried first; a failed number read leaves normalized untouched before the
    // infinity text is tried.
    return ParameterTypeFloatExp::fromString(text, normalized) || ParameterTypeText::readMinusInfinity(text, normalized);
}

} // namespace Sonvar
