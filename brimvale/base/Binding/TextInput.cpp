/*
 * Turns typed text into a new number, either as a plain value or as an operation on the current
 * one; only the last character picks the operation, so "5-" subtracts while "-5" sets.
 */
#include "brimvale/base/Binding/TextInput.h"

#include <cmath>

#include "brimvale/base/String.h"

namespace Brimvale::Binding {

double applyTextInput(const char16_t* text, double current, bool integer) {
    String copy(text != nullptr ? text : u"");
    const int length = copy.length();
    const char16_t last = length > 0 ? copy.getChar16(length - 1) : 0;
    const int comma = copy.findPrev(length - 1, u',');
    // With a current value of 7, "1,5*" reads as 1.5 and gives 10.5, or 10 in integer mode.
    if (comma >= 0) copy.setChar16(comma, u'.');
    double number = 0;
    if (!copy.scanFloat(number, 0, true)) number = 0;
    if (std::isnan(number)) {
        if (!integer) return current;
        number = 0;
    }
    const double whole = std::trunc(number);
    switch (last) {
    case u'*':
        return integer ? std::trunc(current * number) : current * number;
    case u'+':
        return current + (integer ? whole : number);
    case u'-':
        return current - (integer ? whole : number);
    case u'/':
        if (number == 0) return current;
        return integer ? std::trunc(current / number) : current / number;
    default:
        // The fraction is kept even in integer mode, so the caller has to round.
        return number;
    }
}

} // namespace Brimvale::Binding
