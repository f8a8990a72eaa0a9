/*
 * Rounds values to a grid, when stepping is on, before the base float value takes them.
 */
#include "sonvar/core/FloatOptionalSteppedValue.h"

#include <cmath>

namespace Sonvar {

FloatOptionalSteppedValue::FloatOptionalSteppedValue(ParameterType* type, float min, float max, int32_t stepCount,
                                                     int32_t increment)
    : ParameterValue<Brimvale::Binding::FloatDefValue>(type, min, max, 0.0f), increment_(increment),
      stepCount_(stepCount) {}

bool FloatOptionalSteppedValue::isTypeOf(const char* name, bool askBase) const {
    return isSameName(name, "FloatOptionalSteppedValue") ||
           (askBase && Brimvale::Binding::FloatDefValue::isTypeOf(name, true));
}

void FloatOptionalSteppedValue::setValue(float value) {
    // With one step the width below would divide by 0.
    if (stepped_ && stepCount_ > 1) {
        const float width = (getFloatMax() - getFloatMin()) / float(stepCount_ - 1);
        if (width > 0) {
            const float steps = value / width;
            // Half a step is added away from zero before truncation: for 0..1 and 5 steps the
            // width is 0.25, so 0.6 gives 2.4, then 2.9, then 2, and 0.5 is passed on.
            value = width * std::trunc(steps < 0 ? steps - 0.5f : steps + 0.5f);
        }
    }
    FloatDefValue::setValue(value);
}

} // namespace Sonvar
