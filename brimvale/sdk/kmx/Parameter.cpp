/*
 * Holds a parameter's value, limits what is set to 0..1 and converts it to and from text through
 * FixedWideText.
 */
#include "brimvale/sdk/kmx/Parameter.h"

#include <algorithm>

#include "brimvale/sdk/kmx/FixedWideText.h"

namespace Brimvale::Kmx::inline BRIMVALE_SIDE {

namespace {

constexpr ParamValue kOnAbove = 0.5;

} // namespace

// The default is stored as given; clamping happens only in setNormalized.
Parameter::Parameter(const ParameterInfo& info) : info_(info), valueNormalized_(info.defaultNormalizedValue) {}

bool Parameter::setNormalized(ParamValue value) {
    value = std::clamp(value, 0.0, 1.0);
    // Compared after clamping: setting 1.5 on a value of 1 changes nothing and notifies nobody.
    if (value == valueNormalized_) return false;
    // Stored before the notification, so dependents that ask back see the new value.
    valueNormalized_ = value;
    changed(IDependent::kValueChanged);
    return true;
}

void Parameter::formatValue(ParamValue valueNormalized, char16_t text[128]) {
    FixedWideText out(text, kTextUnits);
    if (info_.stepCount == 1) {
        // Strictly above: 0.5 itself reads "Off".
        out.assign(valueNormalized > kOnAbove ? u"On" : u"Off");
    } else if (!out.formatDouble(valueNormalized, precision_)) {
        out.assign(u"");
    }
}

bool Parameter::parseValue(const char16_t* text, ParamValue& valueNormalized) {
    // Read only: the whole text up to its terminator.
    return FixedWideText(const_cast<char16_t*>(text), -1).parseDouble(valueNormalized);
}

} // namespace Brimvale::Kmx::inline BRIMVALE_SIDE
