/*
 * Holds a controller number whose range is worked out once, at construction, from the range text
 * or the list length. Text goes in and out as a plain number, while the names shown in the menu
 * are left to the value that createValue builds from the same settings.
 */
#include "sonvar/core/ParameterTypeMidiController.h"

#include "brimvale/base/TextFunctions.h"
#include "sonvar/core/ParameterMidiControllerValue.h"
#include "sonvar/core/ParameterTypeText.h"

namespace Sonvar {

// The base is initialized before the members, so both strings are still intact here when the range
// is computed; the moves come after.
ParameterTypeMidiController::ParameterTypeMidiController(bool shortList, std::u16string controllerSpec,
                                                         std::u16string offText)
    : ParameterTypeInt(offText.empty() ? 0 : -1, maxFor(shortList, controllerSpec, offText.empty() ? 0 : -1), u"",
                       u"%.0f", 1),
      shortList_(shortList), controllerSpec_(std::move(controllerSpec)), offText_(std::move(offText)) {}

int32_t ParameterTypeMidiController::maxFor(bool shortList, const std::u16string& spec, int32_t min) {
    // A range text overrides the list length completely.
    if (!spec.empty()) return largestSpecBound(spec, min);
    return shortList ? kShortListMax : kFullListMax;
}

// Returns the largest upper bound: "0:31;64:95;" gives 95. Without a readable bound above `start`
// it returns `start`, which leaves the type with an empty range.
int32_t ParameterTypeMidiController::largestSpecBound(const std::u16string& spec, int32_t start) {
    int32_t largest = start;
    size_t field = 0;
    while (field < spec.size()) {
        size_t end = spec.find(u';', field);
        // The last field may lack its semicolon.
        if (end == std::u16string::npos) end = spec.size();
        const size_t colon = spec.find(u':', field);
        // A colon past the end belongs to a later field, so a field without its own colon is
        // skipped.
        if (colon != std::u16string::npos && colon < end) {
            const std::u16string bound = spec.substr(colon + 1, end - colon - 1);
            int64_t value = 0;
            if (Brimvale::parseInt64_16(bound.c_str(), value, 0, false) && value > largest) largest = int32_t(value);
        }
        field = end + 1;
    }
    return largest;
}

bool ParameterTypeMidiController::toString(double normalized, char16_t* buffer, int32_t length) const {
    return ParameterTypeText::copyToBuffer(ParameterTypeText::decimalText(plainInteger(normalized)), buffer, length);
}

bool ParameterTypeMidiController::fromString(const char16_t* text, double& normalized) const {
    int64_t plain = 0;
    if (!Brimvale::parseInt64_16(text, plain, 0, true)) return false;
    // Numbers outside the range are clamped, not refused.
    normalized = toNormalized(double(plain));
    return true;
}

Brimvale::Binding::Value* ParameterTypeMidiController::createValue() {
    auto* value = new ParameterMidiControllerValue(this, shortList_, offText_);
    if (!controllerSpec_.empty()) {
        value->setSpec(controllerSpec_);
    } else {
        // The fallback text starts where the type's range does: -1 with an off text, 0 without.
        value->setSpec(offText_.empty() ? u"0:255;" : u"-1:255;");
    }
    return value;
}

} // namespace Sonvar
