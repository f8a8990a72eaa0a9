/*
 * Shows and reads the full 31-bit range as decimal digits, using the inherited linear mapping in
 * double, which is precise enough to keep neighbouring integers apart.
 */
#include "sonvar/core/ParameterTypeMask.h"

#include "brimvale/base/ConstString.h"
#include "sonvar/core/ParameterTypeText.h"

namespace Sonvar {

ParameterTypeMask::ParameterTypeMask() : ParameterTypeInt(0, 2147483647, u"", u"%.0f", 1) {}

bool ParameterTypeMask::toString(double normalized, char16_t* buffer, int32_t length) const {
    return ParameterTypeText::copyToBuffer(ParameterTypeText::decimalText(plainInteger(normalized)), buffer, length);
}

bool ParameterTypeMask::fromString(const char16_t* text, double& normalized) const {
    int64_t plain = 0;
    if (!Brimvale::ConstString(ParameterTypeText::skipSpaces(text)).scanInt64(plain)) return false;
    // The inherited mapping clamps, so -5 becomes 0 instead of being refused.
    normalized = toNormalized(double(plain));
    return true;
}

} // namespace Sonvar
