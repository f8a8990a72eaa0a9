/*
 * Converts fractions to and from text and repairs values that cannot serve as a fraction. Parsing
 * works on a wide copy with doubles, and cuts to integers at the very end.
 */
#include "brimvale/base/RationalText.h"

#include <cmath>

#include "brimvale/base/String.h"

namespace Brimvale {

namespace {

uint64_t magnitude(int64_t value) {
    // Negating in unsigned arithmetic also handles INT64_MIN, whose magnitude of 2^63 does not fit
    // in int64_t.
    return value < 0 ? 0 - uint64_t(value) : uint64_t(value);
}

/** Truncates toward zero, held at the int64 range (not a number: 0). */
int64_t truncated(double value) {
    if (std::isnan(value)) return 0;
    // As a double this literal rounds to 2^63, so the test catches the first value that would
    // overflow the cast below.
    if (value >= 9223372036854775807.0) return INT64_MAX;
    if (value <= -9223372036854775808.0) return INT64_MIN;
    return int64_t(value);
}

/** The last ',' of the text read as '.'. */
void commaToPoint(String& text) {
    const int comma = text.findPrev(-1, u',');
    if (comma >= 0) text.setChar16(comma, u'.');
}

/** `text` read as a decimal number, reading ahead to the first one; `value` stays when none. */
void scanInto(String& text, double& value) {
    commaToPoint(text);
    double read = 0;
    if (text.scanFloat(read, 0, true)) value = read;
}

} // namespace

void formatRational(int64_t numerator, int64_t denominator, String& out) {
    // Signs are folded into one: 3 and -4 give "-3/4", -3 and -4 give "3/4".
    const bool negative = (numerator < 0) != (denominator < 0);
    const auto n = static_cast<unsigned long>(magnitude(numerator));
    const auto d = static_cast<unsigned long>(magnitude(denominator));
    out.printf(negative ? u"-%lu/%lu" : u"%lu/%lu", n, d);
}

bool parseRational(const char16_t* text, int64_t* numerator, int64_t* denominator) {
    double top = 0;
    double bottom = 1;
    String copy(text != nullptr ? text : u"");
    copy.toWideString();
    // This changes one comma of the whole text; scanInto handles the one left in the other part.
    // "1,5/2,5" becomes "1,5/2.5", then "1.5" and "2.5", and ends as 1/2.
    commaToPoint(copy);
    const int slash = copy.findPrev(-1, u'/');
    // A part without a number keeps its default, so "3/" reads as 3/1 and "/8" as 0/8.
    if (slash >= 0) {
        String before;
        String after;
        copy.extract(before, 0, slash);
        copy.extract(after, slash + 1);
        scanInto(before, top);
        scanInto(after, bottom);
    } else {
        double read = 0;
        if (copy.scanFloat(read, 0, true)) {
            top = read;
        } else if (copy.compare(ConstString(u"C")) == 0) {
            top = bottom = 4;
        }
    }
    if (numerator != nullptr) *numerator = truncated(top);
    if (denominator != nullptr) *denominator = truncated(bottom);
    return true;
}

bool validateRational(int64_t* numerator, int64_t* denominator, bool positiveOnly) {
    if (numerator == nullptr || denominator == nullptr) return true;
    // Done ahead of the numerator's early return, so that 0/0 becomes 1/1.
    if (*denominator == 0) *denominator = 1;
    if (*numerator == 0) {
        *numerator = 1;
        return true;
    }
    if (!positiveOnly) return true;
    if (*denominator < 0) {
        *denominator = 1;
        return true;
    }
    if (*numerator < 0) *numerator = 1;
    return true;
}

} // namespace Brimvale
