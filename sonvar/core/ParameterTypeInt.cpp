/*
 * Maps a normalized position to whole numbers between two bounds and back, and builds the stepping
 * value used to edit them. The bounds and the step count are one shared state: toPlain uses the
 * bounds, toNormalized divides by the step count, so they have to change together.
 */
#include "sonvar/core/ParameterTypeInt.h"

#include <algorithm>

#include "brimvale/base/Binding/IntDefValue.h"
#include "sonvar/core/ParameterIncValue.h"
#include "sonvar/core/ParameterTypeText.h"

namespace Sonvar {

ParameterTypeInt::ParameterTypeInt(int32_t min, int32_t max, std::u16string unit, std::u16string format,
                                   int32_t increment)
    : ParameterType(std::move(unit), std::move(format), int32_t(int64_t(max) - min)), min_(min), max_(max),
      increment_(increment) {}

double ParameterTypeInt::toPlain(double normalized) const {
    // On 0..10, 0.25 gives 2.5, which rounds to 3.
    return ParameterTypeText::roundHalfAway(min_ + (double(max_) - min_) * normalized);
}

double ParameterTypeInt::toNormalized(double plain) const {
    if (stepCount() == 0) return 0;
    // std::clamp needs its low bound first, and min_ may be the larger of the two.
    const double clamped = std::clamp(plain, double(std::min(min_, max_)), double(std::max(min_, max_)));
    return (clamped - min_) / stepCount();
}

Brimvale::Binding::Value* ParameterTypeInt::createValue() {
    auto* value = new ParameterIncValue<Brimvale::Binding::IntDefValue>(this, increment_, min_, max_, min_);
    value->setFlags(Brimvale::Binding::Value::kFlag15, true);
    return value;
}

int64_t ParameterTypeInt::plainInteger(double normalized) const {
    return int64_t(toPlain(normalized));
}

void ParameterTypeInt::setRange(int32_t min, int32_t max, int32_t stepCount) {
    min_ = min;
    max_ = max;
    // Stored as passed, not derived: anything but max - min makes the two directions disagree.
    setStepCount(stepCount);
}

} // namespace Sonvar
