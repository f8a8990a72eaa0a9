/*
 * Shows an integer parameter as a byte-size text and reads such a text back, converting through
 * the plain value and the integer base's mapping in both directions.
 */
#include "sonvar/core/ParameterTypeBytes.h"

#include "brimvale/base/ConstString.h"
#include "brimvale/base/String.h"
#include "brimvale/base/TextFunctions.h"
#include "sonvar/core/ParameterTypeText.h"

namespace Sonvar {

ParameterTypeBytes::ParameterTypeBytes() : ParameterTypeInt(0, 2147483647, u"", u"%.0f", 1) {}

bool ParameterTypeBytes::toString(double normalized, char16_t* buffer, int32_t length) const {
    Brimvale::String text;
    Brimvale::formatByteSize(plainInteger(normalized), text);
    return ParameterTypeText::copyToBuffer(ParameterTypeText::fromAscii(text.text8()), buffer, length);
}

bool ParameterTypeBytes::fromString(const char16_t* text, double& normalized) const {
    const char16_t* p = ParameterTypeText::skipSpaces(text);
    int64_t count = 0;
    if (!Brimvale::ConstString(p).scanInt64(count)) return false;
    // The scan yields the number but does not move p, so sign and digits are stepped over again to
    // reach the unit letter.
    if (*p == u'-' || *p == u'+') ++p;
    while (*p >= u'0' && *p <= u'9')
        ++p;
    p = ParameterTypeText::skipSpaces(p);
    double bytes = double(count);
    // Just the first letter counts, and units are binary: "3 MB" gives 3 * 1048576 = 3145728.
    // Without a known letter the number stays a byte count.
    switch (*p) {
    case u'g': case u'G': bytes *= double(1 << 30); break;
    case u'm': case u'M': bytes *= double(1 << 20); break;
    case u'k': case u'K': bytes *= double(1 << 10); break;
    default: break;
    }
    normalized = toNormalized(bytes);
    return true;
}

} // namespace Sonvar
